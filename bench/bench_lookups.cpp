// What the lookup boxes cost as the user moves through the patient list, at
// 50,000 and 200,000 patients, every form of the main program created as at
// start-up (so every lookup of every form follows the current patient: the
// card's category and two municipality boxes, the calendar entry's patient
// box over the whole register, and the rest).
//
// Beside each figure, in the same run (run with
// --benchmark_enable_random_interleaving=true to interleave them):
// - PatientListMove_NoLookups: the same cursor move with only the data
//   module and the patient list created: what a move costs without any
//   lookup. PatientListMove minus this is the lookups' work, which must
//   stay under 1 ms at 200,000.
// - OldLookupScan: the search the lookups made before they kept an index,
//   for one key half-way down the list (every row's key converted and
//   compared in turn). The calendar entry's patient box made one such scan
//   at every move of the patient list.
// - PatientListSearch beside _NoLookups: a search keystroke in the list,
//   with every form created and with only the list.
// - PatientCardOpen and CalendarEntryOpen: the card (and the calendar
//   entry on a patient) shown over the list and closed again; the goal is
//   under 100 ms at 200,000.
// - CalendarEntryFirstOpen and PatientLookupDropDown beside their _OldSizing
//   twins, whose patient box sizes itself and its drop-down as a plain combo
//   box does, by measuring every row: the freeze the first opening and the
//   first drop-down of the entry's patient list used to cause.
// - NoticeCampaignStep3 beside _NoLookups: step 2's "Continua" filling
//   step 3 with every patient, with every form created and with only the
//   campaign's, so that what the lookups add to it shows (nothing: the
//   freeze of that step was its check list, filled one entry at a time,
//   as CheckListFill_OneByOne beside CheckListFill shows).
#include "PatientRegister.h"

#include "app/Forms.h"
#include "core/Application.h"
#include "core/DB.h"
#include "lab/Calendario.h"
#include "patients/AvvisiPazienti_Filtri.h"
#include "patients/AvvisiPazienti_Griglia.h"
#include "patients/GrigliaPazienti.h"
#include "patients/PazientiDettaglio.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <functional>
#include <map>
#include <memory>

namespace {

PatientRegister &patientsOf(int count)
{
    static std::map<int, std::unique_ptr<PatientRegister>> registers;
    auto &slot = registers[count];
    if (!slot) {
        slot = std::make_unique<PatientRegister>(count);
        sqlite3_exec(slot->raw(),
                     "insert into Calendario (Data, Paziente_ID, Paziente, Storico) values"
                     " ('2030-03-15 09:00:00', 1, 'primo', 0)",
                     nullptr, nullptr, nullptr);
    }
    return *slot;
}

// The main program's forms on a register, the patient list shown.
class Program {
public:
    Program(int patients, bool everyForm)
    {
        PatientRegister &data = patientsOf(patients);
        if (everyForm) {
            CreateProgramForms(m_forms);
        } else {
            m_forms.CreateForm(form_DB);
            m_forms.CreateForm(frmGrigliaPazienti);
        }
        form_DB->Connessione.setConnectionString(data.connectionString());
        form_DB->Connessione.Open();
        form_DB->cmdConnessioneClick();
        frmGrigliaPazienti->showNormal();
        frmGrigliaPazienti->resize(1200, 700);
        QApplication::processEvents();
    }
    ~Program() { form_DB->Connessione.Close(); }

    db::Dataset &patients() const { return form_DB->TablePazienti; }

    // Rows far apart, so that no move lands where the last one stood.
    int nextRow()
    {
        m_row = (m_row + 7919) % patients().RecordCount();
        return m_row;
    }

private:
    ApplicationForms m_forms;
    int m_row = 0;
};

void move(benchmark::State &state, bool everyForm)
{
    Program program(int(state.range(0)), everyForm);
    for (auto _ : state) {
        program.patients().moveTo(program.nextRow());
        frmGrigliaPazienti->DBGrid1->viewport()->repaint();
    }
}

// A search keystroke in the list (the surname box grows by one letter):
// the filter changes, and every lookup over the patients finds its key in
// the new list.
void search(benchmark::State &state, bool everyForm)
{
    Program program(int(state.range(0)), everyForm);
    const QStringList typed = {"r", "ro", "ros", "ross", ""};
    int next = 0;
    for (auto _ : state) {
        frmGrigliaPazienti->Edit1->setText(typed[next++ % typed.size()]);
        frmGrigliaPazienti->FiltraClick();
        frmGrigliaPazienti->DBGrid1->viewport()->repaint();
    }
}

void BM_PatientListSearch(benchmark::State &state)
{
    search(state, true);
}

void BM_PatientListSearch_NoLookups(benchmark::State &state)
{
    search(state, false);
}

void BM_PatientListMove(benchmark::State &state)
{
    move(state, true);
}

void BM_PatientListMove_NoLookups(benchmark::State &state)
{
    move(state, false);
}

// The removed search, as it was: keys compared as numbers when both are
// numbers, otherwise as texts, row after row.
bool oldSameKey(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull() || !a.isValid() || !b.isValid())
        return false;
    const bool numbers = a.canConvert<double>() && b.canConvert<double>() && a.typeId() != QMetaType::QString
        && b.typeId() != QMetaType::QString;
    return numbers ? a.toDouble() == b.toDouble() : a.toString() == b.toString();
}

void BM_OldLookupScan(benchmark::State &state)
{
    Program program(int(state.range(0)), false);
    const db::Dataset &list = program.patients();
    const int column = list.FindField(QStringLiteral("Id"))->Index();
    const QVariant key = list.valueAt(list.RecordCount() / 2, column);
    for (auto _ : state) {
        int found = -1;
        for (int row = 0, rows = list.RecordCount(); row < rows && found < 0; ++row)
            if (oldSameKey(list.valueAt(row, column), key))
                found = row;
        benchmark::DoNotOptimize(found);
    }
}

void showAndClose(QWidget *form)
{
    form->show();
    form->activateWindow();
    QApplication::processEvents();
    form->hide();
    QApplication::processEvents();
}

void BM_PatientCardOpen(benchmark::State &state)
{
    Program program(int(state.range(0)), true);
    for (auto _ : state) {
        program.patients().moveTo(program.nextRow());
        showAndClose(frmPazientiDettaglio);
    }
}

void BM_CalendarEntryOpen(benchmark::State &state)
{
    Program program(int(state.range(0)), true);
    form_DB->TableCalendario.First();
    for (auto _ : state) {
        program.patients().moveTo(program.nextRow());
        showAndClose(frmCalendario);
    }
}

// The patient box sized as a plain combo box sizes itself and its list.
void sizeAsAPlainComboBox(QComboBox *box)
{
    box->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    box->setStyle(QApplication::style());
}

// The entry's first opening, when the window lays out its boxes: the
// entry is made anew each time, as at start-up.
void firstOpen(benchmark::State &state, bool oldSizing)
{
    Program program(int(state.range(0)), true);
    form_DB->TableCalendario.First();
    TfrmCalendario *const created = frmCalendario;
    for (auto _ : state) {
        auto entry = std::make_unique<TfrmCalendario>();
        if (oldSizing)
            sizeAsAPlainComboBox(entry->DBLookupComboBox1);
        frmCalendario = entry.get();
        showAndClose(entry.get());
    }
    frmCalendario = created;
}

void BM_CalendarEntryFirstOpen(benchmark::State &state)
{
    firstOpen(state, false);
}

void BM_CalendarEntryFirstOpen_OldSizing(benchmark::State &state)
{
    firstOpen(state, true);
}

// The patient box's list dropped down over the whole register and closed.
void dropDown(benchmark::State &state, bool oldSizing)
{
    Program program(int(state.range(0)), true);
    form_DB->TableCalendario.First();
    ui::DBLookupComboBox *box = frmCalendario->DBLookupComboBox1;
    if (oldSizing)
        sizeAsAPlainComboBox(box);
    frmCalendario->show();
    QApplication::processEvents();
    for (auto _ : state) {
        box->showPopup();
        QApplication::processEvents();
        box->hidePopup();
        QApplication::processEvents();
    }
    frmCalendario->hide();
}

void BM_PatientLookupDropDown(benchmark::State &state)
{
    dropDown(state, false);
}

void BM_PatientLookupDropDown_OldSizing(benchmark::State &state)
{
    dropDown(state, true);
}

void campaignStep3(benchmark::State &state, bool everyForm)
{
    Program program(int(state.range(0)), everyForm);
    std::unique_ptr<TfrmAvvisiPazienti_Griglia> step3;
    std::unique_ptr<TfrmAvvisiPazienti_Filtri> step2;
    if (!everyForm) {
        step3 = std::make_unique<TfrmAvvisiPazienti_Griglia>();
        step2 = std::make_unique<TfrmAvvisiPazienti_Filtri>();
        frmAvvisiPazienti_Griglia = step3.get();
        frmAvvisiPazienti_Filtri = step2.get();
    }
    frmAvvisiPazienti_Filtri->ClearCriteria();
    for (auto _ : state) {
        if (!frmAvvisiPazienti_Filtri->SelectPatients())
            state.SkipWithError("the choice failed");
        frmAvvisiPazienti_Griglia->CheckListBox1->viewport()->repaint();
    }
    state.counters["pazienti"] = frmAvvisiPazienti_Griglia->CheckListBox1->count();
    if (!everyForm) {
        frmAvvisiPazienti_Filtri = nullptr;
        frmAvvisiPazienti_Griglia = nullptr;
    }
}

QStringList entries(int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << QStringLiteral("   Paziente %1|%1").arg(i);
    return texts;
}

// A shown list of three columns, as step 3's, filled anew.
void checkListFill(benchmark::State &state, const std::function<void(ui::CheckListBox &, const QStringList &)> &fill)
{
    const QStringList texts = entries(int(state.range(0)));
    ui::CheckListBox list;
    list.setColumns(3);
    list.resize(1200, 700);
    list.show();
    QApplication::processEvents();
    for (auto _ : state) {
        list.setUpdatesEnabled(false);
        list.clear();
        fill(list, texts);
        list.setUpdatesEnabled(true);
        benchmark::DoNotOptimize(list.count());
    }
}

void BM_CheckListFill(benchmark::State &state)
{
    checkListFill(state, [](ui::CheckListBox &list, const QStringList &texts) { list.addEntries(texts); });
}

// As entries were added before: each item made on the list, which looks
// the new item up among all the others before it is even in.
void BM_CheckListFill_OneByOne(benchmark::State &state)
{
    checkListFill(state, [](ui::CheckListBox &list, const QStringList &texts) {
        for (const QString &text : texts) {
            auto *item = new QListWidgetItem(text, &list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    });
}

void BM_NoticeCampaignStep3(benchmark::State &state)
{
    campaignStep3(state, true);
}

void BM_NoticeCampaignStep3_NoLookups(benchmark::State &state)
{
    campaignStep3(state, false);
}

} // namespace

BENCHMARK(BM_CalendarEntryFirstOpen)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CalendarEntryFirstOpen_OldSizing)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PatientLookupDropDown)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PatientLookupDropDown_OldSizing)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NoticeCampaignStep3)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_NoticeCampaignStep3_NoLookups)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CheckListFill)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CheckListFill_OneByOne)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PatientListSearch)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PatientListSearch_NoLookups)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PatientListMove)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PatientListMove_NoLookups)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OldLookupScan)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PatientCardOpen)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CalendarEntryOpen)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
