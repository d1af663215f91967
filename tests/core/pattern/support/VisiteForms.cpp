/*
 * Builds a list form and a detail form over one shared data source, so that a record chosen in the
 * list is the one the detail edits. The list's constructor sets up the inherited grid, its
 * commands and the insert rules, then hands the search boxes to a SearchPanel; the detail's
 * constructor binds its editors to fields of the same source. The two know each other: the detail
 * takes the list in its constructor, the list learns the detail later through setDetail. The
 * overrides supply what is particular to this pair, namely the dependent rows, the surname check
 * and the way a cancel goes.
 */
#include "VisiteForms.h"

#include "core/pattern/SearchPanel.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MonthCalendar.h"

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Two statements in one string, so it has to be run by something that accepts a script.
// Visite_Righe declares no foreign key and no cascade: the rows of a deleted visit go only if
// deleteDependentRows removes them.
const char *const VisiteTables =
    "create table Visite (Id INTEGER PRIMARY KEY AUTOINCREMENT, Cognome TEXT(50), Nome TEXT(50),"
    " Data DATETIME, Categoria_ID INTEGER, Categoria TEXT(50), Note LONGTEXT,"
    " Urgente BOOLEAN NOT NULL DEFAULT 0, Esito TEXT(20));"
    "create table Visite_Righe (Id INTEGER PRIMARY KEY AUTOINCREMENT, Visita_ID INTEGER,"
    " Descrizione TEXT(50));";

namespace {

// Hands back the pointer with its own type, so that creating, naming and storing a control fit in
// one expression.
template <typename Control>
Control *named(Control *control, const char *name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

// The field name doubles as the label of the row, so renaming a field also changes what the form
// shows.
template <typename Control>
void bind(QFormLayout *fields, Control *control, ui::DataSource *source, const char *field)
{
    control->setDataSource(source);
    control->setDataField(QLatin1String(field));
    fields->addRow(QLatin1String(field), control);
}

// Sets only the list side of a lookup. In the search panel the box stays unbound and its key
// becomes a condition; in the detail, bind adds the field it writes to.
void listCategories(ui::DBLookupComboBox *box, ui::DataSource *categories)
{
    box->setListSource(categories);
    box->setKeyField(QStringLiteral("ID"));
    box->setListField(QStringLiteral("Descrizione"));
}

} // namespace

TfrmGrigliaVisite::TfrmGrigliaVisite(ui::DataSource *visits, ui::DataSource *categories, db::Dataset *layouts,
                                     db::Dataset *defaults)
    : ListForm(visits)
{
    setObjectName(QStringLiteral("frmGrigliaVisite"));
    setWindowTitle(QStringLiteral("Visite"));
    DBGrid1->setMultiSelect(true);
    DBGrid1->Columns().Add(QStringLiteral("Cognome"), 150);
    DBGrid1->Columns().Add(QStringLiteral("Nome"), 120);
    DBGrid1->Columns().Add(QStringLiteral("Data"), 100);
    // The computer name has to agree with the rows the layouts dataset selects, here those with
    // NomeComputer = 'PC1'.
    setGridLayout(QStringLiteral("frmGrigliaVisite"), layouts, QStringLiteral("PC1"));
    addGridCommand(GridCommand::SelectAll, QStringLiteral("Seleziona tutti"), QStringLiteral("Selezionatutti1"));
    addGridCommand(GridCommand::SaveLayout, QStringLiteral("Salva la Griglia"), QStringLiteral("SalvalaGriglia1"));
    addGridCommand(GridCommand::RemoveColumn, QStringLiteral("Elimina Colonna"), QStringLiteral("EliminaColonna1"));
    addGridCommand(GridCommand::ResetLayout, QStringLiteral("Reset Griglia"), QStringLiteral("ResetGriglia1"));
    setDeleteQuestion(QStringLiteral("Sei sicuro di voler eliminare la visita ?"), true);
    setFieldDefaults(QStringLiteral("Visite"), defaults);
    setBlankRequiredFields({QStringLiteral("Cognome")});
    // A filter left by a search, such as Cognome like 'Ro*', would hide the new record, whose
    // surname is still empty.
    setInsertClearsSearch(true);

    auto *panel = new QWidget(this);
    auto *boxes = new QFormLayout(panel);
    Edit1 = named(new QLineEdit(panel), "Edit1");
    Edit2 = named(new QLineEdit(panel), "Edit2");
    DBLookupComboBox1 = named(new ui::DBLookupComboBox(panel), "DBLookupComboBox1");
    listCategories(DBLookupComboBox1, categories);
    MaskEdit1 = named(new ui::MaskEdit(panel), "MaskEdit1");
    MaskEdit2 = named(new ui::MaskEdit(panel), "MaskEdit2");
    MonthCalendar1 = named(new ui::MonthCalendar(panel), "MonthCalendar1");
    Filtra = named(new QPushButton(QStringLiteral("cerca"), panel), "Filtra");
    BitBtn3 = named(new QPushButton(QStringLiteral("reset"), panel), "BitBtn3");
    boxes->addRow(QStringLiteral("Cognome"), Edit1);
    boxes->addRow(QStringLiteral("Nome"), Edit2);
    boxes->addRow(QStringLiteral("Categoria"), DBLookupComboBox1);
    boxes->addRow(QStringLiteral("Dalla Data"), MaskEdit1);
    boxes->addRow(QStringLiteral("alla Data"), MaskEdit2);
    boxes->addRow(MonthCalendar1);
    boxes->addRow(Filtra, BitBtn3);
    mainLayout()->addWidget(panel);

    // The order of the add calls is the order of the conditions in the filter: surname, name,
    // category, dates.
    auto *searchPanel = new SearchPanel(this, visits, SearchKeys::MoveThenSearch);
    searchPanel->addText(Edit1, QStringLiteral("Cognome"));
    searchPanel->addText(Edit2, QStringLiteral("Nome"));
    searchPanel->addLookup(DBLookupComboBox1, QStringLiteral("Categoria_ID"));
    searchPanel->addDates(MaskEdit1, MaskEdit2, MonthCalendar1);
    setSearchPanel(searchPanel);
    connect(Filtra, &QPushButton::clicked, searchPanel, &SearchPanel::run);
    connect(BitBtn3, &QPushButton::clicked, searchPanel, &SearchPanel::reset);
}

DetailForm *TfrmGrigliaVisite::detailForm() const
{
    // Null until setDetail has been called.
    return m_detail;
}

void TfrmGrigliaVisite::deleteDependentRows()
{
    // Takes the key from the current record, so it has to run while the cursor is still on the
    // visit being deleted. It uses the dataset's own connection and so shares a transaction open
    // there.
    db::Command rows(dataset().connection());
    rows.CommandText = QStringLiteral("delete from Visite_Righe where Visita_ID = %1")
                           .arg(dataset().FieldByName(QStringLiteral("Id"))->AsLargeInt());
    rows.Execute();
}

TfrmVisitaDettaglio::TfrmVisitaDettaglio(ui::DataSource *visits, ui::DataSource *categories,
                                         TfrmGrigliaVisite *list)
    : DetailForm(visits), m_list(list)
{
    setObjectName(QStringLiteral("frmVisitaDettaglio"));
    setWindowTitle(QStringLiteral("Visita"));
    auto *fields = new QFormLayout;
    DBEdit1 = named(new ui::DBEdit(this), "DBEdit1");
    DBEdit2 = named(new ui::DBEdit(this), "DBEdit2");
    DBLookupComboBox1 = named(new ui::DBLookupComboBox(this), "DBLookupComboBox1");
    DBMemo1 = named(new ui::DBMemo(this), "DBMemo1");
    DBCheckBox1 = named(new ui::DBCheckBox(QStringLiteral("Urgente"), this), "DBCheckBox1");
    DBComboBox1 = named(new ui::DBComboBox(this), "DBComboBox1");
    DBComboBox1->addItems({QStringLiteral("Da fare"), QStringLiteral("Fatta")});
    listCategories(DBLookupComboBox1, categories);
    bind(fields, DBEdit1, visits, "Cognome");
    bind(fields, DBEdit2, visits, "Nome");
    bind(fields, DBLookupComboBox1, visits, "Categoria_ID");
    bind(fields, DBMemo1, visits, "Note");
    bind(fields, DBCheckBox1, visits, "Urgente");
    bind(fields, DBComboBox1, visits, "Esito");
    // Target field first, then the field of the category list: choosing category 2 also writes its
    // description into Categoria.
    copyOnChoice(DBLookupComboBox1, {{QStringLiteral("Categoria"), QStringLiteral("Descrizione")}});
    mainLayout()->addLayout(fields);
}

bool TfrmVisitaDettaglio::validate()
{
    // Reads the control, not the field, so it judges what the user sees at that moment.
    if (DBEdit1->text().isEmpty())
        return failValidation(DBEdit1, QStringLiteral("Attenzione manca il Cognome"));
    return true;
}

ListForm *TfrmVisitaDettaglio::cancelsThroughList() const
{
    // Null makes the detail cancel the record itself; the list's pointer sends the cancel through
    // the list's deletion.
    return m_throughList ? m_list : nullptr;
}
