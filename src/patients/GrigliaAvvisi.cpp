/*
 * Sets up the list of notice types, with their description and text, the layout commands and a
 * search by description. Each activation of the form attaches the converter that shortens the text
 * for display. Title clicks pass through an override that holds back the text column and leaves
 * the others to ListForm.
 */
#include "patients/GrigliaAvvisi.h"

#include "core/DB.h"
#include "core/pattern/GridLayouts.h"
#include "core/pattern/SearchPanel.h"
#include "patients/Avvisi.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"

TfrmGrigliaAvvisi *frmGrigliaAvvisi = nullptr;

namespace {

const QString GridKey = QStringLiteral("frmGrigliaAvvisi");
// Used both to create the column and to recognise it in the title click, so the two cannot drift
// apart.
const QString TextField = QStringLiteral("Testo");

} // namespace

TfrmGrigliaAvvisi::TfrmGrigliaAvvisi(QWidget *parent)
    : ListForm(&form_DB->SourceAvvisi, parent)
{
    setObjectName(QStringLiteral("frmGrigliaAvvisi"));
    setWindowTitle(QStringLiteral("Avvisi"));
    setHelpContext(300);
    setBorderIcons(biHelp);
    setWindowState(Qt::WindowMaximized);

    DBGrid1->Columns().Add(QStringLiteral("Descrizione"), 300);
    DBGrid1->Columns().Add(TextField, 600);
    setGridLayout(GridKey, &form_DB->TableGriglie, NomeComputer);
    RegisterStartupGrid(GridKey, DBGrid1);
    addGridCommand(GridCommand::SaveLayout, QStringLiteral("Salva Griglia"), QStringLiteral("SalvaGriglia1"));
    addGridCommand(GridCommand::RemoveColumn, QStringLiteral("Elimina Colonna"), QStringLiteral("EliminaColonna1"));
    addGridCommand(GridCommand::ResetLayout, QStringLiteral("Reset Griglia"), QStringLiteral("ResetGriglia1"));

    setDeleteQuestion(QStringLiteral("Sei sicuro di voler eliminare il tipo di avviso ?"));
    // Stored with a blank name, the new notice type opens with an empty one.
    setBlankRequiredFields({QStringLiteral("Descrizione")});

    Edit1 = addSearchRow(QStringLiteral("Ricerca Per Descrizione"), QStringLiteral("Descrizione"), SearchKeys::MoveFocus);

    // Done on activation and not here, because the dataset need not be open while the form is
    // being built.
    connect(this, &ui::Form::activated, this, &TfrmGrigliaAvvisi::FormActivate);
}

DetailForm *TfrmGrigliaAvvisi::detailForm() const
{
    return frmAvvisi;
}

// The texts run to any length: the grid shows their beginning.
void TfrmGrigliaAvvisi::FormActivate()
{
    db::Dataset &set = dataset();
    // Fields counts from 0, so Fields(2) is the third field and needs a count of at least 3. It is
    // picked by position: a different field order in the dataset would put the converter on
    // another field.
    if (set.Active() && set.FieldCount() > 2)
        set.Fields(2)->OnGetText = &Tform_DB::ConvertiMemo;
}

void TfrmGrigliaAvvisi::DBGrid1TitleClick(const ui::DBGridColumn &column)
{
    // The comparison uses the field name and not the position, so it still holds after columns are
    // moved or removed.
    if (column.FieldName() == TextField)
        return;
    ListForm::DBGrid1TitleClick(column);
}
