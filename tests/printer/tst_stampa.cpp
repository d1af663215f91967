// The real report printer, run as the main program starts it, on a program
// folder and database of the test's own.
#include "support/PrinterFixture.h"

#include "core/DB.h"
#include "platform/system/Workstation.h"

#include <QFile>
#include <QtTest>

// Each test fills the database, writes a print request, runs the printer and then reads what it
// left in the folder. The fixture is made anew for every data row, so requests and files do not
// carry over.
class TestStampa : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void printKinds_data();
    void printKinds();
    void nullColumnsKeepTheirStartValues();
    void silentEnds_data();
    void silentEnds();
    void dataParameter();
    void subreportWalk_data();
    void subreportWalk();

private:
    // Must be called after init() and once per row, since the ids are fixed. It can be const
    // because only the fixture behind the pointer is used.
    void addKindFixtureRows() const;
    // Only builds the path. silentEnds() relies on the file not being there unless the printer
    // writes it.
    QString exportFile() const { return m_program->file(QStringLiteral("stampa.pdf")); }

    std::unique_ptr<PrinterFixture> m_program;
};

void TestStampa::init()
{
    m_program = std::make_unique<PrinterFixture>();
}

void TestStampa::cleanup()
{
    m_program.reset();
}

// Two patients and a cancelled one, two work plans with their patients and
// exams, a calendar entry, and notice campaigns of this workstation and of
// another.
void TestStampa::addKindFixtureRows() const
{
    // The campaign of this workstation goes to patient 15, that of 'ALTRA' to patient 16, so a
    // notice that ignored the computer name would show up by its text and by the name Bianchi.
    const QString mine = literal(sys::WorkstationName());
    // Carla Neri and the exam 'Sideremia' exist only in the tables of plan 13, not among Pazienti
    // or Esami. Where they are expected they must come from the plan's own rows, and in a print of
    // plan 12 they show that a row of the other plan got in.
    m_program->database().exec(QStringLiteral(
        "insert into Pazienti (Id, Cognome, Nome, NominativoDocumenti, CodFiscale, Via, Comune, Annullato) values "
        "(15, 'Rossi', 'Anna', 'Rossi Anna', 'RSSNNA80A41H501X', 'Via Po 3', 'Asti', 0),"
        "(16, 'Bianchi', 'Luca', 'Bianchi Luca', 'BNCLCU75B12F205Y', 'Corso Francia 9', 'Rivoli', 0),"
        "(17, 'Verdi', 'Ugo', 'Verdi Ugo', '', '', '', 1);"
        "insert into Esami (Codice, Descrizione, Branca) values ('E1', 'Emocromo', 'Ematologia'),"
        "('E2', 'Glicemia', 'Chimica clinica');"
        "insert into Calendario (Data, Paziente_ID, Note, Storico) values "
        "('2024-03-15 09:00:00', 15, 'Prelievo a domicilio', 1);"
        "insert into PianoLavoro (Id, Data, Note) values (12, '2024-03-15 00:00:00', 'Mattina'),"
        "(13, '2024-03-16 00:00:00', 'Pomeriggio');"
        "insert into PianoLavoro_Pazienti (Id, PianoLavoro_Id, Numero, Cognome, Nome, CodFiscale) values "
        "(7, 12, 1, 'Rossi', 'Anna', 'RSSNNA80A41H501X'), (8, 12, 2, 'Bianchi', 'Luca', 'BNCLCU75B12F205Y'),"
        "(9, 13, 1, 'Neri', 'Carla', 'NRECRL70C50L219Z');"
        "insert into PianoLavoro_Esami (PianoLavoro_Id, PianoLavoroPaziente_Id, NumeroRiga, Esame, Codice) values "
        "(12, 7, 1, 'Emocromo', 'E1'), (12, 7, 2, 'Glicemia', 'E2'), (12, 8, 1, 'Emocromo', 'E1'),"
        "(13, 9, 1, 'Sideremia', 'E3');"
        "insert into TempAvvisi (NomeComputer, Testo) values (%1, 'Campagna di qui'), ('ALTRA', 'Campagna altrui');"
        "insert into TempAvvisiPazienti (NomeComputer, Paziente_ID) values (%1, 15), ('ALTRA', 16);")
                                   .arg(mine));
}

void TestStampa::printKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("absent");

    // Looked for wherever the kind has a company header. This test does not write either text, so
    // a change to the fixture's company data has to be followed here.
    const QStringList company{QStringLiteral("Laboratorio Ventura"), QStringLiteral("01234567897")};
    struct Kind {
        int kind;
        const char *name;
        QStringList printed;
        QStringList absent;
    };
    // The absent texts test the filters. The privacy sheet is for patient 15 alone, so no Bianchi;
    // the patient list leaves out Verdi, who is cancelled; labels take neither the plan patient
    // Neri nor a company header; plan 12 must not show what belongs to plan 13. An empty list
    // means nothing is ruled out for that kind.
    const QList<Kind> kinds{
        {StampaEsami, "exams", company + QStringList{"Emocromo", "Glicemia", "Ematologia", "E2"}, {}},
        {StampaPrivacyPazienti, "privacy of one patient",
         {"Rossi Anna", "RSSNNA80A41H501X", "Via Po 3", "dal nostro centro, Laboratorio Ventura"}, {"Bianchi"}},
        {StampaPazienti, "patients", company + QStringList{"Rossi Anna", "Bianchi Luca", "Corso Francia 9"},
         {"Verdi"}},
        {StampaCalendario, "calendar", company + QStringList{"15/03/2024", "Prelievo a domicilio", "Rossi Anna"}, {}},
        {StampaAvvisi, "notices", company + QStringList{"Rossi Anna", "Campagna di qui"},
         {"Campagna altrui", "Bianchi"}},
        {StampaEtichettePazienti, "labels", {"Rossi Anna", "Bianchi Luca", "BNCLCU75B12F205Y"},
         {"Neri", "Laboratorio Ventura"}},
        {StampaPianoLavoro, "work plan", company + QStringList{"Rossi Anna", "Bianchi Luca", "Glicemia", "Mattina"},
         {"Neri", "Sideremia"}},
        {StampaElencoPianiLavoro, "every work plan",
         company + QStringList{"Rossi Anna", "Neri Carla", "Sideremia", "Pomeriggio"}, {}},
        {StampaPazientiPianoLavoro, "patients of the work plans",
         company + QStringList{"Rossi", "Bianchi", "Neri", "NRECRL70C50L219Z"}, {"Verdi"}},
    };
    // Two rows for each of the nine kinds, eighteen in all, with the same expectations in both
    // orientations.
    for (const Kind &k : kinds) {
        QTest::addRow("%d %s", k.kind, k.name) << k.kind << false << k.printed << k.absent;
        QTest::addRow("%d %s, landscape", k.kind, k.name) << k.kind << true << k.printed << k.absent;
    }
}

// Each kind's template prints the rows of its own query, and the company
// header where the kind has one. The landscape case names the landscape
// template as the portrait one: its orientation makes the printer take the
// landscape template.
void TestStampa::printKinds()
{
    QFETCH(int, kind);
    QFETCH(bool, landscape);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, absent);
    addKindFixtureRows();
    // 15 picks Anna Rossi and 12 the morning plan, which is what the expected texts are based on.
    m_program->requestPdfOfKind(kind, 15, 12, exportFile(), landscape);

    QCOMPARE(m_program->runStampa(), 0);
    // The values are short, so they are compared with their blanks, as they stand in the extracted
    // text.
    const QString text = pdfText(exportFile());
    // Without this an absent text would count as a success when nothing was printed at all.
    QVERIFY2(!text.isEmpty(), "no PDF written");
    for (const QString &expected : printed)
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
    for (const QString &unexpected : absent)
        QVERIFY2(!text.contains(unexpected), qPrintable(unexpected + QStringLiteral(" printed in:\n") + text));
}

void TestStampa::nullColumnsKeepTheirStartValues()
{
    addKindFixtureRows();
    // Names neither a target file nor a format, so the printer has to fall back on its own. The
    // values go into SQL as written: numbers stay bare and texts pass through literal().
    m_program->addRequest({{"Esportazione", "1"},
                           {"NomeReport", literal(m_program->file("Esami.rpt"))},
                           {"Query", literal("SELECT Esami.Codice, Esami.Descrizione, Esami.Branca FROM Esami")}});
    QCOMPARE(m_program->runStampa(), 0);
    // The start values: the file "c:\prova" (a plain name here, so in the
    // working folder) and format 3, PDF.
    const QString text = pdfText(m_program->file(QStringLiteral("c:\\prova")));
    // Finding an exam proves both defaults at once: the file was where it was looked for, and it
    // could be read as a PDF.
    QVERIFY2(text.contains(QStringLiteral("Emocromo")), qPrintable(text));
}

void TestStampa::silentEnds_data()
{
    QTest::addColumn<QString>("requestComputer");
    QTest::addColumn<QByteArray>("percorso");
    QTest::addColumn<bool>("percorsoPresent");

    // percorsoPresent is false here too, but the test leaves the fixture's percorso.txt alone for
    // 'ALTRA', so the foreign request is the only thing that can stop the print.
    QTest::newRow("no request of this computer") << QStringLiteral("ALTRA") << QByteArray() << false;
    QTest::newRow("no percorso.txt") << sys::WorkstationName() << QByteArray() << false;
    // The file exists but holds only a blank and line breaks, which must count as empty.
    QTest::newRow("empty percorso.txt") << sys::WorkstationName() << QByteArray(" \r\n\r\n") << true;
}

// The printer ends without a window, a message or a file.
void TestStampa::silentEnds()
{
    QFETCH(QString, requestComputer);
    QFETCH(QByteArray, percorso);
    QFETCH(bool, percorsoPresent);
    addKindFixtureRows();
    // A complete request for an existing template, so that nothing but the condition of the row
    // keeps the file from being written.
    m_program->addRequest({{"Esportazione", "1"},
                           {"FileEsportazione", literal(exportFile())},
                           {"NomeReport", literal(m_program->file("Esami.rpt"))},
                           {"Query", literal("SELECT * FROM Esami")}},
                          requestComputer);
    // Three cases: overwrite percorso.txt with the row's bytes, leave it for the foreign computer,
    // or delete it. The deletion is checked, because if the file had not been there the row would
    // prove nothing about its absence.
    if (percorsoPresent)
        m_program->write(QStringLiteral("percorso.txt"), percorso);
    else if (requestComputer != QStringLiteral("ALTRA"))
        QVERIFY(QFile::remove(m_program->file(QStringLiteral("percorso.txt"))));

    // Ending silently still means exit code 0; only the missing file tells it from a successful
    // print.
    QCOMPARE(m_program->runStampa(), 0);
    QVERIFY(!QFile::exists(exportFile()));
}

void TestStampa::dataParameter()
{
    // The XML declaration follows the opening bracket directly, since XML allows nothing before
    // it. The name in the parameter element and the one in {?Data} must agree.
    m_program->write(QStringLiteral("Parametro.rpt"), R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="Parametro">
  <parameter name="Data"/>
  <section kind="reportHeader" height="400">
    <text x="0" y="0" width="8000" height="300">Referti del giorno {?Data}</text>
  </section>
  <section kind="details" height="300">
    <field name="Descrizione" x="0" y="0" width="4000" height="300"/>
  </section>
</report>
)");
    addKindFixtureRows();
    // The column Parametro carries the value for the template's parameter, and the query returns
    // the one field that the details section prints.
    m_program->addRequest({{"Esportazione", "1"},
                           {"FileEsportazione", literal(exportFile())},
                           {"NomeReport", literal(m_program->file("Parametro.rpt"))},
                           {"Parametro", literal("15/03/2024")},
                           {"Query", literal("SELECT Descrizione FROM Esami")}});
    QCOMPARE(m_program->runStampa(), 0);
    const QString text = pdfText(exportFile());
    QVERIFY2(text.contains(QStringLiteral("Referti del giorno 15/03/2024")), qPrintable(text));
    // The exam shows that the details were printed as well, not just the heading with the
    // parameter.
    QVERIFY2(text.contains(QStringLiteral("Glicemia")), qPrintable(text));
}

namespace {

// Company headers and eight ordinary sub-reports, in walk order: O1, the
// header "SubreportxTestata", "subreportxMinuscolo" (ordinary: letter case
// counts), then O3 to O7, a second header, and an eighth ordinary O8.
QByteArray walkTemplate()
{
    // Name and text are filled in by the first arg() call, the vertical position by the second, so
    // %3 may stand before %2. The braces are left for the printer to replace from the sub-report's
    // own query.
    const auto subreport = [](const QString &name, const QString &text, int y) {
        return QStringLiteral("<subreport name=\"%1\" x=\"0\" y=\"%3\" width=\"6000\" height=\"300\">"
                              "<section kind=\"details\" height=\"300\">"
                              "<text x=\"0\" y=\"0\" width=\"6000\" height=\"300\">%2</text></section></subreport>\n")
            .arg(name, text)
            .arg(y);
    };
    // The number in the text is given apart from the name, so the sub-report "subreportxMinuscolo"
    // prints as O2. With query k returning "riga k", a line such as "O4 dice riga 4" proves that
    // the fourth query reached the fourth ordinary sub-report, and that the header before it was
    // not counted.
    const auto ordinary = [&](const QString &name, int n, int y) {
        return subreport(name, QStringLiteral("O%1 dice {Voce}").arg(n), y);
    };
    // The sub-reports are 300 high and 400 apart. The last here ends at 1100, within the section's
    // 1200; in the footer O8 ends at 2700 of 2800. Another one needs a taller section.
    QString first = ordinary("O1", 1, 0) + subreport("SubreportxTestata", "Ditta {RagSoc}", 400)
        + ordinary("subreportxMinuscolo", 2, 800);
    QString second;
    // Positions start again at zero, as they count from the top of their own section: 3 goes to 0
    // and 7 to 1600, which leaves 2000 and 2400 for the two after the loop.
    for (int n = 3; n <= 7; ++n)
        second += ordinary(QStringLiteral("O%1").arg(n), n, (n - 3) * 400);
    second += subreport("SubreportxPiede", "Ditta {RagSoc}", 2000) + ordinary("O8", 8, 2400);
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="Sottoreport">
  <section kind="reportHeader" height="1200">%1</section>
  <section kind="reportFooter" height="2800">%2</section>
  <section kind="details" height="300"><field name="Descrizione" x="0" y="0" width="4000" height="300"/></section>
</report>
)")
        .arg(first, second)
        .toUtf8();
}

} // namespace

void TestStampa::subreportWalk_data()
{
    QTest::addColumn<bool>("testata");
    QTest::addColumn<QList<int>>("queries");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<int>("companyHeaders");

    // A gap in the queries must not shift the later ones: O3 stays out and O4 still gets query 4.
    // O8 has no query in any row. Both headers print, hence 2.
    QTest::newRow("headers and seven ordinary, the third without a query")
        << true << QList<int>{1, 2, 4, 5, 6, 7}
        << QStringList{"O1 dice riga 1", "O2 dice riga 2", "O4 dice riga 4", "O7 dice riga 7"}
        << QStringList{"O3 dice", "O8 dice"} << 2;
    // Queries 2 and 3 are given but must not be used, because neither the flag nor a first query
    // is there. Even the fixed word "Ditta" must be missing, so an unbound sub-report prints
    // nothing at all.
    QTest::newRow("no company header flag, first query empty: nothing bound")
        << false << QList<int>{2, 3} << QStringList{} << QStringList{"O2 dice", "O3 dice", "Ditta"} << 0;
    // The first query alone is enough to bind the company headers, although the flag is off.
    QTest::newRow("no company header flag, first query given: headers bound too")
        << false << QList<int>{1} << QStringList{"O1 dice riga 1"} << QStringList{"O2 dice"} << 2;
}

void TestStampa::subreportWalk()
{
    QFETCH(bool, testata);
    QFETCH(QList<int>, queries);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, absent);
    QFETCH(int, companyHeaders);
    m_program->write(QStringLiteral("Sottoreport.rpt"), walkTemplate());
    addKindFixtureRows();
    PrinterFixture::Columns request{{"Esportazione", "1"},
                                    {"FileEsportazione", literal(exportFile())},
                                    {"PresenzaTestata", testata ? "1" : "0"},
                                    {"NomeReport", literal(m_program->file("Sottoreport.rpt"))},
                                    {"Query", literal("SELECT Descrizione FROM Esami")}};
    // Adds one column for each number listed, such as QuerySottoreport4, whose query returns a
    // single row with "riga 4" as Voce. Numbers not listed get no column in the request.
    for (int k : queries)
        request.append({QStringLiteral("QuerySottoreport%1").arg(k), literal(QStringLiteral("select 'riga %1' as Voce").arg(k))});
    m_program->addRequest(request);

    QCOMPARE(m_program->runStampa(), 0);
    const QString text = pdfText(exportFile());
    // The main query prints its rows in every case, so a text missing below is due to the
    // sub-reports and not to an empty page.
    QVERIFY2(text.contains(QStringLiteral("Emocromo")), qPrintable(text));
    for (const QString &expected : printed)
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
    for (const QString &unexpected : absent)
        QVERIFY2(!text.contains(unexpected), qPrintable(unexpected + QStringLiteral(" printed in:\n") + text));
    // Counts instead of just searching, since one bound header out of two would otherwise pass.
    // The name after "Ditta" shows that the field was filled.
    QCOMPARE(text.count(QStringLiteral("Ditta Laboratorio Ventura")), companyHeaders);
}

// Supplies main(), which runs the slots of the class; arguments on the command line can pick a
// single test or data row.
QTEST_MAIN(TestStampa)
#include "tst_stampa.moc"
