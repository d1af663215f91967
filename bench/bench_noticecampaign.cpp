// A notice campaign on a 50,000-patient register, one in five of them in
// the chosen category: step 2's query through the real criteria form and
// step 3's check list of the 10,000 chosen, filled, ticked and painted; then
// "Stampa" for the 10,000 ticked (this workstation's rows rewritten in one
// transaction, the print request written, a stand-in report printer started,
// with the request's fixed 150 ms pause before the start).
#include "PatientRegister.h"

#include "core/DB.h"
#include "patients/AvvisiPazienti_Filtri.h"
#include "patients/AvvisiPazienti_Griglia.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/DBLookupComboBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <memory>

namespace {

// The data module on the register and the campaign's last two steps, the
// choice made by the category.
class Campaign {
public:
    Campaign()
    {
        static PatientRegister patients(50000);
        sqlite3_exec(patients.raw(),
                     "insert or ignore into PazientiCategoria (ID, Descrizione) values (1, 'Richiamo annuale');"
                     "update Pazienti set Categoria_ID = 1 where Id % 5 = 0",
                     nullptr, nullptr, nullptr);
        form_DB = &m_data;
        m_data.Connessione.setConnectionString(patients.connectionString());
        m_data.Connessione.Open();
        m_data.cmdConnessioneClick();
        frmAvvisiPazienti_Griglia = new TfrmAvvisiPazienti_Griglia;
        frmAvvisiPazienti_Filtri = new TfrmAvvisiPazienti_Filtri;
        frmAvvisiPazienti_Griglia->showNormal();
        frmAvvisiPazienti_Griglia->resize(1200, 700);
        frmAvvisiPazienti_Filtri->ClearCriteria();
        frmAvvisiPazienti_Filtri->DBLookupComboBox3->setKeyValue(1);
    }
    ~Campaign()
    {
        delete frmAvvisiPazienti_Filtri;
        delete frmAvvisiPazienti_Griglia;
        frmAvvisiPazienti_Filtri = nullptr;
        frmAvvisiPazienti_Griglia = nullptr;
        form_DB = nullptr;
    }

    ui::CheckListBox &list() const { return *frmAvvisiPazienti_Griglia->CheckListBox1; }

private:
    Tform_DB m_data;
};

void BM_NoticeCampaignChoice(benchmark::State &state)
{
    Campaign campaign;
    for (auto _ : state) {
        if (!frmAvvisiPazienti_Filtri->SelectPatients())
            state.SkipWithError("the choice failed");
        campaign.list().viewport()->repaint();
        benchmark::DoNotOptimize(campaign.list().count());
    }
    state.counters["pazienti"] = campaign.list().count();
}

void BM_NoticeCampaignPrint(benchmark::State &state)
{
    QTemporaryDir programFolder;
    const QString standIn = programFolder.filePath(QStringLiteral("Stampa"));
    QFile script(standIn);
    if (!script.open(QIODevice::WriteOnly) || script.write("#!/bin/sh\nexit 0\n") < 0) {
        state.SkipWithError("no stand-in printer");
        return;
    }
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("TOLVANERA_PROGRAM_FOLDER", (programFolder.path() + QStringLiteral("/")).toUtf8());
    Campaign campaign;
    if (!frmAvvisiPazienti_Filtri->SelectPatients())
        state.SkipWithError("the choice failed");
    for (auto _ : state)
        frmAvvisiPazienti_Griglia->btnStampaClick();
    state.counters["pazienti"] = campaign.list().count();
    qunsetenv("TOLVANERA_PROGRAM_FOLDER");
}

} // namespace

BENCHMARK(BM_NoticeCampaignChoice)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_NoticeCampaignPrint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
