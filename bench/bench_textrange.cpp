// A filter dialog's range over the printed patient list's names, 100,000
// patients: in the lists' order with the index guard (as the programs now
// run it), in that order without the guard, and compared in the columns'
// plain NOCASE order, as the ranges were run before (which gives other
// rows when a name starts with an accented capital).
#include "PatientRegister.h"

#include "platform/db/JetSql.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const QString PatientList = QStringLiteral(
    "SELECT Pazienti.NominativoDocumenti as PazienteNominativo, Pazienti.Via, Pazienti.Comune, Pazienti.Cap, "
    "Pazienti.CodFiscale FROM Pazienti WHERE Pazienti.Annullato=0 order by Pazienti.NominativoDocumenti");

PatientRegister &patients()
{
    static PatientRegister *const database = [] {
        auto *made = new PatientRegister(100000);
        db::registerJetFunctions(made->raw());
        return made;
    }();
    return *database;
}

enum class Form { AsListed, WithoutGuard, PlainNocase };

QString statement(Form form, const QString &from, const QString &to)
{
    const QString clause = QStringLiteral(" Where ([PazienteNominativo] >= '%1'%3 AND [PazienteNominativo] <= '%2'%3)")
                               .arg(from, to, form == Form::WithoutGuard ? QStringLiteral(" COLLATE JETRANGE") : QString());
    if (form == Form::AsListed)
        return db::translateJetSql(QStringLiteral("Select * from (") + PatientList + QLatin1Char(')') + clause);
    return QStringLiteral("Select * from (") + db::translateJetSql(PatientList) + QLatin1Char(')') + clause;
}

void runRange(benchmark::State &state, Form form, const char *from, const char *to)
{
    sqlite3 *handle = patients().raw();
    const QByteArray sql = statement(form, QString::fromUtf8(from), QString::fromUtf8(to)).toUtf8();
    for (auto _ : state) {
        sqlite3_stmt *select = nullptr;
        sqlite3_prepare_v2(handle, sql.constData(), -1, &select, nullptr);
        int rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(select);
        state.counters["rows"] = rows;
    }
}

BENCHMARK_CAPTURE(runRange, plain_as_listed, Form::AsListed, "Ro", "Ru")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runRange, plain_without_guard, Form::WithoutGuard, "Ro", "Ru")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runRange, plain_nocase_before, Form::PlainNocase, "Ro", "Ru")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runRange, accented_as_listed, Form::AsListed, "Àl", "Bi")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runRange, accented_without_guard, Form::WithoutGuard, "Àl", "Bi")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runRange, accented_nocase_before, Form::PlainNocase, "Àl", "Bi")->Unit(benchmark::kMillisecond);

} // namespace
