/*
 * Shows a dataset in a grid and runs the commands on its current row: opening the detail,
 * deleting, inserting, sorting, reloading and handling the grid layout. The grid, the toolbar
 * handlers and the detail form work on one shared dataset, so the cursor position decides which
 * record a command touches. Inserting stores a nearly empty row first and only then opens the
 * detail on it, which is why cancelling there has to delete the row and can come back here to do
 * so. Steps that reach the database show their failures over the list and leave it open.
 */
#include "core/pattern/ListForm.h"

#include "core/helpers/RecordHelpers.h"
#include "core/pattern/ControlConventions.h"
#include "core/pattern/DetailForm.h"
#include "core/pattern/GridLayouts.h"
#include "core/pattern/SearchPanel.h"
#include "core/pattern/Toolbar.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/HelpHook.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QVBoxLayout>

// Global switch that suppresses the delete question, for lists that honour it. DetailForm sets it
// only for the length of one delete.
bool EliminaSenzaConferma = false;

namespace {

const QString KeyField = QStringLiteral("ID");
const QString NewKeyField = QStringLiteral("Id");

// Gives every named field the same text; the dataset must already be in insert or edit.
void setFields(db::Dataset &dataset, const QStringList &fieldNames, const QString &value)
{
    for (const QString &name : fieldNames)
        dataset.FieldByName(name)->SetAsString(value);
}

} // namespace

// The new direction depends on how the current sort ends, whichever column that was. With "Nome
// ASC" in force, a click on Cognome gives "Cognome DESC"; with no sort yet it gives "Cognome ASC".
void SortByTitle(db::Dataset &dataset, const QString &fieldName)
{
    const bool ascending = dataset.Sort().endsWith(QLatin1String("ASC"));
    dataset.setSort(fieldName + (ascending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
}

// Clicks are connected to virtual slots, so a derived list changes a command by overriding its
// handler.
ListForm::ListForm(ui::DataSource *source, QWidget *parent)
    : ui::Form(parent), m_source(source), m_layout(new QVBoxLayout(this))
{
    // A list is worked in at length: it opens large enough to show its
    // columns and a page of rows.
    resize(1024, 640);
    ToolBar1 = new Toolbar(this);
    spdHelp = ToolBar1->add(QStringLiteral("spdHelp"), QStringLiteral("Aiuto"));
    spdAggiorna = ToolBar1->add(QStringLiteral("spdAggiorna"), QStringLiteral("Ricarica"),
                                QStringLiteral("Aggiorna l'elenco"));
    spdIndietro = ToolBar1->add(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
    spdElimina = ToolBar1->add(QStringLiteral("spdElimina"), QStringLiteral("Elimina"),
                               QStringLiteral("Elimina il record corrente "));
    spdInserisci = ToolBar1->add(QStringLiteral("spdInserisci"), QStringLiteral("Aggiungi"),
                                 QStringLiteral("Inserisce un nuovo Record"));
    spdAvanti = ToolBar1->add(QStringLiteral("spdAvanti"), QStringLiteral("Avanti"));

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(source);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    DBGrid1->setPopupMenu(PopupMenu1);

    m_layout->addWidget(ToolBar1);
    m_layout->addWidget(DBGrid1, 1);

    connect(spdHelp, &QAbstractButton::clicked, this, &ListForm::spdHelpClick);
    connect(spdAggiorna, &QAbstractButton::clicked, this, &ListForm::spdAggiornaClick);
    connect(spdIndietro, &QAbstractButton::clicked, this, &ListForm::spdIndietroClick);
    connect(spdElimina, &QAbstractButton::clicked, this, &ListForm::spdEliminaClick);
    connect(spdInserisci, &QAbstractButton::clicked, this, &ListForm::spdInserisciClick);
    connect(spdAvanti, &QAbstractButton::clicked, this, &ListForm::spdAvantiClick);
    connect(DBGrid1, &ui::DBGrid::titleClick, this, &ListForm::DBGrid1TitleClick);
    connect(DBGrid1, &ui::DBGrid::dblClick, this, &ListForm::DBGrid1DblClick);
}

// The source must exist and have a dataset; neither is checked.
db::Dataset &ListForm::dataset() const
{
    return *m_source->DataSet();
}

// Meant for one call per list: each call makes a box named "Edit1" and hands its own new panel to
// setSearchPanel().
QLineEdit *ListForm::addSearchRow(const QString &caption, const QString &fieldName, SearchKeys keys)
{
    auto *box = Named(new QLineEdit(this), "Edit1");
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, this));
    row->addWidget(box, 1);
    mainLayout()->addLayout(row);
    auto *panel = new SearchPanel(this, m_source, keys, true);
    panel->addText(box, fieldName);
    setSearchPanel(panel);
    return box;
}

void ListForm::setDeleteQuestion(const QString &question, bool honoursEliminaSenzaConferma)
{
    m_deleteQuestion = question;
    m_honoursEliminaSenzaConferma = honoursEliminaSenzaConferma;
}

// Only remembers the source of the defaults; beginNewRecord() applies them to each new record, and
// skips that step when `defaults` is null.
void ListForm::setFieldDefaults(const QString &tableName, db::Dataset *defaults)
{
    m_defaultsTable = tableName;
    m_defaults = defaults;
}

// Only stores the settings and restores nothing. It must be called with a dataset before the save
// or reset layout command can run, since both dereference it.
void ListForm::setGridLayout(const QString &key, db::Dataset *layouts, const QString &computer, bool colourStock)
{
    m_gridKey = key;
    m_layouts = layouts;
    m_computer = computer;
    m_colourStock = colourStock;
}

// --- toolbar ------------------------------------------------------------------

void ListForm::spdHelpClick()
{
    ui::HelpHook::pressF1(this);
}

// The list and the lists its lookups and its detail's lookups choose from:
// a municipality or category added meanwhile by another workstation shows.
void ListForm::spdAggiornaClick()
{
    RunShowingErrors(this, [this] {
        // The list itself comes first. An exception in any query ends the whole step, so the lists
        // after it keep their old rows.
        dataset().Requery();
        QList<ui::DBLookupComboBox *> lookups = findChildren<ui::DBLookupComboBox *>();
        if (DetailForm *detail = detailForm())
            lookups += detail->findChildren<ui::DBLookupComboBox *>();
        QList<db::Dataset *> lists;
        for (const ui::DBLookupComboBox *lookup : lookups) {
            db::Dataset *list = lookup->ListSource() ? lookup->ListSource()->DataSet() : nullptr;
            // Skips closed lists and the dataset just read, and takes a list shared by several
            // boxes once: three boxes on the same list cost one query.
            if (list && list != &dataset() && list->Active() && !lists.contains(list))
                lists.append(list);
        }
        for (db::Dataset *list : lists)
            list->Requery();
    });
}

void ListForm::spdIndietroClick()
{
    Close();
}

void ListForm::spdAvantiClick()
{
    if (dataset().RecordCount() < 1)
        return;
    openDetail();
}

// Goes through the button's handler, so an override of spdAvantiClick() and its check for an empty
// list hold for the double click too.
void ListForm::DBGrid1DblClick()
{
    spdAvantiClick();
}

// prepareDetail() runs before the form is shown. The call returns only when the detail has been
// closed, which showNewRecord() relies on.
void ListForm::openDetail()
{
    prepareDetail();
    detailForm()->ShowModal();
}

void ListForm::DBGrid1TitleClick(const ui::DBGridColumn &column)
{
    if (!m_titleSort)
        return;
    RunShowingErrors(this, [this, &column] { SortByTitle(dataset(), column.FieldName()); });
}

// --- deletion -----------------------------------------------------------------

void ListForm::spdEliminaClick()
{
    // The question is skipped only when the list honours the switch and the switch is on; a list
    // that does not honour it asks even when Annulla started the delete.
    if (!(m_honoursEliminaSenzaConferma && EliminaSenzaConferma)) {
        if (dataset().RecordCount() == 0)
            return;
        QString question;
        // Building the question may itself fail; the error is then shown and nothing is deleted.
        if (!RunShowingErrors(this, [&] { question = deleteQuestion(); }))
            return;
        const ui::MessageAnswer answer = ui::MessageService::messageBox(
            this, question, QStringLiteral("Messaggio di avviso"), ui::MessageButtons::YesNo);
        if (answer != ui::MessageAnswer::Yes)
            return;
    }
    deleteCurrentRecord();
}

// The dependent rows and the record go together or not at all; after a
// failure the list is read again, as it may miss rows the rollback brought
// back.
void ListForm::deleteCurrentRecord()
{
    db::Dataset &set = dataset();
    // Checked again here because the path without a question has not looked at the row count.
    if (set.RecordCount() == 0)
        return;
    RunInOneTransaction(
        this, *set.connection(),
        [&] {
            // The dependent rows go first, while the record they belong to is still the current
            // one; the delete after it moves the cursor to another row.
            deleteDependentRows();
            DeleteAndReposition(set, KeyField);
        },
        [&set] { RequeryAndLocate(set, KeyField); });
}

// --- insert protocol ----------------------------------------------------------

bool ListForm::beginNewRecord()
{
    if (m_insertClearsSearch && m_search)
        m_search->clear();
    db::Dataset &set = dataset();
    const bool begun = RunShowingErrors(this, [&] {
        set.setFilter(QString()); // a filter must not hide the new record
        set.Insert();
        setInitialValues(set);
        if (m_defaults)
            ApplyFieldDefaults(m_defaultsTable, set, *m_defaults);
        // Runs last, so a field listed here holds a single space whatever the steps before it
        // wrote. storeNewRecord() empties it again once the row is stored.
        setFields(set, m_blankRequired, QStringLiteral(" "));
    });
    // A step that fails after Insert() would leave a half-filled record pending in the shared
    // dataset; it is dropped here.
    if (!begun && set.State() == db::DatasetState::Insert)
        set.Cancel();
    return begun;
}

// True only when the row is in the database, the cursor stands on it and it is in edit, which is
// what the detail form needs. In that state the detail's Annulla knows the row is stored and
// deletes it.
bool ListForm::storeNewRecord()
{
    db::Dataset &set = dataset();
    SaveResult result;
    if (!RunShowingErrors(this, [&] { result = PostAndLocate(set, NewKeyField); }))
        return false;
    if (!result) {
        // Nothing was stored: the detail must not open on another record,
        // whose "Annulla" would delete it.
        set.Cancel();
        ShowError(this, result.message);
        return false;
    }
    if (!result.located) {
        // The cursor stayed on another record: a detail opened there would
        // edit it, and its "Annulla" would delete it.
        ShowError(this, QStringLiteral("Il nuovo record è stato salvato, ma l'elenco attuale non lo mostra."));
        return false;
    }
    // The blanks are taken out in a pending edit, not written: the detail's save stores the
    // emptied fields together with what the user typed.
    return RunShowingErrors(this, [&] {
        set.Edit();
        setFields(set, m_blankRequired, QString());
    });
}

void ListForm::showNewRecord()
{
    DetailForm *detail = detailForm();
    // Marked before anything is typed, so that Indietro runs the save and its checks even on an
    // untouched record, instead of leaving the nearly empty row behind.
    detail->setModified(true);
    detail->spdAnnulla->setVisible(true);
    // Hides Annulla once the detail has closed, also after an exception. Left visible, it would
    // delete an existing record opened later with Avanti.
    const auto hideAnnulla = qScopeGuard([detail] { detail->spdAnnulla->setVisible(false); });
    openDetail();
}

void ListForm::spdInserisciClick()
{
    // Each step runs only if the one before it succeeded; the failed step has already told the
    // user why.
    if (beginNewRecord() && storeNewRecord())
        showNewRecord();
}

// --- grid popup menu ----------------------------------------------------------

QAction *ListForm::addGridCommand(GridCommand command, const QString &caption, const QString &objectName)
{
    QAction *action = PopupMenu1->addAction(caption);
    action->setObjectName(objectName);
    connect(action, &QAction::triggered, this, [this, command] { runGridCommand(command); });
    return action;
}

// Commands that use a dataset run under RunShowingErrors; removing a column touches only the grid
// and is called directly.
void ListForm::runGridCommand(GridCommand command)
{
    switch (command) {
    case GridCommand::SelectAll:
        RunShowingErrors(this, [this] { selectAllRows(); });
        return;
    case GridCommand::SaveLayout:
        RunShowingErrors(this, [this] { saveGridLayout(); });
        return;
    case GridCommand::ResetLayout:
        RunShowingErrors(this, [this] { resetGridLayout(); });
        return;
    case GridCommand::RemoveColumn:
        removeGridColumn();
        return;
    }
}

void ListForm::selectAllRows()
{
    db::Dataset &set = dataset();
    // Keeps the controls from following the cursor row by row. The guard turns them on again even
    // if a step throws.
    set.DisableControls();
    const auto enable = qScopeGuard([&set] { set.EnableControls(); });
    set.First();
    while (!set.Eof()) {
        // Selection works on the current row only, so the cursor has to visit every row; it ends
        // at the end of the list.
        DBGrid1->setCurrentRowSelected(true);
        set.Next();
    }
}

// Passing false keeps the stored default layout, which is filled in only if the row has none yet,
// so a later reset still has something to go back to.
void ListForm::saveGridLayout()
{
    SaveGridLayout(m_gridKey, *DBGrid1, *m_layouts, m_computer, false);
}

void ListForm::resetGridLayout()
{
    ResetGridLayout(m_gridKey, *DBGrid1, *m_layouts, m_computer, m_colourStock);
}

void ListForm::removeGridColumn()
{
    RemoveGridColumn(*DBGrid1);
}
