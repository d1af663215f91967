// The report printer as a user waits for it: the real Stampa process of the
// build, started on a program folder of its own whose print request asks
// for the patient list of 10,000 and 100,000 patients (every column filled)
// exported to PDF, timed from its start until it ends. Everything Stampa
// does is in the figure: start-up, the request, the query, the layout, the
// PDF file. The figures are report rows per second of the whole process
// and the size of the PDF it wrote.
#include "PatientRegister.h"

#include "platform/system/Workstation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// The patient list's print request, as the main program writes it, asking
// for a PDF file instead of the preview.
const char *const PatientListQuery =
    "SELECT Pazienti.NominativoDocumenti as PazienteNominativo, Pazienti.Via, Pazienti.Telefono, "
    "Pazienti.Fax, Pazienti.Cellulare, Pazienti.EMail, Pazienti.Comune, Pazienti.Provincia, "
    "Pazienti.Cap, Pazienti.CodFiscale, Pazienti.Numero, Pazienti.SaldoInizioAnno FROM Pazienti "
    "WHERE Pazienti.Annullato=0 order by Pazienti.NominativoDocumenti";

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A program folder holding the register's database, "percorso.txt", the
// installation settings and the shipped templates, with this workstation's
// request for the patient list as a PDF file.
class StampaFolder {
public:
    explicit StampaFolder(int patients) : m_register(patients)
    {
        const QDir folder(m_register.folder());
        const QDir shipped(QStringLiteral(PROGRAM_FOLDER_PATH));
        for (const QString &name : shipped.entryList({QStringLiteral("*.rpt")}, QDir::Files))
            QFile::copy(shipped.filePath(name), folder.filePath(name));
        m_ok = writeFile(folder.filePath(QStringLiteral("percorso.txt")),
                         folder.filePath(QStringLiteral("archivio.mdb")).toUtf8() + "\r\n")
            && writeFile(folder.filePath(QStringLiteral("Tolvanera.ini")),
                         "[Database]\nAccount=" + PatientRegister::account().toUtf8() + "\n");
        sqlite3_stmt *request = nullptr;
        sqlite3_prepare_v2(m_register.raw(),
                           "insert into TempStampa (NomeComputer, NomeProgramma, NomeReport, NomeReportLandscape, "
                           "Query, Filtro, Setup, PresenzaTestata, Esportazione, TipoEsportazione, FileEsportazione) "
                           "values (?1, 'Tolvanera', ?2, ?3, ?4, 0, 0, 1, 1, 3, ?5)",
                           -1, &request, nullptr);
        const auto bind = [request](int position, const QString &text) {
            const QByteArray utf8 = text.toUtf8();
            sqlite3_bind_text(request, position, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        };
        bind(1, sys::WorkstationName());
        bind(2, folder.filePath(QStringLiteral("Pazienti.rpt")));
        bind(3, folder.filePath(QStringLiteral("PazientiLan.rpt")));
        bind(4, QString::fromLatin1(PatientListQuery));
        bind(5, pdf());
        m_ok = m_ok && sqlite3_step(request) == SQLITE_DONE;
        sqlite3_finalize(request);
    }

    bool ok() const { return m_ok; }
    QString pdf() const { return m_register.folder() + QStringLiteral("/pazienti.pdf"); }

    // Runs the build's Stampa on the folder until it ends; false when it
    // failed or wrote no PDF.
    bool print() const
    {
        QFile::remove(pdf());
        QProcess stampa;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TOLVANERA_PROGRAM_FOLDER"), m_register.folder() + QLatin1Char('/'));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        stampa.setProcessEnvironment(environment);
        stampa.start(QStringLiteral(PROGRAM_FOLDER_PATH) + QStringLiteral("/Stampa"), {});
        if (!stampa.waitForFinished(600000))
            return false;
        return stampa.exitStatus() == QProcess::NormalExit && stampa.exitCode() == 0 && QFileInfo::exists(pdf());
    }

private:
    PatientRegister m_register;
    bool m_ok = false;
};

void BM_StampaPatientListToPdf(benchmark::State &state)
{
    const int count = int(state.range(0));
    const StampaFolder folder(count);
    if (!folder.ok()) {
        state.SkipWithError("the program folder could not be made");
        return;
    }
    for (auto _ : state) {
        if (!folder.print()) {
            state.SkipWithError("Stampa wrote no PDF");
            return;
        }
    }
    state.counters["righe/s"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["PDF MB"] = double(QFileInfo(folder.pdf()).size()) / (1024 * 1024);
}
BENCHMARK(BM_StampaPatientListToPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_StampaPatientListToPdf)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
