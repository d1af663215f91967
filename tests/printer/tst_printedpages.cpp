// What the printed pages hold, printed by the real report printer from the
// requests the main program writes: long values whole in every template and
// orientation, a work plan over several pages that names its plan and
// patient on each of them, and texts longer than a page that go on over
// the next pages.
#include "support/PrinterFixture.h"

#include "core/DB.h"
#include "platform/system/Workstation.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Long but real: a company name of 80 characters, streets of 60, towns of
// 40, e-mail addresses of 60, three given names.
const QString LongCompanyName = QStringLiteral("Centro Analisi Cliniche e Diagnostica per Immagini San Giorgio Martire S.r.l. SB");
const QString CompanyStreet = QStringLiteral("Via del Parco Archeologico delle Mura Etrusche di Volterra");
const QString CompanyTown = QStringLiteral("Castelnuovo di Garfagnana sul Serchio Al");
const QString CompanyMail = QStringLiteral("segreteria.amministrazione.accettazione@centrosangiorgio.it");
const QString Surname = QStringLiteral("Rossi-Bianchi Della Valle De Santis");
const QString GivenNames = QStringLiteral("Tommaso Maria Giuseppe");
// The test writes this joined form to NominativoDocumenti and looks for it on the page, while the
// columns Cognome and Nome get the two parts.
const QString FullName = Surname + QLatin1Char(' ') + GivenNames;
// Holds an apostrophe and an accented letter, so it goes through literal() on its way into the SQL
// text, and the text read from the PDF must give both characters back for the comparison to hold.
const QString Street = QStringLiteral("Viale dell'Università degli Studi di Modena e Reggio Emilia");
const QString Town = QStringLiteral("San Giovanni in Persiceto di Decima Alta");
const QString Mail = QStringLiteral("tommaso.maria.giuseppe.rossibianchi@studio-medico-esempio.it");
const QString FiscalCode = QStringLiteral("RSSBNC80A01A944X");
const QString Exam = QStringLiteral("Emocromo completo con formula leucocitaria e conta piastrinica automatizzata");

// KEEP_REPORT_PDFS names a folder that keeps a copy of each PDF printed,
// for a look at the pages.
void keepForALook(const QString &pdf, const QString &name)
{
    // An unset variable reads as an empty string, so an ordinary run copies nothing.
    const QString folder = qEnvironmentVariable("KEEP_REPORT_PDFS");
    // QFile::copy does not replace an existing file, so start from an empty folder to get fresh
    // copies. Its result is not looked at: a copy that fails does not fail the test.
    if (!folder.isEmpty())
        QFile::copy(pdf, folder + QLatin1Char('/') + name + QStringLiteral(".pdf"));
}

// Drops every run of blanks and line breaks: "N. 1" becomes "N.1". Both sides of a comparison have
// to pass through here, or a value with a blank in it could not be found.
QString spaceless(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

} // namespace

// Qt Test calls init() before and cleanup() after each data row, so every row prints from a
// database and folder that no earlier row has touched. A slot ending in _data fills the table for
// the slot of the same name.
class TestPrintedPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void longValuesPrintWhole_data();
    void longValuesPrintWhole();
    void workPlanPagesNameTheirPlanAndPatient();
    void textLongerThanAPageGoesOnOverPages_data();
    void textLongerThanAPageGoesOnOverPages();

private:
    // One path serves the request, the printer and the reading of the result. It is asked of the
    // fixture, so it can be used only between init() and cleanup().
    QString pdf() const { return m_program->file(QStringLiteral("stampa.pdf")); }
    std::unique_ptr<PrinterFixture> m_program;
};

void TestPrintedPages::init()
{
    m_program = std::make_unique<PrinterFixture>();
}

void TestPrintedPages::cleanup()
{
    // Runs after a failed row too. The checks return early from the test function, so releasing
    // the fixture there instead would be skipped on failure.
    m_program.reset();
}

void TestPrintedPages::longValuesPrintWhole_data()
{
    // The names and types here must match the QFETCH lines of the test, and each row must stream
    // its values in this same order.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("smallLabels");

    // The texts as the page shows them, not as the columns store them: postcode, town and province
    // make one line, and the web and PEC addresses are looked for with what stands before them.
    // The number, postcode and province are typed again in the SQL of the test, so a change in one
    // place needs the other.
    const QStringList company{LongCompanyName, CompanyStreet + QStringLiteral(" 118/B"),
                              QStringLiteral("55032 ") + CompanyTown + QStringLiteral(" (LU)"), CompanyMail,
                              QStringLiteral("PEC centrosangiorgiomartire@pec.postacertificata-esempio.it"),
                              QStringLiteral("www.centro-analisi-sangiorgio-martire-esempio.it")};
    // The province is left out here because the kinds treat it differently: the privacy sheet
    // looks for it at the end of the address, the notice letter as a value of its own.
    const QStringList address{Street + QStringLiteral(" 72/B"), QStringLiteral("40017 ") + Town};
    const QStringList phones{QStringLiteral("+39 051 123 4567"), QStringLiteral("+39 333 765 4321")};
    // The date is stored as 2024-03-15 and expected as 15/03/2024, so this list also checks its
    // formatting.
    const QStringList plan{QStringLiteral("Piano di lavoro del 15/03/2024"),
                           QStringLiteral("Turno del mattino con prelievi a domicilio nella zona nord della provincia"),
                           FullName, FiscalCode, Exam, QStringLiteral("90.62.2.1"), QStringLiteral("PRELIEVI-MATTINO")};
    struct Kind {
        int kind;
        const char *name;
        QStringList values;
    };
    // Each list names what that kind has to show, so a value that a template does not print must
    // stay out of its list. The patients of the work plans are checked by surname and given names
    // apart, which does not require the two to follow each other in the drawn text.
    const QList<Kind> kinds{
        {StampaEsami, "exams",
         company + QStringList{QStringLiteral("90.62.2.1"), Exam,
                               QStringLiteral("Medicina di laboratorio e anatomia patologica clinica")}},
        {StampaPrivacyPazienti, "privacy sheet",
         QStringList{FullName, FiscalCode, address.join(QStringLiteral(" - ")) + QStringLiteral(" (BO)"), Mail,
                     QStringLiteral("www.studio-medico-rossi-bianchi-de-santis-esempio.it"), LongCompanyName,
                     CompanyStreet + QStringLiteral(" 118/B - 55032 ") + CompanyTown + QStringLiteral(" (LU)")}
             + phones},
        {StampaPazienti, "patients", company + address + phones + QStringList{FullName, FiscalCode, Mail}},
        {StampaCalendario, "calendar",
         company + phones + QStringList{FullName, QStringLiteral("Prelievo domiciliare programmato urgente"),
                                        QStringLiteral("Portare la tessera sanitaria e le analisi degli ultimi tre anni")}},
        {StampaAvvisi, "notice letters",
         company + address + QStringList{FullName, QStringLiteral("Gentile ") + FullName + QLatin1Char(','),
                                         QStringLiteral("(BO)"),
                                         QStringLiteral("La invitiamo a prenotare il controllo annuale presso la "
                                                        "nostra sede entro la fine del mese.")}},
        {StampaEtichettePazienti, "labels", {QStringLiteral("N. 1"), FullName, FiscalCode}},
        {StampaPianoLavoro, "work plan", company + plan},
        {StampaElencoPianiLavoro, "every work plan", company + plan},
        {StampaPazientiPianoLavoro, "patients of the work plans", company + QStringList{Surname, GivenNames, FiscalCode}},
    };
    // Nine kinds in two orientations give eighteen rows, and the small labels below make nineteen.
    // The row name is also the file name of the copy that keepForALook() makes, so it must hold no
    // slash.
    for (const Kind &k : kinds) {
        QTest::addRow("%d %s", k.kind, k.name) << k.kind << false << k.values << false;
        QTest::addRow("%d %s, landscape", k.kind, k.name) << k.kind << true << k.values << false;
    }
    // The cast is needed: the column is declared as int, and Qt Test compares the type of a
    // streamed value with that of its column. In the loop above the struct member has already
    // turned the enumerator into an int.
    QTest::addRow("6 small labels") << int(StampaEtichettePazienti) << false
                                    << QStringList{QStringLiteral("N. 1"), FullName, FiscalCode} << true;
}

// Every value of the row comes out whole: wrapped over lines maybe, never
// cut. The text is read in drawing order and compared without its blanks,
// so a value wrapped over several lines still reads as one.
void TestPrintedPages::longValuesPrintWhole()
{
    QFETCH(int, kind);
    QFETCH(bool, landscape);
    QFETCH(QStringList, values);
    QFETCH(bool, smallLabels);
    // Set for every row, whatever its kind, so that the label size never depends on what the
    // database started with. An update needs a row to change; the one for ditta below does too.
    m_program->database().exec(QStringLiteral("update Opzioni set EtichettePiccole = %1").arg(int(smallLabels)));
    // Notices are stored per computer, so the campaign must carry the name of the machine that
    // runs the test.
    const QString mine = literal(sys::WorkstationName());
    // The first arg() call takes nine values for %1 to %9, the second four for %10 to %13: town,
    // mail, exam and workstation. Qt reads %10 as one marker, not as %1 and a zero. The second
    // call scans the text already filled in, so the first nine values must hold no percent sign
    // followed by a digit. Ids tie the rows together: plan 12 has plan patient 7, and the exam row
    // names both.
    m_program->database().exec(
        QStringLiteral(
            "update ditta set RagSoc = %1, Via = %2, Numero = '118/B', Cap = '55032', Comune = %3, Provincia = 'LU', "
            "Email = %4, Pec = 'centrosangiorgiomartire@pec.postacertificata-esempio.it', "
            "Internet = 'www.centro-analisi-sangiorgio-martire-esempio.it';"
            "insert into Pazienti (Id, Cognome, Nome, NominativoDocumenti, CodFiscale, Via, Numero, Cap, Comune, "
            "Provincia, Telefono, Cellulare, Fax, EMail, Internet, Annullato) values (15, %5, %6, %7, %8, %9, '72/B', "
            "'40017', %10, 'BO', '+39 051 123 4567', '+39 333 765 4321', '+39 051 765 4321', %11, "
            "'www.studio-medico-rossi-bianchi-de-santis-esempio.it', 0);"
            "insert into Esami (Codice, Descrizione, Branca) values ('90.62.2.1', %12, "
            "'Medicina di laboratorio e anatomia patologica clinica');"
            "insert into Calendario (Data, Paziente_ID, TipologiaCalendario, Note) values ('2024-03-15 09:00:00', 15, "
            "'Prelievo domiciliare programmato urgente', "
            "'Portare la tessera sanitaria e le analisi degli ultimi tre anni');"
            "insert into PianoLavoro (Id, Data, Note) values (12, '2024-03-15 00:00:00', "
            "'Turno del mattino con prelievi a domicilio nella zona nord della provincia');"
            "insert into PianoLavoro_Pazienti (Id, PianoLavoro_Id, Numero, Cognome, Nome, CodFiscale) values "
            "(7, 12, 1, %5, %6, %8);"
            "insert into PianoLavoro_Esami (PianoLavoro_Id, PianoLavoroPaziente_Id, NumeroRiga, Esame, Codice, "
            "Codice_GruppoEsami) values (12, 7, 1, %12, '90.62.2.1', 'PRELIEVI-MATTINO');"
            "insert into TempAvvisi (NomeComputer, Testo) values (%13, 'La invitiamo a prenotare il controllo "
            "annuale presso la nostra sede entro la fine del mese.');"
            "insert into TempAvvisiPazienti (NomeComputer, Paziente_ID) values (%13, 15);")
            .arg(literal(LongCompanyName), literal(CompanyStreet), literal(CompanyTown), literal(CompanyMail),
                 literal(Surname), literal(GivenNames), literal(FullName), literal(FiscalCode), literal(Street))
            .arg(literal(Town), literal(Mail), literal(Exam), mine));
    // 15 and 12 are the ids of the patient and the work plan inserted above. They are passed for
    // every kind.
    m_program->requestPdfOfKind(kind, 15, 12, pdf(), landscape);

    QCOMPARE(m_program->runStampa(), 0);
    // Copied before the text is checked, so the pages of a failing row can be looked at as well.
    keepForALook(pdf(), QString::fromLatin1(QTest::currentDataTag()));
    const QString text = pdfDrawnText(pdf());
    QVERIFY2(!text.isEmpty(), "no PDF written");
    const QString flat = spaceless(text);
    // The message shows the text with its blanks, since the flattened form would be hard to read.
    for (const QString &value : values)
        QVERIFY2(flat.contains(spaceless(value)), qPrintable(value + QStringLiteral(" not whole in:\n") + text));
}

// Forty patients of five exams each fill several pages: every page names
// the plan and its date, the rows at its top follow the header of their
// patient (marked "(segue)" when the patient goes on from the page before),
// and no patient header is left at a page's foot without its rows.
void TestPrintedPages::workPlanPagesNameTheirPlanAndPatient()
{
    // Statements are gathered in a list and sent as one batch: one plan, forty patients, two
    // hundred exams and one patient record make 242.
    QStringList statements{QStringLiteral(
        "insert into PianoLavoro (Id, Data, Note) values (12, '2024-03-15 00:00:00', 'Turno del mattino')")};
    for (int patient = 1; patient <= 40; ++patient) {
        // A single arg() fills every %1, so patient 3 gets id 3, number 3, 'Cognome3', 'Nome3' and
        // 'CF3'. The page check relies on the number and the surname agreeing.
        statements << QStringLiteral("insert into PianoLavoro_Pazienti (Id, PianoLavoro_Id, Numero, Cognome, Nome, "
                                     "CodFiscale) values (%1, 12, %1, 'Cognome%1', 'Nome%1', 'CF%1')")
                          .arg(patient);
        // The exam text carries its patient: 'Esame 3.2' is the second exam of patient 3. That
        // lets each printed row be matched with the header above it.
        for (int exam = 1; exam <= 5; ++exam)
            statements << QStringLiteral("insert into PianoLavoro_Esami (PianoLavoro_Id, PianoLavoroPaziente_Id, "
                                         "NumeroRiga, Esame, Codice) values (12, %1, %2, 'Esame %1.%2', 'E%2')")
                              .arg(patient)
                              .arg(exam);
    }
    // The request below names patient 15, so that record is there too. It is apart from the plan's
    // own patients.
    statements << QStringLiteral("insert into Pazienti (Id, Cognome, Nome) values (15, 'Rossi', 'Anna')");
    m_program->database().exec(statements.join(QLatin1Char(';')));

    // Both orientations print the same rows to the same path, so the text of one has to be read
    // before the next is printed.
    for (const bool landscape : {false, true}) {
        m_program->requestPdfOfKind(StampaPianoLavoro, 15, 12, pdf(), landscape);
        QCOMPARE(m_program->runStampa(), 0);
        keepForALook(pdf(), landscape ? QStringLiteral("piano-40-landscape") : QStringLiteral("piano-40"));
        // A form feed ends each page. What follows the last one may be only a line break, which is
        // no page and is taken off below; otherwise it would fail the check for the plan's title.
        QStringList pages = pdfText(pdf()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        // With fewer pages there would be too few page breaks to test the headers on.
        QVERIFY2(pages.size() >= 4, qPrintable(QString::number(pages.size())));

        // Finds headers and exam rows in one pass, in reading order. "N. 3 Cognome3 Nome3 (segue)"
        // fills groups 1 to 3 with 3, 3 and "(segue)"; "Esame 3.2" leaves those empty and fills
        // groups 4 and 5 with 3 and 2.
        const QRegularExpression event(
            QStringLiteral("N\\. (\\d+)\\s+Cognome(\\d+) Nome\\d+\\s*(\\(segue\\))?|Esame (\\d+)\\.(\\d+)"));
        // Counted over the whole document, not page by page: the remainder by five tells whether
        // the last patient still has exams to come.
        int rows = 0;
        int continued = 0;
        for (int p = 0; p < pages.size(); ++p) {
            const QString &page = pages[p];
            QVERIFY2(page.contains(QStringLiteral("Piano di lavoro del 15/03/2024")), qPrintable(page));
            QVERIFY(page.contains(QStringLiteral("Turno del mattino")));
            // Starts again at zero on every page, so a row at the top fails unless a header was
            // printed above it on that same page.
            int patient = 0;
            bool headerLast = false;
            for (const QRegularExpressionMatch &match : event.globalMatch(page)) {
                // Group 1 is filled only by a header, so this tells the two alternatives apart.
                if (!match.captured(1).isEmpty()) {
                    QCOMPARE(match.captured(1), match.captured(2));
                    patient = match.captured(1).toInt();
                    headerLast = true;
                    if (!match.captured(3).isEmpty()) {
                        // The mark is right only after the first page and in the middle of a
                        // patient. After 13 rows patient 3 has had three of five, and 13 % 5 is 3;
                        // after 15 rows the patient is complete and the mark would be wrong.
                        QVERIFY2(p > 0 && rows % 5 != 0, qPrintable(page));
                        ++continued;
                    }
                    continue;
                }
                QVERIFY2(patient > 0, qPrintable(QStringLiteral("a row without its patient above it:\n") + page));
                // A row must belong to the nearest header above it, which also catches exams
                // printed under another patient.
                QCOMPARE(match.captured(4).toInt(), patient);
                headerLast = false;
                ++rows;
            }
            // Still set here when the last thing found on the page was a header with no row after
            // it.
            QVERIFY2(!headerLast, qPrintable(QStringLiteral("a patient header alone at the foot:\n") + page));
        }
        // Forty patients of five exams.
        QCOMPARE(rows, 200);
        // Makes sure the "(segue)" case did occur in this orientation; without it the check on the
        // mark could pass by never running.
        QVERIFY(continued > 0);
    }
}

void TestPrintedPages::textLongerThanAPageGoesOnOverPages_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("onEveryPage");
    // The text expected on each page depends on the kind: the company name for the letters, the
    // start of the footer for the calendar list. No ditta row is written by this test, so the name
    // is the one the fixture starts with.
    QTest::addRow("notice letter") << int(StampaAvvisi) << false << QStringLiteral("Laboratorio Ventura");
    QTest::addRow("notice letter, landscape") << int(StampaAvvisi) << true << QStringLiteral("Laboratorio Ventura");
    QTest::addRow("calendar note") << int(StampaCalendario) << false << QStringLiteral("Stampato il");
}

// A notice text of 150 lines to two patients, and two calendar notes as
// long, go on over the pages they need: every line once for each and in
// order, the letter's company header and the list's footer on every page,
// numbered right, the second letter on pages of its own.
void TestPrintedPages::textLongerThanAPageGoesOnOverPages()
{
    QFETCH(int, kind);
    QFETCH(bool, landscape);
    QFETCH(QString, onEveryPage);
    QStringList lines;
    // Numbers are padded to three digits, so 7 prints as "Punto 007 dell'avviso." and the pattern
    // below can ask for exactly three.
    for (int i = 1; i <= 150; ++i)
        lines.append(QStringLiteral("Punto %1 dell'avviso.").arg(i, 3, 10, QLatin1Char('0')));
    const QString text = literal(lines.join(QLatin1Char('\n')));
    // One text serves the notice and both calendar notes, so the same rows do for either kind. The
    // notice is stored once and the two patients are joined to it by computer name. The calendar
    // dates differ by a day.
    m_program->database().exec(
        QStringLiteral("insert into Pazienti (Id, Cognome, Nome, NominativoDocumenti, Annullato) values "
                       "(15, 'Rossi', 'Anna', 'Rossi Anna', 0), (16, 'Bianchi', 'Luca', 'Bianchi Luca', 0);"
                       "insert into TempAvvisi (NomeComputer, Testo) values (%1, %2);"
                       "insert into TempAvvisiPazienti (NomeComputer, Paziente_ID) values (%1, 15), (%1, 16);"
                       "insert into Calendario (Data, Paziente_ID, Note) values ('2024-03-15 09:00:00', 15, %2),"
                       "('2024-03-16 09:00:00', 16, %2);"
                       "insert into PianoLavoro (Id, Data) values (12, '2024-03-15 00:00:00')")
            .arg(literal(sys::WorkstationName()), text));
    m_program->requestPdfOfKind(kind, 15, 12, pdf(), landscape);

    QCOMPARE(m_program->runStampa(), 0);
    keepForALook(pdf(), QString::fromLatin1(QTest::currentDataTag()));
    // Empty parts are kept here, so a blank page among the others would fail the check for the
    // text that every page carries.
    QStringList pages = pdfText(pdf()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    QVERIFY2(pages.size() >= 5, qPrintable(QString::number(pages.size())));
    QStringList printed;
    const QRegularExpression line(QStringLiteral("Punto \\d{3} dell'avviso\\."));
    for (const QString &page : pages) {
        QVERIFY2(page.contains(onEveryPage), qPrintable(page));
        // Only letters are held to one patient per page; in the calendar list both may share one.
        if (kind == StampaAvvisi)
            QVERIFY2(!page.contains(QStringLiteral("Rossi")) || !page.contains(QStringLiteral("Bianchi")), qPrintable(page));
        for (const QRegularExpressionMatch &match : line.globalMatch(page))
            printed.append(match.captured());
    }
    // Comparing whole lists finds a lost, repeated or misplaced line at once: 300 entries, 001 to
    // 150 and then 001 to 150 again. A line cut short does not match the pattern and so is missing
    // from the list.
    QCOMPARE(printed, lines + lines);
    // One arg() fills both markers, so seven pages must end with "Pagina 7 di 7". The letters have
    // no such number checked; they must close with their greeting on the last page.
    if (kind == StampaCalendario)
        QVERIFY(pages.last().contains(QStringLiteral("Pagina %1 di %1").arg(pages.size())));
    else
        QVERIFY(pages.last().contains(QStringLiteral("Cordiali saluti")));
}

// The class is declared in a source file, so its meta-object code has to be included after it, as
// the next line does; without it the test would not link.
QTEST_MAIN(TestPrintedPages)
#include "tst_printedpages.moc"
