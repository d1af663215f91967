// Search as the user types in the patient list: each keystroke sets the
// list's filter and the grid paints the rows it shows.
#include "PatientRegister.h"

#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SearchKeystroke(benchmark::State &state)
{
    static PatientRegister patients(50000);
    db::Dataset dataset(&patients.connection());
    dataset.SQL().Add(QStringLiteral(
        "select  Cognome & \" \" & Nome & \" - \" & CodFiscale as Paziente, * from Pazienti Order by NominativoVisualizzato"));
    dataset.setFiltered(true);
    dataset.Open();
    ui::DataSource source(&dataset);
    ui::DBGrid grid;
    grid.setDataSource(&source);
    grid.Columns().Add(QStringLiteral("Cognome"), 150);
    grid.Columns().Add(QStringLiteral("Nome"), 120);
    grid.Columns().Add(QStringLiteral("CodFiscale"), 150);
    grid.Columns().Add(QStringLiteral("DataNascita"), 90);
    grid.resize(900, 600);
    grid.show();

    // The user types "r", "ro", "ros", "ross", then clears the box.
    const QStringList typed = {"r", "ro", "ros", "ross", ""};
    int next = 0;
    for (auto _ : state) {
        const QString text = typed[next++ % typed.size()];
        dataset.setFilter(text.isEmpty() ? QString() : QStringLiteral("Cognome like '%1*'").arg(text));
        grid.viewport()->repaint();
        benchmark::DoNotOptimize(dataset.RecordCount());
    }
}

} // namespace

BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
