// The patient register's vCard exchange at full size, through the real
// patient list: reading a card file, importing it into a register of
// 200,000 patients (half of the cards are patients already there, found by
// surname, name and birth date and updated; one surname in forty starts
// with an accented capital), and exporting the whole register. Beside the
// import, the same work done with prepared statements straight on SQLite:
// the import's figure over that one is what the form layer costs. The
// sizes 10k, 100k and 200k show whether each grows linearly.
#include "PatientRegister.h"

#include "core/DB.h"
#include "core/codecs/VCard4.h"
#include "patients/GrigliaPazienti.h"
#include "patients/support/PatientForms.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageService.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <sqlite3.h>

namespace {

constexpr int RegisterSize = 200000;

const PatientRegister &importRegister()
{
    static const PatientRegister patients(RegisterSize);
    return patients;
}

QString columnText(sqlite3_stmt *row, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(row, column)));
}

// A file of `count` cards: every other one a patient of the register
// (spread over the whole register), the others new patients.
QString cardFile(const QTemporaryDir &dir, int count)
{
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(importRegister().raw(),
                       "select Cognome, Nome, substr(DataNascita, 1, 10) from Pazienti where Id % ?1 = 0 order by Id",
                       -1, &select, nullptr);
    sqlite3_bind_int(select, 1, std::max(1, RegisterSize / (count / 2)));
    QString text;
    for (int i = 0; i < count; ++i) {
        Vcard4 card;
        if (i % 2 == 0 && sqlite3_step(select) == SQLITE_ROW) {
            card.FamilyName = columnText(select, 0);
            card.GivenName = columnText(select, 1);
            card.Birthday = columnText(select, 2).remove(QLatin1Char('-'));
        } else {
            card.FamilyName = QStringLiteral("Nuovo") + QString::number(i);
            card.GivenName = QStringLiteral("Paziente");
            card.Birthday = QStringLiteral("19900315");
        }
        card.TelHome1 = QStringLiteral("06 %1").arg(i);
        card.EmailHome1 = QStringLiteral("p%1@example.it").arg(i);
        card.StreetHome = QStringLiteral("Via Roma, angolo Via Po");
        card.HouseNumberHome = QString::number(i % 200);
        card.LocalityHome = QStringLiteral("Milano");
        card.PostalCodeHome = QStringLiteral("20100");
        card.Note = QStringLiteral("Controllo pressione; glicemia a digiuno, € 50");
        card.Categories = QStringLiteral("Importati");
        text += WriteVCard(card);
    }
    sqlite3_finalize(select);
    const QString path = dir.filePath(QStringLiteral("pazienti%1.vcf").arg(count));
    SaveVCards(path, text);
    return path;
}

// One card file per size, made once.
const QString &cards(int count)
{
    static QTemporaryDir dir;
    static std::map<int, QString> files;
    auto it = files.find(count);
    if (it == files.end())
        it = files.emplace(count, cardFile(dir, count)).first;
    return it->second;
}

void BM_ReadVCards(benchmark::State &state)
{
    const QString &path = cards(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadVCards(path).size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The program as the user has it: the data module and the patient forms on
// a copy of the register.
class Program {
public:
    explicit Program(const QString &connectionString)
    {
        form_DB = &m_data;
        m_data.Connessione.setConnectionString(connectionString);
        m_data.Connessione.Open();
        m_data.cmdConnessioneClick();
        CreatePatientForms(nullptr);
    }
    ~Program()
    {
        DeletePatientForms();
        m_data.Connessione.Close();
        form_DB = nullptr;
    }
    Tform_DB &data() { return m_data; }

private:
    Tform_DB m_data;
};

void BM_VCardImport(benchmark::State &state)
{
    const QString &path = cards(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir copy;
        auto program = std::make_unique<Program>(importRegister().copyInto(copy.path()));
        program->data().Connessione.Execute(QStringLiteral("update opzioni set AzioneImportazioneVCard = 2"));
        program->data().TableOpzioni.Requery();
        ui::MessageService::Script answers;
        answers.chooseFile(path);
        state.ResumeTiming();

        frmGrigliaPazienti->btImportaVCardClick();

        state.PauseTiming();
        state.counters["pazienti"] = program->data().TablePazienti.RecordCount();
        state.counters["messaggi"] = double(answers.messages().size());
        program.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A prepared statement of the raw handle.
class Prepared {
public:
    Prepared(sqlite3 *raw, const char *sql) { sqlite3_prepare_v2(raw, sql, -1, &m_statement, nullptr); }
    ~Prepared() { sqlite3_finalize(m_statement); }
    Prepared(const Prepared &) = delete;
    Prepared &operator=(const Prepared &) = delete;
    Prepared &text(int position, const QString &value)
    {
        const QByteArray bytes = value.toUtf8();
        sqlite3_bind_text(m_statement, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Prepared &number(int position, qint64 value)
    {
        sqlite3_bind_int64(m_statement, position, value);
        return *this;
    }
    // The first column of the first row, 0 when there is none.
    qint64 key()
    {
        const qint64 found = sqlite3_step(m_statement) == SQLITE_ROW ? sqlite3_column_int64(m_statement, 0) : 0;
        sqlite3_reset(m_statement);
        return found;
    }
    void run()
    {
        sqlite3_step(m_statement);
        sqlite3_reset(m_statement);
    }

private:
    sqlite3_stmt *m_statement = nullptr;
};

// The import's work with prepared statements: the same file read, per card
// the duplicate test, the municipality and the category looked up, the
// patient inserted or updated, a commit every 200 cards, and the register
// read again at the end as the list shows it.
void BM_VCardImportPrepared(benchmark::State &state)
{
    const QString &path = cards(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir copy;
        importRegister().copyInto(copy.path());
        sqlite3 *raw = nullptr;
        sqlite3_open(copy.filePath(QStringLiteral("archivio.mdb")).toUtf8().constData(), &raw);
        state.ResumeTiming();
        {
            const QList<Vcard4> read = ReadVCards(path);
            Prepared duplicate(raw, "select Id from Pazienti where Cognome = ?1 collate nocase and Nome = ?2 collate "
                                    "nocase and DataNascita >= ?3 and DataNascita < ?4 order by Id");
            Prepared municipality(raw, "select ID from Comuni where Comune = ?1 collate nocase order by ID");
            Prepared category(raw, "select ID from PazientiCategoria where Descrizione = ?1 collate nocase");
            Prepared addCategory(raw, "insert into PazientiCategoria (Descrizione) values (?1)");
            const char *columns = "Cognome = ?1, Nome = ?2, DataNascita = ?3, Telefono = ?4, EMail = ?5, Via = ?6,"
                                  " Cap = ?7, Numero = ?8, Comune = ?9, Comune_id = ?10, Note = ?11,"
                                  " Categoria_ID = ?12, NominativoDocumenti = ?13, NominativoVisualizzato = ?14";
            Prepared update(raw, (QByteArray("update Pazienti set ") + columns + " where Id = ?15").constData());
            Prepared insert(raw, "insert into Pazienti (Cognome, Nome, DataNascita, Telefono, EMail, Via, Cap, Numero,"
                                 " Comune, Comune_id, Note, Categoria_ID, NominativoDocumenti, NominativoVisualizzato)"
                                 " values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
            sqlite3_exec(raw, "begin", nullptr, nullptr, nullptr);
            for (int i = 0; i < read.size(); ++i) {
                const Vcard4 &card = read.at(i);
                const QDate birth = ReadVCardDate(card.Birthday);
                const QString day = birth.toString(Qt::ISODate);
                const qint64 found = duplicate.text(1, card.FamilyName)
                                         .text(2, card.GivenName)
                                         .text(3, day)
                                         .text(4, birth.addDays(1).toString(Qt::ISODate))
                                         .key();
                qint64 categoryKey = category.text(1, card.Categories).key();
                if (categoryKey == 0) {
                    addCategory.text(1, card.Categories).run();
                    categoryKey = sqlite3_last_insert_rowid(raw);
                }
                Prepared &write = found > 0 ? update : insert;
                const QString name = card.FamilyName + QLatin1Char(' ') + card.GivenName;
                write.text(1, card.FamilyName).text(2, card.GivenName).text(3, day + QStringLiteral(" 00:00:00"));
                write.text(4, card.TelHome1).text(5, card.EmailHome1).text(6, card.StreetHome);
                write.text(7, card.PostalCodeHome).text(8, card.HouseNumberHome).text(9, card.LocalityHome);
                write.number(10, municipality.text(1, card.LocalityHome).key()).text(11, card.Note);
                write.number(12, categoryKey).text(13, name).text(14, name + QStringLiteral(" - ") + birth.toString(QStringLiteral("dd/MM/yyyy")));
                if (found > 0)
                    write.number(15, found);
                write.run();
                if ((i + 1) % 200 == 0) {
                    sqlite3_exec(raw, "commit", nullptr, nullptr, nullptr);
                    sqlite3_exec(raw, "begin", nullptr, nullptr, nullptr);
                }
            }
            sqlite3_exec(raw, "commit", nullptr, nullptr, nullptr);
            sqlite3_stmt *all = nullptr;
            sqlite3_prepare_v2(raw, "select * from Pazienti order by NominativoVisualizzato", -1, &all, nullptr);
            int rows = 0;
            while (sqlite3_step(all) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(all); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(all, c));
                ++rows;
            }
            sqlite3_finalize(all);
            state.counters["pazienti"] = rows;
        }
        state.PauseTiming();
        sqlite3_close(raw);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The whole register of that size selected in the patient list and
// exported: the cards built from the patients' rows and the file written.
void BM_VCardExport(benchmark::State &state)
{
    const int patients = int(state.range(0));
    const PatientRegister archive(patients);
    Program program(archive.connectionString());
    db::Dataset &list = program.data().TablePazienti;
    // Selected as a user's Ctrl+A would: the grid's current row is not
    // followed by the forms row by row.
    list.DisableControls();
    for (list.First(); !list.Eof(); list.Next())
        frmGrigliaPazienti->DBGrid1->setCurrentRowSelected(true);
    list.First();
    list.EnableControls();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pazienti.vcf"));
    ui::MessageService::Script script;
    for (auto _ : state) {
        script.chooseFile(path);
        frmGrigliaPazienti->btEsportaVCardClick();
    }
    state.counters["byte"] = double(QFile(path).size());
    state.SetItemsProcessed(state.iterations() * patients);
}

} // namespace

BENCHMARK(BM_ReadVCards)->Arg(10000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_VCardImport)->Arg(10000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_VCardImportPrepared)->Arg(10000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_VCardExport)->Arg(10000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(3)->ReportAggregatesOnly(true);
