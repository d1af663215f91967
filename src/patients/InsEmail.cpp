/*
 * Builds a window that stacks a toolbar over a one-row form layout and whose only connected action
 * is the toolbar button that closes it.
 */
#include "patients/InsEmail.h"

#include "core/pattern/Toolbar.h"
#include "platform/ui/SpeedButton.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmInsEmail *frmInsEmail = nullptr;

TfrmInsEmail::TfrmInsEmail(QWidget *parent)
    : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmInsEmail"));
    setWindowTitle(QStringLiteral("Inserisci Email"));
    setBorderIcons(biHelp);

    ToolBar1 = new Toolbar(this);
    spdIndietro = ToolBar1->add(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
    txtEmail = new QLineEdit(this);
    txtEmail->setObjectName(QStringLiteral("txtEmail"));
    txtEmail->setMinimumWidth(320);

    // Created without a parent; addLayout below hands it to the outer layout, which then owns it.
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("email"), txtEmail);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar1);
    layout->addLayout(fields);

    connect(spdIndietro, &QAbstractButton::clicked, this, &TfrmInsEmail::spdIndietroClick);
}

void TfrmInsEmail::spdIndietroClick()
{
    // Closes without looking at txtEmail.
    Close();
}
