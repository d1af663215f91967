/*
 * Builds the edit form for one notice type, a one-line description and a multi-line text bound to
 * the same record, and holds back validation until both contain something.
 */
#include "patients/Avvisi.h"

#include "core/DB.h"
#include "core/pattern/ControlConventions.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBMemo.h"

#include <QGridLayout>
#include <QLabel>

TfrmAvvisi *frmAvvisi = nullptr;

TfrmAvvisi::TfrmAvvisi(QWidget *parent)
    : DetailForm(&form_DB->SourceAvvisi, parent)
{
    setObjectName(QStringLiteral("frmAvvisi"));
    setWindowTitle(QStringLiteral("Avvisi"));
    setHelpContext(200);
    setBorderIcons(biHelp);
    resize(720, 520);

    DBEdit2 = new ui::DBEdit(this);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setDataSource(&form_DB->SourceAvvisi);
    DBEdit2->setDataField(QStringLiteral("Descrizione"));
    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(&form_DB->SourceAvvisi);
    DBMemo1->setDataField(QStringLiteral("Testo"));
    UseFocusColours(DBMemo1);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Descrizione"), this), 0, 0);
    fields->addWidget(DBEdit2, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Testo"), this), 1, 0, Qt::AlignTop);
    fields->addWidget(DBMemo1, 1, 1);
    // The row of the memo takes the spare height, and the grid itself gets a stretch below, so
    // enlarging the window enlarges the text area.
    fields->setRowStretch(1, 1);
    mainLayout()->addLayout(fields, 1);
}

bool TfrmAvvisi::validate()
{
    // Both failures pass this caption, so the two messages carry the same title.
    const QString caption = QStringLiteral("Messaggio di Errore");
    // The description comes first: with both fields empty the user sees this message alone, and
    // the one about the text at the next attempt.
    if (DBEdit2->text().isEmpty())
        return failValidation(DBEdit2, QStringLiteral("Attenzione manca la Descrizione"), caption);
    // A text of blanks is a text.
    if (DBMemo1->Text().isEmpty())
        return failValidation(DBMemo1, QStringLiteral("Attenzione manca il testo"), caption);
    return true;
}
