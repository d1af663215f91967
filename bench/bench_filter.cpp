// The list filters run on every keystroke over the whole dataset: compiling
// the text and testing 100,000 rows, beside SQLite's own WHERE over the same
// rows as the baseline.
#include "platform/db/Dataset.h" // naiveDateTime
#include "platform/db/Filter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QRandomGenerator>

#include <vector>

namespace {

// Measures how long a filter text takes to compile and test against generated patients held in
// memory, and how long SQLite takes to prepare and run a matching WHERE. One generated list feeds
// two row stores, which differ only in how they hold the dates, and an in-memory database. All of
// them are built on first use, before the timed loops start, and kept until exit. Both sides
// report their matches as the "rows" counter, so a pair can be checked for doing the same work.
constexpr int RowCount = 100000;

// The order is a contract with datasetRows() and readRows(), which append their values by
// position: a column added or moved here must change in both.
const QVector<db::FilterColumn> &columns()
{
    static const QVector<db::FilterColumn> list{
        {"Id", db::FieldKind::Counter},
        {"Cognome", db::FieldKind::Text},
        {"Nome", db::FieldKind::Text},
        {"Data", db::FieldKind::DateTime},
        {"Annullato", db::FieldKind::YesNo},
    };
    return list;
}

struct Patient {
    qint64 id;
    QString surname;
    QString name;
    QDateTime when;
    bool cancelled;
};

// Surnames from syllables, so that about one in twenty starts with "Ro".
QString syllables(QRandomGenerator &random, int count)
{
    static const char *const parts[] = {"Ro", "Bi", "Ma", "Del", "Fer", "Co", "Lu", "Espo", "Ric", "Gal",
                                        "Ar", "To", "Vi", "San", "Ne", "Gre", "Pa", "Di", "Sal", "Mo"};
    QString text;
    for (int i = 0; i < count; ++i)
        text += QLatin1String(parts[random.bounded(20)]);
    // Only the first letter stays a capital: "Del" and "Ro" with a final "i" give "Delroi", which
    // '*ro*' finds and 'ro*' does not.
    return text.left(1) + text.mid(1).toLower() + (random.bounded(2) ? "i" : "o");
}

const std::vector<Patient> &patients()
{
    static const std::vector<Patient> list = [] {
        // The fixed seed gives the same patients in every run, so timings and match counts stay
        // comparable between runs.
        QRandomGenerator random(20240301);
        const QDateTime start(QDate(2023, 1, 1), QTime(8, 0));
        std::vector<Patient> rows;
        rows.reserve(RowCount);
        for (int i = 0; i < RowCount; ++i) {
            // Braces evaluate their values left to right, which keeps the random draws in a fixed
            // order. Ids start at 1, surnames have two or three syllables, dates fall on whole
            // hours over 730 days from the start, and about one patient in ten is cancelled.
            rows.push_back({i + 1, syllables(random, 2 + random.bounded(2)), syllables(random, 2),
                            start.addSecs(qint64(random.bounded(730 * 24)) * 3600), random.bounded(10) == 0});
        }
        return rows;
    }();
    return list;
}

const db::RowStore &datasetRows()
{
    static const db::RowStore rows = [] {
        db::RowStore store(int(columns().size()));
        for (const Patient &p : patients())
            store.append({p.id, p.surname, p.name, p.when, p.cancelled});
        return store;
    }();
    return rows;
}

// The same rows with their dates as a dataset holds those it reads from the
// database.
const db::RowStore &readRows()
{
    static const db::RowStore rows = [] {
        db::RowStore store(int(columns().size()));
        for (const Patient &p : patients())
            store.append({p.id, p.surname, p.name, db::naiveDateTime(p.when), p.cancelled});
        return store;
    }();
    return rows;
}

void filterRows(benchmark::State &state, const QString &text, const db::RowStore &rows = datasetRows())
{
    for (auto _ : state) {
        // Compiled inside the timed loop, since a keystroke changes the text and pays for this as
        // well as for the scan.
        const auto filter = db::CompiledFilter::compile(text, columns());
        int matched = 0;
        for (int row = 0; row < rows.rowCount(); ++row)
            matched += filter->matches(rows, row);
        benchmark::DoNotOptimize(matched);
        state.counters["rows"] = matched;
    }
}

sqlite3 *patientDatabase()
{
    static sqlite3 *const database = [] {
        sqlite3 *db = nullptr;
        sqlite3_open(":memory:", &db);
        // Cognome has no index, so the surname searches read the whole table, as the filter does.
        sqlite3_exec(db,
                     "CREATE TABLE Pazienti (Id INTEGER PRIMARY KEY, Cognome TEXT COLLATE NOCASE, "
                     "Nome TEXT COLLATE NOCASE, Data DATETIME, Annullato BOOLEAN)",
                     nullptr, nullptr, nullptr);
        // One transaction around all the inserts; without it each one would commit by itself.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Pazienti VALUES (?, ?, ?, ?, ?)", -1, &insert, nullptr);
        for (const Patient &p : patients()) {
            const QByteArray surname = p.surname.toUtf8();
            const QByteArray name = p.name.toUtf8();
            // Written year first, so that comparing the texts also compares the dates: '2024-02-29
            // 23:00:00' sorts before '2024-03-01 00:00:00'.
            const QByteArray when = p.when.toString("yyyy-MM-dd HH:mm:ss").toUtf8();
            sqlite3_bind_int64(insert, 1, p.id);
            // SQLite takes its own copy, because the binding outlives the byte array:
            // sqlite3_reset keeps bindings, while the array goes at the end of this pass.
            sqlite3_bind_text(insert, 2, surname.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 4, when.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 5, p.cancelled ? 1 : 0);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        return db;
    }();
    return database;
}

void sqliteWhere(benchmark::State &state, const char *sql)
{
    sqlite3 *db = patientDatabase();
    for (auto _ : state) {
        sqlite3_stmt *select = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &select, nullptr);
        int matched = 0;
        // Ids start at 1, so each row returned adds one to the count.
        while (sqlite3_step(select) == SQLITE_ROW)
            matched += sqlite3_column_int64(select, 0) > 0;
        sqlite3_finalize(select);
        benchmark::DoNotOptimize(matched);
        state.counters["rows"] = matched;
    }
}

void BM_FilterSurnamePrefix(benchmark::State &state)
{
    filterRows(state, "Cognome like 'ro*'");
}
BENCHMARK(BM_FilterSurnamePrefix)->Unit(benchmark::kMillisecond);

void BM_SqliteSurnamePrefix(benchmark::State &state)
{
    sqliteWhere(state, "SELECT Id FROM Pazienti WHERE Cognome LIKE 'ro%'");
}
BENCHMARK(BM_SqliteSurnamePrefix)->Unit(benchmark::kMillisecond);

void BM_FilterDateBoxes(benchmark::State &state)
{
    // The dates are day first: the range is the whole of March 2024, as in the SQL of
    // BM_SqliteDateBoxes.
    filterRows(state, "Cognome like '*ro*' and Data >= #01/03/2024# and Data <= #31/03/2024 23.59.59#");
}
BENCHMARK(BM_FilterDateBoxes)->Unit(benchmark::kMillisecond);

// The date boxes alone, over dates as read from the database: every row
// compares its dates.
void BM_FilterReadDates(benchmark::State &state)
{
    // With dates spread evenly over 730 days, the 31 of March keep about 4,250 of the 100,000
    // rows.
    filterRows(state, "Data >= #01/03/2024# and Data <= #31/03/2024 23.59.59#", readRows());
}
BENCHMARK(BM_FilterReadDates)->Unit(benchmark::kMillisecond);

void BM_SqliteDateBoxes(benchmark::State &state)
{
    sqliteWhere(state, "SELECT Id FROM Pazienti WHERE Cognome LIKE '%ro%' AND Data >= '2024-03-01 00:00:00' "
                       "AND Data <= '2024-03-31 23:59:59'");
}
BENCHMARK(BM_SqliteDateBoxes)->Unit(benchmark::kMillisecond);

} // namespace

