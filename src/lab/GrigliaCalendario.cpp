/*
 * Shows the calendar entries as a searchable grid and exports the listed ones as an iCalendar
 * file. The grid, the entry dialog and the export share one dataset: the dialog works on its
 * current record, while the export reads rows by number and leaves the cursor alone. An export
 * runs in three steps: ICalendarText builds the whole text and collects the entries it can't date,
 * the user picks a file, and saveUtf8 writes it. The entries left out are reported only after a
 * successful write. Searching is left to the SearchPanel that buildSearchPanel sets up.
 */
#include "lab/GrigliaCalendario.h"

#include "core/DB.h"
#include "core/Globals.h"
#include "core/codecs/ContentLine.h"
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

TfrmGrigliaCalendario *frmGrigliaCalendario = nullptr;

namespace {

// Names this grid both for its layout and for RegisterStartupGrid, so the two calls have to use
// the same text.
const QString GridKey = QStringLiteral("frmGrigliaCalendario");
// The key serves twice: to find the entry again after a requery and to form the UID of its
// exported event.
const QString KeyField = QStringLiteral("Id");

// Ten characters hold a full date with its separators, such as 31/12/2024.
ui::MaskEdit *dateBox(QWidget *parent, const char *name)
{
    auto *box = new ui::MaskEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(10);
    return box;
}

// The UID of an entry's event: the prefix and the entry's key.
const QString EntryUidPrefix = QStringLiteral("tolvanerac");

// Reads a field of any row by number, so the dataset's cursor does not move. The field's index is
// the column that valueAt expects.
QString textAt(const db::Dataset &set, int row, const char *field)
{
    return set.valueAt(row, set.FieldByName(QLatin1String(field))->Index()).toString();
}

// "Patient - Type / Note", the type and the note only when there is one.
QString summaryOf(const db::Dataset &set, int row)
{
    // Patient "A" with type "Visita" and note "digiuno" gives "A - Visita / digiuno"; without the
    // type it gives "A - digiuno".
    QString summary = textAt(set, row, "Paziente") + QStringLiteral(" - ");
    const QString type = textAt(set, row, "TipologiaCalendario");
    if (!type.isEmpty())
        summary += type + QStringLiteral(" / ");
    summary += textAt(set, row, "Note");
    return summary;
}

// A day a calendar program can read: a date of a four-digit year. An
// update script or an old program can have left anything else.
bool isCalendarDate(const QVariant &value)
{
    // The type is tested before the value is converted, so text that merely looks like a date is
    // refused. A null value fails here too, having no valid date.
    if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid())
        return false;
    // Both limits are included: 9999 passes, and 10000 would need a fifth digit that the iCalendar
    // date format has no room for.
    const int year = value.toDateTime().date().year();
    return year >= db::FirstDateYear && year <= 9999;
}

// An entry as the user finds it in the list: its patient and its date.
QString entryName(const db::Dataset &set, int row, const QVariant &day)
{
    // The value may be one that isCalendarDate refused, so anything that is not a date is quoted
    // as its own text. An entry with neither patient nor date reads "(nessun paziente), senza
    // data".
    const QString patient = textAt(set, row, "Paziente");
    const QString shown = day.typeId() == QMetaType::QDateTime
                              ? day.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"))
                              : day.toString();
    const QString date = day.isNull() ? QStringLiteral("senza data") : QStringLiteral("data \"%1\"").arg(shown);
    return (patient.isEmpty() ? QStringLiteral("(nessun paziente)") : patient) + QStringLiteral(", ") + date;
}

// Calendar programs read the file as UTF-8; it replaces any file of that
// name only once it is written whole.
bool saveUtf8(QWidget *owner, const QString &path, const QString &text)
{
    // QSaveFile writes to a temporary file and puts it in place only at commit. When an earlier
    // step fails, the temporary file is dropped and an existing file of that name keeps its
    // content.
    QSaveFile file(path);
    // write returns -1 on failure and otherwise the number of bytes, hence the test against 0. The
    // commit has to be checked as well, since the final replacement can still fail.
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit())
        return true;
    ui::MessageService::messageBox(owner,
                                   QStringLiteral("Attenzione impossibile scrivere il file %1: %2")
                                       .arg(QDir::toNativeSeparators(path), file.errorString()),
                                   QStringLiteral("Messaggio di errore"), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Error);
    return false;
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

    // These three members are further names for buttons the base form already holds. Only their
    // object names change, and each button remains reachable under both names.
    SpeedButton1 = spdHelp;
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = spdIndietro;
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton3 = spdAvanti;
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    // Unlike the three above, this button is new, so it needs its own connection to the export.
    SpeedButton4 = ToolBar1->insertBefore(spdAggiorna, QStringLiteral("SpeedButton4"), QStringLiteral("Esporta"),
                                          QStringLiteral("Esporta i dati in formato ICal"));
    connect(SpeedButton4, &QAbstractButton::clicked, this, &TfrmGrigliaCalendario::SpeedButton4Click);

    DBGrid1->Columns().Add(QStringLiteral("Data"), 77);
    DBGrid1->Columns().Add(QStringLiteral("TipologiaCalendario"), 104, QStringLiteral("Tipologia"));
    DBGrid1->Columns().Add(QStringLiteral("Paziente"), 318);
    DBGrid1->Columns().Add(QStringLiteral("Note"), 201);
    setGridLayout(GridKey, &form_DB->TableGriglie, NomeComputer);
    RegisterStartupGrid(GridKey, DBGrid1);
    addGridCommand(GridCommand::SaveLayout, QStringLiteral("Salva Griglia"), QStringLiteral("SalvaGriglia1"));
    addGridCommand(GridCommand::RemoveColumn, QStringLiteral("Elimina Colonna"), QStringLiteral("EliminaColonna1"));
    addGridCommand(GridCommand::ResetLayout, QStringLiteral("Reset Griglia"), QStringLiteral("ResetGriglia1"));

    setDeleteQuestion(QStringLiteral("Sei sicuro di voler eliminare la data del Calendario ??"));
    setFieldDefaults(QStringLiteral("Calendario"), &form_DB->TablePersonalizzazioni);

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
    // Counts the rows as they fill and places what follows. After the five boxes it is 5, so the
    // buttons go in row 5 and the month calendar, starting at row 1 with a span of 5, covers rows
    // 1 to 5. The stretch on row 6 takes the spare height and keeps the boxes together at the top.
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

    // The panel ties each box to the field it searches. The two date boxes and the month calendar
    // are handed over together because they all select by date. BitBtn2Click and BitBtn3Click
    // reach the panel through search(), so setSearchPanel must have run before either is clicked.
    auto *panel = new SearchPanel(this, &form_DB->SourceCalendario, SearchKeys::SearchInPlace);
    panel->addText(Edit2, QStringLiteral("Paziente"));
    panel->addText(Edit3, QStringLiteral("TipologiaCalendario"));
    panel->addText(Edit5, QStringLiteral("Note"));
    panel->addDates(maskDaData, maskAData, MonthCalendar1);
    setSearchPanel(panel);
    connect(BitBtn2, &QAbstractButton::clicked, this, &TfrmGrigliaCalendario::BitBtn2Click);
    connect(BitBtn3, &QAbstractButton::clicked, this, &TfrmGrigliaCalendario::BitBtn3Click);
}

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
    // With an empty list there is no current entry to open.
    if (dataset().RecordCount() < 1)
        return;
    openDetail();
    // The dialog may have changed the entry's date or text, so the list is read again. Locating by
    // Id puts the user back on the same entry even if its row number has changed.
    RunShowingErrors(this, [this] { RequeryAndLocate(dataset(), KeyField); });
}

void TfrmGrigliaCalendario::spdInserisciClick()
{
    // When beginNewRecord reports false, no dialog opens.
    if (beginNewRecord())
        showNewRecord();
}

void TfrmGrigliaCalendario::setInitialValues(db::Dataset &set)
{
    // The new entry starts on the day picked in the month calendar, which need not be today.
    set.FieldByName(QStringLiteral("Data"))->SetValue(db::naiveDateTime(MonthCalendar1->Date()));
    // An entry created while the history is shown is marked as history, and one created in the
    // normal view is not. Both flags are given a value, so neither is left to a null.
    set.FieldByName(QStringLiteral("Storico"))->SetAsBoolean(ModalitaStorico);
    set.FieldByName(QStringLiteral("Conclusa"))->SetAsBoolean(false);
}

QString TfrmGrigliaCalendario::ICalendarText(QStringList &leftOut)
{
    QString text;
    // The header lines go in before the loop and END:VCALENDAR after it, so an empty list still
    // gives a complete calendar without events.
    for (const char *line : {"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:Calendario-Tolvanera"})
        AppendContentLine(text, QString::fromLatin1(line));
    // Created is today at midnight and the same for the whole export; it is not the time when the
    // entry was entered.
    const QString created = FormatICalDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    // The T and Z are quoted so that they are copied as letters. The Z declares UTC, which is why
    // the time is taken in UTC: 5 March 2024 at 14:30 UTC becomes 20240305T143000Z.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    // The rows are read where they stand: the list's cursor, and whatever
    // follows it, stays on the entry the user was on.
    const db::Dataset &set = dataset();
    // The column numbers are looked up once, before the loop, because they are the same for every
    // row.
    const int key = set.FieldByName(KeyField)->Index();
    const int date = set.FieldByName(QStringLiteral("Data"))->Index();
    for (int row = 0, rows = set.RecordCount(); row < rows; ++row) {
        const QVariant day = set.valueAt(row, date);
        // One unreadable date costs only its own entry. The names are appended to leftOut, which
        // is not cleared here, so the caller has to pass an empty list.
        if (!isCalendarDate(day)) {
            leftOut.append(entryName(set, row, day));
            continue;
        }
        iCal event;
        event.Created = created;
        event.DtStamp = stamp;
        event.DtStart = FormatICalDateTime(day.toDateTime());
        // The event ends when it starts, because only one moment, Data, is read for each entry.
        event.DtEnd = event.DtStart;
        event.Summary = summaryOf(set, row);
        // The same entry exported again is the same event to the calendar
        // program, which updates it instead of adding a second one.
        event.Uid = EntryUidPrefix + set.valueAt(row, key).toString();
        text += WriteVEvent(event);
    }
    AppendContentLine(text, u"END:VCALENDAR");
    return text;
}

void TfrmGrigliaCalendario::SpeedButton4Click()
{
    QString text;
    QStringList leftOut;
    // The text is built before a file name is asked for, so a failure while reading the entries
    // ends the export with nothing chosen or written.
    if (!RunShowingErrors(this, [&] { text = ICalendarText(leftOut); }))
        return;
    ui::FileDialogOptions options;
    options.filter = QStringLiteral("Files Ical|*.ics");
    options.fileName = QStringLiteral("Calendario.ics");
    QString path = ui::MessageService::saveFile(this, options);
    // An empty path means that no file was chosen, and the export ends without a message.
    if (path.isEmpty())
        return;
    // Only the file's own name counts: a dot in a folder name is no extension.
    if (FileExtNoDot(QFileInfo(path).fileName()).isEmpty())
        path += QStringLiteral(".ics");
    // saveUtf8 shows its own error, so after a failed write the list of skipped entries is not
    // shown. Otherwise the user would read that some entries were missing from a file that was
    // never saved.
    if (saveUtf8(this, path, text) && !leftOut.isEmpty())
        ui::MessageService::messageBox(this,
                                       QStringLiteral("Queste voci del calendario non hanno una data valida e non "
                                                      "sono state esportate:\n")
                                           + leftOut.join(QLatin1Char('\n')),
                                       QStringLiteral("Messaggio di avviso"), ui::MessageButtons::Ok,
                                       ui::MessageIcon::Warning);
}
