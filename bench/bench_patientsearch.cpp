// The patient list's search as the user pays it, at 50,000, 200,000 and
// 1,000,000 patients: every form of the program created as at start-up (so
// every lookup of every form bound to the patients follows the current
// record), the datasets opened by the data module, then in the real list
// form a letter typed into the surname box and Enter, timed until the grid
// has painted. The user types "ross" a letter at a time and takes it back
// with Backspace, Enter after each key: the list narrows and widens again.
// Each keystroke is one iteration; the counters give the median and the
// slowest keystroke in milliseconds, the goal being under 16 ms for both
// (a frame at 60 Hz).
#include "PatientRegister.h"

#include "app/Forms.h"
#include "core/Application.h"
#include "core/DB.h"
#include "patients/GrigliaPazienti.h"
#include "platform/ui/DBGrid.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

void BM_PatientListSearch(benchmark::State &state)
{
    PatientRegister patients(int(state.range(0)));
    ApplicationForms forms;
    CreateProgramForms(forms);
    form_DB->Connessione.setConnectionString(patients.connectionString());
    form_DB->Connessione.Open();
    form_DB->cmdConnessioneClick();
    TfrmGrigliaPazienti &list = *frmGrigliaPazienti;
    list.showNormal();
    list.resize(1200, 700);
    list.DBGrid1->viewport()->repaint();

    const QList<int> keys = {Qt::Key_R,         Qt::Key_O,         Qt::Key_S,         Qt::Key_S,
                             Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace};
    std::vector<double> milliseconds;
    double shownAfterR = 0; // rows the list shows for "r": the search did run
    int next = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(list.Edit1, Qt::Key(keys[next++ % keys.size()]));
        QTest::keyClick(list.Edit1, Qt::Key_Enter);
        list.DBGrid1->viewport()->repaint();
        milliseconds.push_back(clock.nsecsElapsed() / 1e6);
        if (next == 1)
            shownAfterR = form_DB->TablePazienti.RecordCount();
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["slowest_ms"] = milliseconds.back();
    state.counters["rows_r"] = shownAfterR;
    form_DB->Connessione.Close();
}

} // namespace

BENCHMARK(BM_PatientListSearch)
    ->Arg(50000)
    ->Arg(200000)
    ->Arg(1000000)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);
