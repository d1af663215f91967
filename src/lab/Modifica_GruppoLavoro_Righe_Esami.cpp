/*
 * Edits one row of an exam group on the dataset the group form inserts into, so it works on the
 * row that form made current before ShowModal(). A kept row passes validate() and storeRecord(). A
 * new row is already in the database when the dialog opens, so cancelling has to delete it through
 * the group form.
 */
#include "lab/Modifica_GruppoLavoro_Righe_Esami.h"

#include "core/DB.h"
#include "core/pattern/ListForm.h"
#include "lab/GruppiEsami_Dettaglio.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QVBoxLayout>

TfrmModifica_GruppoLavoro_Righe_Esami *frmModifica_GruppoLavoro_Righe_Esami = nullptr;

TfrmModifica_GruppoLavoro_Righe_Esami::TfrmModifica_GruppoLavoro_Righe_Esami(QWidget *parent)
    : DetailForm(&form_DB->SourceGruppiEsamiRighe, parent)
{
    setObjectName(QStringLiteral("frmModifica_GruppoLavoro_Righe_Esami"));
    setWindowTitle(QStringLiteral("Esame x gruppo"));
    setBorderIcons(biHelp);
    resize(560, 150);

    DBLookupComboBox4 = new ui::DBLookupComboBox(this);
    DBLookupComboBox4->setObjectName(QStringLiteral("DBLookupComboBox4"));
    DBLookupComboBox4->setDataSource(&form_DB->SourceGruppiEsamiRighe);
    DBLookupComboBox4->setDataField(QStringLiteral("Esame_Id"));
    DBLookupComboBox4->setListSource(&form_DB->Source1);
    DBLookupComboBox4->setKeyField(QStringLiteral("ID"));
    DBLookupComboBox4->setListField(QStringLiteral("DescrizioneRicerca"));
    DBEdit8 = new ui::DBEdit(this);
    DBEdit8->setObjectName(QStringLiteral("DBEdit8"));
    DBEdit8->setDataSource(&form_DB->SourceGruppiEsamiRighe);
    DBEdit8->setDataField(QStringLiteral("Ordine"));

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Esame"), this), 0, 0);
    fields->addWidget(DBLookupComboBox4, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Ordine"), this), 1, 0);
    fields->addWidget(DBEdit8, 1, 1, Qt::AlignLeft);
    fields->setColumnStretch(1, 1);
    mainLayout()->addLayout(fields);
    mainLayout()->addStretch();
}

bool TfrmModifica_GruppoLavoro_Righe_Esami::validate()
{
    // The exam is the only required value; the position may be left empty.
    if (DBLookupComboBox4->Text().isEmpty())
        return failValidation(DBLookupComboBox4, QStringLiteral("Attenzione manca l' esame!"));
    return true;
}

SaveResult TfrmModifica_GruppoLavoro_Righe_Esami::storeRecord(db::Dataset &dataset)
{
    return PostAndLocate(dataset, QStringLiteral("Id"));
}

void TfrmModifica_GruppoLavoro_Righe_Esami::spdAnnullaClick()
{
    // Cleared first, so that the row about to go no longer counts as a change when the dialog
    // closes.
    setModified(false);
    db::Dataset &rows = dataset();
    // The key is taken while the row is still the current one, because the delete below goes by
    // key.
    const qint64 rowId = rows.FieldByName(QStringLiteral("Id"))->AsLargeInt();
    rows.Cancel(); // what was chosen goes with the row, never written first
    {
        // Suppresses the question for this one delete. The rollback restores the earlier value at
        // the end of the block, also after an exception; otherwise later deletes would go through
        // unasked.
        const QScopedValueRollback<bool> withoutQuestion(EliminaSenzaConferma, true);
        frmGruppiEsami_Dettaglio->deleteRow(rowId);
    }
    Close();
}
