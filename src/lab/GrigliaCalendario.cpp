/*
 * Lists the calendar entries, filters them through a search panel and writes the listed ones to an
 * iCalendar file. The list and the entry form share one dataset, so its cursor decides which entry
 * is opened, and code that moves it has to put it back. The month calendar serves twice: it feeds
 * the search and supplies the day of a new entry. Export builds the whole text first, then asks
 * for a path, then writes the file.
 */
#include "lab/GrigliaCalendario.h"

#include "core/DB.h"
#include "core/Globals.h"
#include "core/codecs/ICalendar.h"
#include "core/helpers/RecordHelpers.h"
#include "core/helpers/TextHelpers.h"
#include "core/pattern/ControlConventions.h"
#include "core/pattern/GridLayouts.h"
#include "core/pattern/SearchPanel.h"
#include "core/pattern/Toolbar.h"
#include "lab/Calendario.h"
#include "platform/db/Dataset.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/SpeedButton.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QScopeGuard>

// Not set by the constructor; whoever creates the list assigns it.
TfrmGrigliaCalendario *frmGrigliaCalendario = nullptr;

namespace {

const QString GridKey = QStringLiteral("frmGrigliaCalendario");
const QString KeyField = QStringLiteral("Id");

ui::MaskEdit *dateBox(QWidget *parent, const char *name)
{
    auto *box = new ui::MaskEdit(parent);
    box->setObjectName(QLatin1String(name));
    // Ten characters hold a full date such as 31/12/2024.
    box->setMaxLength(10);
    return box;
}

// "Patient - Type / Note", the type and the note only when there is one.
QString summaryOf(const db::Dataset &set)
{
    // Patient "P1" with type "Visita" and note "digiuno" gives "P1 - Visita / digiuno"; without
    // the type it gives "P1 - digiuno".
    QString summary = FieldText(set, "Paziente") + QStringLiteral(" - ");
    const QString type = FieldText(set, "TipologiaCalendario");
    if (!type.isEmpty())
        summary += type + QStringLiteral(" / ");
    summary += FieldText(set, "Note");
    return summary;
}

// Calendar programs read the file as UTF-8; it replaces any file of that
// name only once it is written whole.
void saveUtf8(QWidget *owner, const QString &path, const QString &text)
{
    // The three steps run in order and the first failure leads to the message. write() returns the
    // bytes written or -1, so an empty text, with 0 bytes, still counts as written. Until commit()
    // succeeds the data sits in a temporary file, and an existing file under that name keeps its
    // content.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit())
        return;
    ui::MessageService::messageBox(owner,
                                   QStringLiteral("Attenzione impossibile scrivere il file %1: %2")
                                       .arg(QDir::toNativeSeparators(path), file.errorString()),
                                   QStringLiteral("Messaggio di errore"), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Error);
}

} // namespace

TfrmGrigliaCalendario::TfrmGrigliaCalendario(QWidget *parent)
    : ListForm(&form_DB->SourceCalendario, parent)
{
    setObjectName(QStringLiteral("frmGrigliaCalendario"));
    setWindowTitle(QStringLiteral("Calendario"));
    setHelpContext(1800);
    setBorderIcons(biHelp);
    setWindowState(Qt::WindowMaximized);

    // These three are further names for inherited buttons: each pointer leads to the same widget
    // as the pattern's own, which gets a new object name. SpeedButton4 alone is a button added
    // here.
    SpeedButton1 = spdHelp;
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = spdIndietro;
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton3 = spdAvanti;
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton4 = ToolBar1->insertBefore(spdAggiorna, QStringLiteral("SpeedButton4"), QStringLiteral("Esporta"),
                                          QStringLiteral("Esporta i dati in formato ICal"));
    connect(SpeedButton4, &QAbstractButton::clicked, this, &TfrmGrigliaCalendario::SpeedButton4Click);

    DBGrid1->Columns().Add(QStringLiteral("Data"), 77);
    DBGrid1->Columns().Add(QStringLiteral("TipologiaCalendario"), 104, QStringLiteral("Tipologia"));
    DBGrid1->Columns().Add(QStringLiteral("Paziente"), 318);
    DBGrid1->Columns().Add(QStringLiteral("Note"), 201);
    setGridLayout(GridKey, &form_DB->TableGriglie, NomeComputer);
    // Uses the same key as the layout set above, so that both calls refer to this one grid.
    RegisterStartupGrid(GridKey, DBGrid1);
    addGridCommand(GridCommand::SaveLayout, QStringLiteral("Salva Griglia"), QStringLiteral("SalvaGriglia1"));
    addGridCommand(GridCommand::RemoveColumn, QStringLiteral("Elimina Colonna"), QStringLiteral("EliminaColonna1"));
    addGridCommand(GridCommand::ResetLayout, QStringLiteral("Reset Griglia"), QStringLiteral("ResetGriglia1"));

    setDeleteQuestion(QStringLiteral("Sei sicuro di voler eliminare la data del Calendario ??"));
    setFieldDefaults(QStringLiteral("Calendario"), &form_DB->TablePersonalizzazioni);

    // Comes last, once the inherited parts of the form have been set up.
    buildSearchPanel();
}

void TfrmGrigliaCalendario::buildSearchPanel()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Ricerca per"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // Created in tab order.
    Edit2 = Named(new QLineEdit(GroupBox1), "Edit2");
    Edit3 = Named(new QLineEdit(GroupBox1), "Edit3");
    Edit5 = Named(new QLineEdit(GroupBox1), "Edit5");
    maskDaData = dateBox(GroupBox1, "maskDaData");
    maskAData = dateBox(GroupBox1, "maskAData");
    MonthCalendar1 = new ui::MonthCalendar(GroupBox1);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    BitBtn3 = new ui::BitBtn(QStringLiteral("reset"), GroupBox1);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn2 = new ui::BitBtn(QStringLiteral("cerca"), GroupBox1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto *boxes = new QGridLayout(GroupBox1);
    const std::pair<const char *, QWidget *> labelled[] = {
        {"Paziente", Edit2}, {"Tipologia", Edit3}, {"Note", Edit5}, {"Dalla Data", maskDaData}, {"alla Data", maskAData},
    };
    // After the loop row is 5, one past the five boxes. The buttons take row 5, the month calendar
    // starts under its label in row 1 and spans 5 rows, down to the buttons, and row 6 takes the
    // spare height. A further box in the array moves all of this by itself.
    int row = 0;
    for (const auto &[label, box] : labelled) {
        boxes->addWidget(new QLabel(QString::fromLatin1(label), GroupBox1), row, 0);
        boxes->addWidget(box, row, 1);
        ++row;
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn2);
    boxes->addLayout(buttons, row, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Giorno"), GroupBox1), 0, 2);
    boxes->addWidget(MonthCalendar1, 1, 2, row, 1);
    boxes->setColumnStretch(1, 1);
    boxes->setRowStretch(row + 1, 1);
    mainLayout()->addWidget(GroupBox1);

    // Ties each box to the field it filters, on the same source as the grid. Both date boxes and
    // the month calendar go in with one call, as they are two ways of limiting the same dates.
    auto *panel = new SearchPanel(this, &form_DB->SourceCalendario, SearchKeys::SearchInPlace);
    panel->addText(Edit2, QStringLiteral("Paziente"));
    panel->addText(Edit3, QStringLiteral("TipologiaCalendario"));
    panel->addText(Edit5, QStringLiteral("Note"));
    panel->addDates(maskDaData, maskAData, MonthCalendar1);
    setSearchPanel(panel);
    connect(BitBtn2, &QAbstractButton::clicked, this, &TfrmGrigliaCalendario::BitBtn2Click);
    connect(BitBtn3, &QAbstractButton::clicked, this, &TfrmGrigliaCalendario::BitBtn3Click);
}

// Returns the global pointer at the time of the call, so the entry form may be created after this
// list.
DetailForm *TfrmGrigliaCalendario::detailForm() const
{
    return frmCalendario;
}

void TfrmGrigliaCalendario::BitBtn2Click()
{
    search()->run();
}

void TfrmGrigliaCalendario::BitBtn3Click()
{
    search()->reset();
}

void TfrmGrigliaCalendario::spdAvantiClick()
{
    // An empty list has no current entry to open.
    if (dataset().RecordCount() < 1)
        return;
    openDetail();
    // Saving may have changed the date or the texts by which the list is filtered and sorted, so
    // it is read again. The entry is then found by Id, which the entry form offers no control to
    // change.
    RunShowingErrors(this, [this] { RequeryAndLocate(dataset(), KeyField); });
}

void TfrmGrigliaCalendario::spdInserisciClick()
{
    // When the record cannot be begun, the entry form stays closed.
    if (beginNewRecord())
        showNewRecord();
}

void TfrmGrigliaCalendario::setInitialValues(db::Dataset &set)
{
    // The day selected for searching is also the day proposed for the new entry.
    set.FieldByName(QStringLiteral("Data"))->SetValue(db::naiveDateTime(MonthCalendar1->Date()));
    // The entry takes the mode in force: one created in history mode is marked as history.
    set.FieldByName(QStringLiteral("Storico"))->SetAsBoolean(ModalitaStorico);
    set.FieldByName(QStringLiteral("Conclusa"))->SetAsBoolean(false);
}

QString TfrmGrigliaCalendario::ICalendarText()
{
    QString text = QStringLiteral("BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:Calendario-Tolvanera\n");
    // Worked out once, as today at midnight, so that all events of one export carry the same
    // creation stamp.
    const QString created = FormatICalDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    db::Dataset &set = dataset();
    // The user finds the list on the entry they were on.
    const db::Dataset::Bookmark current = set.GetBookmark();
    // With the controls disabled the grid does not follow the cursor through each entry of the
    // loop.
    set.DisableControls();
    // Runs on every way out, also when reading a field throws. The cursor goes back before the
    // controls are enabled, so the grid wakes up on the original entry; a bookmark that is no
    // longer valid is skipped.
    const auto restore = qScopeGuard([&set, current] {
        if (set.BookmarkValid(current))
            set.GotoBookmark(current);
        set.EnableControls();
    });
    // Walks the dataset as it stands, so the active filter and sort order decide which events are
    // written and in what sequence.
    for (set.First(); !set.Eof(); set.Next()) {
        iCal event;
        event.Created = created;
        event.DtStart = FormatICalDateTime(set.FieldByName(QStringLiteral("Data"))->AsDateTime());
        // An entry has a single date, so its event starts and ends at the same moment.
        event.DtEnd = event.DtStart;
        event.Summary = summaryOf(set);
        text += WriteVEvent(event);
    }
    text += QStringLiteral("\nEND:VCALENDAR");
    return text;
}

void TfrmGrigliaCalendario::SpeedButton4Click()
{
    QString text;
    // If building the text fails, the export ends here, before a path is asked for and before a
    // file is touched.
    if (!RunShowingErrors(this, [&] { text = ICalendarText(); }))
        return;
    ui::FileDialogOptions options;
    options.filter = QStringLiteral("Files Ical|*.ics");
    options.fileName = QStringLiteral("Calendario.ics");
    QString path = ui::MessageService::saveFile(this, options);
    // No path was chosen, so nothing is written.
    if (path.isEmpty())
        return;
    // Only the file's own name counts: a dot in a folder name is no extension.
    if (FileExtNoDot(QFileInfo(path).fileName()).isEmpty())
        path += QStringLiteral(".ics");
    saveUtf8(this, path, text);
}
