// A notice campaign's choice of patients on a 50,000-patient register, one
// in five of them in the chosen category: step 2's query through the real
// criteria form, and step 3's check list of the 10,000 chosen, filled,
// ticked and painted.
#include "PatientRegister.h"

#include "core/DB.h"
#include "patients/AvvisiPazienti_Filtri.h"
#include "patients/AvvisiPazienti_Griglia.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/DBLookupComboBox.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

void BM_NoticeCampaignChoice(benchmark::State &state)
{
    static PatientRegister patients(50000);
    sqlite3_exec(patients.raw(),
                 "insert or ignore into PazientiCategoria (ID, Descrizione) values (1, 'Richiamo annuale');"
                 "update Pazienti set Categoria_ID = 1 where Id % 5 = 0",
                 nullptr, nullptr, nullptr);
    Tform_DB data;
    form_DB = &data;
    data.Connessione.setConnectionString(patients.connectionString());
    data.Connessione.Open();
    data.cmdConnessioneClick();
    frmAvvisiPazienti_Griglia = new TfrmAvvisiPazienti_Griglia;
    frmAvvisiPazienti_Filtri = new TfrmAvvisiPazienti_Filtri;
    TfrmAvvisiPazienti_Griglia &list = *frmAvvisiPazienti_Griglia;
    list.showNormal();
    list.resize(1200, 700);
    frmAvvisiPazienti_Filtri->ClearCriteria();
    frmAvvisiPazienti_Filtri->DBLookupComboBox3->setKeyValue(1);

    for (auto _ : state) {
        if (!frmAvvisiPazienti_Filtri->SelectPatients())
            state.SkipWithError("the choice failed");
        list.CheckListBox1->viewport()->repaint();
        benchmark::DoNotOptimize(list.CheckListBox1->count());
    }
    state.counters["pazienti"] = list.CheckListBox1->count();
    delete frmAvvisiPazienti_Filtri;
    delete frmAvvisiPazienti_Griglia;
    frmAvvisiPazienti_Filtri = nullptr;
    frmAvvisiPazienti_Griglia = nullptr;
    form_DB = nullptr;
}

} // namespace

BENCHMARK(BM_NoticeCampaignChoice)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
