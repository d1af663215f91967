// The work-plan editor over a plan of 300 patients with 8 exams each,
// through the real forms: moving to the next patient (the exam grid
// reloaded for that patient and repainted), and adding an exam group of 10
// exams by its code (10 rows stored in one transaction, the grid reloaded).
#include "PatientRegister.h"

#include "core/DB.h"
#include "lab/GrigliaPianoLavoro.h"
#include "lab/Piano_Lavoro_Dettaglio.h"
#include "lab/support/LabForms.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int Patients = 300;
constexpr int ExamsEach = 8;
constexpr int GroupSize = 10;

// The temporary from toUtf8 lives until the call returns, so the pointer handed to SQLite stays
// valid throughout.
void exec(sqlite3 *database, const QString &sql)
{
    sqlite3_exec(database, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
}

// Plan 1 with its patients and their exams; the group "G10" of 10 exams.
void addPlan(sqlite3 *database)
{
    // One transaction around all the inserts, 2,400 exam rows among them; otherwise SQLite would
    // commit each statement separately.
    exec(database, QStringLiteral("begin"));
    for (int exam = 1; exam <= GroupSize; ++exam)
        exec(database, QStringLiteral("insert into Esami (Id, Codice, Descrizione, DescrizioneRicerca) values"
                                      " (%1, 'E%1', 'Esame %1', 'ESAME %1')").arg(exam));
    exec(database, QStringLiteral("insert into GruppoEsami (Id, Codice, Descrizione) values (1, 'G10', 'Dieci esami')"));
    for (int exam = 1; exam <= GroupSize; ++exam)
        exec(database, QStringLiteral("insert into GruppoEsami_Righe (Gruppo_Esame_ID, Esame_Id, Ordine) values (1, %1, %1)")
                           .arg(exam));
    exec(database, QStringLiteral("insert into PianoLavoro (Id, Data, Note, Storico) values (1, '2030-03-15 00:00:00', '', 0)"));
    for (int patient = 1; patient <= Patients; ++patient) {
        exec(database, QStringLiteral("insert into PianoLavoro_Pazienti (Id, PianoLavoro_Id, Numero, Ora, Cognome, Nome,"
                                      " CodFiscale) values (%1, 1, %1, '8.0', 'Cognome%1', 'Nome%1', 'CF%1')")
                           .arg(patient));
        // Each patient gets exams E1 to E8. Patient 5 with exam 2 becomes the row (1, 5, 2, 'E2',
        // 'Esame 2', 2, 1). No group code is stored, which later tells these rows from those the
        // group adds.
        for (int exam = 1; exam <= ExamsEach; ++exam)
            exec(database, QStringLiteral("insert into PianoLavoro_Esami (PianoLavoro_Id, PianoLavoroPaziente_Id,"
                                          " NumeroRiga, Codice, Esame, Esame_ID, Um) values (1, %1, %2, 'E%2', 'Esame %2', %2, 1)")
                               .arg(patient)
                               .arg(exam));
    }
    exec(database, QStringLiteral("commit"));
}

// The data module on the plan and the editor open on it, as the list's
// "Avanti" opens it.
class OpenPlan {
public:
    // The register has no patients of its own, since the plan's rows carry their names themselves.
    OpenPlan() : m_register(0)
    {
        // The plan is committed before the data module connects, so the module's tables find it
        // when they open. The global pointer is set before the forms are created.
        addPlan(m_register.raw());
        form_DB = &m_data;
        m_data.Connessione.setConnectionString(m_register.connectionString());
        m_data.Connessione.Open();
        m_data.cmdConnessioneClick();
        CreateLabForms(nullptr);
        m_data.TablePianoLavoro_Testata.Locate(QStringLiteral("Id"), 1);
        frmGrigliaPianoLavoro->RequeryClick();
        frmPiano_Lavoro_Dettaglio->show();
    }
    // The body runs before the members are destroyed, so the forms go while the data module they
    // work on still exists.
    ~OpenPlan()
    {
        DeleteLabForms();
        form_DB = nullptr;
    }
    // The form is a global, so the reference is valid only during the life of this object, and two
    // OpenPlan objects must not exist at once.
    TfrmPiano_Lavoro_Dettaglio &editor() const { return *frmPiano_Lavoro_Dettaglio; }
    sqlite3 *raw() const { return m_register.raw(); }

private:
    // The order of these members matters: m_data is destroyed first, and its connection is gone
    // before the register removes the database's folder.
    PatientRegister m_register;
    Tform_DB m_data;
};

// The plan is built once per run, outside the timed loop. After patient 300 the walk returns to
// the first, so that iteration includes both Next and First.
void BM_EditorNextPatient(benchmark::State &state)
{
    OpenPlan plan;
    db::Dataset &patients = form_DB->TablePianoLavoro_Pazienti;
    for (auto _ : state) {
        patients.Next();
        if (patients.Eof())
            patients.First();
        // repaint draws at once, where update would only queue the drawing and leave it out of the
        // measured time.
        plan.editor().DBGrid1->viewport()->repaint();
        benchmark::DoNotOptimize(form_DB->TablePianoLavoro_Esami.RecordCount());
    }
    state.counters["pazienti"] = patients.RecordCount();
    // This counts the exams of the patient on which the loop stopped, not those of the whole plan.
    state.counters["esami"] = form_DB->TablePianoLavoro_Esami.RecordCount();
}

// Times the Enter key and the repaint, then takes the added rows out again with the clock stopped,
// so that every iteration starts from the same eight exams.
void BM_EditorGroupByCode(benchmark::State &state)
{
    OpenPlan plan;
    db::Dataset &exams = form_DB->TablePianoLavoro_Esami;
    // Read once, because the loop never moves to another patient.
    const QString patient = QString::number(form_DB->TablePianoLavoro_Pazienti.FieldByName(QStringLiteral("Id"))->AsInteger());
    plan.editor().Edit1->setText(QStringLiteral("G10"));
    for (auto _ : state) {
        QChar enter(13);
        plan.editor().Edit1KeyPress(enter);
        plan.editor().DBGrid1->viewport()->repaint();
        state.PauseTiming();
        // The patient should now have 8 + 10 = 18 exams; any other count marks the run as failed,
        // so that a key press that added nothing is not reported as a fast one.
        if (exams.RecordCount() != ExamsEach + GroupSize)
            state.SkipWithError("the group was not added");
        // The condition on the group code spares the patient's eight original exams. The rows are
        // deleted through the raw handle, behind the dataset's back, hence the Requery that
        // follows.
        exec(plan.raw(), QStringLiteral("delete from PianoLavoro_Esami where PianoLavoroPaziente_Id = %1 and Codice_GruppoEsami = 'G10'")
                             .arg(patient));
        exams.Requery();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_EditorNextPatient)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_EditorGroupByCode)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
