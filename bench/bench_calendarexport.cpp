// The calendar list's iCalendar export of 10,000 listed entries, through
// the real list form: every entry read from the shared dataset, turned
// into its event, and the whole text written to the chosen file. Beside it,
// the events alone (the format layer on the same values), so the share of
// the list and the file shows.
#include "PatientRegister.h"

#include "core/DB.h"
#include "core/codecs/ICalendar.h"
#include "lab/GrigliaCalendario.h"
#include "platform/ui/MessageService.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// BM_VEventsOnly builds this many events per iteration as well, so the two figures cover the same
// count and their difference is the cost of the list and the file.
constexpr int Entries = 10000;

// One transaction and one prepared statement serve all the rows; without the explicit begin,
// SQLite would commit after each insert.
void addEntries(sqlite3 *raw)
{
    sqlite3_exec(raw, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(raw,
                       "insert into Calendario (Data, TipologiaCalendario, Note, Conclusa, Paziente_ID, Paziente,"
                       " Storico) values (datetime('2024-01-01', '+' || ? || ' hours'), ?, ?, 0, ?, ?, 0)",
                       -1, &insert, nullptr);
    const char *types[] = {"Controllo", "Visita d'urgenza", "Promemoria"};
    for (int i = 0; i < Entries; ++i) {
        const QByteArray patient = "Nicolò Rossi " + QByteArray::number(i);
        const QByteArray note = "portare referti, esami; digiuno\nn. " + QByteArray::number(i);
        // The hours bound here become a date modifier: i = 1 gives '+5 hours', so 2024-01-01
        // 05:00, and the last entry, i = 9999, falls 49,995 hours on, in September 2029.
        sqlite3_bind_int(insert, 1, i * 5);
        // The type names are literals that outlive the statement, so SQLite may keep the pointer;
        // note and patient die at the end of each pass and are bound as copies.
        sqlite3_bind_text(insert, 2, types[i % 3], -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, note.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 4, i + 1);
        sqlite3_bind_text(insert, 5, patient.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(raw, "commit", nullptr, nullptr, nullptr);
}

void BM_CalendarExport(benchmark::State &state)
{
    PatientRegister archive(0);
    addEntries(archive.raw());
    Tform_DB data;
    form_DB = &data;
    data.Connessione.setConnectionString(archive.connectionString());
    data.Connessione.Open();
    data.cmdConnessioneClick();
    auto list = std::make_unique<TfrmGrigliaCalendario>();
    frmGrigliaCalendario = list.get();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Calendario.ics"));
    ui::MessageService::Script script;

    for (auto _ : state) {
        // A file choice is scripted before each click, with the same path each time, so the folder
        // holds one file however many iterations run.
        script.chooseFile(path);
        list->SpeedButton4Click();
    }
    state.counters["voci"] = data.TableCalendario.RecordCount();
    state.counters["byte"] = double(QFile(path).size());
    frmGrigliaCalendario = nullptr;
    // The form goes before form_DB is cleared and before data, a local declared earlier, is
    // destroyed.
    list.reset();
    form_DB = nullptr;
}

void BM_VEventsOnly(benchmark::State &state)
{
    iCal event;
    event.Created = QStringLiteral("20241218T230000Z");
    event.Summary = QStringLiteral("Nicolò Rossi 1234 - Controllo / portare referti, esami; digiuno\nn. 1234");
    const QDateTime day(QDate(2024, 3, 5), QTime(10, 30), Qt::UTC);
    for (auto _ : state) {
        QString text;
        for (int i = 0; i < Entries; ++i) {
            // The date is formatted once per event and shared by start and end; the summary and
            // creation stamp stay fixed outside the timing.
            event.DtStart = FormatICalDateTime(day);
            event.DtEnd = event.DtStart;
            text += WriteVEvent(event);
        }
        benchmark::DoNotOptimize(text.size());
    }
}

} // namespace

BENCHMARK(BM_CalendarExport)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VEventsOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
