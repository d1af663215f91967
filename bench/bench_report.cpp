// The patient list (its shipped template, its columns) of 10,000, 100,000
// and 1,000,000 patients laid out and written to PDF; the figures are
// report rows per second and the peak memory of the process. Beside it,
// the same list from the template with fixed boxes (every grow="true"
// taken out): what growing boxes cost, whose goal is at most 1.2x.
#include "platform/report/Report.h"

#include <QFile>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <benchmark/benchmark.h>

namespace {

std::shared_ptr<const report::RowSource> patients(int count)
{
    using K = db::FieldKind;
    auto rows = std::make_shared<report::TableRowSource>(std::vector<report::Column>{
        {"PazienteNominativo", K::Text}, {"Via", K::Text}, {"Telefono", K::Text}, {"Fax", K::Text},
        {"Cellulare", K::Text}, {"EMail", K::Text}, {"Comune", K::Text}, {"Provincia", K::Text},
        {"Cap", K::Text}, {"CodFiscale", K::Text}, {"Numero", K::Text}, {"SaldoInizioAnno", K::Currency}});
    for (int i = 0; i < count; ++i)
        rows->addRow({QStringLiteral("Cognome%1 Nome%1").arg(i), QStringLiteral("Via Garibaldi"),
                      QStringLiteral("02 %1").arg(1000000 + i), QString(), QStringLiteral("333 %1").arg(i),
                      QStringLiteral("paziente%1@esempio.it").arg(i), QStringLiteral("Milano"), QStringLiteral("MI"),
                      QStringLiteral("20100"), QStringLiteral("RSSMRA80A01F205X"), QString::number(i % 200),
                      i * 1.5});
    return rows;
}

// The shipped template, or a copy of it in `folder` whose boxes never grow;
// empty when the copy could not be read or written.
QString patientTemplate(bool growing, const QTemporaryDir &folder)
{
    const QString shipped = QStringLiteral(PROGRAM_FOLDER_PATH) + QStringLiteral("/Pazienti.rpt");
    if (growing)
        return shipped;
    QFile file(shipped);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray fixed = file.readAll().replace(" grow=\"true\"", "");
    const QString path = folder.filePath(QStringLiteral("PazientiFissi.rpt"));
    QFile copy(path);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(fixed) != fixed.size() || !copy.flush())
        return {};
    return path;
}

void patientListToPdf(benchmark::State &state, bool growing)
{
    const int count = int(state.range(0));
    QTemporaryDir output;
    const QString path = patientTemplate(growing, output);
    if (path.isEmpty()) {
        state.SkipWithError("the template with fixed boxes could not be written");
        return;
    }
    auto report = report::Application().OpenReport(path);
    report->Database().SetDataSource(patients(count));
    report->ExportOptions().DiskFileName = output.filePath(QStringLiteral("pazienti.pdf"));
    for (auto _ : state)
        report->Export();
    state.counters["righe/s"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
    // The process's peak so far: the sizes run in growing order, so each
    // figure is the peak of its own size (the rows themselves included).
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["picco MB"] = double(usage.ru_maxrss) / 1024;
}

void BM_PatientListToPdf(benchmark::State &state)
{
    patientListToPdf(state, true);
}

void BM_PatientListFixedBoxesToPdf(benchmark::State &state)
{
    patientListToPdf(state, false);
}
BENCHMARK(BM_PatientListFixedBoxesToPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PatientListToPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PatientListToPdf)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PatientListToPdf)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
