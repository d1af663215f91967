// Importing 5,000 cards through the patient list into a register of 50,000
// patients, half of the cards for patients already there (found by
// surname, name and birth date, and updated), half of them new.
#include "PatientRegister.h"

#include "core/DB.h"
#include "core/codecs/VCard4.h"
#include "patients/GrigliaPazienti.h"
#include "patients/IndirizziEmail.h"
#include "patients/InsEmail.h"
#include "patients/PazientiDettaglio.h"
#include "patients/support/PatientForms.h"
#include "platform/ui/MessageService.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int RegisterSize = 50000;
constexpr int Cards = 5000;

// Every other card is a patient of the register (the generator's surnames
// and names, all born on 1 January 1980), the others are new.
QString cardFile(const QTemporaryDir &dir)
{
    const char *surnames[] = {"Rossi", "Romano", "Bianchi", "Ferrari", "Esposito", "Russo", "Colombo", "Ricci"};
    QString text;
    for (int i = 0; i < Cards; ++i) {
        Vcard4 card;
        // Ten register numbers per card, so the numbers stay below RegisterSize. Card 2 gives 20,
        // and 20 % 8 = 4 picks "Esposito", making the name "Esposito20 Nome20".
        const int patient = i * (RegisterSize / Cards);
        if (i % 2 == 0) {
            card.FamilyName = QLatin1String(surnames[patient % 8]) + QString::number(patient);
            card.GivenName = QStringLiteral("Nome") + QString::number(patient % 977);
            card.Birthday = QStringLiteral("19800101");
        } else {
            card.FamilyName = QStringLiteral("Nuovo") + QString::number(i);
            card.GivenName = QStringLiteral("Paziente");
            card.Birthday = QStringLiteral("19900315");
        }
        // Phone and e-mail carry the card's number and differ from card to card, while the house
        // numbers repeat after 200 cards.
        card.TelHome1 = QStringLiteral("06 %1").arg(i);
        card.EmailHome1 = QStringLiteral("p%1@example.it").arg(i);
        card.StreetHome = QStringLiteral("Via Roma");
        card.HouseNumberHome = QString::number(i % 200);
        card.LocalityHome = QStringLiteral("Milano");
        card.PostalCodeHome = QStringLiteral("20100");
        card.Categories = QStringLiteral("Importati");
        text += WriteVCard(card);
    }
    const QString path = dir.filePath(QStringLiteral("pazienti.vcf"));
    // The file lives in the caller's temporary folder, so the returned path is good only while
    // that QTemporaryDir exists.
    SaveVCards(path, text);
    return path;
}

void BM_VCardImport(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString cards = cardFile(dir);
    for (auto _ : state) {
        // The import changes the register, so each iteration builds a new one with the clock
        // stopped.
        state.PauseTiming();
        auto patients = std::make_unique<PatientRegister>(RegisterSize);
        // Written through the raw handle before the data module connects, so the option is in
        // place for whatever the module loads.
        sqlite3_exec(patients->raw(), "update opzioni set AzioneImportazioneVCard = 2", nullptr, nullptr, nullptr);
        Tform_DB data;
        // The global points at a local of this iteration. It is set before the forms are created
        // and cleared after they are deleted, so it does not outlive the data module.
        form_DB = &data;
        data.Connessione.setConnectionString(patients->connectionString());
        data.Connessione.Open();
        data.cmdConnessioneClick();
        CreatePatientForms(nullptr);
        // The scripted answer stands in for the user at the file dialog and has to be set up
        // before the click.
        ui::MessageService::Script answers;
        answers.chooseFile(cards);
        state.ResumeTiming();

        frmGrigliaPazienti->btImportaVCardClick();

        state.PauseTiming();
        // The counters are read while the data module's connection is still open.
        state.counters["pazienti"] = data.TablePazienti.RecordCount();
        state.counters["messaggi"] = double(answers.messages().size());
        // Teardown runs backwards: the forms first, then the global pointer and the connection,
        // and last the register, whose temporary folder goes with it.
        delete frmPazientiDettaglio;
        delete frmGrigliaPazienti;
        delete frmIndirizziEmail;
        delete frmInsEmail;
        form_DB = nullptr;
        data.Connessione.Close();
        patients.reset();
        // The clock must be running again when the iteration ends, because the next PauseTiming,
        // or the end of the loop, stops it.
        state.ResumeTiming();
    }
}

} // namespace

// One import per run keeps the costly setup from being multiplied by the library's search for an
// iteration count; the three repetitions show the spread.
BENCHMARK(BM_VCardImport)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
