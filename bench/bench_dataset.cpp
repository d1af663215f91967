// Open, filter and sort of a large patient dataset, each beside the raw
// SQLite loop that does the same work over the same rows.
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "platform/db/Workgroup.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int Rows = 100000;
const QString Account = QStringLiteral("account di prova");

struct Fixture {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<db::Connection> connection;
    sqlite3 *raw = nullptr;

    Fixture()
    {
        path = dir.path() + QStringLiteral("/archivio.mdb");
        db::createDatabase(path);
        db::createWorkgroupFile(dir.path() + QStringLiteral("/zor.mdw"), Account, Account);
        sqlite3_open(path.toUtf8().constData(), &raw);
        sqlite3_exec(raw, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(raw,
                           "insert into Pazienti (Cognome, Nome, Via, Comune, CodFiscale, DataNascita, "
                           "NominativoVisualizzato, Sesso) values (?, ?, 'Via Roma', 'Milano', ?, "
                           "'1980-01-01 00:00:00', ?, 'M')",
                           -1, &insert, nullptr);
        const char *surnames[] = {"Rossi", "Romano", "Bianchi", "Ferrari", "Esposito", "Russo", "Colombo", "Ricci"};
        for (int i = 0; i < Rows; ++i) {
            const QByteArray surname = QByteArray(surnames[i % 8]) + QByteArray::number(i);
            const QByteArray name = "Nome" + QByteArray::number(i % 977);
            sqlite3_bind_text(insert, 1, surname.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, "RSSMRA80A01H501U", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 4, (surname + " " + name).constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(raw, "commit", nullptr, nullptr, nullptr);
        connection = std::make_unique<db::Connection>();
        connection->setConnectionString(QStringLiteral("Data Source=%1;User ID=%2;Password=%2").arg(path, Account));
        connection->Open();
    }
    ~Fixture() { sqlite3_close(raw); }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Reads every column of every row the way a client cursor must.
void rawLoop(const char *sql, benchmark::State &state)
{
    sqlite3 *raw = fixture().raw;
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
        db::Dataset ds(fixture().connection.get());
        ds.SQL().Add(QStringLiteral("select * from Pazienti"));
        ds.Open();
        benchmark::DoNotOptimize(ds.RecordCount());
    }
}

void BM_RawWhere(benchmark::State &state) { rawLoop("select * from Pazienti where Cognome like 'ro%'", state); }

void BM_DatasetFilter(benchmark::State &state)
{
    db::Dataset ds(fixture().connection.get());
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
    db::Dataset ds(fixture().connection.get());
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

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
