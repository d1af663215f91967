// Open, destruction, sort and filter of the patient dataset with every
// column filled, at 10,000, 100,000 and 1,000,000 rows, each beside the
// baselines doing the same work on the same rows in the same run:
//   open     the raw step loop reading every column of every row; the
//            dataset's open alone (BM_DatasetOpen) and a requery, which is
//            what the user pays: the open and the freeing of the rows it
//            replaces (BM_DatasetRequery)
//   sort     SQLite's ORDER BY sorting the same keys on a table without an
//            index, returning the key only (a real sort, no index walk)
//   filter   SQLite's full scan of a table without an index, returning the
//            key only, and a plain in-memory scan doing the filter's very
//            comparison over the surnames held as a vector of strings
//            (BM_PlainScan): the floor a client-side filter can reach
#include "PatientRegister.h"

#include "platform/db/Dataset.h"

#include <benchmark/benchmark.h>
#include <map>
#include <sqlite3.h>

namespace {

PatientRegister &fixture(int rows)
{
    static std::map<int, std::unique_ptr<PatientRegister>> registers;
    auto &entry = registers[rows];
    if (!entry) {
        entry = std::make_unique<PatientRegister>(rows);
        // The sort and scan baselines read a copy of the keys without any index.
        sqlite3_exec(entry->raw(), "create table Chiavi as select Id, Cognome from Pazienti", nullptr, nullptr,
                     nullptr);
    }
    return *entry;
}

int64_t stepAll(sqlite3 *raw, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(raw, sql, -1, &statement, nullptr);
    const int columns = sqlite3_column_count(statement);
    int64_t sum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_TEXT: sum += sqlite3_column_bytes(statement, c) + *sqlite3_column_text(statement, c); break;
            case SQLITE_FLOAT: sum += int64_t(sqlite3_column_double(statement, c)); break;
            case SQLITE_NULL: break;
            default: sum += sqlite3_column_int64(statement, c); break;
            }
        }
    }
    sqlite3_finalize(statement);
    return sum;
}

std::unique_ptr<db::Dataset> openPatients(PatientRegister &r, const QString &sql = QStringLiteral("select * from Pazienti"))
{
    auto ds = std::make_unique<db::Dataset>(&r.connection());
    ds->SQL().Add(sql);
    ds->setFiltered(true);
    ds->Open();
    return ds;
}

void BM_RawOpen(benchmark::State &state)
{
    sqlite3 *raw = fixture(int(state.range(0))).raw();
    for (auto _ : state)
        benchmark::DoNotOptimize(stepAll(raw, "select * from Pazienti"));
}

// The open alone: the previous dataset is destroyed outside the timing.
void BM_DatasetOpen(benchmark::State &state)
{
    PatientRegister &r = fixture(int(state.range(0)));
    for (auto _ : state) {
        auto ds = openPatients(r);
        benchmark::DoNotOptimize(ds->RecordCount());
        state.PauseTiming();
        ds.reset();
        state.ResumeTiming();
    }
}

// The lists open ordered by a text column, which the engine sorts with the
// connection's own collation (accents beside their plain letters) instead
// of walking the column's index.
void BM_DatasetOpenOrdered(benchmark::State &state)
{
    PatientRegister &r = fixture(int(state.range(0)));
    for (auto _ : state) {
        auto ds = openPatients(r, QStringLiteral("select * from Pazienti order by Cognome"));
        benchmark::DoNotOptimize(ds->RecordCount());
        state.PauseTiming();
        ds.reset();
        state.ResumeTiming();
    }
}

// Each requery frees the rows of the one before.
void BM_DatasetRequery(benchmark::State &state)
{
    auto ds = openPatients(fixture(int(state.range(0))));
    for (auto _ : state) {
        ds->Requery();
        benchmark::DoNotOptimize(ds->RecordCount());
    }
}

void BM_DatasetDestroy(benchmark::State &state)
{
    PatientRegister &r = fixture(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto ds = openPatients(r);
        state.ResumeTiming();
        ds.reset();
    }
}

void BM_SqliteSort(benchmark::State &state)
{
    sqlite3 *raw = fixture(int(state.range(0))).raw();
    for (auto _ : state)
        benchmark::DoNotOptimize(stepAll(raw, "select Id from Chiavi order by Cognome collate nocase"));
}

// One change of the open dataset timed; taking it back is not.
template <typename Change>
void timeChange(benchmark::State &state, Change change, const QString &to)
{
    auto ds = openPatients(fixture(int(state.range(0))));
    for (auto _ : state) {
        change(*ds, to);
        benchmark::DoNotOptimize(ds->RecordCount());
        state.PauseTiming();
        change(*ds, QString());
        state.ResumeTiming();
    }
}

void BM_DatasetSort(benchmark::State &state)
{
    timeChange(state, [](db::Dataset &ds, const QString &text) { ds.setSort(text); }, QStringLiteral("Cognome ASC"));
}

void BM_SqliteScan(benchmark::State &state)
{
    sqlite3 *raw = fixture(int(state.range(0))).raw();
    for (auto _ : state)
        benchmark::DoNotOptimize(stepAll(raw, "select Id from Chiavi where Cognome like 'ro%'"));
}

void BM_PlainScan(benchmark::State &state)
{
    std::vector<QString> surnames;
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(fixture(int(state.range(0))).raw(), "select Cognome from Pazienti", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        surnames.push_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
    sqlite3_finalize(statement);
    const QString prefix = QStringLiteral("ro");
    for (auto _ : state) {
        int matched = 0;
        for (const QString &surname : surnames)
            matched += surname.startsWith(prefix, Qt::CaseInsensitive);
        benchmark::DoNotOptimize(matched);
    }
}

void BM_DatasetFilter(benchmark::State &state)
{
    timeChange(state, [](db::Dataset &ds, const QString &text) { ds.setFilter(text); },
               QStringLiteral("Cognome like 'ro*'"));
}

// The marks of a grid where the user chose every row, checked again after
// the list was sorted anew, as the grid does after each change of its list.
void BM_DatasetMarksChecked(benchmark::State &state)
{
    auto ds = openPatients(fixture(int(state.range(0))));
    std::vector<db::Dataset::Bookmark> marks;
    for (int row = 0; row < ds->RecordCount(); ++row)
        marks.push_back(ds->bookmarkAt(row));
    bool descending = false;
    for (auto _ : state) {
        state.PauseTiming();
        ds->setSort(descending ? QStringLiteral("Cognome DESC") : QStringLiteral("Cognome ASC"));
        descending = !descending;
        state.ResumeTiming();
        int kept = 0;
        for (const db::Dataset::Bookmark mark : marks)
            kept += ds->BookmarkValid(mark);
        benchmark::DoNotOptimize(kept);
    }
}

// A list search in SQL: the connection's own LIKE (letter case folded over
// accented letters too) cannot use the surname index, which SQLite's
// built-in LIKE walks for a prefix; this pair measures what that costs.
void BM_SqliteIndexedLike(benchmark::State &state)
{
    sqlite3 *raw = fixture(int(state.range(0))).raw();
    for (auto _ : state)
        benchmark::DoNotOptimize(stepAll(raw, "select Id from Pazienti where Cognome like 'ro%'"));
}

void BM_DatasetLike(benchmark::State &state)
{
    PatientRegister &r = fixture(int(state.range(0)));
    for (auto _ : state) {
        db::Dataset ds(&r.connection());
        ds.SQL().Add(QStringLiteral("select Id from Pazienti where Cognome like 'ro%'"));
        ds.Open();
        benchmark::DoNotOptimize(ds.RecordCount());
    }
}

// Each figure beside its baseline, size by size.
const bool registered = [] {
    for (int rows : {10000, 100000, 1000000}) {
        for (auto [name, function] : std::initializer_list<std::pair<const char *, void (*)(benchmark::State &)>>{
                 {"BM_RawOpen", BM_RawOpen}, {"BM_DatasetOpen", BM_DatasetOpen}, {"BM_DatasetRequery", BM_DatasetRequery},
                 {"BM_DatasetOpenOrdered", BM_DatasetOpenOrdered}, {"BM_DatasetDestroy", BM_DatasetDestroy},
                 {"BM_SqliteSort", BM_SqliteSort}, {"BM_DatasetSort", BM_DatasetSort}, {"BM_SqliteScan", BM_SqliteScan},
                 {"BM_PlainScan", BM_PlainScan}, {"BM_DatasetFilter", BM_DatasetFilter}, {"BM_SqliteIndexedLike", BM_SqliteIndexedLike},
                 {"BM_DatasetLike", BM_DatasetLike}}) {
            auto *benchmark = benchmark::RegisterBenchmark(name, function)->Arg(rows)->Unit(benchmark::kMillisecond);
            // The freeing alone takes so little beside the untimed open
            // before it that the count of runs must not follow its time.
            if (function == BM_DatasetDestroy)
                benchmark->Iterations(5);
        }
    }
    // Two sizes, to show how the checks grow with the list.
    for (int rows : {10000, 100000})
        benchmark::RegisterBenchmark("BM_DatasetMarksChecked", BM_DatasetMarksChecked)->Arg(rows)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
