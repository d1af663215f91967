/*
 * Lists the exam groups and keeps two row datasets in step with the current one. RequeryClick() is
 * the centre: it reads the group's id from the list's cursor and reloads both datasets for it. It
 * runs before the editor opens and before a delete, because moving through the list does not
 * itself call it. One dataset holds the plain rows, the other the same rows joined to their exams
 * for display.
 */
#include "lab/GrigliaGruppiEsami.h"

#include "core/DB.h"
#include "core/pattern/ControlConventions.h"
#include "core/pattern/GridLayouts.h"
#include "core/pattern/SearchPanel.h"
#include "lab/GruppiEsami_Dettaglio.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmGrigliaGruppiEsami *frmGrigliaGruppiEsami = nullptr;

namespace {

const QString GridKey = QStringLiteral("frmGrigliaGruppiEsami");

// The query is replaced while the dataset is closed, and the text is cleared first because Add()
// appends to what is there.
void reload(db::Dataset &dataset, const QString &sql)
{
    dataset.Close();
    dataset.SQL().Clear();
    dataset.SQL().Add(sql);
    dataset.Open();
}

} // namespace

TfrmGrigliaGruppiEsami::TfrmGrigliaGruppiEsami(QWidget *parent)
    : ListForm(&form_DB->SourceGruppiEsamiTestata, parent)
{
    setObjectName(QStringLiteral("frmGrigliaGruppiEsami"));
    setWindowTitle(QStringLiteral("Gruppi Esami"));
    setHelpContext(1000);
    setBorderIcons(biHelp);
    setWindowState(Qt::WindowMaximized);

    DBGrid1->Columns().Add(QStringLiteral("Codice"), 201);
    DBGrid1->Columns().Add(QStringLiteral("Descrizione"), 600);
    setGridLayout(GridKey, &form_DB->TableGriglie, NomeComputer);
    RegisterStartupGrid(GridKey, DBGrid1);
    addGridCommand(GridCommand::SaveLayout, QStringLiteral("Salva Griglia"), QStringLiteral("SalvaGriglia1"));
    addGridCommand(GridCommand::RemoveColumn, QStringLiteral("Elimina Colonna"), QStringLiteral("EliminaColonna1"));
    addGridCommand(GridCommand::ResetLayout, QStringLiteral("Reset Griglia"), QStringLiteral("ResetGriglia1"));

    setDeleteQuestion(QStringLiteral("Sei sicuro di voler eliminare il Gruppo ?"), true);
    // A new group is stored with a blank code, shown empty in the editor.
    setBlankRequiredFields({QStringLiteral("Codice")});

    Requery = new QPushButton(QStringLiteral("Requery"), this);
    Requery->setObjectName(QStringLiteral("Requery"));
    Requery->setVisible(false);
    connect(Requery, &QAbstractButton::clicked, this, &TfrmGrigliaGruppiEsami::RequeryClick);

    buildSearchPanel();
}

void TfrmGrigliaGruppiEsami::buildSearchPanel()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Cerca Per:"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    UseSearchPanelColour(GroupBox1);
    Edit2 = Named(new QLineEdit(GroupBox1), "Edit2");
    Edit3 = Named(new QLineEdit(GroupBox1), "Edit3");
    auto *boxes = new QGridLayout(GroupBox1);
    LayOutSearchColumns(boxes, {{"Descrizione", Edit2}, {"Codice", Edit3}});
    boxes->setColumnStretch(0, 3);
    mainLayout()->addWidget(GroupBox1);

    auto *panel = new SearchPanel(this, &form_DB->SourceGruppiEsamiTestata, SearchKeys::MoveFocus, true);
    panel->addText(Edit2, QStringLiteral("Descrizione"));
    panel->addText(Edit3, QStringLiteral("Codice"));
    setSearchPanel(panel);
}

DetailForm *TfrmGrigliaGruppiEsami::detailForm() const
{
    // Looked up at each call, so the editor may be created after this list.
    return frmGruppiEsami_Dettaglio;
}

void TfrmGrigliaGruppiEsami::RequeryClick()
{
    // The id is turned into a number and back to text, so only digits reach the SQL built below.
    const QString group = QString::number(dataset().FieldByName(QStringLiteral("ID"))->AsLargeInt());
    // A filter left from earlier use would hide rows of the newly loaded group, and the delete
    // below would then miss them.
    form_DB->TableGruppiEsamiRighe.setFilter(QString());
    reload(form_DB->TableGruppiEsamiRighe,
           QStringLiteral("select * from GruppoEsami_Righe where Gruppo_Esame_ID = ") + group
               + QStringLiteral(" order by Ordine, Id"));
    // The inner join drops rows whose exam does not exist, so this dataset can be shorter than the
    // one above. Ide is the id of the group row, not of the exam. Both queries use the same order,
    // with the id settling equal Ordine values.
    reload(form_DB->TableVisualizzaGruppiEsami_Righe,
           QStringLiteral("SELECT Esami.Codice, Esami.Descrizione, GruppoEsami_Righe.Gruppo_Esame_ID, "
                          "GruppoEsami_Righe.Ordine, GruppoEsami_Righe.Id as Ide FROM GruppoEsami_Righe "
                          "INNER JOIN Esami ON GruppoEsami_Righe.Esame_Id = Esami.ID where "
                          "GruppoEsami_Righe.Gruppo_Esame_ID = ")
               + group + QStringLiteral(" order by GruppoEsami_Righe.Ordine,GruppoEsami_Righe.Id"));
}

void TfrmGrigliaGruppiEsami::prepareDetail()
{
    // Errors are shown to the user here, whereas deleteDependentRows() calls RequeryClick()
    // directly so that a failure reaches the delete and stops it.
    RunShowingErrors(this, [this] { RequeryClick(); });
}

// Inside the delete's transaction: the rows go with their group or not at
// all.
void TfrmGrigliaGruppiEsami::deleteDependentRows()
{
    RequeryClick();
    db::Dataset &rows = form_DB->TableGruppiEsamiRighe;
    // There is no Next() in the loop: each Delete() leaves the cursor on the row that followed,
    // and the loop ends when none is left.
    rows.First();
    while (!rows.Eof())
        rows.Delete();
}
