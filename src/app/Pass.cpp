/*
 * Builds the password prompt and closes it on Enter, leaving the typed text in Edit1 for the
 * caller to read.
 */
#include "app/Pass.h"

#include "platform/ui/ControlEvents.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmPass *frmPass = nullptr;

TfrmPass::TfrmPass(QWidget *parent)
    : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmPass"));
    setWindowTitle(QStringLiteral("Password"));
    setBorderIcons(biHelp);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    Label1 = new QLabel(QStringLiteral("Inserisci la Password"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    layout->addWidget(Label1);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    // Character code 42 is the asterisk, shown for each character typed.
    Edit1->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    Edit1->setMinimumWidth(220);
    layout->addWidget(Edit1);

    connect(this, &ui::Form::activated, this, &TfrmPass::FormActivate);
    connect(ui::ControlEvents::of(Edit1), &ui::ControlEvents::keyPress, this, &TfrmPass::Edit1KeyPress);
}

void TfrmPass::FormActivate()
{
    // Done at each activation, because the one form is shown again for every prompt.
    Edit1->setFocus();
}

void TfrmPass::Edit1KeyPress(QChar &Key)
{
    // Character 13 is what Enter sends. It is the one key handled here; the others go on to the
    // edit box.
    if (Key == QChar(13))
        Close();
}
