// The operations the report printer calls: template errors, sections and
// their objects, sub-reports by name, page set-up, data sources, exports.
#include "support/ReportFixture.h"

#include "platform/report/ReportError.h"
#include "platform/report/TemplateReader.h"
#include "platform/ui/MessageService.h"

#include <QFile>
#include <QTest>

using namespace report;
using K = db::FieldKind;

namespace {

// Two sections, of which the first holds two sub-reports and then a text; tests address them by
// index, so their order matters. The second sub-report has no sections, and its name starts in
// lower case. Measures are in twips, 1440 to the inch.
const QByteArray Sample =
    "<report name=\"prova\">"
    "<page paper=\"A4\" orientation=\"portrait\"/>"
    "<parameter name=\"Data\"/>"
    "<section kind=\"reportHeader\" name=\"Intestazione\" height=\"1500\">"
    "<subreport name=\"SubreportxTestata\" x=\"0\" y=\"0\" width=\"5000\" height=\"500\">"
    "<section kind=\"details\" height=\"300\"><field name=\"RagSoc\" x=\"0\" y=\"0\" width=\"5000\" height=\"300\"/></section>"
    "</subreport>"
    "<subreport name=\"subreportxAltro\" x=\"0\" y=\"600\" width=\"5000\" height=\"500\"/>"
    "<text name=\"Titolo\" x=\"0\" y=\"1100\" width=\"5000\" height=\"300\">Elenco</text></section>"
    "<section kind=\"details\" height=\"300\">"
    "<field name=\"Nome\" x=\"0\" y=\"0\" width=\"3000\" height=\"300\"/>"
    "<field name=\"Note\" x=\"3100\" y=\"0\" width=\"3000\" height=\"300\"/>"
    "</section>"
    "</report>";

} // namespace

// Tests that need a report read their own copy from Sample, so page settings, rows and export
// options set in one do not reach the next.
class tst_ReportApi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void invalidTemplatesAreClearErrors_data();
    void invalidTemplatesAreClearErrors();
    void sectionsObjectsAndSubreportsInOrder();
    void pageSetupIsReadAndWritten();
    void printerSetupAppliesOnlyWhenConfirmed();
    void dataSourceTakesRowsOnly();
    void exportsWriteTheChosenFormat();
    void exportErrorsAreClear_data();
    void exportErrorsAreClear();
};

void tst_ReportApi::invalidTemplatesAreClearErrors_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("message");
    // Qt Test stores a bare literal as a QString, which suits the message column; the template
    // must be wrapped in QByteArray to match its column's type.
    QTest::newRow("not xml") << QByteArray("<report><section") << "riga";
    QTest::newRow("other root") << QByteArray("<modello/>") << "<report>";
    QTest::newRow("no height") << QByteArray("<report><section kind=\"details\"/></report>") << "\"height\"";
    QTest::newRow("bad number") << QByteArray("<report><section kind=\"details\" height=\"alto\"/></report>") << "alto";
    QTest::newRow("bad kind") << QByteArray("<report><section kind=\"corpo\" height=\"1\"/></report>") << "corpo";
    QTest::newRow("group without field") << QByteArray("<report><section kind=\"groupHeader\" height=\"1\"/></report>")
                                         << "field";
    // A footer closes the group that a header on the same field opens; without that header the
    // field is named in the error.
    QTest::newRow("footer without header")
        << QByteArray("<report><section kind=\"groupFooter\" field=\"A\" height=\"1\"/></report>") << "\"A\"";
    QTest::newRow("unknown object")
        << QByteArray("<report><section kind=\"details\" height=\"1\"><grafico x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></section></report>")
        << "grafico";
    // Page headers belong to the main report, which owns the pages; a sub-report that declares one
    // is refused when the template is read.
    QTest::newRow("page header in sub-report")
        << QByteArray("<report><section kind=\"details\" height=\"1\"><subreport name=\"S\" x=\"0\" y=\"0\" width=\"1\" height=\"1\">"
                      "<section kind=\"pageHeader\" height=\"1\"/></subreport></section></report>")
        << "sottoreport";
    QTest::newRow("bad flag")
        << QByteArray("<report><section kind=\"details\" height=\"1\" newPageAfter=\"si\"/></report>") << "si";
}

void tst_ReportApi::invalidTemplatesAreClearErrors()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, message);
    try {
        // The second argument is the name the error reports; no such file needs to exist, as the
        // text is passed in.
        readTemplate(xml, QStringLiteral("Rotto.rpt"));
        QFAIL("no error");
    } catch (const Error &error) {
        QVERIFY2(error.message().contains(QStringLiteral("Rotto.rpt")), qPrintable(error.message()));
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
    }
    try {
        // A path that cannot be opened is also an error with the path in it. It does not depend on
        // the data row, so it runs again with each of them.
        Application().OpenReport(QStringLiteral("/non/esiste/Pazienti.rpt"));
        QFAIL("no error");
    } catch (const Error &error) {
        QVERIFY(error.message().contains(QStringLiteral("/non/esiste/Pazienti.rpt")));
    }
}

void tst_ReportApi::sectionsObjectsAndSubreportsInOrder()
{
    auto report = reportOf(Sample);
    auto &sections = report->Sections();
    // The section inside the first sub-report is not among the report's own, which are the header
    // and the details.
    QCOMPARE(sections.size(), size_t(2));
    QCOMPARE(sections[0].Name(), QStringLiteral("Intestazione"));
    auto &objects = sections[0].ReportObjects();
    QCOMPARE(objects.size(), size_t(3));
    // 5 is the kind number of a sub-report, the same that subreportNamed looks for.
    QCOMPARE(objects[0].Kind(), 5);
    QCOMPARE(objects[0].Name(), QStringLiteral("SubreportxTestata"));
    QCOMPARE(objects[0].OpenSubreport()->Name(), QStringLiteral("SubreportxTestata"));
    // Both calls must give the same object, or settings and rows given through one pointer would
    // be lost at the next opening.
    QCOMPARE(objects[0].OpenSubreport(), objects[0].OpenSubreport());
    QCOMPARE(objects[1].Name(), QStringLiteral("subreportxAltro"));
    QCOMPARE(objects[2].Kind(), int(ObjectKind::Text));
    // Opening a text as a sub-report throws instead of returning null.
    QVERIFY_THROWS_EXCEPTION(Error, objects[2].OpenSubreport());
    QCOMPARE(sections[1].ReportObjects()[0].Kind(), int(ObjectKind::Field));

    Subreport *header = objects[0].OpenSubreport();
    // A sub-report accepts the parent's paper size, here the 9 of A4 from the template.
    header->setPaperSize(report->PaperSize());
    QCOMPARE(header->PaperSize(), 9);
}

void tst_ReportApi::pageSetupIsReadAndWritten()
{
    auto report = reportOf(Sample);
    // 1 is portrait and 2 landscape; other values are refused, as the end of this test shows.
    QCOMPARE(report->PaperOrientation(), 1);
    QCOMPARE(report->PaperSize(), 9); // A4
    QCOMPARE(report->PaperSource(), 0);
    QVERIFY(report->render().paper.height() > report->render().paper.width());

    report->setPaperOrientation(2);
    report->setPaperSize(8); // A3
    QCOMPARE(report->PaperSize(), 8);
    // Orientation and size act together: the long side of A3 becomes the width of the laid-out
    // page.
    const QSizeF a3 = report->render().paper;
    QVERIFY(a3.width() > a3.height());
    // Twips to millimetres: about 23811 / 1440 gives 16.54 inches, times 25.4 gives 420. Rounding
    // absorbs the fraction lost in whole twips.
    QCOMPARE(qRound(a3.width() / 1440 * 25.4), 420);
    // 0 keeps the size, as a report left without a set-up dialog gets.
    report->setPaperSize(0);
    QCOMPARE(report->PaperSize(), 8);
    QVERIFY_THROWS_EXCEPTION(Error, report->setPaperSize(4321));
    QVERIFY_THROWS_EXCEPTION(Error, report->setPaperOrientation(3));
}

void tst_ReportApi::printerSetupAppliesOnlyWhenConfirmed()
{
    auto report = reportOf(Sample);
    report->setPaperOrientation(2);
    ui::MessageService::Script script;
    // The script answers the set-up dialog in the user's place: false cancels it, true confirms
    // it.
    script.confirmPrinterSetup(false);
    QVERIFY(!report->PrinterSetup(nullptr));
    // Landscape was set before the dialog, so this shows that cancelling keeps the report's own
    // value and does not bring back the template's portrait.
    QCOMPARE(report->PaperOrientation(), 2);
    QCOMPARE(report->PaperSource(), 0);
    // Confirmed unchanged, the dialog's settings are the report's own.
    script.confirmPrinterSetup(true);
    QVERIFY(report->PrinterSetup(nullptr));
    QCOMPARE(report->PaperOrientation(), 2);
    QCOMPARE(report->PaperSize(), 9);
    // The cancelled dialog is recorded as well as the confirmed one.
    QCOMPARE(script.dialogs().size(), 2);
    QCOMPARE(script.dialogs().at(0).kind, ui::DialogKind::PreviewSetup);

    report->SelectPrinter(QStringLiteral("driver"), QStringLiteral("Ufficio"), QStringLiteral("ipp://ufficio"));
    QCOMPARE(report->DriverName(), QStringLiteral("driver"));
    QCOMPARE(report->PrinterName(), QStringLiteral("Ufficio"));
    QCOMPARE(report->PortName(), QStringLiteral("ipp://ufficio"));
}

void tst_ReportApi::dataSourceTakesRowsOnly()
{
    auto report = reportOf(Sample);
    auto rows = rowsOf({{"Nome", K::Text}, {"Note", K::Text}}, {{"Rossi Mario", ""}});
    // Both calls with these extra numbers throw, and the report still takes the same rows without
    // them.
    QVERIFY_THROWS_EXCEPTION(Error, report->Database().SetDataSource(rows, 2, 1));
    QVERIFY_THROWS_EXCEPTION(Error, report->Database().SetDataSource(rows, 3, 2));
    report->Database().SetDataSource(rows);
    QCOMPARE(report->render().records.size(), size_t(1));
    // Null takes the rows away: the report then renders with no records, without complaining of
    // missing columns.
    report->Database().SetDataSource(nullptr);
    QCOMPARE(report->render().records.size(), size_t(0));
}

void tst_ReportApi::exportsWriteTheChosenFormat()
{
    auto report = reportOf(Sample);
    // The first memo holds both a line break and the field separator, and the second is Null: the
    // cases in which separated text could lose its columns or lines.
    report->Database().SetDataSource(rowsOf({{"Nome", K::Text}, {"Note", K::Memo}},
                                            {{"Rossi Mario", "prima riga\nseconda | parte"}, {"Bianchi Anna", QVariant()}}));
    subreportNamed(*report, "SubreportxTestata")
        ->Database()
        .SetDataSource(rowsOf({{"RagSoc", K::Text}}, {{"Centro Analisi Esempio"}}));
    QTemporaryDir folder;
    // Exports in the given format and returns the file as text, or an empty text if it cannot be
    // opened. The format number is in the file name, so a second export in one format replaces the
    // first.
    auto exported = [&](int format, const QString &delimiter = QString()) {
        const QString path = folder.filePath(QStringLiteral("uscita%1").arg(format));
        // A reference to the report's own options, which Export() reads; values set here stay for
        // later exports.
        ExportSettings &options = report->ExportOptions();
        options.DestinationType = 1;
        options.DiskFileName = path;
        options.FormatType = format;
        options.ColumnHeadings = true;
        options.FieldSeparator = QStringLiteral("|");
        options.TextDelimiter = delimiter;
        report->Export();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };

    const QString text = exported(ExportText);
    QVERIFY2(text.contains(QStringLiteral("Centro Analisi Esempio")), qPrintable(text));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\n +Elenco\\n"))));
    // The note's box does not grow, so the text export shows only the memo's first line.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Rossi Mario +prima riga\\n"))));
    QVERIFY(text.contains(QStringLiteral("Bianchi Anna\n")));

    // The separator inside a value is blanked when the delimiter is the
    // separator itself, and a line break never splits a record.
    QCOMPARE(exported(ExportSeparatedText, QStringLiteral("|")),
             QStringLiteral("Nome|Note\nRossi Mario|prima riga seconda   parte\nBianchi Anna|\n"));
    // With a quote as delimiter the memo keeps its line break and separator, enclosed in quotes.
    // "Rossi Mario" needs none and stays bare, and Null gives an empty last field.
    QCOMPARE(exported(ExportSeparatedText, QStringLiteral("\"")),
             QStringLiteral("Nome|Note\nRossi Mario|\"prima riga\nseconda | parte\"\nBianchi Anna|\n"));

    // The returned text is ignored, since a PDF is not UTF-8 text; the file is read back through
    // pdftotext below.
    exported(ExportPdf);
    QCOMPARE(pdfPageCount(folder.filePath(QStringLiteral("uscita3"))), 1);
    QVERIFY(pdfTextOfFile(folder.filePath(QStringLiteral("uscita3"))).contains(QStringLiteral("Bianchi Anna")));
}

void tst_ReportApi::exportErrorsAreClear_data()
{
    QTest::addColumn<int>("destination");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("message");
    // The rows go wrong in one option each, and the last column is a text that the error must
    // hold.
    QTest::newRow("unknown format") << 1 << "uscita" << 31 << "31";
    QTest::newRow("other destination") << 2 << "uscita" << 3 << "Destinazione";
    QTest::newRow("no file") << 1 << "" << 3 << "nome del file";
    QTest::newRow("folder missing") << 1 << "/non/esiste/uscita.pdf" << 3 << "/non/esiste/uscita.pdf";
    QTest::newRow("text folder missing") << 1 << "/non/esiste/uscita.txt" << 1 << "/non/esiste/uscita.txt";
}

void tst_ReportApi::exportErrorsAreClear()
{
    QFETCH(int, destination);
    QFETCH(QString, file);
    QFETCH(int, format);
    QFETCH(QString, message);
    auto report = reportOf(Sample);
    QTemporaryDir folder;
    report->ExportOptions().DestinationType = destination;
    // Absolute paths and the empty name go in as they are; joined to the temporary folder, an
    // empty name would no longer be empty.
    report->ExportOptions().DiskFileName = file.startsWith('/') || file.isEmpty() ? file : folder.filePath(file);
    report->ExportOptions().FormatType = format;
    try {
        // The options were accepted without complaint above: they are checked when the export
        // runs.
        report->Export();
        QFAIL("no error");
    } catch (const Error &error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
    }
}

QTEST_MAIN(tst_ReportApi)
#include "tst_ReportApi.moc"
