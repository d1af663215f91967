/*
 * Edits one patient row of a work plan through six edits bound to the source the base form works
 * on, and holds back a row that lacks one of its four required values.
 */
#include "lab/Modifica_PianoLavoro_Pazienti.h"

#include "core/DB.h"
#include "lab/LabeledFields.h"
#include "platform/ui/DBEdit.h"

#include <QGridLayout>
#include <QVBoxLayout>

TfrmModifica_PianoLavoro_Pazienti *frmModifica_PianoLavoro_Pazienti = nullptr;

TfrmModifica_PianoLavoro_Pazienti::TfrmModifica_PianoLavoro_Pazienti(QWidget *parent)
    : DetailForm(&form_DB->SourcePianoLavoro_Pazienti, parent)
{
    setObjectName(QStringLiteral("frmModifica_PianoLavoro_Pazienti"));
    setWindowTitle(QStringLiteral("Pazienti del piano di lavoro"));
    setHelpContext(2500);
    setBorderIcons(biHelp);

    LabeledFields fields(this, &form_DB->SourcePianoLavoro_Pazienti);
    DBEdit2 = fields.edit("DBEdit2", "Numero", "Numero");
    DBEdit5 = fields.edit("DBEdit5", "Ora", "Ora");
    DBEdit1 = fields.edit("DBEdit1", "Cognome", "Cognome");
    DBEdit11 = fields.edit("DBEdit11", "Nome", "Nome");
    DBEdit3 = fields.edit("DBEdit3", "Codice Fiscale", "CodFiscale");
    DBEdit4 = fields.edit("DBEdit4", "Note", "Note");
    mainLayout()->addLayout(fields.layout());
    mainLayout()->addStretch();
}

bool TfrmModifica_PianoLavoro_Pazienti::validate()
{
    // The order is that of the messages: with surname and name both empty, only the surname is
    // reported. Time and note are left out because they may be empty. A patient added from an
    // unknown fiscal code can lack surname and name, and meets these checks when the row is
    // completed here.
    const std::pair<ui::DBEdit *, const char *> required[] = {
        {DBEdit2, "Attenzione manca il numero!"},
        {DBEdit1, "Attenzione manca il cognome!"},
        {DBEdit11, "Attenzione manca il nome!"},
        {DBEdit3, "Attenzione manca il codice fiscale!"},
    };
    for (const auto &[edit, message] : required)
        if (edit->text().isEmpty())
            return failValidation(edit, QString::fromUtf8(message));
    return true;
}
