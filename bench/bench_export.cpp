// The export designer's CSV export of 100,000 patients in 12 columns (the
// query run with its filter, the file's text built and written), beside
// the stock sqlite3 shell writing the same rows as CSV in the same run.
#include "PatientRegister.h"

#include "core/helpers/TextHelpers.h"
#include "exporter/CsvExport.h"
#include "platform/db/Dataset.h"

#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Times two ways of turning the same twelve-column query into a CSV file: a sqlite3 child process
// that reads the database by its path, and a dataset in this process whose text is built and then
// saved. One register, built on first use and kept until exit, feeds both, and both take their
// columns from a single list. The output goes to a temporary folder that is deleted when the
// benchmark function returns.
constexpr int Rows = 100000;

const QStringList Columns = {"Cognome",   "Nome",     "Via",         "Numero",     "Cap",            "Comune",
                             "Provincia", "Telefono", "DataNascita", "CodFiscale", "PrivacyFirmata", "SaldoInizioAnno"};

PatientRegister &fixture()
{
    static PatientRegister r(Rows);
    static const bool varied = [] {
        // Runs once, on every third patient; the others keep the values the register gave them. Id
        // 303 gets Numero 103, Cap 20403, Telefono 02 5550303, PrivacyFirmata 1 and
        // SaldoInizioAnno 75.75. Adding 100 keeps Cap at five digits.
        sqlite3_exec(r.raw(),
                     "update Pazienti set Numero = Id % 200, Cap = '20' || (100 + Id % 900), Provincia = 'MI', "
                     "Telefono = '02 ' || (5550000 + Id), PrivacyFirmata = Id % 2, "
                     "SaldoInizioAnno = (Id % 1000) / 4.0, DataNascita = '1980-01-01 10:30:00' where Id % 3 = 0",
                     nullptr, nullptr, nullptr);
        return true;
    }();
    (void)varied;
    return r;
}

QString query()
{
    return QStringLiteral("SELECT ") + Columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM Pazienti");
}

// What Esporta runs when the user adds no filter.
QString exportSql()
{
    return QStringLiteral("Select * from (") + query() + QLatin1Char(')');
}

QString databasePath()
{
    return QString::fromUtf8(sqlite3_db_filename(fixture().raw(), "main"));
}

void BM_SqliteShellCsv(benchmark::State &state)
{
    const QString path = databasePath();
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("sqlite.csv"));
    for (auto _ : state) {
        QProcess shell;
        shell.setStandardOutputFile(output);
        shell.start(QStringLiteral("sqlite3"),
                    {QStringLiteral("-csv"), QStringLiteral("-header"), QStringLiteral("-separator"),
                     QStringLiteral(";"), path, query()});
        shell.waitForFinished(-1);
        if (shell.exitCode() != 0)
            state.SkipWithError("sqlite3 failed");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_Esporta(benchmark::State &state)
{
    // Builds the register before the loop, or the first pass would time its creation too.
    fixture();
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("Esportazione.csv"));
    QList<esportazioni::CsvColumn> columns;
    // The index is the column's place in the select list, which query() joins from the same
    // Columns: Cap is 4 in both.
    for (int i = 0; i < Columns.size(); ++i)
        columns.append({Columns.at(i), i});
    for (auto _ : state) {
        db::Dataset rows(&fixture().connection());
        rows.SQL().Add(exportSql());
        esportazioni::SaveCsvFile(output, esportazioni::CsvText(rows, columns));
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

} // namespace

// Wall-clock time, because the shell works in a child process whose CPU time the benchmark's own
// count leaves out.
BENCHMARK(BM_SqliteShellCsv)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Esporta)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
