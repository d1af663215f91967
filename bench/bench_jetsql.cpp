// Translating a Jet text against SQLite's own preparation of the result:
// the baseline prepares the translated text of the same query. The two cost
// about the same, so a text that recurs is translated and prepared once:
// the next two benchmarks are what a recurring one-row query costs as the
// forms run it, a dataset opened on it again (a card reopened on its
// record) and a command (an import's per-card lookup), on a register of
// 10,000 patients. The last three group 200,000 patients by their town (a
// text), by their category (a number with an index) and list their towns
// as a filter dialog does: what grouping texts as Jet compares them costs.
#include "PatientRegister.h"

#include "platform/db/Dataset.h"
#include "platform/db/JetSql.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// The text gathers what Jet writes differently from SQLite: & for joining text, dates between #
// signs and a time with dots. These dates are month first, as #4/20/2024# shows, so #3/5/2024# is
// 5 March.
const QString workPlanQuery = QStringLiteral(
    "SELECT PianoLavoro_Pazienti.Numero, PianoLavoro_Pazienti.Cognome & ' ' & PianoLavoro_Pazienti.Nome AS "
    "Nominativo, PianoLavoro_Pazienti.CodFiscale, PianoLavoro.Data, PianoLavoro.Note, PianoLavoro_Esami.Esame, "
    "PianoLavoro_Esami.Codice_GruppoEsami, PianoLavoro_Esami.Codice, PianoLavoro_Esami.NumeroRiga FROM "
    "PianoLavoro_Esami INNER JOIN (PianoLavoro INNER JOIN PianoLavoro_Pazienti ON PianoLavoro.ID = "
    "PianoLavoro_Pazienti.PianoLavoro_Id) ON PianoLavoro_Esami.PianoLavoroPaziente_Id = PianoLavoro_Pazienti.ID "
    "where PianoLavoro.Id=12 and PianoLavoro.Data >= #3/5/2024# and PianoLavoro.Data <= #4/20/2024 23.59.59# "
    "and PianoLavoro.Storico = false ORDER BY PianoLavoro_Pazienti.Numero, PianoLavoro_Esami.NumeroRiga");

void BM_TranslateWorkPlanQuery(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(db::translateJetSql(workPlanQuery));
}
BENCHMARK(BM_TranslateWorkPlanQuery);

void BM_PrepareTranslatedQuery(benchmark::State &state)
{
    sqlite3 *handle = nullptr;
    sqlite3_open(":memory:", &handle);
    // The tables can stay empty, because preparing only resolves names and plans the joins and no
    // row is ever read. Each table and column the query names must exist here, or the prepare
    // would stop at an error and the baseline would time that instead.
    sqlite3_exec(handle,
                 "CREATE TABLE PianoLavoro (Id INTEGER PRIMARY KEY, Data DATETIME, Note TEXT, Storico BOOLEAN);"
                 "CREATE TABLE PianoLavoro_Pazienti (Id INTEGER PRIMARY KEY, PianoLavoro_Id INTEGER, Numero INTEGER,"
                 " Cognome TEXT, Nome TEXT, CodFiscale TEXT);"
                 "CREATE TABLE PianoLavoro_Esami (Id INTEGER PRIMARY KEY, PianoLavoro_Id INTEGER,"
                 " PianoLavoroPaziente_Id INTEGER, NumeroRiga INTEGER, Codice_GruppoEsami TEXT, Codice TEXT, Esame TEXT);",
                 nullptr, nullptr, nullptr);
    // Translated once before the loop, so the baseline holds no translation time; the array also
    // keeps the bytes alive for each prepare.
    const QByteArray sql = db::translateJetSql(workPlanQuery).toUtf8();
    for (auto _ : state) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(handle, sql.constData(), -1, &statement, nullptr);
        // Each statement is released in its own pass, since sqlite3_close refuses to close a
        // connection that still has statements open.
        sqlite3_finalize(statement);
    }
    sqlite3_close(handle);
}
BENCHMARK(BM_PrepareTranslatedQuery);

PatientRegister &patients()
{
    static PatientRegister register_(10000);
    return register_;
}

void BM_ReopenOneRowQuery(benchmark::State &state)
{
    db::Dataset dataset(&patients().connection());
    dataset.SQL().Add(QStringLiteral("select * from Pazienti where Id = 5000"));
    for (auto _ : state) {
        dataset.Close();
        dataset.Open();
        benchmark::DoNotOptimize(dataset.RecordCount());
    }
}
BENCHMARK(BM_ReopenOneRowQuery);

void BM_CommandOneRow(benchmark::State &state)
{
    db::Command command(&patients().connection());
    command.CommandText = QStringLiteral("select Id from Pazienti where Cognome = \"Rossi\" and Nome = 'Mario' "
                                         "and DataNascita = #1/1/1980#");
    for (auto _ : state) {
        const std::unique_ptr<db::Dataset> rows = command.Execute();
        benchmark::DoNotOptimize(rows->RecordCount());
    }
}
BENCHMARK(BM_CommandOneRow);

PatientRegister &manyPatients()
{
    static PatientRegister register_(200000);
    return register_;
}

void openRows(benchmark::State &state, const QString &sql)
{
    db::Dataset dataset(&manyPatients().connection());
    dataset.SQL().Add(sql);
    for (auto _ : state) {
        dataset.Close();
        dataset.Open();
        benchmark::DoNotOptimize(dataset.RecordCount());
    }
}

void BM_GroupPatientsByTown(benchmark::State &state)
{
    openRows(state, QStringLiteral("SELECT Comune, Count(*) AS Pazienti FROM Pazienti GROUP BY Comune ORDER BY Comune"));
}
BENCHMARK(BM_GroupPatientsByTown)->Unit(benchmark::kMillisecond);

void BM_GroupPatientsByCategory(benchmark::State &state)
{
    openRows(state, QStringLiteral("SELECT Categoria_ID, Count(*) AS Pazienti FROM Pazienti GROUP BY Categoria_ID"));
}
BENCHMARK(BM_GroupPatientsByCategory)->Unit(benchmark::kMillisecond);

void BM_DistinctTownsOfPatients(benchmark::State &state)
{
    openRows(state, QStringLiteral("select distinct [Comune] from (SELECT Cognome, Nome, Comune FROM Pazienti) "
                                   "ORDER BY [Comune]"));
}
BENCHMARK(BM_DistinctTownsOfPatients)->Unit(benchmark::kMillisecond);

} // namespace

