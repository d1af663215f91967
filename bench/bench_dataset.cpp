// Open, filter and sort of a large patient dataset, each beside the raw
// SQLite loop that does the same work over the same rows.
#include "PatientRegister.h"

#include "platform/db/Dataset.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

PatientRegister &fixture()
{
    static PatientRegister r(100000);
    return r;
}

// Reads every column of every row the way a client cursor must.
void rawLoop(const char *sql, benchmark::State &state)
{
    sqlite3 *raw = fixture().raw();
    for (auto _ : state) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(raw, sql, -1, &statement, nullptr);
        const int columns = sqlite3_column_count(statement);
        int64_t bytes = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_TEXT)
                    bytes += sqlite3_column_bytes(statement, c) + (sqlite3_column_text(statement, c) != nullptr);
                else
                    bytes += sqlite3_column_int64(statement, c);
            }
        }
        sqlite3_finalize(statement);
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_RawOpen(benchmark::State &state) { rawLoop("select * from Pazienti", state); }

void BM_DatasetOpen(benchmark::State &state)
{
    for (auto _ : state) {
        db::Dataset ds(&fixture().connection());
        ds.SQL().Add(QStringLiteral("select * from Pazienti"));
        ds.Open();
        benchmark::DoNotOptimize(ds.RecordCount());
    }
}

void BM_RawWhere(benchmark::State &state) { rawLoop("select * from Pazienti where Cognome like 'ro%'", state); }

void BM_DatasetFilter(benchmark::State &state)
{
    db::Dataset ds(&fixture().connection());
    ds.SQL().Add(QStringLiteral("select * from Pazienti"));
    ds.setFiltered(true);
    ds.Open();
    for (auto _ : state) {
        ds.setFilter(QStringLiteral("Cognome like 'ro*'"));
        benchmark::DoNotOptimize(ds.RecordCount());
        state.PauseTiming();
        ds.setFilter(QString());
        state.ResumeTiming();
    }
}

void BM_RawOrderBy(benchmark::State &state) { rawLoop("select * from Pazienti order by Cognome", state); }

void BM_DatasetSort(benchmark::State &state)
{
    db::Dataset ds(&fixture().connection());
    ds.SQL().Add(QStringLiteral("select * from Pazienti"));
    ds.Open();
    for (auto _ : state) {
        ds.setSort(QStringLiteral("Cognome ASC"));
        benchmark::DoNotOptimize(ds.RecordCount());
        state.PauseTiming();
        ds.setSort(QString());
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_RawOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatasetOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWhere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatasetFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawOrderBy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatasetSort)->Unit(benchmark::kMillisecond);
