/*
 * Checks what the data module does when it connects and when the current work plan patient
 * changes. Each test starts with a new database and an unconnected module, writes its rows, then
 * calls connect, since the shared datasets are opened there and rows written earlier are what they
 * find. The tests then compare the open datasets, the SQL they carry and the stored rows with what
 * was written.
 */
#include "support/CoreFixture.h"

#include "core/DB.h"
#include "platform/db/DbError.h"

#include <QLocale>
#include <QtTest>

class TestDataModule : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Leaves the module unconnected, so that a test can insert rows or drop a table before the
    // datasets open.
    void init();
    void cleanup();

    void datasetsOpenOnThisWorkstationsRows();
    void campaignRowMadeOnlyWhenMissing();
    void openingStopsAtTheFirstFailure();
    void examsOfTheCurrentPlanPatient();
    void planWithoutPatientsDisablesTheGrids();
    void longMemoShownByItsFirst400Characters();

private:
    void connect();

    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<Tform_DB> m_data;
};

void TestDataModule::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

void TestDataModule::init()
{
    m_database = std::make_unique<TestDatabase>();
    m_data = std::make_unique<Tform_DB>();
    NomeComputer = testWorkstation();
}

void TestDataModule::cleanup()
{
    // The module holds an open connection to the database, so it goes first.
    m_data.reset();
    m_database.reset();
}

void TestDataModule::connect()
{
    m_data->Connessione.setConnectionString(m_database->connectionString());
    m_data->Connessione.Open();
    m_data->cmdConnessioneClick();
}

void TestDataModule::datasetsOpenOnThisWorkstationsRows()
{
    // Both workstations get one row in each of four tables, so a dataset that ignored the
    // workstation would count 2 rows. The single arg call fills all four %1 places, and sqliteText
    // already supplies the quotes.
    for (const QString &name : {testWorkstation(), otherWorkstation()})
        m_database->exec(QStringLiteral("insert into TempStampa (NomeComputer) values (%1);"
                                        "insert into griglie (NomeComputer, NomeGriglia) values (%1, 'g');"
                                        "insert into TempoEtichette (NomeComputer) values (%1);"
                                        "insert into TempAvvisiPazienti (NomeComputer) values (%1);")
                             .arg(sqliteText(name)));
    connect();
    // TableTempAvvisi is in the list although no row was inserted for it above: connecting makes
    // that one.
    for (db::Dataset *dataset : {&m_data->TableTempStampa, &m_data->TableGriglie, &m_data->TableTempEtichette,
                                 &m_data->TableTempAvvisiPazienti, &m_data->TableTempAvvisi}) {
        QCOMPARE(dataset->RecordCount(), 1);
        QCOMPARE(dataset->FieldByName(QStringLiteral("NomeComputer"))->AsString(), testWorkstation());
        QVERIFY(dataset->Filtered());
    }
    for (db::Dataset *dataset : {&m_data->Table12, &m_data->TableMesi, &m_data->TablePazienti,
                                 &m_data->TableVisualizzaGruppiEsami_Righe, &m_data->TableIndirizzi})
        QVERIFY(dataset->Active());
    QCOMPARE(m_data->TableMesi.RecordCount(), 12);
}

void TestDataModule::campaignRowMadeOnlyWhenMissing()
{
    m_database->exec(QStringLiteral("insert into TempAvvisi (NomeComputer, Testo) values ('ALTRA', 'altrui')"));
    connect();
    // The second opening finds the row the first one made and must not add another.
    m_data->cmdConnessioneClick();
    // A count of 1 and a null Testo give "1|vuoto"; had the other workstation's row been copied,
    // the text would be "altrui".
    QCOMPARE(m_database->scalar(QStringLiteral("select count(*) || '|' || ifnull(max(Testo), 'vuoto') from "
                                               "TempAvvisi where NomeComputer = %1")
                                    .arg(sqliteText(testWorkstation()))),
             QStringLiteral("1|vuoto"));
    QCOMPARE(m_database->scalar(QStringLiteral("select count(*) from TempAvvisi")), QStringLiteral("2"));
}

void TestDataModule::openingStopsAtTheFirstFailure()
{
    // Comuni is the second of the shared lists to open, after Esami.
    m_database->exec(QStringLiteral("drop table Comuni"));
    m_data->Connessione.setConnectionString(m_database->connectionString());
    m_data->Connessione.Open();
    QVERIFY_THROWS_EXCEPTION(db::Error, m_data->cmdConnessioneClick());
    // What was opened before the failure stays open, and what comes after it in the order is not
    // reached.
    QVERIFY(m_data->TableTempAvvisi.Active());
    QVERIFY(m_data->Table1.Active());
    QVERIFY(!m_data->Table8.Active());
    QVERIFY(!m_data->Table12.Active());
    QVERIFY(!m_data->TableVisualizzaGruppiEsami_Righe.Active());
}

void TestDataModule::examsOfTheCurrentPlanPatient()
{
    // Patient 7 has two exams, inserted with code B before code A to show the sorting; the third
    // row has the same plan but patient 8, so it must stay out.
    m_database->exec(QStringLiteral(
        "insert into PianoLavoro (Id, Data) values (12, '2024-03-15 00:00:00');"
        "insert into PianoLavoro_Pazienti (Id, PianoLavoro_Id, Numero) values (7, 12, 1);"
        "insert into PianoLavoro_Esami (PianoLavoro_Id, PianoLavoroPaziente_Id, Codice, Esame) values "
        "(12, 7, 'B', 'Glicemia'), (12, 7, 'A', 'Emocromo'), (12, 8, 'A', 'Altro paziente');"));
    // Compared character by character with the dataset's SQL, so the missing space in "=7"
    // matters.
    const QString examsOfPatient7 = QStringLiteral(
        "select * from PianoLavoro_Esami where PianoLavoro_Id = 12 and PianoLavoroPaziente_Id =7 "
        "order by Codice_GruppoEsami, Codice, Esame");
    connect();
    // Opening the patients dataset already moved the exams to its patient.
    db::Dataset &exams = m_data->TablePianoLavoro_Esami;
    QCOMPARE(exams.SQL().Text(), examsOfPatient7);

    QList<bool> gridsEnabled;
    // Set after connecting, so the list records just the explicit call below and not the one made
    // while opening.
    m_data->PianoLavoroGridsEnabled = [&](bool enabled) { gridsEnabled.append(enabled); };
    // Left in place, this filter would hide Emocromo and leave 1 row instead of 2; the handler has
    // to clear it.
    exams.setFilter(QStringLiteral("Codice = 'B'"));
    m_data->SourcePianoLavoro_PazientiDataChange();
    QCOMPARE(exams.SQL().Text(), examsOfPatient7);
    QCOMPARE(exams.Filter(), QString());
    QCOMPARE(exams.RecordCount(), 2);
    // Neither row names a Codice_GruppoEsami, so Codice decides and A, Emocromo, comes first.
    QCOMPARE(exams.FieldByName(QStringLiteral("Esame"))->AsString(), QStringLiteral("Emocromo"));
    QCOMPARE(gridsEnabled, QList<bool>{true});
}

void TestDataModule::planWithoutPatientsDisablesTheGrids()
{
    connect();
    // With no patient to select by, the handler must leave the exams query as it was, so its text
    // is kept for comparison.
    const QString before = m_data->TablePianoLavoro_Esami.SQL().Text();
    QList<bool> gridsEnabled;
    m_data->PianoLavoroGridsEnabled = [&](bool enabled) { gridsEnabled.append(enabled); };
    m_data->SourcePianoLavoro_PazientiDataChange();
    QCOMPARE(gridsEnabled, QList<bool>{false});
    QCOMPARE(m_data->TablePianoLavoro_Esami.SQL().Text(), before);
}

void TestDataModule::longMemoShownByItsFirst400Characters()
{
    // The letter changes exactly at the limit: a cut one character late would let a b through, and
    // one character early would leave 399.
    const QString text = QString(400, u'a') + QString(600, u'b');
    m_database->exec(QStringLiteral("insert into Avvisi (Descrizione, Testo) values ('lungo', '%1'), "
                                    "('breve', 'due righe')").arg(text));
    connect();
    db::Field *testo = m_data->TableAvvisi.FieldByName(QStringLiteral("Testo"));
    // The handler shapes DisplayText alone; AsString still returns all 1000 characters, so
    // shortening the view does not shorten the data.
    testo->OnGetText = &Tform_DB::ConvertiMemo;
    QVERIFY(m_data->TableAvvisi.Locate(QStringLiteral("Descrizione"), QStringLiteral("lungo")));
    QCOMPARE(testo->DisplayText(), QString(400, u'a'));
    QCOMPARE(testo->AsString(), text);
    QVERIFY(m_data->TableAvvisi.Locate(QStringLiteral("Descrizione"), QStringLiteral("breve")));
    // A text under the limit comes through whole, with nothing padded or appended.
    QCOMPARE(testo->DisplayText(), QStringLiteral("due righe"));
}

// Runs without a GUI application object, so no test here may create a widget.
QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
