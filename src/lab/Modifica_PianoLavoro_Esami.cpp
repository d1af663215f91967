/*
 * Edits one exam row of a work plan: the exam is chosen in a lookup box, the other values are
 * plain edits made by LabeledFields. The chosen exam's code and description are copied into the
 * row, which keeps them beside the exam's key.
 */
#include "lab/Modifica_PianoLavoro_Esami.h"

#include "core/DB.h"
#include "lab/LabeledFields.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"

#include <QGridLayout>
#include <QVBoxLayout>

TfrmModifica_PianoLavoro_Esami *frmModifica_PianoLavoro_Esami = nullptr;

TfrmModifica_PianoLavoro_Esami::TfrmModifica_PianoLavoro_Esami(QWidget *parent)
    : DetailForm(&form_DB->SourcePianoLavoro_Esami, parent)
{
    setObjectName(QStringLiteral("frmModifica_PianoLavoro_Esami"));
    setWindowTitle(QStringLiteral("Esami per piano di lavoro"));
    setHelpContext(2400);
    setBorderIcons(biHelp);

    LabeledFields fields(this, &form_DB->SourcePianoLavoro_Esami);
    DBLookupComboBox1 = new ui::DBLookupComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setDataSource(&form_DB->SourcePianoLavoro_Esami);
    DBLookupComboBox1->setDataField(QStringLiteral("Esame_ID"));
    DBLookupComboBox1->setListSource(&form_DB->Source1);
    DBLookupComboBox1->setKeyField(QStringLiteral("ID"));
    DBLookupComboBox1->setListField(QStringLiteral("DescrizioneRicerca"));
    DBLookupComboBox1->setDropDownRows(20);
    // Added through the same helper as the edits, so that its row counter moves on and the three
    // edits land in rows 1 to 3.
    fields.add("Esame", DBLookupComboBox1);
    DBEdit2 = fields.edit("DBEdit2", "Cod. gruppo esame", "Codice_GruppoEsami");
    DBEdit1 = fields.edit("DBEdit1", "N° riga", "NumeroRiga");
    DBEdit4 = fields.edit("DBEdit4", "Note", "Note");
    mainLayout()->addLayout(fields.layout());
    mainLayout()->addStretch();

    // In each pair the row's field comes first and the catalogue's second: Esame takes
    // Descrizione. The plan's exam grid shows Codice and Esame from the row itself, so without the
    // copy it would keep the text of the exam chosen before.
    copyOnChoice(DBLookupComboBox1, {{QStringLiteral("Codice"), QStringLiteral("Codice")},
                                     {QStringLiteral("Esame"), QStringLiteral("Descrizione")}});
    // Enter and the arrows stay in the exam box.
    keepKeysInLookup(DBLookupComboBox1);
}

bool TfrmModifica_PianoLavoro_Esami::validate()
{
    // Group code, row number and note may stay empty.
    if (DBLookupComboBox1->Text().isEmpty())
        return failValidation(DBLookupComboBox1, QStringLiteral("Attenzione manca l'Esame!"));
    return true;
}
