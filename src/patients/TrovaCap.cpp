/*
 * Builds the list from which a street's postcode is picked, over the shared SourceIndirizzi, with
 * two search boxes for Frazione and Indirizzo. Nothing is returned directly: the outcome is the
 * global TrovaCapAnnullato together with the row left current in the dataset. Both ways out set
 * the flag before closing, so it is already right when the caller looks at it.
 */
#include "patients/TrovaCap.h"

#include "core/DB.h"
#include "core/pattern/GridLayouts.h"
#include "core/pattern/SearchPanel.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/SpeedButton.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

bool TrovaCapAnnullato = false;
TfrmTrovaCap *frmTrovaCap = nullptr;

namespace {

// The name under which the grid's layout is registered; setGridLayout and RegisterStartupGrid must
// be given the same one.
const QString GridKey = QStringLiteral("frmTrovaCap");

} // namespace

TfrmTrovaCap::TfrmTrovaCap(QWidget *parent)
    : ListForm(&form_DB->SourceIndirizzi, parent)
{
    setObjectName(QStringLiteral("frmTrovaCap"));
    setWindowTitle(QStringLiteral("Trova Cap"));
    setBorderIcons(0);
    setWindowState(Qt::WindowMaximized);
    // The picker is left through "Indietro" or by choosing a row.
    for (ui::SpeedButton *button : {spdHelp, spdAggiorna, spdElimina, spdInserisci, spdAvanti})
        button->setVisible(false);

    // The columns are defined before the layout and the startup registration are set up, so both
    // find a grid that already has them.
    DBGrid1->Columns().Add(QStringLiteral("Frazione"), 250);
    DBGrid1->Columns().Add(QStringLiteral("Indirizzo"), 350);
    DBGrid1->Columns().Add(QStringLiteral("NumeroCivico"), 120, QStringLiteral("Civico"));
    DBGrid1->Columns().Add(QStringLiteral("Cap"), 70);
    setGridLayout(GridKey, &form_DB->TableGriglie, NomeComputer);
    RegisterStartupGrid(GridKey, DBGrid1);
    addGridCommand(GridCommand::SaveLayout, QStringLiteral("Salva Griglia"), QStringLiteral("SalvaGriglia1"));
    addGridCommand(GridCommand::RemoveColumn, QStringLiteral("Elimina colonna"), QStringLiteral("Eliminacolonna1"));
    addGridCommand(GridCommand::ResetLayout, QStringLiteral("Reset Colonne"), QStringLiteral("ResetColonne1"));

    GroupBox1 = new QGroupBox(QStringLiteral("Cerca"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(GroupBox1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    auto *boxes = new QHBoxLayout(GroupBox1);
    boxes->addWidget(new QLabel(QStringLiteral("Frazione"), GroupBox1));
    boxes->addWidget(Edit1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Indirizzo"), GroupBox1));
    boxes->addWidget(Edit2, 1);
    mainLayout()->addWidget(GroupBox1);

    // The panel ties each box to one field of the same source the grid shows, so a search narrows
    // the rows that can be chosen.
    auto *panel = new SearchPanel(this, &form_DB->SourceIndirizzi, SearchKeys::None, true);
    panel->addText(Edit1, QStringLiteral("Frazione"));
    panel->addText(Edit2, QStringLiteral("Indirizzo"));
    setSearchPanel(panel);
}

void TfrmTrovaCap::spdIndietroClick()
{
    TrovaCapAnnullato = true;
    Close();
}

// An empty list has no row to choose: the picker stays open rather than
// hand back a postcode that is not there.
void TfrmTrovaCap::DBGrid1DblClick()
{
    if (dataset().RecordCount() < 1)
        return;
    // The flag is global and keeps its value between showings: without this line a choice made
    // after an earlier "Indietro" would still read as cancelled.
    TrovaCapAnnullato = false;
    Close();
}
