/*
 * Checks how the program asks its separate report printer for a report. A test sets the global
 * TipoStampa and calls Button2Click(), which writes a row for this workstation into TempStampa and
 * then starts the program Stampa from the program folder. The row is read back over a second
 * connection, and its query is run there to see that it yields the right records. Kind,
 * workstation and current records must be set before the call, because the request is built from
 * them.
 */
#include "support/CoreFixture.h"

#include "core/DB.h"

#include <QFile>
#include <QLocale>
#include <QtTest>

class TestPrintRequest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void requestRow_data();
    void requestRow();
    void printerThatCannotStart();
    void unknownKindLeavesThePreviousRequest();

private:
    std::unique_ptr<db::Dataset> requestRows(const QString &workstation) const;

    // Declared in the order they depend on each other: the folder, the database, then the two
    // users of the database. Members are destroyed in reverse, so even without cleanup() the
    // connections go before the database.
    std::unique_ptr<ProgramFolderFixture> m_program;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<db::Connection> m_check;
    std::unique_ptr<Tform_DB> m_data;
};

void TestPrintRequest::initTestCase()
{
    // Set once for the whole run, so the results do not depend on the locale of the machine.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

// Two patients and a cancelled one, one work plan (12) with two patients
// and three exams, a calendar entry, and a notice campaign on this
// workstation and on another, each with its own patient and text.
void TestPrintRequest::init()
{
    m_program = std::make_unique<ProgramFolderFixture>();
    m_program->installStandInPrinter();
    m_database = std::make_unique<TestDatabase>();
    // The workstation name contains an apostrophe, PC D'ANNA, so it must be quoted here. It also
    // makes each request a test of the quoting in the program.
    const QString mine = sqliteText(testWorkstation());
    // The extra rows are there to be left out: patient 17 is cancelled, plan 13 is not the current
    // one, and ALTRA is another workstation. Rossi Anna is in both plans, so a list of patients
    // without repeats is shorter than its table. The row 'vecchia' is an earlier request of this
    // workstation that a new one has to replace.
    m_database->exec(QStringLiteral(
        "insert into Pazienti (Id, Cognome, Nome, NominativoDocumenti, CodFiscale, Annullato) values "
        "(15, 'Rossi', 'Anna', 'Rossi Anna', 'RSSNNA80A41H501X', 0),"
        "(16, 'Bianchi', 'Luca', 'Bianchi Luca', 'BNCLCU75B12F205Y', 0),"
        "(17, 'Verdi', 'Ugo', 'Verdi Ugo', '', 1);"
        "insert into Esami (Codice, Descrizione) values ('E1', 'Emocromo');"
        "insert into Calendario (Data, Paziente_ID, Storico) values ('2024-03-15 09:00:00', 15, 1);"
        "insert into PianoLavoro (Id, Data) values (12, '2024-03-15 00:00:00'), (13, '2024-03-16 00:00:00');"
        "insert into PianoLavoro_Pazienti (Id, PianoLavoro_Id, Numero, Cognome, Nome) values "
        "(7, 12, 1, 'Rossi', 'Anna'), (8, 12, 2, 'Bianchi', 'Luca'), (9, 13, 1, 'Rossi', 'Anna');"
        "insert into PianoLavoro_Esami (PianoLavoro_Id, PianoLavoroPaziente_Id, NumeroRiga, Esame) values "
        "(12, 7, 1, 'Emocromo'), (12, 7, 2, 'Glicemia'), (12, 8, 1, 'Emocromo'), (13, 9, 1, 'Emocromo');"
        "insert into TempAvvisi (NomeComputer, Testo) values (%1, 'Campagna di qui'), ('ALTRA', 'Campagna altrui');"
        "insert into TempAvvisiPazienti (NomeComputer, Paziente_ID) values (%1, 15), ('ALTRA', 16);"
        "insert into TempStampa (NomeComputer, NomeProgramma) values (%1, 'vecchia'), ('ALTRA', 'altrui');")
                         .arg(mine));
    // A connection apart from the one of m_data, so the checks see what has reached the database
    // and not what a dataset still holds.
    m_check = m_database->connect();

    m_data = std::make_unique<Tform_DB>();
    NomeComputer = testWorkstation();
    m_data->Connessione.setConnectionString(m_database->connectionString());
    m_data->Connessione.Open();
    m_data->cmdConnessioneClick();
    // Kinds 2, 6 and 7 print the current patient or work plan. These two positions are where the
    // 15 and the 12 in the expected queries come from.
    QVERIFY(m_data->TablePazienti.Locate(QStringLiteral("Id"), 15));
    QVERIFY(m_data->TablePianoLavoro_Testata.Locate(QStringLiteral("Id"), 12));
}

void TestPrintRequest::cleanup()
{
    // The data module closes its connection first, then the checking one goes; only then are the
    // database and the program folder removed.
    m_data.reset();
    m_check.reset();
    m_database.reset();
    m_program.reset();
}

std::unique_ptr<db::Dataset> TestPrintRequest::requestRows(const QString &workstation) const
{
    db::Command command(m_check.get());
    // The apostrophe is doubled by hand: PC D'ANNA becomes 'PC D''ANNA'. No row for the
    // workstation gives an empty dataset, not an error.
    command.CommandText = QStringLiteral("select * from TempStampa where NomeComputer = '%1'")
                              .arg(QString(workstation).replace(u'\'', QStringLiteral("''")));
    return command.Execute();
}

void TestPrintRequest::requestRow_data()
{
    // The columns from portrait on are expectations; the three before them are what the test sets.
    // queryEnd is compared with the end of the query only, and rows is the number of records the
    // query must return from the data in init().
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("smallLabels");
    QTest::addColumn<bool>("defaultPrinter");
    QTest::addColumn<QString>("portrait");
    QTest::addColumn<QString>("landscape");
    QTest::addColumn<QString>("queryEnd");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("filtro");
    QTest::addColumn<bool>("testata");

    QTest::newRow("1 exams") << 1 << false << true << "Esami.rpt" << "EsamiLan.rpt"
        << "SELECT Esami.Codice, Esami.Descrizione, Esami.Branca FROM Esami order by Esami.Descrizione"
        << 1 << true << true;
    QTest::newRow("2 privacy of patient 15") << 2 << false << false << "PrivacyPazienti.rpt" << "PrivacyPazientiLan.rpt"
        << "Pazienti.Internet From Pazienti WHERE Id = 15" << 1 << false << true;
    // Two of the three patients, as Verdi is cancelled.
    QTest::newRow("3 patients not cancelled") << 3 << false << true << "Pazienti.rpt" << "PazientiLan.rpt"
        << "FROM Pazienti WHERE Pazienti.Annullato=0 order by Pazienti.NominativoDocumenti" << 2 << true << true;
    // The only calendar entry has Storico = 1, so a count of 1 shows that history is not filtered
    // out.
    QTest::newRow("4 calendar, history included") << 4 << false << false << "Calendario.rpt" << "CalendarioLan.rpt"
        << "ON Calendario.Paziente_ID = Pazienti.Id ORDER BY Calendario.Data, Calendario.Paziente" << 1 << true << true;
    QTest::newRow("5 notices of this workstation") << 5 << false << true << "Avvisi.rpt" << "AvvisiLan.rpt"
        << "INNER JOIN TempAvvisi ON TempAvvisiPazienti.NomeComputer = TempAvvisi.NomeComputer "
           "WHERE TempAvvisiPazienti.NomeComputer = 'PC D''ANNA' ORDER BY Pazienti.NominativoDocumenti"
        << 1 << false << true;
    // Kind 6 has two rows because the option EtichettePiccole chooses between two reports. Labels
    // use the same file for portrait and landscape and are the only kind without a header.
    QTest::newRow("6 small labels") << 6 << true << false << "EtichettePiccole.rpt" << "EtichettePiccole.rpt"
        << "WHERE PianoLavoro.ID=12 order by PianoLavoro_Pazienti.Numero" << 2 << true << false;
    QTest::newRow("6 patient labels") << 6 << false << true << "EtichettePazienti.rpt" << "EtichettePazienti.rpt"
        << "WHERE PianoLavoro.ID=12 order by PianoLavoro_Pazienti.Numero" << 2 << true << false;
    // Three exams belong to plan 12: two for Rossi and one for Bianchi. The fourth, of plan 13,
    // must stay out.
    QTest::newRow("7 work plan 12") << 7 << false << false << "PianoLavoro.rpt" << "PianoLavoroLan.rpt"
        << "where PianoLavoro.Id=12 ORDER BY PianoLavoro_Pazienti.Numero, PianoLavoro_Esami.NumeroRiga"
        << 3 << false << true;
    // The two blanks before ORDER BY and the one at the end are part of the comparison. Four
    // records are the exams of both plans, 3 + 1.
    QTest::newRow("8 every work plan, blanks kept") << 8 << false << true << "ElencoPianiLavoro.rpt"
        << "ElencoPianiLavoroLan.rpt"
        << "= PianoLavoro_Pazienti.ID  ORDER BY PianoLavoro.Data,PianoLavoro_Pazienti.Numero " << 4 << true << true;
    // The table has three rows, but Rossi Anna is in plan 12 and in plan 13 and counts once, so
    // two are left.
    QTest::newRow("9 patients of all plans") << 9 << false << false << "PazientiPianoLavoro.rpt"
        << "PazientiPianoLavoroLan.rpt"
        << "FROM PianoLavoro_Pazienti order by PianoLavoro_Pazienti.Cognome, PianoLavoro_Pazienti.Nome"
        << 2 << true << true;
}

void TestPrintRequest::requestRow()
{
    QFETCH(int, kind);
    QFETCH(bool, smallLabels);
    QFETCH(bool, defaultPrinter);
    QFETCH(QString, portrait);
    QFETCH(QString, landscape);
    QFETCH(QString, queryEnd);
    QFETCH(int, rows);
    QFETCH(bool, filtro);
    QFETCH(bool, testata);
    db::Dataset &opzioni = m_data->TableOpzioni;
    // The options are posted before the request is made, since they decide the label report and
    // whether the printer setup is asked for.
    opzioni.Edit();
    opzioni.FieldByName(QStringLiteral("EtichettePiccole"))->SetValue(smallLabels);
    opzioni.FieldByName(QStringLiteral("StampanteDefault"))->SetValue(defaultPrinter);
    opzioni.Post();

    TipoStampa = kind;
    m_data->Button2Click();

    const auto request = requestRows(testWorkstation());
    // Exactly one row: the old request 'vecchia' has been replaced, not joined by a second one.
    QCOMPARE(request->RecordCount(), 1);
    const auto text = [&](const char *column) { return request->FieldByName(QLatin1String(column))->AsString(); };
    const auto flag = [&](const char *column) { return request->FieldByName(QLatin1String(column))->AsBoolean(); };
    QCOMPARE(text("NomeProgramma"), QStringLiteral("Tolvanera"));
    QCOMPARE(text("NomeReport"), m_program->file(portrait));
    QCOMPARE(text("NomeReportLandscape"), m_program->file(landscape));
    QVERIFY2(text("Query").startsWith(QStringLiteral("SELECT ")) && text("Query").endsWith(queryEnd),
             qPrintable(text("Query")));
    QCOMPARE(flag("Filtro"), filtro);
    // Setup is the opposite of the option: with the default printer in use there is nothing to
    // choose.
    QCOMPARE(flag("Setup"), !defaultPrinter);
    QCOMPARE(flag("PresenzaTestata"), testata);
    QCOMPARE(flag("Esportazione"), false);
    // These columns must be NULL and not just empty; a value left from another request would show
    // up here.
    for (const char *unwritten : {"Parametro", "FileEsportazione", "TipoEsportazione", "QuerySottoreport1",
                                  "QuerySottoreport7"})
        QVERIFY2(request->FieldByName(QLatin1String(unwritten))->IsNull(), unwritten);
    QCOMPARE(StampaExePath, m_program->file(QStringLiteral("Stampa")));

    // The report printer can run the query and gets the rows it should.
    db::Command query(m_check.get());
    query.CommandText = text("Query");
    const auto result = query.Execute();
    QCOMPARE(result->RecordCount(), rows);
    // Each workstation has one notice, so the count alone would not show whose it is. The text
    // does.
    if (kind == StampaAvvisi)
        QCOMPARE(result->FieldByName(QStringLiteral("Testo"))->AsString(), QStringLiteral("Campagna di qui"));

    // Replacing our own row must not touch the request of the other workstation.
    QCOMPARE(requestRows(otherWorkstation())->FieldByName(QStringLiteral("NomeProgramma"))->AsString(),
             QStringLiteral("altrui"));
    // Started from the program folder, with no arguments.
    QTRY_COMPARE(m_program->read(QStringLiteral("stampa-avviata")), QByteArray("0\n"));
}

void TestPrintRequest::printerThatCannotStart()
{
    // With the program gone from the folder, everything up to the start works as usual and only
    // the start fails.
    QVERIFY(QFile::remove(m_program->file(QStringLiteral("Stampa"))));
    TipoStampa = StampaPazienti;
    try {
        m_data->Button2Click();
        QFAIL("no error for a printer that is not there");
    } catch (const PrintStartError &error) {
        // Caught by hand and not with the macro used below, because the text of the error is
        // checked as well.
        QVERIFY2(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Impossibile avviare il programma di stampa")),
                 error.what());
    }
    // The request itself is written: a printer put back in place finds it.
    QCOMPARE(requestRows(testWorkstation())->FieldByName(QStringLiteral("NomeReport"))->AsString(),
             m_program->file(QStringLiteral("Pazienti.rpt")));
}

void TestPrintRequest::unknownKindLeavesThePreviousRequest()
{
    // 0 is not a kind of report. The error must come before the old row is deleted, so 'vecchia'
    // is still there afterwards and no printer has been started.
    TipoStampa = 0;
    QVERIFY_THROWS_EXCEPTION(PrintStartError, m_data->Button2Click());
    QCOMPARE(requestRows(testWorkstation())->FieldByName(QStringLiteral("NomeProgramma"))->AsString(),
             QStringLiteral("vecchia"));
    QVERIFY(!QFile::exists(m_program->stampaMarker()));
}

QTEST_GUILESS_MAIN(TestPrintRequest)
#include "tst_printrequest.moc"
