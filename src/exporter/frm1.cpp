/*
 * Drives one export from the choice of a stored query to a file on disk, and keeps named
 * definitions of such exports in the database. Choosing a query runs it to list its columns as
 * check entries; the ticked ones, together with the filter the dialog builds in ExportFilter,
 * become a SELECT whose rows are turned into CSV text and saved. A definition is stored as a
 * header record and two detail rows, and loading it replays the choice and then the ticks. The
 * datasets belong to the global form_DB and are shared between these steps, so filters put on them
 * are taken off again after use. Database work runs inside ShowingErrors, whose result tells
 * whether it succeeded.
 */
#include "exporter/frm1.h"

#include "core/helpers/FilterBounds.h"
#include "core/helpers/JetConnectionString.h"
#include "core/helpers/ProgramSettings.h"
#include "core/helpers/TextHelpers.h"
#include "exporter/Cerca.h"
#include "exporter/CsvExport.h"
#include "exporter/Filtri.h"
#include "exporter/frmDB.h"
#include "platform/help/Help.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/HelpHook.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace esportazioni {

TForm1 *Form1 = nullptr;

namespace {

// Separator of the saved column positions. tickPositions splits on the literal ' ', so the two
// must stay the same or saved definitions no longer load.
const QString Blank = QStringLiteral(" ");

// The wait cursor for the length of a long piece of work.
class BusyCursor {
public:
    // Qt keeps override cursors on a stack, so nested objects are fine as long as each push has
    // its one pop.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would pop the cursor a second time for a single push.
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

// The child controls are created with this window as parent, so Qt deletes them with it. form_DB
// must already exist, because buildLayout binds the query box to one of its members.
TForm1::TForm1(QWidget *parent)
    : ui::Form(parent),
      Label2(new QLabel(QStringLiteral("Nome esportazione"), this)),
      txtNomeEsportazione(new QLineEdit(this)),
      Label1(new QLabel(QStringLiteral("Tabella"), this)),
      DBLookupComboBox1(new ui::DBLookupComboBox(this)),
      Label3(new QLabel(QStringLiteral("Campi"), this)),
      CheckListBox1(new ui::CheckListBox(this)),
      btnHelp(new ui::BitBtn(QStringLiteral("Aiuto"), this)),
      BitBtn1(new ui::BitBtn(QStringLiteral("Cerca"), this)),
      BitBtn2(new ui::BitBtn(QStringLiteral("Salva"), this)),
      BitBtn3(new ui::BitBtn(QStringLiteral("Reset"), this)),
      BitBtn4(new ui::BitBtn(QStringLiteral("Esporta"), this)),
      btnEsci(new ui::BitBtn(QStringLiteral("Esci"), this)),
      Memo1(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Esportazioni"));
    setHelpContext(100);
    setBorderIcons(biSystemMenu | biMinimize | biMaximize | biHelp);
    buildLayout();
    connectHandlers();
    // The handler is shared by all forms and captures this window, which is why the destructor has
    // to take it away again.
    ui::Form::setHelpHandler([this](int context) { ApplicationEvents1Help(context); });
}

TForm1::~TForm1()
{
    ui::Form::setHelpHandler({});
}

void TForm1::buildLayout()
{
    txtNomeEsportazione->setObjectName(QStringLiteral("txtNomeEsportazione"));
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // Key and shown text are the same field, Descrizione. That lets saveDefinition store the box's
    // text and loadDefinition hand the same text back as the key.
    DBLookupComboBox1->setListSource(&form_DB->SourceQuery);
    DBLookupComboBox1->setKeyField(QStringLiteral("Descrizione"));
    DBLookupComboBox1->setListField(QStringLiteral("Descrizione"));
    DBLookupComboBox1->setDropDownRows(40);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Never shown and not placed in any layout; it only receives the database path during the
    // first activation.
    Memo1->setVisible(false);
    for (QLabel *label : {Label1, Label2, Label3})
        label->setObjectName(label == Label1 ? QStringLiteral("Label1")
                             : label == Label2 ? QStringLiteral("Label2")
                                               : QStringLiteral("Label3"));
    Label2->setBuddy(txtNomeEsportazione);
    Label1->setBuddy(DBLookupComboBox1);
    Label3->setBuddy(CheckListBox1);

    auto *fields = new QGridLayout;
    fields->addWidget(Label2, 0, 0);
    fields->addWidget(txtNomeEsportazione, 0, 1);
    fields->addWidget(Label1, 1, 0);
    fields->addWidget(DBLookupComboBox1, 1, 1);
    fields->addWidget(Label3, 2, 0, Qt::AlignTop);
    fields->addWidget(CheckListBox1, 2, 1);
    // The row of the column list and the column of the edit controls take the spare room when the
    // window grows.
    fields->setRowStretch(2, 1);
    fields->setColumnStretch(1, 1);

    // The order of the entries is the order of the buttons from top to bottom.
    const struct {
        ui::BitBtn *button;
        const char *name;
        QStyle::StandardPixmap glyph;
    } buttons[] = {
        {btnHelp, "btnHelp", QStyle::SP_DialogHelpButton},
        {BitBtn1, "BitBtn1", QStyle::SP_FileDialogContentsView},
        {BitBtn2, "BitBtn2", QStyle::SP_DialogSaveButton},
        {BitBtn3, "BitBtn3", QStyle::SP_DialogResetButton},
        {BitBtn4, "BitBtn4", QStyle::SP_ArrowRight},
        {btnEsci, "btnEsci", QStyle::SP_DialogCloseButton},
    };
    auto *column = new QVBoxLayout;
    for (const auto &entry : buttons) {
        entry.button->setObjectName(QString::fromLatin1(entry.name));
        entry.button->setGlyph(style()->standardIcon(entry.glyph), QSize(24, 24));
        entry.button->setMinimumWidth(120);
        column->addWidget(entry.button);
    }
    column->addStretch();

    auto *whole = new QHBoxLayout(this);
    whole->addLayout(fields, 1);
    whole->addLayout(column);
    // The size has to be set before the move, since rect().center() is half of the current size
    // and is what centres the window on the screen.
    resize(640, 520);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm1::connectHandlers()
{
    connect(this, &ui::Form::activated, this, &TForm1::FormActivate);
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::click, this, &TForm1::DBLookupComboBox1Click);
    connect(ui::ControlEvents::of(DBLookupComboBox1), &ui::ControlEvents::keyDown, this,
            &TForm1::DBLookupComboBox1KeyDown);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);
    connect(btnHelp, &QPushButton::clicked, this, &TForm1::btnHelpClick);
    connect(btnEsci, &QPushButton::clicked, this, &TForm1::btnEsciClick);
}

// Activation comes each time the window gets the focus back, but the start-up work must run once.
void TForm1::FormActivate()
{
    if (m_activated)
        return;
    // Set before the work starts: the message boxes of firstActivation take the focus, and closing
    // one activates this window again.
    m_activated = true;
    if (!firstActivation())
        endProgram();
}

// False when the program cannot work: no database to work on.
bool TForm1::firstActivation()
{
    const QString folder = ProgramFolder();
    if (!QFileInfo::exists(folder + QStringLiteral("percorso.txt"))) {
        ui::MessageService::messageBox(this,
                                       QStringLiteral("Attenzione E' assente il file di configurazione percorso.txt, "
                                                      "prego lanciare Dornavik per ricrearlo"),
                                       QStringLiteral("Messaggio di avviso"));
        return false;
    }
    const QString databasePath = ReadDatabasePath(folder);
    Memo1->setPlainText(databasePath);
    if (databasePath.isEmpty()) {
        ui::MessageService::messageBox(this,
                                       QStringLiteral("Attenzione il file di configurazione percorso.txt è vuoto o "
                                                      "non si può leggere, prego lanciare Dornavik per ricrearlo"),
                                       QStringLiteral("Messaggio di avviso"));
        return false;
    }

    // A missing help file is only announced and start-up goes on, unlike a missing or empty
    // percorso.txt, which ends the program.
    HelpFilePath = QFileInfo(folder + QStringLiteral("Esportazioni.chm")).absoluteFilePath();
    if (!QFileInfo::exists(HelpFilePath))
        ui::MessageService::showMessage(QStringLiteral("File di Help non Trovato\n")
                                        + QDir::toNativeSeparators(HelpFilePath));

    // The connection string must be set before Open, and the definitions can be read only once the
    // connection is open. An error in any of the three steps gives false, and FormActivate then
    // ends the program.
    m_connected = ShowingErrors([&] {
        form_DB->Connessione.setConnectionString(JetConnectionString(databasePath, WorkgroupAccount(folder)));
        form_DB->Connessione.Open();
        form_DB->reopenDefinitions();
    });
    return m_connected;
}

// Common end for a failed start, the exit button and an accepted close of the window. The
// connection is closed here, while form_DB still exists.
void TForm1::endProgram()
{
    m_ended = true;
    form_DB->Connessione.Close();
    QCoreApplication::quit();
}

void TForm1::DBLookupComboBox1Click()
{
    // Emptied before any check, so each early return leaves no columns of the former query.
    // ExportQuery may still hold that query's text, but with nothing to tick BitBtn4Click stops
    // before using it.
    CheckListBox1->clear();
    const QString key = DBLookupComboBox1->KeyValue().toString();
    if (key.isEmpty())
        return;
    db::Dataset &queries = form_DB->TableQuery;
    // The box moved the stored queries to the chosen one; a key it could
    // not find leaves them elsewhere, and that query is not the choice.
    const db::Field *description = queries.Active() ? queries.FindField(QStringLiteral("Descrizione")) : nullptr;
    if (!description || queries.IsEmpty() || description->AsString() != key)
        return;
    // The stored record holds the SQL itself in its field Query.
    listColumnsOf(queries.FieldByName(QStringLiteral("Query"))->AsString());
}

void TForm1::listColumnsOf(const QString &query)
{
    db::Dataset &structure = form_DB->TableStruttura;
    ExportQuery = query;
    ShowingErrors([&] {
        BusyCursor busy;
        // The dataset is reused for each chosen query, so the former result is closed and its SQL
        // emptied before the new text goes in.
        structure.Close();
        structure.SQL().Clear();
        structure.SQL().Add(query);
        structure.Open();
        // The index counts all fields, including those left out of the list. If field 0 is
        // key-like and fields 1 and 2 are not, list entries 0 and 1 carry the field positions 1
        // and 2.
        for (int i = 0; i < structure.FieldCount(); ++i) {
            const QString name = structure.Fields(i)->FieldName();
            // The field's position goes with its entry: two columns can
            // share a name.
            if (!IsKeyLikeColumn(name))
                CheckListBox1->item(CheckListBox1->addEntry(name))->setData(Qt::UserRole, i);
        }
    });
}

// Empties the box and the column list together, so that ticks never stand beside a query that is
// no longer chosen.
void TForm1::clearQueryChoice()
{
    DBLookupComboBox1->setKeyValue(QString());
    CheckListBox1->clear();
}

// Both keys drop the whole choice at once instead of editing the text. Key itself is left
// unchanged.
void TForm1::DBLookupComboBox1KeyDown(int &Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Backspace || Key == Qt::Key_Delete)
        clearQueryChoice();
}

// Resets the window and the filter only; saved definitions are not touched.
void TForm1::BitBtn3Click()
{
    txtNomeEsportazione->clear();
    clearQueryChoice();
    ExportFilter.clear();
}

// The positions of the ticked columns from 0, each followed by a blank.
QString TForm1::tickedPositions() const
{
    // These are indexes in the check list, not field positions in the query: ticks on the first
    // and third entries give "0 2 ". A change in which columns IsKeyLikeColumn leaves out would
    // therefore shift what saved definitions mean.
    QString positions;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->Checked(i))
            positions += QString::number(i) + Blank;
    return positions;
}

QList<CsvColumn> TForm1::tickedColumns() const
{
    // Unlike tickedPositions, this takes the field position stored with the entry, which is what
    // CsvText uses to pick values.
    QList<CsvColumn> columns;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->Checked(i))
            columns.append({CheckListBox1->entryText(i), CheckListBox1->item(i)->data(Qt::UserRole).toInt()});
    return columns;
}

// Name and table are required, but ticks are not: a definition without columns is saved with empty
// positions.
void TForm1::BitBtn2Click()
{
    const QString name = txtNomeEsportazione->text();
    if (name.isEmpty()) {
        Notice(this, QStringLiteral("Attenzione manca il nome dell'esportazione !"));
        txtNomeEsportazione->setFocus();
        return;
    }
    const QString table = DBLookupComboBox1->Text();
    if (table.isEmpty()) {
        Notice(this, QStringLiteral("Attenzione manca il nome della tabella !"));
        DBLookupComboBox1->setFocus();
        return;
    }
    if (ShowingErrors([&] { saveDefinition(name, table, tickedPositions()); }))
        Notice(this, QStringLiteral("Salvataggio avvenuto con successo !"));
}

// The header row and its two rows are written in one transaction, which
// also holds the database's write lock from the name's look-up on: a name
// that another workstation saves at the same moment is found, never
// inserted twice, and a failure leaves the definition as it was.
void TForm1::saveDefinition(const QString &name, const QString &table, const QString &positions)
{
    db::Connection &connection = form_DB->Connessione;
    db::Dataset &headers = form_DB->TableDatiReportTestata;
    db::Dataset &rows = form_DB->TableDatiReportRighe;
    // Stands outside the try block, so a transaction that could not begin is not rolled back.
    connection.BeginTrans();
    try {
        headers.Requery();
        // The name stands between single quotes in the filter, so it goes through QuoteSqlText
        // first; a name may hold an apostrophe.
        headers.setFilter(QStringLiteral("NomeReport = '") + QuoteSqlText(name) + QLatin1Char('\''));
        if (headers.IsEmpty()) {
            headers.Insert();
            headers.FieldByName(QStringLiteral("NomeReport"))->SetAsString(name);
            headers.Post();
        }
        // Read while the found or just posted header is still the current record, so before the
        // filter is lifted.
        const int id = headers.FieldByName(QStringLiteral("ID"))->AsInteger();
        // BitBtn1Click counts the records of this same dataset; a filter left on would hide the
        // other definitions from it.
        headers.setFilter(QString());

        rows.Requery();
        rows.setFilter(QStringLiteral("TestataReport_ID=") + QString::number(id));
        // Saving under an existing name replaces its rows. Each deletion shrinks the filtered set,
        // so the loop takes the first row again until none is left.
        while (!rows.IsEmpty()) {
            rows.First();
            rows.Delete();
        }
        // loadDefinition finds these rows by their Campo text, so the two names must match the
        // ones in its filters.
        const struct {
            const char *campo;
            QString valore;
            int ordinamento;
        } written[] = {{"Tabella2", table, 0}, {"Campi", positions, 1}};
        for (const auto &row : written) {
            rows.Insert();
            rows.FieldByName(QStringLiteral("TestataReport_ID"))->SetAsInteger(id);
            rows.FieldByName(QStringLiteral("Campo"))->SetAsString(QString::fromLatin1(row.campo));
            rows.FieldByName(QStringLiteral("Valore"))->SetAsString(row.valore);
            rows.FieldByName(QStringLiteral("Ordinamento"))->SetAsInteger(row.ordinamento);
            rows.Post();
        }
        rows.setFilter(QString());
        connection.CommitTrans();
    } catch (...) {
        connection.RollbackTrans();
        // What the datasets hold of the undone writes goes with them.
        ShowingErrors([&] {
            // Pending edits are dropped before the filters and the requery. ShowingErrors keeps a
            // failure here from replacing the error that caused the rollback.
            headers.Cancel();
            rows.Cancel();
            headers.setFilter(QString());
            rows.setFilter(QString());
            headers.Requery();
            rows.Requery();
        });
        // Passed on to BitBtn2Click, whose ShowingErrors then yields false and holds back the
        // success notice.
        throw;
    }
}

void TForm1::BitBtn1Click()
{
    ShowingErrors([this] {
        db::Dataset &headers = form_DB->TableDatiReportTestata;
        // What other workstations saved or deleted since the last look.
        headers.Requery();
        form_DB->TableDatiReportRighe.Requery();
        // With no definition there is only a notice, a single one is loaded at once, and from two
        // on the user picks from the list.
        const int count = headers.RecordCount();
        if (count == 0) {
            Notice(this, QStringLiteral("non sono presenti records in archivio !"));
            return;
        }
        if (count >= 2) {
            // The dialog object lives for the whole run, so an earlier choice has to be cleared
            // before it is shown again.
            frmCerca->chosen = false;
            frmCerca->ShowModal();
            if (!frmCerca->chosen || headers.IsEmpty())
                return;
        }
        const int id = headers.FieldByName(QStringLiteral("ID"))->AsInteger();
        if (id <= 0)
            return;
        txtNomeEsportazione->setText(headers.FieldByName(QStringLiteral("NomeReport"))->AsString());
        loadDefinition(id);
    });
}

void TForm1::loadDefinition(int id)
{
    db::Dataset &rows = form_DB->TableDatiReportRighe;
    // For definition 7 the first filter reads "TestataReport_ID=7 and Campo='Tabella2'". A missing
    // row counts as an empty value.
    const QString ofDefinition = QStringLiteral("TestataReport_ID=") + QString::number(id);
    rows.setFilter(ofDefinition + QStringLiteral(" and Campo='Tabella2'"));
    const QString table = rows.IsEmpty() ? QString() : rows.FieldByName(QStringLiteral("Valore"))->AsString();
    rows.setFilter(ofDefinition + QStringLiteral(" and Campo='Campi'"));
    const QString positions = rows.IsEmpty() ? QString() : rows.FieldByName(QStringLiteral("Valore"))->AsString();
    rows.setFilter(QString());

    CheckListBox1->clear();
    // Columns are known by position in their query: without that very
    // query no column of another one may be ticked in its place.
    if (table.isEmpty() || !form_DB->TableQuery.Locate(QStringLiteral("Descrizione"), table)) {
        // The definition's name stays in its edit box, so the user can choose again and save under
        // the same name.
        clearQueryChoice();
        Notice(this, QStringLiteral("Attenzione la tabella \"%1\" dell'esportazione \"%2\" non è più presente in "
                              "archivio: scegliere di nuovo la tabella e le colonne, poi salvare.")
                   .arg(table, txtNomeEsportazione->text()));
        return;
    }
    DBLookupComboBox1->setKeyValue(table);
    // Fills the column list for the query just set; the ticks can be placed only after that.
    DBLookupComboBox1Click();
    tickPositions(positions);
}

// Ticks the entries a saved text names and reports the rest. With five entries, "0 2 9 " ticks the
// first and third and reports 9 as ignored.
void TForm1::tickPositions(const QString &positions)
{
    QStringList ignored;
    for (int k = 1, fields = CountFields(positions, ' '); k <= fields; ++k) {
        const QString field = NthField(positions, k, ' ');
        // The text ends with a blank, so an empty piece is normal and not worth a warning.
        if (field.isEmpty())
            continue;
        bool isNumber = false;
        const int position = field.toInt(&isNumber);
        if (isNumber && position >= 0 && position < CheckListBox1->count())
            CheckListBox1->setChecked(position, true);
        else
            ignored << field;
    }
    if (ignored.isEmpty())
        return;
    const QString which = ignored.size() == 1 ? QStringLiteral("la colonna alla posizione %1 è stata ignorata")
                                              : QStringLiteral("le colonne alle posizioni %1 sono state ignorate");
    // The two-argument arg fills both markers in one pass, so a "%2" inside a table name is not
    // taken for a marker.
    Notice(this, QStringLiteral("Attenzione la tabella \"%1\" non ha più tutte le colonne salvate "
                                "nell'esportazione: %2. Controllare le colonne spuntate e salvare di nuovo.")
                     .arg(DBLookupComboBox1->Text(), which.arg(ignored.join(QStringLiteral(", ")))));
}

void TForm1::BitBtn4Click()
{
    // Order matters here: the dialog must list the columns of the present query again, and each
    // export starts without the conditions of the one before.
    frmFiltri->clearActivation();
    ExportFilter.clear();
    const QList<CsvColumn> columns = tickedColumns();
    if (columns.isEmpty()) {
        Notice(this, QStringLiteral("seleziona i campi da esportare !"));
        return;
    }
    // This is the dialog's own button handler, not the search button of this window.
    frmFiltri->BitBtn1Click();
    frmFiltri->ShowModal();
    // The result of the dialog is not looked at: closing it in any way leads to the export.
    ShowingErrors([&] { exportRows(columns); });
}

void TForm1::exportRows(const QList<CsvColumn> &columns)
{
    // The rows are read before a file name is asked for, so an empty result is told at once and no
    // file with only a header is written.
    const QString text = filteredRowsText(columns);
    if (text.isEmpty()) {
        Notice(this, QStringLiteral("recordset vuoto !"));
        return;
    }
    SaveDialog1.fileName = QStringLiteral("Esportazione.csv");
    SaveDialog1.filter = QStringLiteral("Files csv (*.csv)|*.csv");
    const QString chosen = ui::MessageService::saveFile(this, SaveDialog1);
    if (chosen.isEmpty())
        return;
    // The dialog asked about the name chosen; the file written can be
    // another one ("export1.txt" writes "export1.csv").
    const QString target = CsvTargetPath(chosen);
    // A second question is needed only when the extension was changed and that other file exists.
    // The comparison is between files rather than strings, so two spellings of one path do not ask
    // twice.
    if (QFileInfo(target) != QFileInfo(chosen) && QFileInfo::exists(target)
        && ui::MessageService::messageBox(this,
                                          QStringLiteral("Il file %1 esiste già. Si vuole sostituirlo?")
                                              .arg(QDir::toNativeSeparators(target)),
                                          QStringLiteral("Messaggio di avviso"), ui::MessageButtons::YesNo,
                                          ui::MessageIcon::Question)
               != ui::MessageAnswer::Yes)
        return;
    // Starts after the last question, so the dialogs above keep the normal cursor.
    BusyCursor busy;
    SaveCsvFile(target, text);
}

// The file's text for the rows of the chosen query that pass the filter;
// empty when no row does.
QString TForm1::filteredRowsText(const QList<CsvColumn> &columns)
{
    // Ends with this function, before exportRows shows its notice or the save dialog.
    BusyCursor busy;
    // A dataset of its own, closed as CsvText requires, so the shared ones keep their state.
    db::Dataset rows(&form_DB->Connessione);
    // The stored query becomes a subquery, which keeps its column order, so the positions taken
    // from TableStruttura still hold. ExportFilter follows the bracket directly and must be empty
    // or a complete clause with its own keyword.
    rows.SQL().Add(QStringLiteral("Select * from (") + ExportQuery + QLatin1Char(')') + ExportFilter);
    return CsvText(rows, columns);
}

void TForm1::btnHelpClick()
{
    ui::HelpHook::pressF1(btnHelp);
}

bool TForm1::ApplicationEvents1Help(int context)
{
    // A missing help file was told at the first activation; the topic then
    // simply does not open.
    help::showHelpContext(HelpFilePath, context);
    return true;
}

void TForm1::btnEsciClick()
{
    help::closeAllHelpWindows();
    endProgram();
}

void TForm1::FormClose()
{
    help::closeAllHelpWindows();
}

// Help windows are closed first, even if the close is then refused; the program ends only once the
// base class has left the event accepted.
void TForm1::closeEvent(QCloseEvent *event)
{
    FormClose();
    ui::Form::closeEvent(event);
    if (event->isAccepted())
        endProgram();
}

} // namespace esportazioni
