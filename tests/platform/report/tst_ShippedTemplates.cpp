// Every template of the program folder, fed by its print kind's own SQL on
// a real database through the dataset adapter, the company record bound to
// its header sub-report, written to PDF and read back.
#include "support/ReportFixture.h"

#include "TestDatabase.h"
#include "platform/db/Dataset.h"
#include "platform/report/ReportError.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>

using namespace report;

namespace {

// Two rows come back from the test data, "Emocromo completo" before "Glucosio". Each query here is
// built from adjacent literals that the compiler joins, so the blank at the end of a piece keeps
// two words apart.
const char S1[] = "SELECT Esami.Codice, Esami.Descrizione, Esami.Branca FROM Esami order by Esami.Descrizione";
const char S2[] = "SELECT Pazienti.NominativoDocumenti, Pazienti.Via, Pazienti.Telefono, Pazienti.Fax, Pazienti.Cellulare, "
                  "Pazienti.EMail, Pazienti.Comune, Pazienti.CodFiscale, Pazienti.Provincia, Pazienti.Cap, Pazienti.Numero, "
                  "Pazienti.Internet From Pazienti WHERE Id = 1";
// Annullato=0 leaves patient 3 out, and the sort puts Bianchi before Rossi. The separated-text
// test compares whole files, so it depends on that order and on the alias PazienteNominativo,
// which turns up as a column heading.
const char S3[] = "SELECT Pazienti.NominativoDocumenti as PazienteNominativo, Pazienti.Via, Pazienti.Telefono, Pazienti.Fax, "
                  "Pazienti.Cellulare, Pazienti.EMail, Pazienti.Comune, Pazienti.Provincia, Pazienti.Cap, Pazienti.CodFiscale, "
                  "Pazienti.Numero, Pazienti.SaldoInizioAnno FROM Pazienti WHERE Pazienti.Annullato=0 order by "
                  "Pazienti.NominativoDocumenti";
// The LEFT JOIN keeps a calendar entry that has no matching patient, with the patient columns
// null. The aliases rename the patient columns to the names the rows carry into the report.
const char S4[] = "SELECT Calendario.Data, Calendario.TipologiaCalendario, Calendario.Note, Pazienti.NominativoDocumenti as "
                  "PazienteNominativo, Pazienti.Via AS PazienteIndirizzo, Pazienti.Telefono AS PazienteTelefono, "
                  "Pazienti.Cellulare AS PazienteCellulare, Pazienti.Comune AS PazienteComune, Pazienti.Provincia AS "
                  "PazienteProvincia, Pazienti.Cap AS PazienteCap, Pazienti.CodFiscale AS PazienteCodFiscale, "
                  "Pazienti.Numero AS PazienteCivico FROM Calendario LEFT JOIN Pazienti ON Calendario.Paziente_ID = "
                  "Pazienti.Id ORDER BY Calendario.Data, Calendario.Paziente";
// Patients and notice text meet through NomeComputer. For 'PC1' that gives two rows, Bianchi and
// Rossi, both with PC1's text; the text stored for PC2 must not appear.
const char S5[] = "SELECT NominativoDocumenti as PazienteNominativo, Pazienti.Via AS Indirizzo, Pazienti.Telefono, "
                  "Pazienti.Cellulare, Pazienti.Comune, Pazienti.Provincia, Pazienti.Cap, Pazienti.CodFiscale, "
                  "Pazienti.Numero AS Civico, TempAvvisi.Testo FROM (TempAvvisiPazienti INNER JOIN Pazienti ON "
                  "TempAvvisiPazienti.Paziente_ID = Pazienti.Id) INNER JOIN TempAvvisi ON TempAvvisiPazienti.NomeComputer = "
                  "TempAvvisi.NomeComputer WHERE TempAvvisiPazienti.NomeComputer = 'PC1' ORDER BY Pazienti.NominativoDocumenti";
// Surname and first name are joined with &, and the tests expect "Rossi Mario" from it, so the
// connection has to treat & as text joining.
const char S6[] = "SELECT PianoLavoro_Pazienti.Numero, PianoLavoro_Pazienti.Cognome & ' ' & PianoLavoro_Pazienti.Nome as "
                  "Nominativo, PianoLavoro_Pazienti.CodFiscale FROM PianoLavoro INNER JOIN PianoLavoro_Pazienti ON "
                  "PianoLavoro.ID = PianoLavoro_Pazienti.PianoLavoro_Id WHERE PianoLavoro.ID=1 order by PianoLavoro_Pazienti.Numero";
// One row per exam, with plan and patient repeated on each. Sorting by patient number and then
// NumeroRiga is what lets the long-note test expect the exams in the order they were numbered.
const char S7[] = "SELECT PianoLavoro_Pazienti.Numero, PianoLavoro_Pazienti.Cognome & ' ' & PianoLavoro_Pazienti.Nome AS "
                  "Nominativo, PianoLavoro_Pazienti.CodFiscale, PianoLavoro.Data, PianoLavoro.Note, PianoLavoro_Esami.Esame, "
                  "PianoLavoro_Esami.Codice_GruppoEsami, PianoLavoro_Esami.Codice, PianoLavoro_Esami.NumeroRiga FROM "
                  "PianoLavoro_Esami INNER JOIN (PianoLavoro INNER JOIN PianoLavoro_Pazienti ON PianoLavoro.ID = "
                  "PianoLavoro_Pazienti.PianoLavoro_Id) ON PianoLavoro_Esami.PianoLavoroPaziente_Id = PianoLavoro_Pazienti.ID "
                  "where PianoLavoro.Id=1 ORDER BY PianoLavoro_Pazienti.Numero, PianoLavoro_Esami.NumeroRiga";
// Same joins as the query above but without a condition on the plan, so the rows of all plans come
// back, sorted by plan date. The exam code is called CodiceEsame here, not Codice.
const char S8[] = "SELECT PianoLavoro.Data, PianoLavoro.Note, PianoLavoro_Pazienti.Numero, PianoLavoro_Pazienti.Cognome & ' ' & "
                  "PianoLavoro_Pazienti.Nome AS Nominativo, PianoLavoro_Pazienti.CodFiscale, PianoLavoro_Esami.Esame, "
                  "PianoLavoro_Esami.Codice_GruppoEsami, PianoLavoro_Esami.Codice as CodiceEsame, PianoLavoro_Esami.NumeroRiga "
                  "FROM PianoLavoro_Esami INNER JOIN (PianoLavoro INNER JOIN PianoLavoro_Pazienti ON PianoLavoro.ID = "
                  "PianoLavoro_Pazienti.PianoLavoro_Id) ON PianoLavoro_Esami.PianoLavoroPaziente_Id = PianoLavoro_Pazienti.ID "
                  "  ORDER BY PianoLavoro.Data,PianoLavoro_Pazienti.Numero ";
// DISTINCT folds a patient who stands on several plans with the same name and tax code into one
// row.
const char S9[] = "SELECT DISTINCT PianoLavoro_Pazienti.Cognome, PianoLavoro_Pazienti.Nome, PianoLavoro_Pazienti.CodFiscale FROM "
                  "PianoLavoro_Pazienti order by PianoLavoro_Pazienti.Cognome, PianoLavoro_Pazienti.Nome";

// There is no WHERE, so this reads whatever ditta holds. Logo has to be among the columns for the
// picture check in templateRendersItsKindsRows to find an image.
const char Company[] = "SELECT ditta.RagSoc, ditta.Via, ditta.Numero, ditta.Comune, ditta.Cap, ditta.Tel, ditta.Fax, ditta.PIva, "
                       "ditta.CodFisc, ditta.Provincia, ditta.Email, ditta.Cell, ditta.Internet, ditta.Logo, ditta.Pec, "
                       "ditta.AltriDati, ditta.CodiceSdi FROM ditta";

// Builds a plain 120 x 80 picture in memory, saves it as BMP and returns the bytes as hex digits,
// two per byte, ready to stand between the quotes of an SQL X'...' literal.
QString logoHex()
{
    QImage logo(120, 80, QImage::Format_RGB32);
    logo.fill(QColor(30, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "BMP");
    return QString::fromLatin1(bytes.toHex());
}

// Writes the rows all tests share. Some are there to be printed and some to be left out, such as
// the cancelled patient 3 and the notice of PC2, so changing a value here means changing the
// expected texts below.
void fillDatabase(const TestDatabase &database)
{
    // This is an UPDATE, so ditta must already hold its record: on an empty table it would change
    // nothing and raise no SQL error, and the header texts would be missing later.
    database.exec(QStringLiteral(
        "UPDATE ditta SET RagSoc='Centro Analisi Esempio', Via='Via Roma', Numero='12', Cap='20121', Comune='Milano', "
        "Provincia='MI', Tel='02 1234567', PIva='12345678903', Email='info@esempio.it', Logo=X'%1';").arg(logoHex()));
    // The values are picked for their printed form: the balance 1250.5 has to come out as
    // "1.250,50" and the balance 0 as "0,00". Patient 2 of the plan has one exam, at NumeroRiga 1,
    // and the long-note test numbers its own exams from 2 on.
    database.exec(QStringLiteral(
        "INSERT INTO Pazienti (Id, Cognome, Nome, NominativoDocumenti, Via, Numero, Cap, Comune, Provincia, Telefono, "
        "CodFiscale, Annullato, SaldoInizioAnno) VALUES "
        "(1, 'Rossi', 'Mario', 'Rossi Mario', 'Via Verdi', '3', '20100', 'Milano', 'MI', '02 555', 'RSSMRA80A01F205X', 0, 1250.5),"
        "(2, 'Bianchi', 'Anna', 'Bianchi Anna', 'Corso Italia', '44', '10121', 'Torino', 'TO', '011 777', 'BNCNNA75B41L219Y', 0, 0),"
        "(3, 'Neri', 'Luca', 'Neri Luca', 'Via Po', '1', '10100', 'Torino', 'TO', '', 'NRELCU70C01L219Z', 1, 0);"
        "INSERT INTO Esami (Codice, Descrizione, Branca) VALUES ('90.62.2', 'Emocromo completo', 'Laboratorio'),"
        "('90.27.1', 'Glucosio', 'Laboratorio');"
        "INSERT INTO Calendario (Data, TipologiaCalendario, Note, Paziente_ID, Paziente, Conclusa, Storico) VALUES "
        "('2024-05-06 08:30:00', 'Prelievo', 'A digiuno', 1, 'Rossi Mario', 0, 0);"
        "INSERT INTO TempAvvisi (NomeComputer, Testo) VALUES ('PC1', 'La invitiamo al controllo annuale.'),"
        "('PC2', 'Testo di un altro computer');"
        "INSERT INTO TempAvvisiPazienti (NomeComputer, Paziente_ID) VALUES ('PC1', 1), ('PC1', 2), ('PC2', 1);"
        "INSERT INTO PianoLavoro (Id, Data, Note, Storico) VALUES (1, '2024-05-06 00:00:00', 'Turno del mattino', 0);"
        "INSERT INTO PianoLavoro_Pazienti (Id, PianoLavoro_Id, Numero, Cognome, Nome, CodFiscale) VALUES "
        "(1, 1, 1, 'Rossi', 'Mario', 'RSSMRA80A01F205X'), (2, 1, 2, 'Bianchi', 'Anna', 'BNCNNA75B41L219Y');"
        "INSERT INTO PianoLavoro_Esami (PianoLavoro_Id, PianoLavoroPaziente_Id, NumeroRiga, Codice_GruppoEsami, Codice, Esame) "
        "VALUES (1, 1, 1, 'GR1', '90.62.2', 'Emocromo completo'), (1, 1, 2, 'GR1', '90.27.1', 'Glucosio'),"
        "(1, 2, 1, '', '90.27.1', 'Glucosio');"));
}

// Runs one query and hands its rows over as a report data source. The dataset is a local and is
// gone when the function returns, so the returned source must be usable without it.
std::shared_ptr<const RowSource> rowsOfSql(db::Connection &connection, const char *sql)
{
    db::Dataset dataset(&connection);
    dataset.SQL().setText(QString::fromLatin1(sql));
    dataset.Open();
    return rowsOfDataset(dataset);
}

// The company sub-reports get the company record, as the report printer
// binds them; true when one of them is the company header.
bool bindCompany(Report &report, const std::shared_ptr<const RowSource> &company)
{
    // Becomes true once the sub-report named SubreportxTestata has been met, and stays true
    // whatever objects follow.
    bool header = false;
    for (auto &section : report.Sections()) {
        for (auto &object : section.ReportObjects()) {
            // The kind is tested first, so OpenSubreport is called just on objects of kind 5 with
            // the "Subreportx" prefix. A sub-report under another name keeps its own data source.
            if (object.Kind() == 5 && object.Name().startsWith(QLatin1String("Subreportx"))) {
                // The sub-reports share one row source through the shared pointer, so the company
                // query runs once per report and not once per sub-report.
                object.OpenSubreport()->Database().SetDataSource(company);
                header = header || object.Name() == QLatin1String("SubreportxTestata");
            }
        }
    }
    return header;
}

} // namespace

// Qt Test runs initTestCase first and then each test once per row of its _data function. Database
// and connection are shared by all of them, so a test that changes the data must put it back
// before it can return.
class tst_ShippedTemplates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void templateRendersItsKindsRows_data();
    void templateRendersItsKindsRows();
    void separatedTextKeepsEveryPrintedColumn_data();
    void separatedTextKeepsEveryPrintedColumn();
    void workPlanWithALongNoteKeepsEveryRow_data();
    void workPlanWithALongNoteKeepsEveryRow();

private:
    // Members are destroyed in reverse order, so the connection goes before the database it was
    // opened on. Keep this order when adding members.
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<db::Connection> m_connection;
    QTemporaryDir m_output;
};

void tst_ShippedTemplates::initTestCase()
{
    // The database has to exist and is filled before the connection is opened; the tests then read
    // through that one connection.
    m_database = std::make_unique<TestDatabase>();
    fillDatabase(*m_database);
    m_connection = m_database->connect();
    // KEEP_REPORT_PDFS keeps the PDFs, for a look at the pages.
    m_output.setAutoRemove(!qEnvironmentVariableIsSet("KEEP_REPORT_PDFS"));
}

// Makes one test row per template. The ten kinds give 18 rows: eight have a landscape twin, the
// two label templates have none.
void tst_ShippedTemplates::templateRendersItsKindsRows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("companyHeader");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    // One print kind: company says whether the template carries the company header, expected and
    // absent are texts its PDF must and must not hold, and landscapeToo asks for the twin template
    // as well.
    struct Kind {
        const char *name;
        const char *sql;
        bool company;
        QStringList expected;
        QStringList absent;
        bool landscapeToo;
    };
    // PrivacyPazienti has company false and forbids "P. IVA", yet expects the company's name and
    // address inside its running text. Those can't come from its own query, which reads just
    // Pazienti.
    const QList<Kind> kinds{
        {"Esami", S1, true, {"Codice", "90.62.2", "Emocromo completo", "Glucosio", "Laboratorio", "Pagina 1 di 1"}, {}, true},
        {"PrivacyPazienti", S2, false, {"Rossi Mario", "RSSMRA80A01F205X", "Via Verdi 3 - 20100 Milano (MI)", "consenso",
                                        "Firma", "dal nostro centro, Centro Analisi Esempio, con sede in Via Roma 12 - "
                                        "20121 Milano (MI), titolare del trattamento"}, {"P. IVA"}, true},
        {"Pazienti", S3, true, {"Bianchi Anna", "Corso Italia 44", "10121 Torino TO", "Rossi Mario", "011 777"},
         {"Neri Luca"}, true},
        {"Calendario", S4, true, {"06/05/2024 08:30", "Prelievo", "Rossi Mario", "A digiuno"}, {}, true},
        {"Avvisi", S5, true, {"Gentile Rossi Mario,", "Gentile Bianchi Anna,", "La invitiamo al controllo annuale.",
                              "Cordiali saluti"}, {"Testo di un altro computer"}, true},
        {"EtichettePazienti", S6, false, {"N. 1", "Rossi Mario", "N. 2", "Bianchi Anna", "BNCNNA75B41L219Y"}, {}, false},
        {"EtichettePiccole", S6, false, {"N. 1", "Rossi Mario", "N. 2", "Bianchi Anna", "RSSMRA80A01F205X"}, {}, false},
        {"PianoLavoro", S7, true, {"Piano di lavoro del 06/05/2024", "Turno del mattino", "N. 1", "Rossi Mario",
                                   "C.F. RSSMRA80A01F205X", "Emocromo completo", "Glucosio", "N. 2", "Bianchi Anna"}, {}, true},
        {"ElencoPianiLavoro", S8, true, {"Piano di lavoro del 06/05/2024", "Rossi Mario", "90.62.2", "Emocromo completo",
                                         "Bianchi Anna"}, {}, true},
        {"PazientiPianoLavoro", S9, true, {"Bianchi", "Anna", "Rossi", "Mario", "RSSMRA80A01F205X"}, {}, true},
    };
    for (const Kind &kind : kinds) {
        // The twin's name is the base name plus "Lan", so "Esami" also gives "EsamiLan", with the
        // same query and the same expected texts.
        QStringList names{QString::fromLatin1(kind.name)};
        if (kind.landscapeToo)
            names.append(names.first() + QStringLiteral("Lan"));
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << name << QString::fromLatin1(kind.sql) << kind.company << kind.expected
                                            << kind.absent;
    }
}

// Opens the template, binds its rows and the company record, exports it and searches the text read
// back from the PDF. A failed check returns at once, so later ones are not reached for that row.
void tst_ShippedTemplates::templateRendersItsKindsRows()
{
    QFETCH(QString, name);
    QFETCH(QString, sql);
    QFETCH(bool, companyHeader);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);

    // PROGRAM_FOLDER must be set for the run: without it the path would start at the root, as in
    // "/Esami.rpt".
    const QString path = qEnvironmentVariable("PROGRAM_FOLDER") + QLatin1Char('/') + name + QStringLiteral(".rpt");
    std::shared_ptr<Report> report = Application().OpenReport(path);
    // The orientation follows from the name: 2 is expected for "EsamiLan" and 1 for "Esami". This
    // catches a twin saved with the wrong page setup.
    QCOMPARE(report->PaperOrientation(), name.endsWith(QLatin1String("Lan")) ? 2 : 1);
    // The temporary made by toLatin1 lives until the end of the whole statement, so the pointer is
    // valid while rowsOfSql runs. Don't move it into a variable of its own without keeping the
    // byte array too.
    report->Database().SetDataSource(rowsOfSql(*m_connection, sql.toLatin1().constData()));
    const bool hasHeader = bindCompany(*report, rowsOfSql(*m_connection, Company));
    QCOMPARE(hasHeader, companyHeader);

    const QString pdf = m_output.filePath(name + QStringLiteral(".pdf"));
    // No format is set here, so this also relies on PDF being what a freshly opened report
    // exports.
    report->ExportOptions().DiskFileName = pdf;
    report->Export();
    const QString text = pdfTextOfFile(pdf);
    // With a company header, the expected list grows by the header's texts. They are as printed,
    // not as stored: "Via Roma 12" is joined from Via and Numero.
    if (companyHeader) {
        expected << QStringLiteral("Centro Analisi Esempio") << QStringLiteral("Via Roma 12") << QStringLiteral("20121 Milano (MI)")
                 << QStringLiteral("P. IVA 12345678903") << QStringLiteral("info@esempio.it");
        // Text read from a PDF can't show whether the logo was drawn, so the report is rendered
        // again and the first page is searched for an image item.
        const RenderedReport pages = report->render();
        QVERIFY(std::any_of(pages.pages[0].items.begin(), pages.pages[0].items.end(),
                            [](const Primitive &item) { return std::holds_alternative<ImageItem>(item); }));
    }
    // A paragraph runs on over lines: compared with its line breaks as blanks.
    const QString flowing = text.simplified();
    // On a miss the message carries the text with its original line breaks, which is easier to
    // read than the flattened copy being searched.
    for (const QString &wanted : expected)
        QVERIFY2(flowing.contains(wanted), qPrintable(wanted + QStringLiteral(" missing in:\n") + text));
    for (const QString &unwanted : absent)
        QVERIFY2(!text.contains(unwanted), qPrintable(unwanted));
}

void tst_ShippedTemplates::separatedTextKeepsEveryPrintedColumn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    // Fields printed in one text share one column and one joined heading. Empty ones leave no
    // trace: "Telefono Cellulare" gives just "011 777", since Cellulare has no value in the test
    // data.
    QTest::newRow("patients") << QStringLiteral("Pazienti") << QString::fromLatin1(S3)
                              << QStringLiteral("PazienteNominativo|Via Numero Cap Comune Provincia|Telefono Cellulare|"
                                                "CodFiscale EMail\n"
                                                "Bianchi Anna|Corso Italia 44 10121 Torino TO|011 777|BNCNNA75B41L219Y\n"
                                                "Rossi Mario|Via Verdi 3 20100 Milano MI|02 555|RSSMRA80A01F205X\n");
    // Here Cellulare and EMail are columns of their own, so their missing values stay as empty
    // places: "011 777|||BNCNNA75B41L219Y".
    QTest::newRow("patients, landscape")
        << QStringLiteral("PazientiLan") << QString::fromLatin1(S3)
        << QStringLiteral("PazienteNominativo|Via Numero Cap Comune Provincia|Telefono Fax|Cellulare|EMail|CodFiscale|"
                          "SaldoInizioAnno\n"
                          "Bianchi Anna|Corso Italia 44 10121 Torino TO|011 777|||BNCNNA75B41L219Y|0,00\n"
                          "Rossi Mario|Via Verdi 3 20100 Milano MI|02 555|||RSSMRA80A01F205X|1.250,50\n");
    // PazienteNominativo heads two columns because the letter prints the name twice, once in the
    // address and once in "Gentile Bianchi Anna,". Fixed words around a field are exported with
    // it, while the heading names just the field.
    QTest::newRow("notice letters")
        << QStringLiteral("Avvisi") << QString::fromLatin1(S5)
        << QStringLiteral("PazienteNominativo|Indirizzo Civico|Cap Comune Provincia|PazienteNominativo|Testo\n"
                          "Bianchi Anna|Corso Italia 44|10121 Torino (TO)|Gentile Bianchi Anna,|"
                          "La invitiamo al controllo annuale.\n"
                          "Rossi Mario|Via Verdi 3|20100 Milano (MI)|Gentile Rossi Mario,|La invitiamo al controllo annuale.\n");
}

// Every value a details row prints is a column of the export, in print
// order, its texts as printed; a text's lines are parted by blanks, as the
// report printer asks with "|" for both separator and delimiter.
void tst_ShippedTemplates::separatedTextKeepsEveryPrintedColumn()
{
    QFETCH(QString, name);
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    std::shared_ptr<Report> report =
        Application().OpenReport(qEnvironmentVariable("PROGRAM_FOLDER") + QLatin1Char('/') + name + QStringLiteral(".rpt"));
    report->Database().SetDataSource(rowsOfSql(*m_connection, sql.toLatin1().constData()));
    // This is a reference to the report's own settings, so the assignments below take effect in
    // Export. A copy would leave the report exporting with its defaults.
    ExportSettings &options = report->ExportOptions();
    options.DiskFileName = m_output.filePath(name + QStringLiteral(".txt"));
    options.FormatType = ExportSeparatedText;
    options.ColumnHeadings = true;
    // With the same sign for both settings, the expected files show a single "|" between values
    // and none around them.
    options.FieldSeparator = QStringLiteral("|");
    options.TextDelimiter = QStringLiteral("|");
    report->Export();
    QFile file(options.DiskFileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole file is compared, heading line and final line end included. It is opened without
    // text translation, so a line end other than a bare "\n" would fail too.
    QCOMPARE(QString::fromUtf8(file.readAll()), expected);
}


// Both work plan templates run with the query for plan 1, and both list templates with the query
// over all plans.
void tst_ShippedTemplates::workPlanWithALongNoteKeepsEveryRow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sql");
    for (const char *name : {"PianoLavoro", "PianoLavoroLan"})
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(S7);
    for (const char *name : {"ElencoPianiLavoro", "ElencoPianiLavoroLan"})
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(S8);
}

// A plan whose note is longer than a page, with 80 exams: the work plan
// prints the note in its page header, the list of all plans in the plan's
// header printed again on each page. Every exam prints once, in order,
// above the footer, on pages each laid out alone as in the whole print.
void tst_ShippedTemplates::workPlanWithALongNoteKeepsEveryRow()
{
    QFETCH(QString, name);
    QFETCH(QString, sql);
    QStringList note, exams;
    for (int i = 1; i <= 120; ++i)
        note.append(QStringLiteral("Nota del piano, riga %1").arg(i));
    // The 120 lines are joined with line breaks into one note. They hold no apostrophe, so they
    // can stand between SQL quotes as they are.
    m_database->exec(QStringLiteral("UPDATE PianoLavoro SET Note = '%1' WHERE Id = 1").arg(note.join(QLatin1Char('\n'))));
    for (int i = 1; i <= 80; ++i) {
        // The number is padded to three digits, 1 becoming "001" and 80 "080", so no exam name is
        // the beginning of another.
        exams.append(QStringLiteral("Esame di prova %1").arg(i, 3, 10, QLatin1Char('0')));
        // The first arg fills both %1 places: exam 1 gets NumeroRiga 2 and code 'P2', after the
        // Glucosio row patient 2 already has. The group 'GR2' marks these rows so that they can be
        // deleted again below.
        m_database->exec(QStringLiteral("INSERT INTO PianoLavoro_Esami (PianoLavoro_Id, PianoLavoroPaziente_Id, NumeroRiga, "
                                        "Codice_GruppoEsami, Codice, Esame) VALUES (1, 2, %1, 'GR2', 'P%1', '%2')")
                             .arg(i + 1)
                             .arg(exams.last()));
    }
    std::shared_ptr<Report> report =
        Application().OpenReport(qEnvironmentVariable("PROGRAM_FOLDER") + QLatin1Char('/') + name + QStringLiteral(".rpt"));
    report->Database().SetDataSource(rowsOfSql(*m_connection, sql.toLatin1().constData()));
    bindCompany(*report, rowsOfSql(*m_connection, Company));
    // The same bound report is taken twice: render gives all pages at once, layOut an object that
    // hands out single pages on request. The loop below compares the two.
    const RenderedReport whole = report->render();
    const LaidOutReport laidOut = report->layOut();
    // The data is put back before the first check, because a failing QCOMPARE or QVERIFY returns
    // from the function. Left in place, the 80 exams would be inserted a second time for the next
    // template. The single pages are asked for after this point, so they must come from the rows
    // already read.
    m_database->exec(QStringLiteral("DELETE FROM PianoLavoro_Esami WHERE Codice_GruppoEsami = 'GR2'"));
    m_database->exec(QStringLiteral("UPDATE PianoLavoro SET Note = 'Turno del mattino' WHERE Id = 1"));

    QCOMPARE(laidOut.pageCount(), int(whole.pages.size()));
    // An upper bound on the pages, so that a note repeated without end, or pages with hardly a row
    // on them, fail here with the page count as message.
    QVERIFY2(whole.pages.size() <= 12, qPrintable(QString::number(whole.pages.size())));
    // Heights grow downwards from the top of the page, so a baseline smaller than this value lies
    // above the footer.
    const double footer = whole.paper.height() - 720 - 400; // the bottom margin and the page footer
    QStringList printed;
    for (size_t p = 0; p < whole.pages.size(); ++p) {
        for (const Primitive &item : whole.pages[p].items) {
            // get_if gives null for items that are not text, such as pictures. The prefix then
            // picks the 80 added exams and passes over "Emocromo completo" and "Glucosio".
            const auto *run = std::get_if<TextRun>(&item);
            if (run && run->text.startsWith(QLatin1String("Esame di prova"))) {
                QVERIFY(run->baseline.y() < footer);
                printed.append(run->text);
            }
        }
        // Just the number of items is compared, not their places or contents.
        QCOMPARE(laidOut.page(int(p)).items.size(), whole.pages[p].items.size());
    }
    // The list was gathered page by page, so a lost, doubled or misplaced exam makes it differ. An
    // exam name must also print as one text run: split in two, it would no longer match.
    QCOMPARE(printed, exams);
}

// Expands to the program's main function. The class is declared in this source file, so the moc
// output has to be included after it for its slots to be found.
QTEST_MAIN(tst_ShippedTemplates)
#include "tst_ShippedTemplates.moc"
