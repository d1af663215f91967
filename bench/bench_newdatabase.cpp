// The first start of an installation: the new database with every table,
// its seed rows and the Italian reference data, made in one transaction;
// then the shared municipalities dataset the forms open over it.
#include "core/schema/SystemTables.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Workgroup.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_NewDatabaseWithReferenceData(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archivio.mdb"));
    for (auto _ : state) {
        CreateSystemDatabase(path);
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewDatabaseWithReferenceData)->Unit(benchmark::kMillisecond);

void BM_OpenMunicipalities(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString account = QStringLiteral("account di prova");
    CreateSystemDatabase(dir.filePath(QStringLiteral("archivio.mdb")));
    db::createWorkgroupFile(dir.filePath(QStringLiteral("zor.mdw")), account, account);
    db::Connection connection;
    connection.setConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=%1;Data Source=%2;Password=%1;"
                       "Jet OLEDB:System database=%3;")
            .arg(account, dir.filePath(QStringLiteral("archivio.mdb")), dir.filePath(QStringLiteral("zor.mdw"))));
    connection.Open();
    db::Dataset municipalities(&connection);
    municipalities.SQL().setText(QStringLiteral("select * from Comuni order by Comune"));
    for (auto _ : state) {
        municipalities.Open();
        benchmark::DoNotOptimize(municipalities.RecordCount());
        municipalities.Close();
    }
}
BENCHMARK(BM_OpenMunicipalities)->Unit(benchmark::kMillisecond);

} // namespace
