/*
 * Shows the regional exam catalogue in a grid above two search boxes and lets the user pick a row
 * or leave. The form returns no value: the answer is the global TrovaEsamiAnnullato together with
 * the current row of TableEsamiRegionali, which the caller reads once the modal call has ended.
 * Both ways out set the flag before they close the form. The flag keeps its value from one showing
 * to the next, so a caller has to preset it.
 */
#include "lab/TrovaEsame.h"

#include "core/DB.h"
#include "core/pattern/ControlConventions.h"
#include "core/pattern/GridLayouts.h"
#include "core/pattern/ListForm.h"
#include "core/pattern/SearchPanel.h"
#include "core/pattern/Toolbar.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/SpeedButton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

bool TrovaEsamiAnnullato = false;
TfrmTrovaEsami *frmTrovaEsami = nullptr;

namespace {

const QString GridKey = QStringLiteral("frmTrovaEsami");

} // namespace

TfrmTrovaEsami::TfrmTrovaEsami(QWidget *parent)
    : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmTrovaEsami"));
    setWindowTitle(QStringLiteral("Trova Esame"));
    setBorderIcons(biHelp);
    setWindowState(Qt::WindowMaximized);
    resize(1024, 640);

    ToolBar1 = new Toolbar(this);
    spdIndietro = ToolBar1->add(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&form_DB->SourceEsamiRegionali);
    const std::pair<const char *, int> columns[] = {{"Codice", 94},  {"Descrizione", 464}, {"Nota", 34},
                                                    {"Branca1", 163}, {"Branca2", 123},     {"Branca3", 117},
                                                    {"Branca4", 120}};
    for (const auto &[field, width] : columns)
        DBGrid1->Columns().Add(QLatin1String(field), width);
    RegisterStartupGrid(GridKey, DBGrid1);

    GroupBox1 = new QGroupBox(QStringLiteral("Cerca"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Edit1 = Named(new QLineEdit(GroupBox1), "Edit1");
    Edit2 = Named(new QLineEdit(GroupBox1), "Edit2");
    auto *boxes = new QGridLayout(GroupBox1);
    LayOutSearchColumns(boxes, {{"Codice", Edit1}, {"Descrizione", Edit2}});
    boxes->setColumnStretch(1, 3);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar1);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(GroupBox1);

    // The panel works on the same source as the grid, so the rows it finds are the rows a double
    // click can choose from.
    m_search = new SearchPanel(this, &form_DB->SourceEsamiRegionali, SearchKeys::None, true);
    m_search->addText(Edit1, QStringLiteral("Codice"));
    m_search->addText(Edit2, QStringLiteral("Descrizione"));

    connect(spdIndietro, &QAbstractButton::clicked, this, &TfrmTrovaEsami::spdIndietroClick);
    connect(DBGrid1, &ui::DBGrid::dblClick, this, &TfrmTrovaEsami::DBGrid1DblClick);
    connect(DBGrid1, &ui::DBGrid::titleClick, this, &TfrmTrovaEsami::DBGrid1TitleClick);
}

void TfrmTrovaEsami::spdIndietroClick()
{
    TrovaEsamiAnnullato = true;
    Close();
}

// An empty list offers nothing to choose.
void TfrmTrovaEsami::DBGrid1DblClick()
{
    if (form_DB->TableEsamiRegionali.RecordCount() < 1)
        return;
    // Undoes the true that the caller set beforehand. The chosen row is not copied anywhere: the
    // cursor of the table carries the choice, so it must not move before the caller has read it.
    TrovaEsamiAnnullato = false;
    Close();
}

void TfrmTrovaEsami::DBGrid1TitleClick(const ui::DBGridColumn &column)
{
    // Sorts the table itself rather than the grid, by the field of the clicked column.
    RunShowingErrors(this, [&column] { SortByTitle(form_DB->TableEsamiRegionali, column.FieldName()); });
}
