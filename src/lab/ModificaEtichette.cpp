/*
 * Builds the editor of one label row from four edits bound to the same source the base form works
 * on, and refuses a row whose quantity is empty.
 */
#include "lab/ModificaEtichette.h"

#include "core/DB.h"
#include "lab/LabeledFields.h"
#include "platform/ui/DBEdit.h"

#include <QGridLayout>
#include <QVBoxLayout>

TfrmModificaEtichette *frmModificaEtichette = nullptr;

TfrmModificaEtichette::TfrmModificaEtichette(QWidget *parent)
    : DetailForm(&form_DB->SourceTempEtichette, parent)
{
    setObjectName(QStringLiteral("frmModificaEtichette"));
    setWindowTitle(QStringLiteral("Modifica Etichette"));
    setBorderIcons(biHelp);

    LabeledFields fields(this, &form_DB->SourceTempEtichette);
    DBEdit8 = fields.edit("DBEdit8", "Codice", "Codice");
    DBEdit1 = fields.edit("DBEdit1", "Descrizione", "Descrizione");
    DBEdit2 = fields.edit("DBEdit2", "Quantità", "Um");
    DBEdit6 = fields.edit("DBEdit6", "Prezzo", "Prezzo");
    mainLayout()->addLayout(fields.layout());
    mainLayout()->addStretch();
}

bool TfrmModificaEtichette::validate()
{
    // Only the presence of a text is checked here, not its value. Code, description and price may
    // stay empty. The caption is passed explicitly, so this message does not use the default one.
    if (DBEdit2->text().isEmpty())
        return failValidation(DBEdit2, QStringLiteral("Attenzione manca la Quantità di Etichette"),
                              QStringLiteral("Messaggio di Errore"));
    return true;
}
