/*
 * Builds and runs the editor of one work plan: a header with date and note, its patients on one
 * side and the current patient's exams on the other. Both panels work on the cursors of the shared
 * datasets in form_DB, so an action applies to whatever plan, patient or exam is current when it
 * runs. New rows go through a pending insert, a number read from the database, and a post, inside
 * one transaction on the shared connection; a refused save becomes an exception that ends that
 * transaction's work. Printing saves the plan first and then hands over to form_DB, while the
 * label buttons write a text file and start an outside program on it.
 */
#include "lab/Piano_Lavoro_Dettaglio.h"

#include "core/DB.h"
#include "core/helpers/RecordHelpers.h"
#include "core/helpers/TextHelpers.h"
#include "core/pattern/ControlConventions.h"
#include "core/pattern/GridLayouts.h"
#include "core/pattern/ListForm.h"
#include "core/pattern/Toolbar.h"
#include "lab/GrigliaPianoLavoro.h"
#include "lab/LabelInterchange.h"
#include "lab/Modifica_PianoLavoro_Esami.h"
#include "lab/Modifica_PianoLavoro_Pazienti.h"
#include "lab/SceltaEsami.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/system/Programs.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QThread>
#include <QTime>

TfrmPiano_Lavoro_Dettaglio *frmPiano_Lavoro_Dettaglio = nullptr;

namespace {

const QString WarningCaption = QStringLiteral("Messaggio di avviso");
// These keys tie a grid to its layout: the same one must go to the startup registration and to the
// save and reset commands of that grid. The suffix follows the grid's name, "_2" for DBGrid2 and
// "_1" for DBGrid1.
const QString PatientsGridKey = QStringLiteral("frmPiano_Lavoro_Dettaglio_2");
const QString ExamsGridKey = QStringLiteral("frmPiano_Lavoro_Dettaglio_1");

// Functions rather than references, so that form_DB is read at each use; a reference at namespace
// level would be bound at program start. The three datasets form a chain: a patient holds
// PianoLavoro_Id, and an exam holds both that and PianoLavoroPaziente_Id.
db::Dataset &plans() { return form_DB->TablePianoLavoro_Testata; }
db::Dataset &patients() { return form_DB->TablePianoLavoro_Pazienti; }
db::Dataset &exams() { return form_DB->TablePianoLavoro_Esami; }

// The key of the row the cursor is on, so the result changes as soon as the dataset moves. Callers
// check first that there is a row, or have just made it current.
qint64 keyOf(const db::Dataset &dataset)
{
    return dataset.FieldByName(QStringLiteral("Id"))->AsLargeInt();
}

// The same key as digits, to be appended to an SQL text; being a number it needs no quotes.
QString keyText(const db::Dataset &dataset)
{
    return QString::number(keyOf(dataset));
}

void setField(db::Dataset &dataset, const char *name, const QVariant &value)
{
    dataset.FieldByName(QLatin1String(name))->SetValue(value);
}

QVariant fieldValue(const db::Dataset &dataset, const char *name)
{
    return dataset.FieldByName(QLatin1String(name))->Value();
}

// A save helper's refusal, as the error the transaction's caller shows.
void requireSaved(const SaveResult &result)
{
    // Throwing is what makes a refusal count: a step that merely returned would look finished to
    // the transaction around it.
    if (!result)
        throw db::Error(result.message);
}

// Runs on the same connection as the form's tables, so inside a transaction it also sees the rows
// that transaction has already written. The result is a dataset of its own, owned by the caller;
// walking through it does not move the cursors the grids show.
std::unique_ptr<db::Dataset> query(const QString &sql)
{
    db::Command command(&form_DB->Connessione);
    command.CommandText = sql;
    return command.Execute();
}

// The highest number of the plan + 1; 1 for the first patient. Runs inside
// the write transaction of the new row, so that two workstations never read
// the same highest number.
int nextPatientNumber()
{
    // Sorted downwards, the first row alone is enough. Gaps are not filled: with 1, 2 and 4 in the
    // plan the next number is 5. If the patient with the highest number is deleted, that number is
    // given out again.
    const auto highest = query(QStringLiteral("SELECT top 1 Numero from PianoLavoro_Pazienti where PianoLavoro_Id=")
                               + keyText(plans()) + QStringLiteral(" order by Numero desc"));
    if (highest->RecordCount() == 0)
        return 1;
    const db::Field *numero = highest->FieldByName(QStringLiteral("Numero"));
    return (numero->IsNull() ? 1 : numero->AsInteger()) + 1;
}

// One more than the highest row number the current patient's exams have;
// 1 for the first. Runs inside the write transaction of the new row, as
// the patient's number does, so that two workstations never read the same.
int nextExamRowNumber()
{
    const auto highest = query(QStringLiteral("SELECT max(NumeroRiga) as Massimo from PianoLavoro_Esami where "
                                              "PianoLavoroPaziente_Id=")
                               + keyText(patients()));
    // An aggregate without grouping returns one row even when nothing matches, so the first exam
    // shows up as a null maximum and not as an empty result. That is why the record count is not
    // tested here, unlike for the patients.
    const db::Field *massimo = highest->FieldByName(QStringLiteral("Massimo"));
    return massimo->IsNull() ? 1 : massimo->AsInteger() + 1;
}

// The time of adding as the plan shows it: 9.5 for 09:05.
QString timeOfAdding()
{
    const QTime now = QTime::currentTime();
    // Hour and minute are joined as text without leading zeros, so this is no decimal number: 9.5
    // is 09:05, while 9.50 is 09:50.
    return QString::number(now.hour()) + QLatin1Char('.') + QString::number(now.minute());
}

// The key's column depends on where the row comes from: "Id" for a row of the exam list,
// "Esame_Id" for a row of a group, whose exam key is a reference. Code and description have the
// same names in both.
ExamToAdd examToAdd(const db::Dataset &row, const char *keyField)
{
    return {fieldValue(row, keyField), fieldValue(row, "Codice"), fieldValue(row, "Descrizione")};
}

LabelPatient labelPatient(const db::Dataset &rows)
{
    // The values are matched to the members of LabelPatient by position alone. All four are
    // strings, so a changed order would still compile and put values into the wrong columns of the
    // label file.
    return {rows.FieldByName(QStringLiteral("Numero"))->AsString(), rows.FieldByName(QStringLiteral("Cognome"))->AsString(),
            rows.FieldByName(QStringLiteral("Nome"))->AsString(), rows.FieldByName(QStringLiteral("CodFiscale"))->AsString()};
}

// The dataset's filter for the time of one step, put back afterwards, also
// when the step fails.
void withFilter(db::Dataset &dataset, const QString &filter, const std::function<void()> &step)
{
    // The previous filter is kept and not simply cleared, because the dataset is shared and
    // another part of the program may have set one.
    const QString previous = dataset.Filter();
    dataset.setFilter(filter);
    try {
        step();
    } catch (...) {
        // The filter goes back before the error travels on, so whoever shows the message already
        // finds the dataset as it was.
        dataset.setFilter(previous);
        throw;
    }
    dataset.setFilter(previous);
}

// The dialog on a row just stored: marked modified, so that "Indietro"
// validates it, and with "Annulla" to remove it.
void showNewRow(DetailForm *dialog)
{
    // Without this mark the dialog would take the row as untouched, since the user has typed
    // nothing yet, and an incomplete row could stay behind unvalidated.
    dialog->setModified(true);
    dialog->spdAnnulla->setVisible(true);
    // The dialog object is shared with "Modifica", which opens it on rows that existed before. The
    // guard hides the button again once the modal call ends, also by an exception, so that
    // "Annulla" is not offered there.
    const auto hideAnnulla = qScopeGuard([dialog] { dialog->spdAnnulla->setVisible(false); });
    dialog->ShowModal();
}

// A row button with its picture from the document image list.
ui::SpeedButton *panelButton(Toolbar *bar, const char *name, const char *caption, IconaDocumento picture,
                             const char *hint = "")
{
    ui::SpeedButton *button = bar->add(QLatin1String(name), QString::fromUtf8(caption), QString::fromUtf8(hint));
    button->setGlyph(form_DB->lstIconeDocumenti[picture]);
    return button;
}

} // namespace

// The header is built before the panels because both go into the same main layout, in the order in
// which they are added. form_DB must exist already, as the sources, pictures and hook used here
// belong to it.
TfrmPiano_Lavoro_Dettaglio::TfrmPiano_Lavoro_Dettaglio(QWidget *parent)
    : DetailForm(&form_DB->SourcePianoLavoro, parent)
{
    setObjectName(QStringLiteral("frmPiano_Lavoro_Dettaglio"));
    setWindowTitle(QStringLiteral("Piano di lavoro"));
    setHelpContext(2300);
    setBorderIcons(biHelp);
    resize(1100, 680);

    spdStampaEtichette = ToolBar1->insertBefore(spdIndietro, QStringLiteral("spdStampaEtichette"),
                                                QStringLiteral("Etichette"), QStringLiteral("Stampa Etichette"));
    spdStampa = ToolBar1->insertBefore(spdIndietro, QStringLiteral("spdStampa"), QStringLiteral("Piano Lavoro"),
                                       QStringLiteral("Stampa Piano di lavoro"));
    spdStampaEtichette->setGlyph(form_DB->lstIconeDocumenti[IconaDocumento::Etichette]);
    spdStampa->setGlyph(form_DB->lstIconeDocumenti[IconaDocumento::Stampa]);
    buildHeader();
    auto *panels = new QHBoxLayout;
    panels->addWidget(buildPatientsPanel(), 1);
    panels->addWidget(buildExamsPanel(), 1);
    mainLayout()->addLayout(panels, 1);

    connect(spdStampaEtichette, &QAbstractButton::clicked, this, &TfrmPiano_Lavoro_Dettaglio::spdStampaEtichetteClick);
    connect(spdStampa, &QAbstractButton::clicked, this, &TfrmPiano_Lavoro_Dettaglio::spdStampaClick);
    // Lets the data module switch both grids on and off without knowing this form. The function
    // holds a plain pointer to the form, so it must not outlive it; the destructor takes it out
    // again.
    form_DB->PianoLavoroGridsEnabled = [this](bool enabled) { enableGrids(enabled); };
}

TfrmPiano_Lavoro_Dettaglio::~TfrmPiano_Lavoro_Dettaglio()
{
    // At program end the data module may be gone before this form, and then there is no hook left
    // to clear.
    if (form_DB)
        form_DB->PianoLavoroGridsEnabled = nullptr;
}

void TfrmPiano_Lavoro_Dettaglio::buildHeader()
{
    // The date is bound straight to the plan's current record and is the field that validate()
    // insists on.
    DBEdit9 = new ui::DBEdit(this);
    DBEdit9->setObjectName(QStringLiteral("DBEdit9"));
    DBEdit9->setDataSource(&form_DB->SourcePianoLavoro);
    DBEdit9->setDataField(QStringLiteral("Data"));
    DBEdit13 = new ui::DBEdit(this);
    DBEdit13->setObjectName(QStringLiteral("DBEdit13"));
    DBEdit13->setDataSource(&form_DB->SourcePianoLavoro);
    DBEdit13->setDataField(QStringLiteral("Note"));

    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Data"), this));
    header->addWidget(DBEdit9);
    header->addWidget(new QLabel(QStringLiteral("Note"), this));
    header->addWidget(DBEdit13, 1);
    mainLayout()->addLayout(header);
}

QWidget *TfrmPiano_Lavoro_Dettaglio::buildPatientsPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("Pazienti"), this);
    panel->setObjectName(QStringLiteral("GroupBoxPazienti"));
    auto *layout = new QVBoxLayout(panel);
    // Created in tab order.
    Edit2 = new QLineEdit(panel);
    // This box is bound to no field: its text is only a fiscal code to look up, read when Enter is
    // pressed.
    Edit2->setObjectName(QStringLiteral("Edit2"));
    UseFocusColours(Edit2);
    layout->addWidget(new QLabel(QStringLiteral("Aggiungi da Cod. Fiscale"), panel));
    layout->addWidget(Edit2);

    DBGrid2 = new ui::DBGrid(panel);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(&form_DB->SourcePianoLavoro_Pazienti);
    DBGrid2->Columns().Add(QStringLiteral("Numero"), 64);
    DBGrid2->Columns().Add(QStringLiteral("Ora"), 50);
    DBGrid2->Columns().Add(QStringLiteral("Cognome"), 130);
    DBGrid2->Columns().Add(QStringLiteral("Nome"), 110);
    DBGrid2->Columns().Add(QStringLiteral("CodFiscale"), 150, QStringLiteral("Codice fiscale"));
    // The columns have to be in place before the grid is registered under its key, so this comes
    // after the last Add.
    RegisterStartupGrid(PatientsGridKey, DBGrid2);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    DBGrid2->setPopupMenu(PopupMenu2);
    // Object names only, in the fixed order addGridMenu expects: save, remove column, reset.
    const char *const items[3] = {"MenuItem1", "MenuItem2", "MenuItem3"};
    addGridMenu(PopupMenu2, DBGrid2, PatientsGridKey, items);

    // Made after the grid but added to the layout before it: creation sets the tab order, while
    // addWidget sets the place. The toolbar therefore stands above the grid and yet is reached
    // after it.
    auto *bar = new Toolbar(panel);
    bar->setObjectName(QStringLiteral("ToolBarPazienti"));
    spdEliminaDett = panelButton(bar, "spdEliminaDett", "Elimina", IconaDocumento::Elimina, "Elimina il record corrente ");
    spdInserisciDett = panelButton(bar, "spdInserisciDett", "Aggiungi", IconaDocumento::Aggiungi, "Inserisce un nuovo Record");
    SpeedButton1 = panelButton(bar, "SpeedButton1", "Etichette paziente", IconaDocumento::Etichetta, "Stampa Etichetta");
    spdStampaMeteor = panelButton(bar, "spdStampaMeteor", "Etichette x tutti", IconaDocumento::Etichette, "Stampa Etichetta");
    spdAvantiDett = panelButton(bar, "spdAvantiDett", "Modifica", IconaDocumento::Modifica, "Sava le modifiche effettuate");
    layout->addWidget(bar);
    layout->addWidget(DBGrid2, 1);

    connect(ui::ControlEvents::of(Edit2), &ui::ControlEvents::keyPress, this, &TfrmPiano_Lavoro_Dettaglio::Edit2KeyPress);
    connect(spdEliminaDett, &QAbstractButton::clicked, this, &TfrmPiano_Lavoro_Dettaglio::spdEliminaDettClick);
    connect(spdInserisciDett, &QAbstractButton::clicked, this, &TfrmPiano_Lavoro_Dettaglio::spdInserisciDettClick);
    connect(SpeedButton1, &QAbstractButton::clicked, this, &TfrmPiano_Lavoro_Dettaglio::SpeedButton1Click);
    connect(spdStampaMeteor, &QAbstractButton::clicked, this, &TfrmPiano_Lavoro_Dettaglio::spdStampaMeteorClick);
    connect(spdAvantiDett, &QAbstractButton::clicked, this, &TfrmPiano_Lavoro_Dettaglio::spdAvantiDettClick);
    // A double click does the same as "Modifica". It can also arrive while the grid is empty,
    // which the slot checks for itself.
    connect(DBGrid2, &ui::DBGrid::dblClick, this, &TfrmPiano_Lavoro_Dettaglio::spdAvantiDettClick);
    connect(DBGrid2, &ui::DBGrid::titleClick, this, &TfrmPiano_Lavoro_Dettaglio::DBGrid2TitleClick);
    return panel;
}

QWidget *TfrmPiano_Lavoro_Dettaglio::buildExamsPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("Esami"), this);
    panel->setObjectName(QStringLiteral("GroupBoxEsami"));
    auto *layout = new QVBoxLayout(panel);
    // Created in tab order.
    auto *bar = new Toolbar(panel);
    bar->setObjectName(QStringLiteral("ToolBarEsami"));
    spdEliminaEsame = panelButton(bar, "spdEliminaEsame", "Elimina", IconaDocumento::Elimina, "Elimina il record corrente ");
    spdInserisciEsami = panelButton(bar, "spdInserisciEsami", "Aggiungi", IconaDocumento::Aggiungi, "Inserisce un nuovo Record");
    spdCerca = panelButton(bar, "spdCerca", "Trova", IconaDocumento::Trova);
    spdAvantiEsami = panelButton(bar, "spdAvantiEsami", "Modifica", IconaDocumento::Modifica);

    DBGrid1 = new ui::DBGrid(panel);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&form_DB->SourcePianoLavoro_Esami);
    DBGrid1->Columns().Add(QStringLiteral("Codice_GruppoEsami"), 90, QStringLiteral("Cod. gruppo"));
    DBGrid1->Columns().Add(QStringLiteral("Codice"), 90, QStringLiteral("Cod. Esame"));
    DBGrid1->Columns().Add(QStringLiteral("Esame"), 260);
    RegisterStartupGrid(ExamsGridKey, DBGrid1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    DBGrid1->setPopupMenu(PopupMenu1);
    const char *const items[3] = {"SalvaGriglia1", "EliminaColonna1", "ResetGriglia1"};
    addGridMenu(PopupMenu1, DBGrid1, ExamsGridKey, items);

    Edit1 = new QLineEdit(panel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    UseFocusColours(Edit1);
    DBLookupComboBox4 = new ui::DBLookupComboBox(panel);
    DBLookupComboBox4->setObjectName(QStringLiteral("DBLookupComboBox4"));
    // The box lists the exam groups and is given no field to write to: choosing a group is a
    // command that adds its exams, handled in DBLookupComboBox4Click.
    DBLookupComboBox4->setListSource(&form_DB->SourceGruppiEsamiTestata);
    DBLookupComboBox4->setKeyField(QStringLiteral("ID"));
    DBLookupComboBox4->setListField(QStringLiteral("Descrizione"));
    DBLookupComboBox4->setDropDownRows(15);
    UseFocusColours(DBLookupComboBox4);

    auto *groups = new QGridLayout;
    groups->addWidget(new QLabel(QStringLiteral("Aggiungi da gruppo Esame: Codice"), panel), 0, 0);
    groups->addWidget(Edit1, 1, 0);
    groups->addWidget(new QLabel(QStringLiteral("Gruppo"), panel), 0, 1);
    groups->addWidget(DBLookupComboBox4, 1, 1);
    groups->setColumnStretch(1, 1);
    layout->addLayout(groups);
    layout->addWidget(bar);
    layout->addWidget(DBGrid1, 1);
    // The panel's tab order: its toolbar, the grid, then the group boxes.
    setTabOrder(DBGrid1, Edit1);
    // The two boxes stand above the grid on the screen, but the keyboard reaches them after it,
    // the code before the group.
    setTabOrder(Edit1, DBLookupComboBox4);

    connect(ui::ControlEvents::of(Edit1), &ui::ControlEvents::keyPress, this, &TfrmPiano_Lavoro_Dettaglio::Edit1KeyPress);
    connect(DBLookupComboBox4, &ui::DBLookupComboBox::click, this, &TfrmPiano_Lavoro_Dettaglio::DBLookupComboBox4Click);
    connect(spdEliminaEsame, &QAbstractButton::clicked, this, &TfrmPiano_Lavoro_Dettaglio::spdEliminaEsameClick);
    connect(spdInserisciEsami, &QAbstractButton::clicked, this, &TfrmPiano_Lavoro_Dettaglio::spdInserisciEsamiClick);
    connect(spdCerca, &QAbstractButton::clicked, this, &TfrmPiano_Lavoro_Dettaglio::spdCercaClick);
    connect(spdAvantiEsami, &QAbstractButton::clicked, this, &TfrmPiano_Lavoro_Dettaglio::spdAvantiEsamiClick);
    connect(DBGrid1, &ui::DBGrid::dblClick, this, &TfrmPiano_Lavoro_Dettaglio::spdAvantiEsamiClick);
    connect(DBGrid1, &ui::DBGrid::titleClick, this, &TfrmPiano_Lavoro_Dettaglio::DBGrid1TitleClick);
    return panel;
}

// Save, remove column and reset of one grid's layout, under its own key.
void TfrmPiano_Lavoro_Dettaglio::addGridMenu(QMenu *menu, ui::DBGrid *grid, const QString &key,
                                              const char *const names[3])
{
    // The command runs long after this method has returned, so the connection keeps its own copy
    // of it, as the commands keep copies of the key and the grid pointer. Going through
    // RunShowingErrors, a failing command does not throw out of the menu's signal.
    const auto item = [this, menu](const char *name, const char *caption, const std::function<void()> &command) {
        QAction *action = menu->addAction(QLatin1String(caption));
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, command] { RunShowingErrors(this, command); });
    };
    item(names[0], "Salva Griglia",
         [grid, key] { SaveGridLayout(key, *grid, form_DB->TableGriglie, NomeComputer, false); });
    item(names[1], "Elimina Colonna", [grid] { RemoveGridColumn(*grid); });
    item(names[2], "Reset Griglia",
         [grid, key] { ResetGridLayout(key, *grid, form_DB->TableGriglie, NomeComputer, false); });
}

void TfrmPiano_Lavoro_Dettaglio::enableGrids(bool enabled)
{
    // Both grids are switched together, since the exams shown depend on the patient that is
    // current in the other grid.
    DBGrid1->setEnabled(enabled);
    DBGrid2->setEnabled(enabled);
}

ListForm *TfrmPiano_Lavoro_Dettaglio::cancelsThroughList() const
{
    // The list form is looked up at each call and not stored, so it may be created after this
    // form.
    return frmGrigliaPianoLavoro;
}

bool TfrmPiano_Lavoro_Dettaglio::validate()
{
    // The date is the one header field required here; the note may stay empty. failValidation gets
    // the edit as well as the text, so the message is tied to the field at fault.
    if (DBEdit9->text().isEmpty())
        return failValidation(DBEdit9, QStringLiteral("Attenzione manca la Data!"));
    return true;
}

void TfrmPiano_Lavoro_Dettaglio::DBGrid2TitleClick(const ui::DBGridColumn &column)
{
    // Sorting acts on the shared dataset and not on the grid alone, so code that walks the
    // patients afterwards, such as the label file, meets them in the sorted order.
    RunShowingErrors(this, [&column] { SortByTitle(patients(), column.FieldName()); });
}

void TfrmPiano_Lavoro_Dettaglio::DBGrid1TitleClick(const ui::DBGridColumn &column)
{
    RunShowingErrors(this, [&column] { SortByTitle(exams(), column.FieldName()); });
}

// --- prints -------------------------------------------------------------------

void TfrmPiano_Lavoro_Dettaglio::print(int kind)
{
    // Without a plan or without patients there is nothing to print, and the button does nothing,
    // without a message.
    if (plans().RecordCount() < 1 || patients().RecordCount() < 1)
        return;
    // Changes still pending in the header are stored before the print starts. If the save is
    // refused, for example because the date is missing, nothing is printed.
    if (!Save())
        return;
    // Button2Click takes no argument, so the kind of print has to be set before the call.
    TipoStampa = kind;
    try {
        RunShowingErrors(this, [] { form_DB->Button2Click(); });
    } catch (const PrintStartError &error) {
        // A print that cannot start gets its own error box here, with the exception's text read as
        // UTF-8.
        ui::MessageService::messageBox(this, QString::fromUtf8(error.what()), QStringLiteral("Messaggio di errore"),
                                       ui::MessageButtons::Ok, ui::MessageIcon::Error);
    }
}

void TfrmPiano_Lavoro_Dettaglio::spdStampaEtichetteClick()
{
    print(StampaEtichettePazienti);
}

void TfrmPiano_Lavoro_Dettaglio::spdStampaClick()
{
    print(StampaPianoLavoro);
}

// --- patients -----------------------------------------------------------------

// The new row, numbered and timed, with the stored defaults and then what
// `fill` sets, stored and made current. The number is read and the row
// written in one write transaction.
bool TfrmPiano_Lavoro_Dettaglio::addPatient(const std::function<void(db::Dataset &)> &fill)
{
    db::Dataset &rows = patients();
    return RunInOneTransaction(
        this, form_DB->Connessione,
        [&rows, &fill] {
            // The pending row must exist before its fields can be set. The number is read
            // afterwards from the database, where this row is not stored yet and so does not
            // count.
            rows.Insert();
            setField(rows, "PianoLavoro_Id", keyOf(plans()));
            setField(rows, "Numero", nextPatientNumber());
            setField(rows, "Ora", timeOfAdding());
            // The stored defaults come before `fill`, so a name or code copied from the register
            // wins over a default for the same field.
            ApplyFieldDefaults(QStringLiteral("PianoLavoro_Pazienti"), rows, form_DB->TablePersonalizzazioni);
            if (fill)
                fill(rows);
            requireSaved(PostAndLocate(rows, QStringLiteral("Id")));
        },
        [&rows] {
            // Cancel drops a row that is still pending, and the requery then reads the table
            // again, so the grid does not go on showing a patient that was never stored.
            rows.Cancel();
            rows.Requery();
        });
}

void TfrmPiano_Lavoro_Dettaglio::spdInserisciDettClick()
{
    // An empty function means nothing to fill in: the row gets its number, time and defaults, and
    // the user completes it in the dialog. If the row could not be stored, no dialog opens.
    if (!addPatient(nullptr))
        return;
    // Posting has ended the insert, so the stored row is put into edit mode again before the
    // dialog works on it.
    if (!RunShowingErrors(this, [] { patients().Edit(); }))
        return;
    showNewRow(frmModifica_PianoLavoro_Pazienti);
}

void TfrmPiano_Lavoro_Dettaglio::Edit2KeyPress(QChar &key)
{
    if (key != QChar(13))
        return;
    // The key comes by reference, so the sender of the event gets back a null character in place
    // of Enter. It is cleared for an empty box too.
    key = QChar();
    if (!Edit2->text().isEmpty())
        addPatientFromFiscalCode(Edit2->text());
}

// The register first, then any earlier plan row with the code; found
// nowhere, the new row holds the code alone, to be completed through
// "Modifica". The register's filter is put back afterwards.
void TfrmPiano_Lavoro_Dettaglio::addPatientFromFiscalCode(const QString &code)
{
    // Prepared once, because the typed code goes between quotes in two places: the register's
    // filter and the query on earlier plans.
    const QString quoted = QuoteSqlText(code);
    QVariantList copied; // surname, name, code, register key
    RunShowingErrors(this, [&] {
        withFilter(form_DB->TablePazienti, QStringLiteral("CodFiscale = '") + quoted + QLatin1Char('\''), [&] {
            const db::Dataset &registry = form_DB->TablePazienti;
            if (registry.RecordCount() > 0) {
                // Four values mean a patient found in the register; the fourth is the register key
                // that links the plan row to it.
                copied = {fieldValue(registry, "Cognome"), fieldValue(registry, "Nome"),
                          fieldValue(registry, "CodFiscale"), fieldValue(registry, "Id")};
                // Leaves only the step run under the filter. The new row is still added below,
                // once the register's filter is back in place.
                return;
            }
            const auto earlier =
                query(QStringLiteral("SELECT top 1 * from PianoLavoro_Pazienti where CodFiscale='") + quoted + QLatin1Char('\''));
            // Three values mean the data comes from an earlier plan row, so there is no register
            // key to pass on.
            if (earlier->RecordCount() > 0)
                copied = {fieldValue(*earlier, "Cognome"), fieldValue(*earlier, "Nome"), fieldValue(*earlier, "CodFiscale")};
        });
        // Filled from the code, the new row needs no dialog.
        addPatient([&copied, &code](db::Dataset &rows) {
            // Nothing was found, so the code is stored as typed, not in its quoted form, which
            // serves only inside an SQL text.
            if (copied.isEmpty()) {
                setField(rows, "CodFiscale", code);
                return;
            }
            setField(rows, "Cognome", copied.at(0));
            setField(rows, "Nome", copied.at(1));
            setField(rows, "CodFiscale", copied.at(2));
            // Only a register hit has this fourth value. For a patient copied from an earlier
            // plan, Paziente_Id is not set here.
            if (copied.size() > 3)
                setField(rows, "Paziente_Id", copied.at(3));
        });
    });
}

// The patient's exams and the patient go together, or neither goes.
void TfrmPiano_Lavoro_Dettaglio::spdEliminaDettClick()
{
    if (patients().RecordCount() == 0)
        return;
    const ui::MessageAnswer answer = ui::MessageService::messageBox(
        this, QStringLiteral("Sei sicuro di voler eliminare il paziente ??"), WarningCaption, ui::MessageButtons::YesNo);
    if (answer != ui::MessageAnswer::Yes)
        return;
    RunInOneTransaction(
        this, form_DB->Connessione,
        [] {
            // The exams go first because they refer to the patient, and because the key is read
            // from the current patient row: after the delete the cursor no longer stands on it.
            form_DB->Connessione.Execute(QStringLiteral("delete from PianoLavoro_Esami where PianoLavoroPaziente_Id = ")
                                         + keyText(patients()));
            patients().Edit();
            patients().Delete();
        },
        [] { RequeryAndLocate(patients(), QStringLiteral("Id")); });
}

void TfrmPiano_Lavoro_Dettaglio::spdAvantiDettClick()
{
    if (patients().RecordCount() == 0)
        return;
    frmModifica_PianoLavoro_Pazienti->ShowModal();
}

// --- exams --------------------------------------------------------------------

bool TfrmPiano_Lavoro_Dettaglio::hasPatient()
{
    // An exam row takes its patient's key in startExamRow, so each way of adding exams asks this
    // first. The message is shown here, and callers just return on false.
    if (patients().RecordCount() > 0)
        return true;
    ui::MessageService::messageBox(this, QStringLiteral("Prima di inserire un esame è necessario aggiungere un paziente"),
                                   WarningCaption, ui::MessageButtons::Ok);
    return false;
}

// A new exam row of the current patient, pending, numbered after the
// patient's highest row. Inside the write transaction that stores it.
void TfrmPiano_Lavoro_Dettaglio::startExamRow()
{
    db::Dataset &rows = exams();
    rows.Insert();
    setField(rows, "Um", 1);
    // The number is read from the stored rows, so when several exams are added in a row, each must
    // be posted before the next one starts.
    setField(rows, "NumeroRiga", nextExamRowNumber());
    setField(rows, "PianoLavoroPaziente_Id", keyOf(patients()));
    setField(rows, "PianoLavoro_Id", keyOf(plans()));
}

void TfrmPiano_Lavoro_Dettaglio::spdInserisciEsamiClick()
{
    if (!hasPatient())
        return;
    const bool added = RunInOneTransaction(
        this, form_DB->Connessione,
        [this] {
            startExamRow();
            requireSaved(PostAndLocate(exams(), QStringLiteral("Id")));
        },
        [] {
            exams().Cancel();
            exams().Requery();
        });
    // The dialog opens only after the transaction has ended, so no transaction stays open on the
    // database while the user is typing.
    if (added)
        showNewRow(frmModifica_PianoLavoro_Esami);
}

// One exam row per exam, in the order given, all stored in one
// transaction; group rows carry the group's code.
void TfrmPiano_Lavoro_Dettaglio::addExams(const QList<ExamToAdd> &toAdd, const std::optional<QString> &groupCode)
{
    RunInOneTransaction(
        this, form_DB->Connessione,
        [&] {
            // For a patient whose highest row number is 3, three exams get 4, 5 and 6: each pass
            // stores its row, and the next pass finds it as the new maximum. A refused row throws
            // out of the loop, and the exams after it are not tried.
            for (const ExamToAdd &exam : toAdd) {
                startExamRow();
                db::Dataset &rows = exams();
                setField(rows, "Esame", exam.descrizione);
                // No value means the exam was picked singly, and its group field is left alone.
                // That differs from an empty text, which would be written.
                if (groupCode)
                    setField(rows, "Codice_GruppoEsami", *groupCode);
                setField(rows, "Codice", exam.codice);
                setField(rows, "Esame_ID", exam.id);
                requireSaved(PostAndReposition(rows));
            }
        },
        [] { exams().Cancel(); });
    // Done whether the rows were stored or not, and outside the transaction, so that the grid
    // shows what the table holds in the end.
    RunShowingErrors(this, [] { exams().Requery(); });
}

// The exams of the group the filter finds, each row marked with the typed
// code, or with the group's own code when none was typed. False when the
// filter finds no group.
bool TfrmPiano_Lavoro_Dettaglio::addGroupExams(const QString &groupFilter, const std::optional<QString> &typedCode)
{
    // Zero stands for "no group found". It is needed because the return inside the filtered step
    // leaves only that step and not this method.
    qint64 group = 0;
    QString code;
    withFilter(form_DB->TableGruppiEsamiTestata, groupFilter, [&] {
        const db::Dataset &groups = form_DB->TableGruppiEsamiTestata;
        if (groups.RecordCount() == 0)
            return;
        group = keyOf(groups);
        // Key and code are copied out while the filter is on; once it is put back, the dataset may
        // stand on another group.
        code = typedCode ? *typedCode : groups.FieldByName(QStringLiteral("Codice"))->AsString();
    });
    if (group == 0)
        return false;
    // The order decides the row numbers the exams get. Rows with the same Ordine follow their Id:
    // with Ordine 10 twice, Id 5 comes before Id 8. The inner join leaves out a group row whose
    // exam is not in Esami.
    const auto rows = query(QStringLiteral(
        "SELECT GruppoEsami_Righe.Esame_Id, GruppoEsami_Righe.Gruppo_Esame_ID, GruppoEsami_Righe.Ordine, "
        "Esami.Codice, Esami.Descrizione FROM GruppoEsami_Righe INNER JOIN Esami ON GruppoEsami_Righe.Esame_Id = "
        "Esami.ID where GruppoEsami_Righe.Gruppo_Esame_ID=") + QString::number(group)
                            + QStringLiteral(" order by GruppoEsami_Righe.Ordine, GruppoEsami_Righe.Id"));
    QList<ExamToAdd> toAdd;
    for (rows->First(); !rows->Eof(); rows->Next())
        toAdd.append(examToAdd(*rows, "Esame_Id"));
    // A group without rows adds nothing, without a word.
    if (!toAdd.isEmpty())
        addExams(toAdd, code);
    // The answer says whether the group exists and not whether exams were added, so a group
    // without rows does not bring up the caller's "unknown code" message.
    return true;
}

void TfrmPiano_Lavoro_Dettaglio::Edit1KeyPress(QChar &key)
{
    if (key != QChar(13))
        return;
    key = QChar();
    const QString typed = Edit1->text();
    // The empty box is tested first, so pressing Enter in it does not bring up the message about
    // the missing patient.
    if (typed.isEmpty() || !hasPatient())
        return;
    RunShowingErrors(this, [&] {
        // The typed text serves twice: quoted in the filter that finds the group, and as it stands
        // as the code written into the exam rows.
        if (!addGroupExams(QStringLiteral("Codice = '") + QuoteSqlText(typed) + QLatin1Char('\''), typed))
            ui::MessageService::messageBox(
                this, QStringLiteral("Attenzione il codice dell'impegnativa non risulta tra i gruppi di esami codificati !!"),
                WarningCaption, ui::MessageButtons::Ok);
    });
}

void TfrmPiano_Lavoro_Dettaglio::DBLookupComboBox4Click()
{
    if (DBLookupComboBox4->Text().isEmpty())
        return;
    // A key that is missing or not a number converts to 0 and is caught by the test below, before
    // the user is asked for a patient.
    const qint64 group = DBLookupComboBox4->KeyValue().toLongLong();
    if (group <= 0 || !hasPatient())
        return;
    // No typed code is passed, so the rows are marked with the Codice of the chosen group.
    RunShowingErrors(this, [group, this] { addGroupExams(QStringLiteral("Id = ") + QString::number(group), std::nullopt); });
}

// The exams picked in the exam list, in the order the list showed them.
void TfrmPiano_Lavoro_Dettaglio::spdCercaClick()
{
    if (!hasPatient())
        return;
    QList<ExamToAdd> toAdd;
    // Stays false when the exam list fails with an error, so exams collected up to that point are
    // not added.
    bool chosen = false;
    RunShowingErrors(this, [&] {
        // The picker only collects here. The rows are written after it has closed, in one
        // transaction of their own.
        chosen = ScegliEsami([&toAdd](const db::Dataset &exam) { toAdd.append(examToAdd(exam, "Id")); },
                             OrdineEsamiScelti::Elenco);
    });
    // Picked exams belong to no group, hence no group code.
    if (chosen)
        addExams(toAdd, std::nullopt);
}

void TfrmPiano_Lavoro_Dettaglio::spdEliminaEsameClick()
{
    // The empty list is tested before the question, so nobody is asked to confirm deleting
    // nothing. With EliminaSenzaConferma set this whole block is skipped, which is why the same
    // test stands again below it.
    if (!EliminaSenzaConferma) {
        if (exams().RecordCount() == 0)
            return;
        const ui::MessageAnswer answer = ui::MessageService::messageBox(
            this, QStringLiteral("Sei sicuro di voler eliminare l'Esame ??"), WarningCaption, ui::MessageButtons::YesNo);
        if (answer != ui::MessageAnswer::Yes)
            return;
    }
    if (exams().RecordCount() == 0)
        return;
    RunShowingErrors(this, [] {
        exams().Edit();
        exams().Delete();
    });
}

void TfrmPiano_Lavoro_Dettaglio::spdAvantiEsamiClick()
{
    // Reached by double click as well as by the button, so the grid may be empty.
    if (exams().RecordCount() == 0)
        return;
    frmModifica_PianoLavoro_Esami->ShowModal();
}

// --- label program ------------------------------------------------------------

void TfrmPiano_Lavoro_Dettaglio::SpeedButton1Click()
{
    handOverLabels(false);
}

void TfrmPiano_Lavoro_Dettaglio::spdStampaMeteorClick()
{
    handOverLabels(true);
}

// The interchange file for the current patient or for every patient, then
// the label program with its layout. Both paths must exist: the file is
// never created here.
void TfrmPiano_Lavoro_Dettaglio::handOverLabels(bool everyPatient)
{
    db::Dataset &rows = patients();
    if (rows.RecordCount() == 0)
        return;
    // The paths and the separator are read from the options at every use, so a changed option
    // counts from the next click on.
    const db::Dataset &options = form_DB->TableOpzioni;
    const QString program = options.FieldByName(QStringLiteral("MeteorProgramma"))->AsString();
    const QString file = options.FieldByName(QStringLiteral("MeteorFileTesto"))->AsString();
    const QString separator = options.FieldByName(QStringLiteral("MeteorCarattereDivisorio"))->AsString();
    const auto warn = [this](const QString &text) {
        ui::MessageService::messageBox(this, text, WarningCaption, ui::MessageButtons::Ok);
    };
    // False for an empty path and for a folder as well as for a missing file. Both paths are
    // checked before the patient cursor is moved or the file touched.
    if (!QFileInfo(program).isFile()) {
        warn(QStringLiteral("Attenzione il programma MetLabel non esiste nella posizione :") + program + QLatin1Char('\n')
             + QStringLiteral("Prego verificarne l'esatta posizione tramite le opzioni le programma Tolvanera (sezione Stampa)."));
        return;
    }
    // Opening for writing would create a missing file, so this test is what turns a mistyped path
    // into a message and not into a new file somewhere else.
    if (!QFileInfo(file).isFile()) {
        warn(QStringLiteral("Attenzione il file di testo di interscambio non esiste nella posizione :") + file
             + QLatin1Char('\n')
             + QStringLiteral("Prego verificarne l'esatta posizione tramite le opzioni del programma Tolvanera (sezione Stampa)."));
        return;
    }
    QList<LabelPatient> lines;
    if (everyPatient) {
        // The cursor ends on the last patient, whose exams the grid then shows.
        for (rows.First(); !rows.Eof(); rows.Next())
            lines.append(labelPatient(rows));
        rows.Last();
    } else {
        // A single label is taken from the current row, and the cursor stays where it is.
        lines.append(labelPatient(rows));
    }
    QFile out(file);
    // The order matters: nothing is written unless the file opened, and the flush brings out an
    // error that buffered writing would otherwise report only at closing. Truncating removes the
    // lines of the previous run, which a shorter list would leave at the end.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(LabelInterchangeBytes(lines, separator)) < 0 || !out.flush()) {
        ShowError(this, QStringLiteral("Impossibile scrivere il file di interscambio \"%1\": %2")
                            .arg(QDir::toNativeSeparators(file), out.errorString()));
        return;
    }
    // Closed before the program starts, so that it does not meet a file this process still holds
    // open.
    out.close();
    // The label program reads the file as soon as it starts.
    QThread::msleep(100);
    // The layout file is the only argument. The patient file is not passed, so the label program
    // has to find it through its own layout or settings.
    if (!sys::StartProgram(program, {LabelLayoutPath()}, true))
        ShowError(this, QStringLiteral("Impossibile avviare il programma delle etichette \"%1\".")
                            .arg(QDir::toNativeSeparators(program)));
}
