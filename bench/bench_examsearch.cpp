// The exam list's search over a 10,000-exam catalogue, through the real
// list form: the description box grows by one letter, the search runs (the
// filter of the shared dataset) and the grid is repainted.
#include "PatientRegister.h"

#include "core/DB.h"
#include "lab/articoli.h"
#include "lab/support/LabForms.h"
#include "platform/ui/DBGrid.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int Exams = 10000;

// Each name is used 1,000 times. Four of the ten begin with E but only one with El, so the longer
// texts typed below fit fewer descriptions.
void addExams(sqlite3 *database)
{
    const char *names[] = {"Emocromo", "Elettrocardiogramma", "Ecografia", "Esame urine", "Glicemia",
                           "Radiografia", "Risonanza", "Tomografia", "Visita", "Colesterolo"};
    sqlite3_exec(database, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(database,
                       "insert into Esami (Codice, Descrizione, DescrizioneRicerca, Branca, Branca_id) "
                       "values (?, ?, ?, 'Laboratorio analisi chimico cliniche e microbiologiche', 11)",
                       -1, &insert, nullptr);
    for (int i = 0; i < Exams; ++i) {
        const QByteArray code = "E" + QByteArray::number(10000 + i);
        const QByteArray description = QByteArray(names[i % 10]) + " " + QByteArray::number(i);
        // The search text joins code and description: i = 1 gives "E10001 - Elettrocardiogramma
        // 1".
        const QByteArray search = code + " - " + description;
        sqlite3_bind_text(insert, 1, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, description.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, search.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(database, "commit", nullptr, nullptr, nullptr);
}

void BM_ExamListSearch(benchmark::State &state)
{
    // Static, because the library calls this function several times; the comma expression below
    // fills the catalogue on the first call only.
    static PatientRegister catalogue(0);
    static const bool filled = (addExams(catalogue.raw()), true);
    benchmark::DoNotOptimize(filled);
    Tform_DB data;
    form_DB = &data;
    data.Connessione.setConnectionString(catalogue.connectionString());
    data.Connessione.Open();
    data.cmdConnessioneClick();
    CreateLabForms(nullptr);
    TForm2 &list = *Form2;
    // A hidden widget ignores repaint(), so the list must be shown, and the fixed size keeps the
    // painted area the same between runs.
    list.showNormal();
    list.resize(1200, 700);

    // The passes cycle through these five texts, the empty one clearing the box before the next
    // round, so the time reported is an average over all of them.
    const QStringList typed = {"E", "El", "Ele", "Elet", ""};
    int next = 0;
    for (auto _ : state) {
        list.Edit2->setText(typed[next++ % typed.size()]);
        list.BitBtn2Click();
        // repaint() paints at once, where update() would only queue the work and leave it outside
        // the timing.
        list.DBGrid1->viewport()->repaint();
        benchmark::DoNotOptimize(data.Table1.RecordCount());
    }
    // The count belongs to the last text typed: after 7 iterations that is index 6 % 5 = 1, "El".
    state.counters["righe"] = data.Table1.RecordCount();
    DeleteLabForms();
    form_DB = nullptr;
}

} // namespace

BENCHMARK(BM_ExamListSearch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
