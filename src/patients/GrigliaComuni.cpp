/*
 * Sets up the list of municipalities on Source8, with its columns, layout commands and a search
 * panel of six boxes. buildSearchPanel creates the boxes, lays them out under their labels and
 * ties each to a column before handing the panel to ListForm. Opening a row goes to the
 * municipality card, and a new row starts with a filler postcode.
 */
#include "patients/GrigliaComuni.h"

#include "core/DB.h"
#include "core/pattern/ControlConventions.h"
#include "core/pattern/GridLayouts.h"
#include "core/pattern/SearchPanel.h"
#include "patients/ComuniDett.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

TfrmGrigliaComuni *frmGrigliaComuni = nullptr;

namespace {

// Differs from the form's object name. The layout and the start-up registration both use it, so
// they keep the same key.
const QString GridKey = QStringLiteral("frmGrigliaComuni_Griglia");

} // namespace

TfrmGrigliaComuni::TfrmGrigliaComuni(QWidget *parent)
    : ListForm(&form_DB->Source8, parent)
{
    setObjectName(QStringLiteral("frmGrigliaComuni"));
    setWindowTitle(QStringLiteral("Comuni"));
    setHelpContext(500);
    setBorderIcons(biHelp);
    setWindowState(Qt::WindowMaximized);

    DBGrid1->Columns().Add(QStringLiteral("Comune"), 300, QStringLiteral("Comune"));
    DBGrid1->Columns().Add(QStringLiteral("Provincia"), 45, QStringLiteral("Prov."));
    DBGrid1->Columns().Add(QStringLiteral("Cap"), 60, QStringLiteral("Cap"));
    DBGrid1->Columns().Add(QStringLiteral("COD_ISTAT"), 80, QStringLiteral("Cod. Istat"));
    DBGrid1->Columns().Add(QStringLiteral("CODICE_F"), 90, QStringLiteral("Cod. Belfiore"));
    DBGrid1->Columns().Add(QStringLiteral("PrefNaz"), 90, QStringLiteral("Prefisso Tel."));
    setGridLayout(GridKey, &form_DB->TableGriglie, NomeComputer);
    // Uses the same key as the layout above; the grid and its columns are in place by now.
    RegisterStartupGrid(GridKey, DBGrid1);
    addGridCommand(GridCommand::SaveLayout, QStringLiteral("Salva Griglia"), QStringLiteral("SalvaGriglia1"));
    addGridCommand(GridCommand::RemoveColumn, QStringLiteral("Elimina Colonna"), QStringLiteral("EliminaColonna1"));
    addGridCommand(GridCommand::ResetLayout, QStringLiteral("Reset Griglia"), QStringLiteral("ResetGriglia1"));
    setDeleteQuestion(QStringLiteral("Sei sicuro di voler eliminare il Comune ?"));

    buildSearchPanel();
}

void TfrmGrigliaComuni::buildSearchPanel()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Cerca Per:"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // Created in tab order.
    Edit2 = Named(new QLineEdit(GroupBox1), "Edit2");
    // Qt's tab order follows creation, so Edit4 comes second because the province is the second
    // box on screen. The numbers in the names follow neither order.
    Edit4 = Named(new QLineEdit(GroupBox1), "Edit4");
    Edit3 = Named(new QLineEdit(GroupBox1), "Edit3");
    Edit1 = Named(new QLineEdit(GroupBox1), "Edit1");
    Edit5 = Named(new QLineEdit(GroupBox1), "Edit5");
    txtCap = Named(new QLineEdit(GroupBox1), "txtCap");
    auto *boxes = new QGridLayout(GroupBox1);
    LayOutSearchColumns(boxes, {{"Descrizione", Edit2},
                                {"Provincia", Edit4},
                                {"Codice Istat", Edit3},
                                {"Codice Belfiore", Edit1},
                                {"Prefisso", Edit5},
                                {"Cap", txtCap}});
    // The first column holds the name, which needs more room than the codes, so it is favoured
    // when the panel is wide.
    boxes->setColumnStretch(0, 3);
    mainLayout()->addWidget(GroupBox1);

    // The conditions stand in this order, whatever the tab order.
    auto *panel = new SearchPanel(this, &form_DB->Source8, SearchKeys::MoveFocus, true);
    // The names of the boxes give no hint of their column: Edit2 searches the name and Edit1 the
    // code in CODICE_F. Each pair here must agree with the label given to the same box above, or
    // the user would search the wrong column.
    panel->addText(Edit2, QStringLiteral("Comune"));
    panel->addText(Edit3, QStringLiteral("COD_ISTAT"));
    panel->addText(Edit1, QStringLiteral("CODICE_F"));
    panel->addText(Edit4, QStringLiteral("Provincia"));
    panel->addText(Edit5, QStringLiteral("PrefNaz"));
    panel->addText(txtCap, QStringLiteral("Cap"));
    // The panel is handed over once all its boxes are registered.
    setSearchPanel(panel);
}

DetailForm *TfrmGrigliaComuni::detailForm() const
{
    // Read at each call, so the card can be created later than this list, but before a row is
    // opened.
    return frmComuniDett;
}

void TfrmGrigliaComuni::setInitialValues(db::Dataset &set)
{
    // Set as text because a postcode can begin with zeros: as a number, "00000" would shrink to 0.
    set.FieldByName(QStringLiteral("Cap"))->SetAsString(QStringLiteral("00000"));
}
