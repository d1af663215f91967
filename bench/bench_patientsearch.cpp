// The patient list's search on a 50,000-patient register, through the real
// list form: the surname box grows by one letter and the search runs (the
// filter of the shared dataset, the grid repainted with its row colours).
#include "PatientRegister.h"

#include "core/DB.h"
#include "patients/GrigliaPazienti.h"
#include "patients/IndirizziEmail.h"
#include "patients/InsEmail.h"
#include "patients/support/PatientForms.h"
#include "patients/PazientiDettaglio.h"
#include "platform/ui/DBGrid.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

void BM_PatientListSearch(benchmark::State &state)
{
    static PatientRegister patients(50000);
    Tform_DB data;
    form_DB = &data;
    data.Connessione.setConnectionString(patients.connectionString());
    data.Connessione.Open();
    data.cmdConnessioneClick();
    CreatePatientForms(nullptr);
    TfrmGrigliaPazienti &list = *frmGrigliaPazienti;
    list.showNormal();
    list.resize(1200, 700);

    const QStringList typed = {"r", "ro", "ros", "ross", ""};
    int next = 0;
    for (auto _ : state) {
        list.Edit1->setText(typed[next++ % typed.size()]);
        list.FiltraClick();
        list.DBGrid1->viewport()->repaint();
        benchmark::DoNotOptimize(data.TablePazienti.RecordCount());
    }
    state.counters["righe"] = data.TablePazienti.RecordCount();
    delete frmPazientiDettaglio;
    delete frmGrigliaPazienti;
    delete frmIndirizziEmail;
    delete frmInsEmail;
    form_DB = nullptr;
}

} // namespace

BENCHMARK(BM_PatientListSearch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
