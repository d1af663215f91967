/*
 * Creates system databases in a temporary folder and checks their tables, columns, indexes, seeded
 * rows and file behaviour through the plain SQLite API. initTestCase makes one file, m_path, that
 * many tests open again, while tests that need known contents or make larger changes ask
 * freshDatabase for their own. Expectations come partly from lists written here and partly from
 * SystemTables(), so the description and the file are checked against each other. The last two
 * tests cover creation that must fail: over an existing file, and in a folder that does not exist.
 */
#include "platform/db/DbError.h"
#include "core/schema/SystemTables.h"
#include "platform/db/Schema.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

using namespace db;

namespace {

// A raw connection to the file, so the checks do not depend on our own
// connection layer.
class RawDb {
public:
    explicit RawDb(const QString &path)
    {
        // SQLITE_OPEN_CREATE is left out on purpose: a missing file must stop the program here,
        // not become a new empty database that later checks would misread.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE,
                            nullptr)
            != SQLITE_OK)
            qFatal("cannot open %s", qPrintable(path));
    }
    // sqlite3_close refuses to close while a statement is still open, so every method that
    // prepares one must finalize it before returning.
    ~RawDb() { sqlite3_close(m_db); }

    // Rows of a query, each column as text ("<null>" for null).
    QList<QStringList> rows(const QString &sql) const
    {
        sqlite3_stmt *st = nullptr;
        // A query that does not compile ends the whole test program. Use prepareError or exec
        // where an SQL error is the thing being tested.
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            qFatal("prepare failed: %s: %s", qPrintable(sql), sqlite3_errmsg(m_db));
        QList<QStringList> result;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto *text = sqlite3_column_text(st, c);
                // sqlite3_column_text returns a null pointer for an SQL null, which keeps it
                // distinct from an empty text. The pointer is valid only until the next step, so
                // the text is copied at once.
                row.append(text ? QString::fromUtf8(reinterpret_cast<const char *>(text))
                                : QStringLiteral("<null>"));
            }
            result.append(row);
        }
        sqlite3_finalize(st);
        return result;
    }
    // First column of the first row. No row gives an empty string, while a row holding null gives
    // "<null>".
    QString value(const QString &sql) const
    {
        const auto r = rows(sql);
        return r.isEmpty() ? QString() : r.first().value(0);
    }
    // Empty text when the statement runs, the engine's message otherwise.
    QString exec(const QString &sql) const
    {
        char *error = nullptr;
        // sqlite3_exec runs several statements separated by semicolons and stops at the first
        // error. The message it allocates belongs to the caller and must go back through
        // sqlite3_free, after being copied.
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK)
            return {};
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        return message;
    }
    // Compiles the statement without running it. SQLite resolves column names while compiling, so
    // an unknown or ambiguous name shows up here even when the tables are empty.
    QString prepareError(const QString &sql) const
    {
        sqlite3_stmt *st = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr);
        // After a failed prepare st is null, and finalizing null does nothing, so the error
        // message is still there to be read below.
        sqlite3_finalize(st);
        return rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(m_db));
    }
    QStringList columns(const QString &table) const
    {
        QStringList names;
        // In each table_info row, field 1 is the column name, 2 the declared type, 3 the not-null
        // flag, 4 the default and 5 the primary key position. An unknown table gives no rows, not
        // an error.
        for (const QStringList &row : rows(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
            names.append(row[1]);
        return names;
    }

private:
    sqlite3 *m_db = nullptr;
};

const QStringList AllTables = {
    "Pazienti", "PazientiCategoria", "Comuni", "Province", "regioni", "Nazioni", "Indirizzi",
    "Avvisi", "TempAvvisi", "TempAvvisiPazienti", "Esami", "Branche", "EsamiRegionali",
    "GruppoEsami", "GruppoEsami_Righe", "Calendario", "TipologiaCalendario", "PianoLavoro",
    "PianoLavoro_Pazienti", "PianoLavoro_Esami", "TempoEtichette", "TempoEtichetteStatiche",
    "opzioni", "ditta", "Personalizzazioni", "griglie", "TempStampa", "Colori", "Mesi",
    "TipoEsportazioniCrystalReport", "QueryCreazioneStampe", "DatiReportTestata",
    "DatiReportRighe"};

} // namespace

// Qt runs the slots in the order declared here, and each one named with _data feeds the slot of
// the same name. yesNoNeverNullAndNothingElseRequired inserts rows into the shared m_path file, so
// a later test that counts rows in those tables needs a database of its own.
class TestSchema : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyTableExists();
    void fileMatchesDescription();
    void columnOrder_data();
    void columnOrder();
    void columnsThatMustNotExist_data();
    void columnsThatMustNotExist();
    void unqualifiedColumnsOfJoinsAreNotAmbiguous();
    void yesNoNeverNullAndNothingElseRequired();
    void countersAreNeverReused();
    void textComparesWithoutCase();
    void seededRows();
    void sortAndSearchColumnsAreIndexed_data();
    void sortAndSearchColumnsAreIndexed();
    void rollbackJournal();
    void stockSqliteToolOpensQueriesAndWrites();
    void existingFileIsNeverTouched();
    void failureLeavesNoFile();

private:
    QString freshDatabase(ReferenceData data = ReferenceData::Included);
    QTemporaryDir m_dir;
    QString m_path;
    int m_count = 0;
};

QString TestSchema::freshDatabase(ReferenceData data)
{
    // The counter rises before use, giving db1.mdb, db2.mdb and so on. Names must not repeat,
    // because CreateSystemDatabase refuses a path that already exists.
    const QString path = m_dir.filePath(QStringLiteral("db%1.mdb").arg(++m_count));
    CreateSystemDatabase(path, data);
    return path;
}

void TestSchema::initTestCase()
{
    // Checked first because the files are all placed in this folder. A failure in initTestCase
    // keeps the other tests from running.
    QVERIFY(m_dir.isValid());
    m_path = freshDatabase();
}

void TestSchema::everyTableExists()
{
    RawDb db(m_path);
    QStringList names;
    // The name filter drops SQLite's own tables, such as sqlite_sequence, which are not part of
    // the described schema.
    for (const auto &row : db.rows("SELECT name FROM sqlite_master WHERE type = 'table' "
                                   "AND name NOT LIKE 'sqlite_%' ORDER BY name"))
        names.append(row[0]);
    QStringList expected = AllTables;
    // Both lists are sorted again by the same rule, so the comparison depends neither on the order
    // of AllTables nor on how SQLite sorts names such as "ditta" and "Pazienti".
    std::sort(expected.begin(), expected.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QCOMPARE(names, expected);
    QCOMPARE(SystemTables().size(), 33);
    // The table is declared as "Pazienti", so this also requires the lookup to ignore case.
    QVERIFY(FindSystemTable("PAZIENTI"));
    QCOMPARE(FindSystemTable("griglie")->key, QStringLiteral("Id"));
}

// The file's declared types are what the layer reads the field kinds from.
void TestSchema::fileMatchesDescription()
{
    RawDb db(m_path);
    for (const TableDef &table : SystemTables()) {
        const auto info = db.rows(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table.name));
        // Must come before the loop, which uses the same index for the file's columns and the
        // described ones.
        QCOMPARE(info.size(), table.columns.size());
        for (int i = 0; i < info.size(); ++i) {
            const ColumnDef &column = table.columns[i];
            QCOMPARE(info[i][1], column.name);
            QCOMPARE(info[i][2], declaredTypeOf(column.kind, column.textSize));
            // table_info does not report AUTOINCREMENT, so the flag is taken from the description.
            // The next check then goes full circle: from kind to declared type and back to the
            // same kind.
            const bool autoIncrement = column.kind == FieldKind::Counter;
            QCOMPARE(kindFromDeclaredType(info[i][2], autoIncrement), column.kind);
            // Field 5 is 0 for a column outside the primary key. Both directions are checked: the
            // described key must be the key in the file, and no other column may be. A table with
            // an empty key must have no key column at all.
            QCOMPARE(info[i][5] != "0", column.name == table.key);
        }
    }
}

void TestSchema::columnOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("leading");
    QTest::newRow("Avvisi: text third") << "Avvisi" << QStringList{"Id", "Descrizione", "Testo"};
    QTest::newRow("keyless TempAvvisiPazienti: Id last")
        << "TempAvvisiPazienti" << QStringList{"NomeComputer", "Paziente_ID", "Id"};
    QTest::newRow("TempStampa: the eight columns the main program writes first")
        << "TempStampa"
        << QStringList{"NomeComputer", "NomeProgramma", "NomeReport", "NomeReportLandscape",
                       "Query", "Filtro", "Setup", "PresenzaTestata", "Parametro",
                       "Esportazione", "FileEsportazione", "TipoEsportazione",
                       "QuerySottoreport1"};
    QTest::newRow("ditta: the seventeen header columns first")
        << "ditta"
        << QStringList{"RagSoc", "Via", "Numero", "Comune", "Cap", "Provincia", "Tel", "Fax",
                       "Cell", "PIva", "CodFisc", "Email", "Internet", "Pec", "CodiceSdi",
                       "AltriDati", "Logo"};
    QTest::newRow("Pazienti")
        << "Pazienti"
        << QStringList{"Id", "Cognome", "Nome", "Via", "Numero", "Cap", "Comune", "Comune_id",
                       "Provincia", "Telefono", "Telefono2", "Fax", "Cellulare", "EMail",
                       "Internet", "DataNascita", "ComuneNascita", "ComuneNascita_id", "Sesso",
                       "CodFiscale", "Note", "Categoria_ID", "ColoreCategoria", "NumeroColore",
                       "Annullato", "PrivacyFirmata", "SaldoInizioAnno", "NominativoDocumenti",
                       "NominativoVisualizzato"};
    QTest::newRow("DatiReportRighe") << "DatiReportRighe"
                                     << QStringList{"TestataReport_ID", "Campo", "Valore",
                                                    "Ordinamento", "Id"};
}

void TestSchema::columnOrder()
{
    QFETCH(QString, table);
    QFETCH(QStringList, leading);
    RawDb db(m_path);
    // Only the start of the table is compared, so columns may be added after the listed ones.
    // mid() stops at the end of a short list, so a table with too few columns fails the comparison
    // without an index error.
    QCOMPARE(db.columns(table).mid(0, leading.size()), leading);
}

void TestSchema::columnsThatMustNotExist_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("Indirizzi.Comune") << "Indirizzi" << "Comune";
    // These names belong to Indirizzi. If Comuni had them too, the joins in
    // unqualifiedColumnsOfJoinsAreNotAmbiguous could no longer use them without a table name.
    for (const char *c : {"Frazione", "Indirizzo", "NumeroCivico", "id_cap", "Comune_ID"})
        QTest::addRow("Comuni.%s", c) << "Comuni" << c;
    for (const char *t : {"TempAvvisi", "TempAvvisiPazienti"})
        QTest::addRow("%s.NominativoDocumenti", t) << t << "NominativoDocumenti";
}

void TestSchema::columnsThatMustNotExist()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    RawDb db(m_path);
    // A misspelt or missing table gives an empty list, which would let the next check pass for the
    // wrong reason.
    QVERIFY(!db.columns(table).isEmpty());
    // SQLite ignores case in column names, so "comune" would clash with "Comune" just the same.
    QVERIFY(!db.columns(table).contains(column, Qt::CaseInsensitive));
}

void TestSchema::unqualifiedColumnsOfJoinsAreNotAmbiguous()
{
    RawDb db(m_path);
    // "Comune" in the where clause resolves only because Indirizzi has no such column. Likewise
    // Comune_ID and Frazione must exist in Indirizzi alone, while Cap is in both tables and so is
    // qualified.
    QCOMPARE(db.prepareError(
                 "SELECT id_cap, Frazione, NumeroCivico, Indirizzi.Cap, Comune_ID, Indirizzo, "
                 "Comuni.Comune FROM Indirizzi INNER JOIN Comuni ON Indirizzi.Comune_ID = "
                 "Comuni.ID where Comune = 'Roma' order by Frazione, Indirizzo"),
             QString());
    // NominativoDocumenti stands without a table name in the select list, so of the three joined
    // tables only Pazienti may have it.
    QCOMPARE(db.prepareError(
                 "SELECT NominativoDocumenti as PazienteNominativo, Pazienti.Via AS Indirizzo, "
                 "TempAvvisi.Testo FROM (TempAvvisiPazienti INNER JOIN Pazienti ON "
                 "TempAvvisiPazienti.Paziente_ID = Pazienti.Id) INNER JOIN TempAvvisi ON "
                 "TempAvvisiPazienti.NomeComputer = TempAvvisi.NomeComputer ORDER BY "
                 "Pazienti.NominativoDocumenti"),
             QString());
}

void TestSchema::yesNoNeverNullAndNothingElseRequired()
{
    RawDb db(m_path);
    for (const TableDef &table : SystemTables()) {
        for (const auto &info : db.rows(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table.name))) {
            const bool yesNo = info[2] == "BOOLEAN";
            // Works both ways: each BOOLEAN column must be NOT NULL, and no column of another type
            // may be.
            QVERIFY2((info[3] == "1") == yesNo, qPrintable(table.name + "." + info[1]));
            // The default lets an insert leave the column out; without it, NOT NULL would reject
            // every insert that does not name each yes/no field.
            if (yesNo)
                QCOMPARE(info[4], QStringLiteral("0"));
        }
    }
    QCOMPARE(db.exec("INSERT INTO Pazienti (Cognome) VALUES (NULL)"), QString());
    QCOMPARE(db.rows("SELECT Annullato, PrivacyFirmata FROM Pazienti WHERE Cognome IS NULL"),
             (QList<QStringList>{{"0", "0"}}));
    // A default applies only when the column is left out. An explicit NULL is still refused, and
    // exec returns the engine's message.
    QVERIFY(!db.exec("INSERT INTO Calendario (Conclusa) VALUES (NULL)").isEmpty());
    // Orphans are allowed: nothing enforces a reference.
    QCOMPARE(db.exec("INSERT INTO GruppoEsami_Righe (Gruppo_Esame_ID, Esame_Id) VALUES (999, 999)"),
             QString());
    QVERIFY(db.rows("PRAGMA foreign_key_list(GruppoEsami_Righe)").isEmpty());
}

void TestSchema::countersAreNeverReused()
{
    const QString path = freshDatabase();
    RawDb db(path);
    for (const char *table : {"Pazienti", "TempStampa"}) {
        const QString t = QString::fromLatin1(table);
        // The ids given are 1 and 2. After 2 is deleted the next insert must get 3; a plain
        // integer key would take the highest id present plus one and hand out 2 again. This relies
        // on both tables being empty at the start.
        QCOMPARE(db.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES; INSERT INTO %1 DEFAULT VALUES").arg(t)),
                 QString());
        QCOMPARE(db.exec(QStringLiteral("DELETE FROM %1 WHERE Id = 2").arg(t)), QString());
        QCOMPARE(db.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t)), QString());
        QCOMPARE(db.value(QStringLiteral("SELECT max(Id) FROM %1").arg(t)), QStringLiteral("3"));
    }
}

void TestSchema::textComparesWithoutCase()
{
    // Comuni must start empty here: with the reference rows in place, 'Roma' would be counted as
    // well and the ordered list would hold thousands of names.
    const QString path = freshDatabase(ReferenceData::Omitted);
    RawDb db(path);
    QCOMPARE(db.exec("INSERT INTO Comuni (Comune) VALUES ('roma'), ('Milano'), ('ANCONA')"), QString());
    QCOMPARE(db.value("SELECT count(*) FROM Comuni WHERE Comune = 'ROMA'"), QStringLiteral("1"));
    QCOMPARE(db.rows("SELECT Comune FROM Comuni ORDER BY Comune"),
             (QList<QStringList>{{"ANCONA"}, {"Milano"}, {"roma"}}));
    QCOMPARE(db.exec("INSERT INTO Avvisi (Testo) VALUES ('Lettera'), ('LETTERA')"), QString());
    // The two spellings count as one, so case is ignored by DISTINCT as well as by = and ORDER BY.
    QCOMPARE(db.value("SELECT count(DISTINCT Testo) FROM Avvisi"), QStringLiteral("1"));
}

void TestSchema::seededRows()
{
    // Not the shared file, because an earlier test has added a row to Pazienti, which is expected
    // to be empty below.
    RawDb db(freshDatabase());
    // The password must be null rather than an empty text; "<null>" tells the two apart.
    QCOMPARE(db.rows("SELECT Id, TabIniziale, AzioneImportazioneVCard, MeteorCarattereDivisorio, "
                     "StampanteDefault, EtichettePiccole, PasswordAmministratore FROM opzioni"),
             (QList<QStringList>{{"1", "0", "0", ";", "0", "0", "<null>"}}));
    QCOMPARE(db.value("SELECT count(*) FROM ditta"), QStringLiteral("1"));
    // The single row must accept empty texts as well as nulls.
    QCOMPARE(db.exec("UPDATE ditta SET RagSoc = '', Comune = '', Cap = ''"), QString());
    QCOMPARE(db.value("SELECT count(*) FROM Mesi"), QStringLiteral("12"));
    QCOMPARE(db.rows("SELECT Descrizione FROM Mesi WHERE numero IN (1, 12) ORDER BY numero"),
             (QList<QStringList>{{"Gennaio"}, {"Dicembre"}}));
    QCOMPARE(db.value("SELECT count(*) FROM Colori"), QStringLiteral("16"));
    // Two rows share this name. With red in the lowest byte, as 255 for 'Rosso' shows, 8421376 is
    // 128 × 65536 + 128 × 256 and 16776960 is 255 × 65536 + 255 × 256: the dark and the bright
    // shade.
    QCOMPARE(db.rows("SELECT Colore FROM Colori WHERE Descrizione = 'Verde acqua' ORDER BY Colore"),
             (QList<QStringList>{{"8421376"}, {"16776960"}}));
    QCOMPARE(db.value("SELECT Colore FROM Colori WHERE Descrizione = 'Rosso'"), QStringLiteral("255"));
    QCOMPARE(db.rows("SELECT Id, Descrizione FROM TipoEsportazioniCrystalReport WHERE Attivo = 1"),
             (QList<QStringList>{{"3", "PDF"}}));
    // The branches of the outpatient specialist catalogue, by their numbers.
    QCOMPARE(db.value("SELECT count(*) FROM Branche"), QStringLiteral("26"));
    QCOMPARE(db.rows("SELECT Id, Descrizione FROM Branche WHERE Id IN (2, 11, 26) ORDER BY Id"),
             (QList<QStringList>{{"2", "Cardiologia"},
                                 {"11", "Laboratorio analisi chimico cliniche e microbiologiche"},
                                 {"26", "Altre prestazioni"}}));
    // These stay empty even though the reference data is included.
    for (const char *empty : {"Pazienti", "Indirizzi", "Esami", "EsamiRegionali"})
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM %1").arg(empty)), QStringLiteral("0"));
    // The export designer's stored queries (each run by its own tests).
    QCOMPARE(db.rows("SELECT Descrizione FROM QueryCreazioneStampe ORDER BY Id").size(), 7);
}

void TestSchema::sortAndSearchColumnsAreIndexed_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    const QList<QPair<const char *, const char *>> cases = {
        {"Pazienti", "Cognome"}, {"Pazienti", "Nome"}, {"Pazienti", "NominativoVisualizzato"},
        {"Pazienti", "CodFiscale"}, {"Comuni", "Comune"}, {"Esami", "DescrizioneRicerca"},
        {"Calendario", "Data"}, {"PianoLavoro", "Data"}, {"TempStampa", "NomeComputer"},
        {"TempoEtichette", "NomeComputer"}, {"TempoEtichetteStatiche", "NomeComputer"},
        {"TempAvvisi", "NomeComputer"}, {"TempAvvisiPazienti", "NomeComputer"},
        {"griglie", "NomeComputer"}, {"PianoLavoro_Pazienti", "PianoLavoro_Id"},
        {"PianoLavoro_Esami", "PianoLavoro_Id"}, {"GruppoEsami_Righe", "Gruppo_Esame_ID"},
        {"Indirizzi", "Comune_ID"}, {"DatiReportRighe", "TestataReport_ID"}};
    for (const auto &c : cases)
        QTest::addRow("%s.%s", c.first, c.second) << c.first << c.second;
}

void TestSchema::sortAndSearchColumnsAreIndexed()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    RawDb db(m_path);
    bool leading = false;
    for (const auto &index : db.rows(QStringLiteral("PRAGMA index_list(\"%1\")").arg(table))) {
        const auto first = db.rows(QStringLiteral("PRAGMA index_info(\"%1\")").arg(index[1]));
        // index_info lists the columns in index order, with the name in field 2, so its first row
        // is the leading column. Only that position counts, because an index on (A, B) does not
        // help a search on B alone. One suitable index is enough.
        leading |= !first.isEmpty() && first[0][2] == column;
    }
    QVERIFY(leading);
    // Only the plain lookups are indexed; nothing makes a pair unique.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                                     "AND sql LIKE '%UNIQUE%'")),
             QStringLiteral("0"));
}

void TestSchema::rollbackJournal()
{
    RawDb db(m_path);
    // Write-ahead mode is stored in the file, so a new connection would report "wal" here if the
    // file had been left in it.
    QCOMPARE(db.value("PRAGMA journal_mode"), QStringLiteral("delete"));
    QVERIFY(!QFile::exists(m_path + "-wal"));
    // integrity_check returns the single row "ok" when it finds nothing wrong, otherwise a list of
    // problems.
    QCOMPARE(db.value("PRAGMA integrity_check"), QStringLiteral("ok"));
}

void TestSchema::stockSqliteToolOpensQueriesAndWrites()
{
    const QString tool = QStringLiteral("/usr/bin/sqlite3");
    if (!QFile::exists(tool))
        QSKIP("the sqlite3 tool is not installed");
    const QString path = freshDatabase();
    QProcess process;
    process.start(tool, {path});
    QVERIFY(process.waitForStarted());
    // 'ROSSI' has to find 'Rossi', so ignoring case must come from the file itself and use a
    // collation the plain tool knows. Annullato is not given and must come back as its default, 0.
    process.write("INSERT INTO Pazienti (Cognome, Nome, DataNascita) VALUES ('Rossi', 'Anna', "
                  "'1980-02-01 00:00:00');\n"
                  "SELECT Id, Cognome, Annullato FROM Pazienti WHERE Cognome = 'ROSSI';\n"
                  "SELECT MeteorCarattereDivisorio FROM opzioni;\n"
                  "SELECT count(*) FROM sqlite_master WHERE type = 'table';\n");
    // The tool reads statements until its input ends. Without this it would keep waiting, and
    // waitForFinished would give up after 30 seconds.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    // The tool reports SQL errors here, so any text means that a statement failed.
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
             QStringLiteral("1|Rossi|0\n;\n34\n")); // 33 tables and sqlite_sequence
    // Opened after the tool has exited, to check that its insert reached the file.
    RawDb db(path);
    QCOMPARE(db.value("SELECT Nome FROM Pazienti WHERE Id = 1"), QStringLiteral("Anna"));
}

void TestSchema::existingFileIsNeverTouched()
{
    const QString path = m_dir.filePath("esistente.mdb");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The contents are not a database, so creation must stop because the path is taken, whatever
    // the file holds.
    file.write("dati dell'utente");
    file.close();
    try {
        CreateSystemDatabase(path);
        // Reached only if nothing was thrown. The catch block then checks the message, so an error
        // raised for some other reason does not pass.
        QFAIL("an existing file was accepted");
    } catch (const Error &error) {
        QVERIFY(error.message().contains("esiste già"));
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Byte for byte the same: the file must not be emptied or rewritten before the refusal.
    QCOMPARE(file.readAll(), QByteArray("dati dell'utente"));
}

void TestSchema::failureLeavesNoFile()
{
    // The folder "manca" is never created, so the file cannot be made and the call has to throw.
    // Neither the final name nor the one ending in ".nuovo" may exist afterwards.
    const QString path = m_dir.filePath("manca/archivio.mdb");
    QVERIFY_THROWS_EXCEPTION(Error, CreateSystemDatabase(path));
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFile::exists(path + ".nuovo"));
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
