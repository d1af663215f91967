// Templates with fixture rows, laid out and written to PDF, read back with
// pdftotext; geometry is checked on the laid-out pages themselves.
#include "support/ReportFixture.h"

#include "platform/report/ReportError.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

using namespace report;
using K = db::FieldKind;

namespace {

// Wraps the sections in an A4 portrait report with a fixed font and margins of 720 twips. Expected
// positions rest on these numbers: the paper is 16838 high, which leaves a body of 16838 - 1440 =
// 15398, and an object at x 0 in a section starts at 720 on the page.
QByteArray templateOf(const QByteArray &body)
{
    return "<report name=\"prova\" font=\"DejaVu Sans\" size=\"10\">"
           "<page paper=\"A4\" orientation=\"portrait\" left=\"720\" top=\"720\" right=\"720\" bottom=\"720\"/>"
           + body + "</report>";
}

// Copies the page's texts in the order they were laid out, which need not be top to bottom; tests
// that compare by position sort them first. Boxes and other items are dropped.
std::vector<TextRun> runsOf(const RenderedPage &page)
{
    std::vector<TextRun> runs;
    for (const Primitive &item : page.items) {
        if (const auto *run = std::get_if<TextRun>(&item))
            runs.push_back(*run);
    }
    return runs;
}

// A match is any run that contains the text, so "Riga 1" would also find "Riga 10"; callers pick
// texts that are clear among their rows. Results come in page order.
std::vector<TextRun> runsContaining(const RenderedReport &pages, const QString &text)
{
    std::vector<TextRun> found;
    for (const RenderedPage &page : pages.pages) {
        for (const TextRun &run : runsOf(page)) {
            if (run.text.contains(text))
                found.push_back(run);
        }
    }
    return found;
}

// "Riga 1", "Riga 2", ... as many as asked.
QStringList numbered(const QString &prefix, int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(prefix + QLatin1Char(' ') + QString::number(i));
    return lines;
}

QStringList pagesOf(const QString &pdfText)
{
    // A form feed also follows the last page, which leaves an empty part at the end. Only that one
    // is removed, so a blank page in the middle still counts and can fail a test.
    QStringList pages = pdfText.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace

// Checks of geometry use the rendered pages, in twips from the paper's top left corner; checks of
// what a reader sees go through the PDF. Both start from a template and rows written in the test
// itself.
class tst_ReportLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldsPrintTheirRowsInItalianFormats();
    void longTextWrapsOrIsCutWithinItsBox();
    void detailsFlowOntoNewPagesWithRepeatedHeaders();
    void sectionTallerThanAPageGoesOnOverPages();
    void splitSectionKeepsFixedObjectsWhole();
    void groupsHeadAndFootTheirRows();
    void labelsRunAcrossInColumns();
    void textsTakeParametersByNameAndColumns();
    void subreportsPrintTheirOwnRows();
    void subreportTallerThanAPageGoesOnOverPages();
    void missingColumnIsAClearError();
    void pagesLaidOutAloneAreThoseOfTheWholeRun();
    void textInAFixedBoxShrinksToFit_data();
    void textInAFixedBoxShrinksToFit();
    void longAddressesBreakAfterTheirPunctuation();
    void groupHeadersGoOnWithTheirGroup();
    void pageBreaksRepeatTheHeadersOfOpenGroups_data();
    void pageBreaksRepeatTheHeadersOfOpenGroups();
    void boxGrowsWithWhatGrowsInside();
    void textOfEveryScriptPrintsWhole();
    void sectionTallerThanTheNextPagesRoomIsSplit();
    void emptyGroupHeaderLeavesNoBlankPage();
    void tallPageTopLeavesRoomForTheRows_data();
    void tallPageTopLeavesRoomForTheRows();
};

void tst_ReportLayout::fieldsPrintTheirRowsInItalianFormats()
{
    // "Data" asks for the date alone, while "Ora" has no format and so shows the time too.
    // "Firmata" has none either: its Yes/No text comes from the column's kind.
    auto report = reportOf(templateOf(
        "<section kind=\"details\" height=\"300\">"
        "<field name=\"Nome\" x=\"0\" y=\"0\" width=\"2500\" height=\"300\"/>"
        "<field name=\"Data\" x=\"2600\" y=\"0\" width=\"1500\" height=\"300\" format=\"date\"/>"
        "<field name=\"Saldo\" x=\"4200\" y=\"0\" width=\"1500\" height=\"300\" format=\"number\" align=\"right\"/>"
        "<field name=\"Firmata\" x=\"5800\" y=\"0\" width=\"800\" height=\"300\"/>"
        "<field name=\"Ora\" x=\"6700\" y=\"0\" width=\"2500\" height=\"300\"/>"
        "</section>"));
    // Dates come both as QDateTime and as ISO text, and must print alike. The last row is all
    // Null.
    report->Database().SetDataSource(rowsOf(
        {{"Nome", K::Text}, {"Data", K::DateTime}, {"Saldo", K::Currency}, {"Firmata", K::YesNo}, {"Ora", K::DateTime}},
        {{"Rossi Mario", QDateTime(QDate(2024, 3, 5), QTime(9, 30)), 1234.5, 1, "2024-03-05 09:30:00"},
         {"Bianchi Anna", "2023-12-31 00:00:00", -7.0, 0, QVariant()},
         {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}}));
    const QString text = pdfTextOf(*report);
    // 1234.5 becomes 1.234,50: a point for thousands, a comma and two decimals. The number of
    // blanks between columns is left open, as it depends on pdftotext.
    QVERIFY2(text.contains(QRegularExpression("Rossi Mario\\s+05/03/2024\\s+1\\.234,50\\s+Sì\\s+05/03/2024 09:30")), qPrintable(text));
    // The line must end right after "No", so the Null time prints nothing.
    QVERIFY2(text.contains(QRegularExpression("Bianchi Anna\\s+31/12/2023\\s+-7,00\\s+No\\n")), qPrintable(text));
    // A row of Nulls prints nothing, not "0" or "No".
    QCOMPARE(text.count(QStringLiteral("No")), 1);
}

void tst_ReportLayout::longTextWrapsOrIsCutWithinItsBox()
{
    const QString words = QStringLiteral("uno due tre quattro cinque sei sette otto nove dieci undici dodici");
    // One text goes into two boxes of the same width, of which only the left may grow. "Accanto"
    // stands beside them and "Sotto" right under the growing one, to see which of the two moves.
    auto report = reportOf(templateOf(
        "<section kind=\"details\" height=\"600\">"
        "<field name=\"Note\" x=\"0\" y=\"0\" width=\"1800\" height=\"300\" grow=\"true\"/>"
        "<field name=\"Note\" x=\"2000\" y=\"0\" width=\"1800\" height=\"300\"/>"
        "<text x=\"4000\" y=\"0\" width=\"3000\" height=\"300\">Accanto</text>"
        "<text x=\"0\" y=\"300\" width=\"3000\" height=\"300\">Sotto</text>"
        "</section>"));
    report->Database().SetDataSource(rowsOf({{"Note", K::Memo}}, {{words}}));
    const RenderedReport pages = report->render();
    const auto runs = runsOf(pages.pages.at(0));

    std::vector<TextRun> grown, cut;
    // The growing box and "Sotto" start at 720 and the other two at 2720 and 4720, so a clip edge
    // below 1000 tells the left side.
    for (const TextRun &run : runs)
        (run.clip.left() < 1000 ? grown : cut).push_back(run);
    // The growing box holds every word on several lines, each within the box.
    QStringList grownWords;
    for (const TextRun &run : grown) {
        if (run.text == u"Sotto")
            continue;
        grownWords.append(run.text);
        QVERIFY(!run.overflows);
        QVERIFY(run.baseline.x() >= run.clip.left());
    }
    // The space at which a line breaks is in neither run, so joining the lines with one space
    // gives back the text.
    QCOMPARE(grownWords.join(' '), words);
    QVERIFY(grownWords.size() > 2);
    // The fixed box shows the first line only: the rest is cut.
    QStringList cutWords;
    double accantoX = 0;
    for (const TextRun &run : cut) {
        if (run.text == u"Accanto")
            accantoX = run.baseline.x();
        else
            cutWords.append(run.text);
    }
    // The fixed box gives one run, the first line; the rest is left out of the page and not merely
    // covered.
    QCOMPARE(cutWords.size(), 1);
    QVERIFY(words.startsWith(cutWords.first()));
    // Growing moves objects down, not sideways: this one keeps its 4000 plus the left margin.
    QCOMPARE(accantoX, 720.0 + 4000);
    // What lay under the growing box moved down below its last line.
    const TextRun below = runsContaining(pages, QStringLiteral("Sotto")).at(0);
    double lastLine = 0;
    for (const TextRun &run : grown)
        if (run.text != u"Sotto")
            lastLine = qMax(lastLine, run.baseline.y());
    // Both are baselines, so a distance of more than 100 twips shows a line of its own, not one
    // printed over the last.
    QVERIFY2(below.baseline.y() > lastLine + 100, qPrintable(QString::number(below.baseline.y())));

    const QString text = pdfTextOf(*report, false);
    QVERIFY(text.contains(QStringLiteral("dodici")));
    // The last word comes from the growing box alone. Twice would mean that the fixed box wrote
    // its cut text into the PDF.
    QCOMPARE(text.count(QStringLiteral("dodici")), 1);
}

void tst_ReportLayout::detailsFlowOntoNewPagesWithRepeatedHeaders()
{
    auto report = reportOf(templateOf(
        "<section kind=\"reportHeader\" height=\"400\"><text x=\"0\" y=\"0\" width=\"5000\" height=\"400\">Solo all'inizio</text></section>"
        "<section kind=\"pageHeader\" height=\"400\"><text x=\"0\" y=\"0\" width=\"5000\" height=\"400\">Intestazione elenco</text></section>"
        "<section kind=\"details\" height=\"300\"><field name=\"Riga\" x=\"0\" y=\"0\" width=\"3000\" height=\"300\"/></section>"
        "<section kind=\"pageFooter\" height=\"400\"><special kind=\"pageNofM\" x=\"0\" y=\"100\" width=\"4000\" height=\"300\"/></section>"
        "<section kind=\"reportFooter\" height=\"300\"><text x=\"0\" y=\"0\" width=\"5000\" height=\"300\">Fine elenco</text></section>"));
    std::vector<std::vector<QVariant>> rows;
    // Row numbers have three digits, so comparing the texts gives the order of the numbers: "Riga
    // 009" comes before "Riga 010".
    for (int i = 1; i <= 120; ++i)
        rows.push_back({QStringLiteral("Riga %1").arg(i, 3, 10, QLatin1Char('0'))});
    report->Database().SetDataSource(rowsOf({{"Riga", K::Text}}, rows));

    const QStringList pages = pagesOf(pdfTextOf(*report));
    // Header and footer leave 15398 - 800 = 14598 twips, or 48 rows of 300; the first page loses
    // 400 more to the report header and holds 47. After 47 + 48 = 95 rows, 25 are left for a third
    // page.
    QVERIFY(pages.size() >= 3);
    for (int i = 0; i < pages.size(); ++i) {
        QVERIFY2(pages[i].contains(QStringLiteral("Intestazione elenco")), qPrintable(pages[i]));
        // The total is printed on the first page too, so it has to be known before the pages are
        // written.
        QVERIFY(pages[i].contains(QStringLiteral("Pagina %1 di %2").arg(i + 1).arg(pages.size())));
    }
    // The report header comes once, above the first page header.
    QCOMPARE(pages.join("").count(QStringLiteral("Solo all'inizio")), 1);
    QVERIFY(pages[0].indexOf(QStringLiteral("Solo all'inizio")) < pages[0].indexOf(QStringLiteral("Intestazione")));
    // Every row once, in order, none hidden under a footer.
    QString previous;
    int seen = 0;
    for (const QString &page : pages) {
        for (const auto &match : QRegularExpression(QStringLiteral("Riga \\d{3}")).globalMatch(page)) {
            // Strictly greater, so a row printed twice fails as well as one out of order. The
            // comparison goes on across pages, since the last row seen is kept from one to the
            // next.
            QVERIFY(match.captured() > previous);
            previous = match.captured();
            ++seen;
        }
        // In the text read back, the footer must follow the page's last row; a row that ran on
        // under it would come later.
        QVERIFY(page.indexOf(QStringLiteral("Pagina")) > page.lastIndexOf(QStringLiteral("Riga")));
    }
    QCOMPARE(seen, 120);
    QVERIFY(pages.last().contains(QStringLiteral("Fine elenco")));
}

// A row whose text is longer than a page goes on over the pages it needs:
// every line once, in order, between the page header (with its group
// header marked "(segue)") and the footer; the box around the text frames
// each part; what follows the text comes after its last line. Each page
// laid out alone is the page of the whole run, and the page count knows
// the split pages.
void tst_ReportLayout::sectionTallerThanAPageGoesOnOverPages()
{
    // Only the text grows. The box of 400 around it has to stretch with it, and "Firma", placed at
    // 450 below the box, has to follow it down.
    auto report = reportOf(templateOf(
        "<section kind=\"pageHeader\" height=\"300\"><text x=\"0\" y=\"0\" width=\"4000\" height=\"300\">Intestazione</text></section>"
        "<section kind=\"groupHeader\" field=\"Gruppo\" height=\"300\" repeatOnNewPage=\"true\"><field name=\"Gruppo\" x=\"0\" y=\"0\" width=\"3000\" height=\"300\"/>"
        "<special kind=\"continued\" x=\"3000\" y=\"0\" width=\"1500\" height=\"300\"/></section>"
        "<section kind=\"details\" height=\"800\"><box x=\"0\" y=\"0\" width=\"6200\" height=\"400\"/>"
        "<field name=\"Testo\" x=\"100\" y=\"50\" width=\"6000\" height=\"300\" grow=\"true\"/>"
        "<text x=\"100\" y=\"450\" width=\"3000\" height=\"300\">Firma</text></section>"
        "<section kind=\"pageFooter\" height=\"400\"><text x=\"0\" y=\"100\" width=\"3000\" height=\"300\">Piede pagina</text>"
        "<special kind=\"pageNofM\" x=\"4000\" y=\"100\" width=\"3000\" height=\"300\"/></section>"));
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines.append(QStringLiteral("Riga %1").arg(i));
    // A short row stands before and after the long one in the same group, so the split begins on a
    // page already in use and the rows must go on after it.
    report->Database().SetDataSource(rowsOf({{"Gruppo", K::Text}, {"Testo", K::Memo}},
                                            {{"Gruppo A", "Prima"}, {"Gruppo A", lines.join('\n')}, {"Gruppo A", "Dopo"}}));
    const RenderedReport whole = report->render();
    QVERIFY(whole.pages.size() >= 4);

    QStringList printed;
    for (size_t p = 0; p < whole.pages.size(); ++p) {
        const RenderedPage &page = whole.pages[p];
        std::vector<TextRun> runs = runsOf(page);
        // The sort is stable because texts on one line share a baseline: the group's name stays
        // before its "(segue)", and the footer's text before the page number.
        std::stable_sort(runs.begin(), runs.end(),
                         [](const TextRun &a, const TextRun &b) { return a.baseline.y() < b.baseline.y(); });
        QCOMPARE(runs.front().text, QStringLiteral("Intestazione"));
        QCOMPARE(runs.at(1).text, QStringLiteral("Gruppo A"));
        // The mark belongs on every page but the first, where the group header is printed for the
        // first time.
        QCOMPARE(runs.at(2).text == u"(segue)", p > 0);
        // The footer has two texts on one line: the last run is the page number, the one before it
        // this text.
        const TextRun &footer = runs.at(runs.size() - 2);
        QCOMPARE(footer.text, QStringLiteral("Piede pagina"));
        QCOMPARE(runs.back().text, QStringLiteral("Pagina %1 di %2").arg(p + 1).arg(whole.pages.size()));
        for (const TextRun &run : runs) {
            if (run.text.startsWith(QStringLiteral("Riga"))) {
                printed.append(run.text);
                // The line must end above the footer and fit its width: overflows would mark a run
                // wider than its box.
                QVERIFY2(run.baseline.y() < footer.clip.top() && !run.overflows, qPrintable(run.text));
            }
        }
        for (const Primitive &item : page.items) {
            // Each part of the box stays between the repeated headers, 300 + 300 below the margin,
            // and the footer. The footer's text lies 100 down in its section, so the section
            // itself starts at clip.top() - 100. Half a twip allows for rounding.
            if (const auto *box = std::get_if<BoxItem>(&item))
                QVERIFY(box->rect.top() >= 720 + 600 - 0.5 && box->rect.bottom() <= footer.clip.top() - 100 + 0.5);
        }
    }
    // Equal lists mean that no line was lost, doubled or moved at a page break.
    QCOMPARE(printed, lines);
    const auto signatures = runsContaining(whole, QStringLiteral("Firma"));
    QCOMPARE(signatures.size(), size_t(3));
    QVERIFY(signatures.at(1).baseline.y() > runsContaining(whole, QStringLiteral("Riga 200")).at(0).baseline.y());
    QCOMPARE(runsContaining(whole, QStringLiteral("Dopo")).size(), size_t(1));

    const LaidOutReport laidOut = report->layOut();
    QCOMPARE(laidOut.pageCount(), int(whole.pages.size()));
    for (int i = 0; i < laidOut.pageCount(); ++i) {
        // Laid out from the recorded page breaks alone, it must have as many items as the same
        // page of the whole run, with the same tops in the same order.
        const RenderedPage alone = laidOut.page(i);
        QCOMPARE(alone.items.size(), whole.pages[size_t(i)].items.size());
        for (size_t k = 0; k < alone.items.size(); ++k)
            QCOMPARE(topOf(alone.items[k]), topOf(whole.pages[size_t(i)].items[k]));
    }
}

// Where a split section breaks, a fixed object below the text that grew
// goes onto one page whole, whatever line the page ends at; an object
// taller than a page of its own is cut at the page's foot, with no blank
// page for its rest, and the report still ends.
void tst_ReportLayout::splitSectionKeepsFixedObjectsWhole()
{
    // The block is one object 1000 high with three separate paragraphs, placed 100 below the
    // text's first box; if it were split, its first and last paragraphs would land on different
    // pages.
    auto report = reportOf(templateOf(
        "<section kind=\"details\" height=\"1500\"><field name=\"Testo\" x=\"0\" y=\"0\" width=\"6000\" height=\"300\" grow=\"true\"/>"
        "<text x=\"0\" y=\"400\" width=\"6000\" height=\"1000\">Blocco uno\n\nBlocco due\n\nBlocco tre</text></section>"
        "<section kind=\"pageFooter\" height=\"400\"><text x=\"0\" y=\"100\" width=\"3000\" height=\"300\">Piede pagina</text></section>"));
    // Adding one line at a time moves the block down past the page's foot, so that the page end
    // falls at many different heights within it.
    for (int count = 50; count <= 120; ++count) {
        QStringList lines;
        for (int i = 1; i <= count; ++i)
            lines.append(QStringLiteral("Riga %1").arg(i));
        // New rows replace the earlier ones, and the same report is rendered again for each count.
        report->Database().SetDataSource(rowsOf({{"Testo", K::Memo}}, {{lines.join('\n')}}));
        const RenderedReport whole = report->render();
        // -1 stands for a paragraph not found, so the check below also fails when the whole block
        // is missing.
        int first = -1, last = -1, rows = 0;
        for (int p = 0; p < int(whole.pages.size()); ++p) {
            for (const TextRun &run : runsOf(whole.pages[size_t(p)])) {
                first = run.text == u"Blocco uno" ? p : first;
                last = run.text == u"Blocco tre" ? p : last;
                // A true comparison adds 1, which counts the text's lines over all pages.
                rows += run.text.startsWith(QStringLiteral("Riga"));
            }
        }
        // The block counts as whole when its first and last paragraphs are on one page; the
        // message tells at which number of lines it was not.
        QVERIFY2(first >= 0 && first == last, qPrintable(QString::number(count)));
        QCOMPARE(rows, count);
    }

    // 30000 twips are almost twice the body of 15398. If the rest went on to another page, the two
    // rows would take four pages; cut at the foot, they take two.
    auto giant = reportOf(templateOf(
        "<section kind=\"details\" height=\"30000\"><box x=\"0\" y=\"0\" width=\"6000\" height=\"30000\"/>"
        "<field name=\"Testo\" x=\"100\" y=\"100\" width=\"5000\" height=\"300\"/></section>"));
    giant->Database().SetDataSource(rowsOf({{"Testo", K::Memo}}, {{"Uno"}, {"Due"}}));
    const RenderedReport cut = giant->render();
    QCOMPARE(cut.pages.size(), size_t(2));
    QCOMPARE(runsContaining(cut, QStringLiteral("Due")).size(), size_t(1));
}

void tst_ReportLayout::groupsHeadAndFootTheirRows()
{
    auto report = reportOf(templateOf(
        "<section kind=\"groupHeader\" field=\"Nominativo\" height=\"300\"><field name=\"Nominativo\" x=\"0\" y=\"0\" width=\"4000\" height=\"300\" bold=\"true\"/></section>"
        "<section kind=\"details\" height=\"300\"><field name=\"Esame\" x=\"500\" y=\"0\" width=\"4000\" height=\"300\"/></section>"
        "<section kind=\"groupFooter\" field=\"Nominativo\" height=\"300\"><text x=\"500\" y=\"0\" width=\"1500\" height=\"300\">Fine di</text>"
        "<field name=\"Nominativo\" x=\"2000\" y=\"0\" width=\"3000\" height=\"300\"/></section>"));
    // The name changes at the third row: that ends one group and begins the next.
    report->Database().SetDataSource(rowsOf({{"Nominativo", K::Text}, {"Esame", K::Text}},
                                            {{"Rossi Mario", "Emocromo"},
                                             {"Rossi Mario", "Glicemia"},
                                             {"Bianchi Anna", "Colesterolo"}}));
    // Blanks and line breaks shrink to single spaces, so only the order is compared. The footer
    // must print the name of the group that ended, "Rossi Mario", though the row that ended it is
    // already the next patient's.
    const QString text = pdfTextOf(*report).simplified();
    QCOMPARE(text, QStringLiteral("Rossi Mario Emocromo Glicemia Fine di Rossi Mario "
                                  "Bianchi Anna Colesterolo Fine di Bianchi Anna"));
}

void tst_ReportLayout::labelsRunAcrossInColumns()
{
    // Three columns of 3000 with gaps of 200 put the labels 3200 apart and take 9400 of the 10466
    // twips between the margins.
    auto report = reportOf(templateOf(
        "<section kind=\"details\" height=\"1000\" columns=\"3\" columnWidth=\"3000\" columnGap=\"200\">"
        "<box x=\"0\" y=\"0\" width=\"3000\" height=\"1000\"/>"
        "<field name=\"Nome\" x=\"100\" y=\"100\" width=\"2800\" height=\"300\"/></section>"
        "<section kind=\"reportFooter\" height=\"300\"><text x=\"0\" y=\"0\" width=\"3000\" height=\"300\">Totale</text></section>"));
    std::vector<std::vector<QVariant>> rows;
    // Seven labels fill two rows of three and leave one alone in the third.
    for (int i = 1; i <= 7; ++i)
        rows.push_back({QStringLiteral("Etichetta %1").arg(i)});
    report->Database().SetDataSource(rowsOf({{"Nome", K::Text}}, rows));
    const RenderedReport pages = report->render();
    // Takes the first run that matches, which is clear as long as no number has two digits.
    auto at = [&](const QString &text) { return runsContaining(pages, text).at(0).baseline; };
    QCOMPARE(at("Etichetta 2").x() - at("Etichetta 1").x(), 3200.0);
    QCOMPARE(at("Etichetta 3").x() - at("Etichetta 1").x(), 6400.0);
    QCOMPARE(at("Etichetta 3").y(), at("Etichetta 1").y());
    QCOMPARE(at("Etichetta 4").x(), at("Etichetta 1").x());
    QCOMPARE(at("Etichetta 4").y() - at("Etichetta 1").y(), 1000.0);
    // The seventh label is in the third row, so it stands two heights of 1000 below the first.
    QCOMPARE(at("Etichetta 7").y() - at("Etichetta 1").y(), 2000.0);
    // A section after a half-filled row starts below it.
    QCOMPARE(at("Totale").y() - at("Etichetta 7").y(), 900.0);
    QVERIFY(pdfTextOf(*report).contains(QRegularExpression("Etichetta 1\\s+Etichetta 2\\s+Etichetta 3\\n")));
}

void tst_ReportLayout::textsTakeParametersByNameAndColumns()
{
    // The parameter names differ only in case and must stay two separate ones. The brackets around
    // the second make an empty value visible.
    auto report = reportOf(templateOf(
        "<parameter name=\"Data\"/><parameter name=\"data\"/>"
        "<section kind=\"reportHeader\" height=\"300\"><text x=\"0\" y=\"0\" width=\"8000\" height=\"300\">Situazione al {?Data}[{?data}] di {Nome}</text></section>"));
    // The report header comes before the details, yet {Nome} has a value in it: that of the first
    // row.
    report->Database().SetDataSource(rowsOf({{"Nome", K::Text}}, {{"Rossi Mario"}}));
    // A reference to the report's own list, so a value set through it shows in the next export.
    auto &parameters = report->ParameterFields();
    QCOMPARE(parameters.size(), size_t(2));
    QCOMPARE(parameters[0].Name(), QStringLiteral("{?Data}"));
    QCOMPARE(parameters[1].Name(), QStringLiteral("{?data}"));
    // A parameter without a value prints as nothing, not as its name in braces.
    QVERIFY(pdfTextOf(*report).contains(QStringLiteral("Situazione al [] di Rossi Mario")));
    parameters[0].SetCurrentValue(QStringLiteral("31/12/2024"));
    // Only "Data" was given a value, so the brackets stay empty: a lookup that ignored case would
    // fill both.
    QVERIFY(pdfTextOf(*report).contains(QStringLiteral("Situazione al 31/12/2024[] di Rossi Mario")));
}

void tst_ReportLayout::subreportsPrintTheirOwnRows()
{
    // The first sub-report is 200 high, but its two rows need 2 x 300 = 600, so it must grow and
    // move the text below. "Note" has a header that needs no column, and still prints nothing
    // because it gets no rows.
    auto report = reportOf(templateOf(
        "<section kind=\"reportHeader\" height=\"400\">"
        "<subreport name=\"SubreportxTestata\" x=\"0\" y=\"0\" width=\"6000\" height=\"200\">"
        "<section kind=\"details\" height=\"300\"><field name=\"RagSoc\" x=\"0\" y=\"0\" width=\"6000\" height=\"300\"/></section>"
        "</subreport>"
        "<subreport name=\"Note\" x=\"6000\" y=\"0\" width=\"3000\" height=\"200\">"
        "<section kind=\"reportHeader\" height=\"300\"><text x=\"0\" y=\"0\" width=\"3000\" height=\"300\">Note interne</text></section>"
        "</subreport>"
        "<text x=\"0\" y=\"200\" width=\"6000\" height=\"200\">Sotto la testata</text></section>"
        "<section kind=\"details\" height=\"300\"><field name=\"Nome\" x=\"0\" y=\"0\" width=\"3000\" height=\"300\"/></section>"));
    report->Database().SetDataSource(rowsOf({{"Nome", K::Text}}, {{"Rossi Mario"}, {"Bianchi Anna"}}));
    // The sub-report's rows are its own: its column is not among those of the main report.
    subreportNamed(*report, "SubreportxTestata")
        ->Database()
        .SetDataSource(rowsOf({{"RagSoc", K::Text}}, {{"Centro Analisi Esempio"}, {"Sede secondaria"}}));
    // The whole text is compared, so "Note interne" appearing anywhere would fail.
    const QString text = pdfTextOf(*report, false).simplified();
    // The sub-report grew with its two rows and pushed the text beneath;
    // the one without rows prints nothing.
    QCOMPARE(text, QStringLiteral("Centro Analisi Esempio Sede secondaria Sotto la testata Rossi Mario Bianchi Anna"));
}

// A sub-report taller than a page goes on over the pages with the row
// that holds it: its rows whole, a long text in one of them line by line,
// all in order above the footer, and the parent's objects beneath it last.
void tst_ReportLayout::subreportTallerThanAPageGoesOnOverPages()
{
    auto report = reportOf(templateOf(
        "<section kind=\"details\" height=\"700\"><subreport name=\"Voci\" x=\"0\" y=\"0\" width=\"8000\" height=\"300\">"
        "<section kind=\"details\" height=\"300\"><field name=\"Voce\" x=\"0\" y=\"0\" width=\"2000\" height=\"300\"/>"
        "<field name=\"Dettaglio\" x=\"2000\" y=\"0\" width=\"6000\" height=\"300\" grow=\"true\"/></section>"
        "</subreport><text x=\"0\" y=\"400\" width=\"3000\" height=\"300\">Dopo le voci</text></section>"
        "<section kind=\"pageFooter\" height=\"400\"><text x=\"0\" y=\"100\" width=\"3000\" height=\"300\">Piede pagina</text></section>"));
    // One row in the main report means one section, which holds the whole sub-report and has to be
    // split over the pages.
    report->Database().SetDataSource(rowsOf({{"Nome", K::Text}}, {{"Rossi Mario"}}));
    QStringList expected;
    std::vector<std::vector<QVariant>> rows;
    for (int i = 1; i <= 100; ++i) {
        const QString voce = QStringLiteral("Voce %1").arg(i, 3, 10, QLatin1Char('0'));
        QStringList details;
        // Only item 50 has a detail text, of 60 lines; for the others the loop does not run and
        // the growing field stays empty.
        for (int d = 1; d <= (i == 50 ? 60 : 0); ++d)
            details.append(QStringLiteral("Dettaglio %1").arg(d, 2, 10, QLatin1Char('0')));
        // The item's name comes first, then its details, as they are read: the first detail line
        // stands on the same line as the name, to its right.
        expected << voce << details;
        rows.push_back({voce, details.join('\n')});
    }
    expected << QStringLiteral("Dopo le voci");
    subreportNamed(*report, "Voci")->Database().SetDataSource(rowsOf({{"Voce", K::Text}, {"Dettaglio", K::Memo}}, rows));
    const RenderedReport whole = report->render();
    // The 99 short rows take 29700 twips. Two pages offer 2 x (15398 - 400) = 29996, and the item
    // with 60 lines alone needs more than the difference.
    QVERIFY(whole.pages.size() >= 3);

    QStringList printed;
    for (const RenderedPage &page : whole.pages) {
        std::vector<TextRun> runs = runsOf(page);
        std::stable_sort(runs.begin(), runs.end(), [](const TextRun &a, const TextRun &b) {
            // From top to bottom, then from left to right, because a name and its first detail
            // line share a baseline.
            return a.baseline.y() != b.baseline.y() ? a.baseline.y() < b.baseline.y() : a.baseline.x() < b.baseline.x();
        });
        QCOMPARE(runs.back().text, QStringLiteral("Piede pagina"));
        // The footer was checked and is taken off, so that the list holds only the rows and can be
        // compared with the expected one.
        runs.pop_back();
        for (const TextRun &run : runs) {
            // The top of the footer section: the paper's height less the bottom margin and the
            // footer's 400.
            QVERIFY2(run.baseline.y() < 16838 - 720 - 400, qPrintable(run.text));
            printed.append(run.text);
        }
    }
    QCOMPARE(printed, expected);
    const LaidOutReport laidOut = report->layOut();
    QCOMPARE(laidOut.pageCount(), int(whole.pages.size()));
    // The second page starts inside the sub-report, so laid out alone it must find the right inner
    // row to begin with.
    QCOMPARE(runsOf(laidOut.page(1)).front().text, runsOf(whole.pages.at(1)).front().text);
}

void tst_ReportLayout::missingColumnIsAClearError()
{
    auto report = reportOf(templateOf(
        "<section kind=\"details\" height=\"300\"><field name=\"Cognome\" x=\"0\" y=\"0\" width=\"3000\" height=\"300\"/></section>"));
    // Setting rows without the column does not fail; the error comes when the report is rendered.
    report->Database().SetDataSource(rowsOf({{"Nome", K::Text}}, {{"Rossi"}}));
    try {
        report->render();
        QFAIL("no error");
    } catch (const Error &error) {
        // The quotes are part of the text looked for: the message names the missing column in
        // quotes.
        QVERIFY(error.message().contains(QStringLiteral("\"Cognome\"")));
    }
}

// The preview lays each page out alone when it is shown, from the page
// breaks of one run: every page must be the very page of the whole run,
// through groups that start new pages, growing texts, page headers that
// show the page's row and "Pagina N di M".
void tst_ReportLayout::pagesLaidOutAloneAreThoseOfTheWholeRun()
{
    // Every section here moves the page breaks in its own way: a header that shows the page's row,
    // a repeated group header, a field that grows, one that shrinks its type and a footer that
    // ends its page.
    auto report = reportOf(templateOf(
        "<section kind=\"reportHeader\" height=\"400\"><text x=\"0\" y=\"0\" width=\"5000\" height=\"400\">Inizio</text></section>"
        "<section kind=\"pageHeader\" height=\"300\"><field name=\"Gruppo\" x=\"0\" y=\"0\" width=\"5000\" height=\"300\"/></section>"
        "<section kind=\"groupHeader\" field=\"Gruppo\" height=\"300\" repeatOnNewPage=\"true\"><field name=\"Gruppo\" x=\"0\" y=\"0\" width=\"4000\" height=\"300\"/>"
        "<special kind=\"continued\" x=\"4000\" y=\"0\" width=\"1000\" height=\"300\"/></section>"
        "<section kind=\"details\" height=\"300\"><field name=\"Note\" x=\"0\" y=\"0\" width=\"2500\" height=\"300\" grow=\"true\"/>"
        "<field name=\"Note\" x=\"2600\" y=\"0\" width=\"2500\" height=\"300\" shrink=\"true\"/></section>"
        "<section kind=\"groupFooter\" field=\"Gruppo\" height=\"300\" newPageAfter=\"true\"><text x=\"0\" y=\"0\" width=\"3000\" height=\"300\">Fine gruppo</text></section>"
        "<section kind=\"pageFooter\" height=\"400\"><special kind=\"pageNofM\" x=\"0\" y=\"100\" width=\"4000\" height=\"300\"/></section>"
        "<section kind=\"reportFooter\" height=\"300\"><text x=\"0\" y=\"0\" width=\"5000\" height=\"300\">Fine</text></section>"));
    std::vector<std::vector<QVariant>> rows;
    // Whole-number division makes three groups: rows 1 to 189 are "Gruppo 0", 190 to 379 "Gruppo
    // 1" and 380 to 400 "Gruppo 2". The note is repeated 1 to 7 times, so row heights vary.
    for (int i = 1; i <= 400; ++i)
        rows.push_back({QStringLiteral("Gruppo %1").arg(i / 190), QString(QStringLiteral("nota %1 ").arg(i)).repeated(1 + i % 7)});
    report->Database().SetDataSource(rowsOf({{"Gruppo", K::Text}, {"Note", K::Memo}}, rows));
    report->setPrintDate(QDate(2024, 3, 5));

    const RenderedReport whole = report->render();
    const LaidOutReport laidOut = report->layOut();
    QVERIFY(whole.pages.size() > 10);
    // Makes sure that the rows do run into repeated headers; otherwise the comparison below would
    // prove nothing about them.
    QVERIFY(!runsContaining(whole, QStringLiteral("(segue)")).empty());
    QCOMPARE(laidOut.pageCount(), int(whole.pages.size()));
    // Joins each text with its position, so a page with the right words in shifted places differs
    // too.
    auto texts = [](const RenderedPage &page) {
        QStringList list;
        for (const TextRun &run : runsOf(page))
            list << QStringLiteral("%1@%2,%3").arg(run.text).arg(run.baseline.x()).arg(run.baseline.y());
        return list;
    };
    // From the last page to the first: a page must not depend on the ones before it having been
    // laid out.
    for (int i = laidOut.pageCount() - 1; i >= 0; --i) {
        const RenderedPage alone = laidOut.page(i);
        QCOMPARE(texts(alone), texts(whole.pages[size_t(i)]));
        // The texts leave out boxes and lines, so the number of items is compared as well.
        QCOMPARE(alone.items.size(), whole.pages[size_t(i)].items.size());
    }
    // The placeholder stands twice in the pattern and one arg() fills both: the last page has the
    // total as its own number.
    QVERIFY(texts(laidOut.page(laidOut.pageCount() - 1))
                .join(' ')
                .contains(QStringLiteral("Pagina %1 di %1").arg(laidOut.pageCount())));
}

// A box that cannot grow takes smaller type, never below its smallest
// size, until every word is whole and every line inside it; beyond that it
// grows, so nothing is ever cut.
void tst_ReportLayout::textInAFixedBoxShrinksToFit_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("smaller");
    QTest::addColumn<bool>("grows");
    QTest::newRow("fits as it is") << QStringLiteral("Rossi Anna") << 3400 << false << false;
    // The hard case for a box that must not grow: the words wrap, and the type has to get small
    // enough for the lines to fit a height of 300.
    QTest::newRow("three given names") << QStringLiteral("Rossi-Bianchi Tommaso Maria Giuseppe") << 3400 << true << false;
    // A narrow box and a long address: even at the smallest type the lines do not fit, so here the
    // box is expected to grow as well.
    QTest::newRow("too long even at the smallest size")
        << QStringLiteral("Viale dell'Università degli Studi di Modena e Reggio Emilia 72 40017 San Giovanni in Persiceto")
        << 1500 << true << true;
}

void tst_ReportLayout::textInAFixedBoxShrinksToFit()
{
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(bool, smaller);
    QFETCH(bool, grows);
    // The font goes from 11 points down to 7. With 20 twips to the point, these are the sizes 220
    // and 140 checked below.
    auto report = reportOf(templateOf(
        "<section kind=\"details\" height=\"600\">"
        "<field name=\"Nome\" x=\"0\" y=\"0\" width=\"" + QByteArray::number(width) + "\" height=\"300\" size=\"11\""
        " shrink=\"true\" minSize=\"7\"/>"
        "<text x=\"0\" y=\"300\" width=\"3000\" height=\"300\">Sotto</text></section>"));
    report->Database().SetDataSource(rowsOf({{"Nome", K::Text}}, {{value}}));
    const RenderedReport pages = report->render();
    QStringList shown;
    int pixels = 0;
    double bottom = 0;
    for (const TextRun &run : runsOf(pages.pages.at(0))) {
        if (run.text == u"Sotto")
            continue;
        shown.append(run.text);
        // The pixel size is in twips, as the pages are. It is taken from the last line, as is the
        // bottom edge.
        pixels = run.font.pixelSize();
        bottom = run.clip.bottom();
        QVERIFY2(!run.overflows, qPrintable(run.text));
    }
    // A word split in two or left out would show here, since lines are joined with one space.
    QCOMPARE(shown.join(' '), value);
    // Equality works both ways: a text that fits must keep its full size, and one that does not
    // must get a smaller one.
    QCOMPARE(pixels < 220, smaller);
    // Holds for all rows: where the smallest size is not enough the box grows, and the type does
    // not shrink further.
    QVERIFY(pixels >= 140);
    // The box starts at the top margin of 720 and is 300 high, so a bottom edge beyond 1020 means
    // that it grew; half a twip allows for rounding.
    QCOMPARE(bottom > 720 + 300 + 0.5, grows);
    // What lies below a box that grew moves down with it.
    QVERIFY(runsContaining(pages, QStringLiteral("Sotto")).at(0).clip.top() >= bottom - 0.5);
}

// An e-mail address is one word to the line breaker: wider than its box it
// breaks after its dots and its "@", not in the middle of a name, and it
// starts on the line of the label before it.
void tst_ReportLayout::longAddressesBreakAfterTheirPunctuation()
{
    // The label and the address are parted by one space, the only place where an ordinary line
    // break could fall.
    const QString email = QStringLiteral("PEC tommaso.maria.giuseppe.rossi-bianchi@studio-medico-esempio.it");
    auto report = reportOf(templateOf(
        "<section kind=\"details\" height=\"300\">"
        "<field name=\"EMail\" x=\"0\" y=\"0\" width=\"2000\" height=\"300\" grow=\"true\"/></section>"));
    report->Database().SetDataSource(rowsOf({{"EMail", K::Text}}, {{email}}));
    // The runs are copies, so they outlive the rendered report, which is gone at the end of this
    // statement.
    const auto runs = runsOf(report->render().pages.at(0));
    QVERIFY(runs.size() > 1);
    // If the address were moved whole to the next line, the label would be alone on the first.
    QVERIFY2(runs.front().text.startsWith(QStringLiteral("PEC tommaso.")), qPrintable(runs.front().text));
    QString joined;
    for (size_t i = 0; i < runs.size(); ++i) {
        joined += runs[i].text;
        // The hyphen counts as a break point too, besides the dot and the "@". The last line is
        // left out, as it ends where the address does.
        if (i + 1 < runs.size())
            QVERIFY2(QStringView(u"@.-").contains(runs[i].text.back()), qPrintable(runs[i].text));
    }
    // Joined without anything between: a break within the address must neither drop its
    // punctuation nor add a hyphen.
    QCOMPARE(joined, email);
}

// A group header with repeatOnNewPage comes again at the top of each page
// its group goes on to, marked "(segue)", and no group header is left at a
// page's foot without its first row.
void tst_ReportLayout::groupHeadersGoOnWithTheirGroup()
{
    auto report = reportOf(templateOf(
        "<section kind=\"pageHeader\" height=\"300\"><text x=\"0\" y=\"0\" width=\"3000\" height=\"300\">Intestazione</text></section>"
        "<section kind=\"groupHeader\" field=\"Paziente\" height=\"500\" repeatOnNewPage=\"true\">"
        "<field name=\"Paziente\" x=\"0\" y=\"100\" width=\"3000\" height=\"300\"/>"
        "<special kind=\"continued\" x=\"3100\" y=\"100\" width=\"1200\" height=\"300\"/></section>"
        "<section kind=\"details\" height=\"300\"><field name=\"Esame\" x=\"500\" y=\"0\" width=\"3000\" height=\"300\"/></section>"
        "<section kind=\"pageFooter\" height=\"300\"><special kind=\"pageNumber\" x=\"0\" y=\"0\" width=\"1000\" height=\"300\"/></section>"));
    std::vector<std::vector<QVariant>> rows;
    // The first patient's 45 rows leave room for the second one's header
    // alone on the first page.
    for (int patient = 1; patient <= 30; ++patient) {
        // Header and footer leave 15398 - 600 = 14798 twips. The first patient takes 500 + 45 x
        // 300 = 14000; of the 798 left, the next header takes 500, and 298 are too few for a row
        // of 300. That header must therefore move to the second page. The other patients have 3 to
        // 13 rows, so that breaks fall at different places.
        for (int exam = 1; exam <= (patient == 1 ? 45 : 3 + patient % 11); ++exam)
            rows.push_back({QStringLiteral("Paziente %1").arg(patient), QStringLiteral("Esame %1.%2").arg(patient).arg(exam)});
    }
    report->Database().SetDataSource(rowsOf({{"Paziente", K::Text}, {"Esame", K::Text}}, rows));
    const RenderedReport pages = report->render();
    QVERIFY(pages.pages.size() > 3);
    int continued = 0;
    for (size_t p = 0; p < pages.pages.size(); ++p) {
        std::vector<TextRun> runs = runsOf(pages.pages[p]);
        // The patient's name and "(segue)" share a baseline, and the stable sort keeps them in the
        // order they were laid out.
        std::stable_sort(runs.begin(), runs.end(), [](const TextRun &a, const TextRun &b) { return a.baseline.y() < b.baseline.y(); });
        QCOMPARE(runs.front().text, QStringLiteral("Intestazione"));
        QVERIFY(runs.back().text == QString::number(p + 1));
        // The first row of the page has its patient's header above it.
        const TextRun &first = runs.at(1);
        QVERIFY2(first.text.startsWith(QStringLiteral("Paziente ")), qPrintable(first.text));
        // The mark, where there is one, comes between the patient's name and the first row.
        const QString firstExam = runs.at(runs.at(2).text == u"(segue)" ? 3 : 2).text;
        // mid(9) drops "Paziente " and leaves the number, which must be the first part of the
        // exam's: below "Paziente 7" comes "Esame 7.something".
        QVERIFY2(firstExam.startsWith(QStringLiteral("Esame %1.").arg(first.text.mid(9))), qPrintable(firstExam));
        if (runs.at(2).text == u"(segue)") {
            QVERIFY(p > 0);
            // A group that goes on must have at least one row on the page before; its first exam
            // below a repeated header would mean that the header was left there alone.
            QVERIFY(firstExam != QStringLiteral("Esame %1.1").arg(first.text.mid(9)));
            ++continued;
        }
        // The last thing above the footer is an exam row, never a header.
        QVERIFY2(runs.at(runs.size() - 2).text.startsWith(QStringLiteral("Esame")), qPrintable(runs.at(runs.size() - 2).text));
    }
    // Without one repeated header the checks inside the branch would not have run at all.
    QVERIFY(continued > 0);
    // Repeating headers must neither drop rows nor print them again.
    QCOMPARE(int(runsContaining(pages, QStringLiteral("Esame")).size()), int(rows.size()));
}

// Two nested groups, A1 with B1 and then A2 with B2: the first pair's rows
// move the first page break (49 sections fill a page below its header) onto
// a row, either footer or the next pair's headers. The second page repeats
// the headers of the groups still open there and only those, also when a
// group's header ends its page on its own.
void tst_ReportLayout::pageBreaksRepeatTheHeadersOfOpenGroups_data()
{
    QTest::addColumn<int>("firstRows");
    QTest::addColumn<bool>("innerHeaderEndsItsPage");
    QTest::addColumn<QString>("secondPage");

    // What follows the first pair is the same in the first four cases; the last "2" is the page
    // number in the footer.
    const QString next = QStringLiteral("A2 / B2 / Riga 1 / Riga 2 / Fine B2 / Fine A2 / 2");
    // The two headers and 47 rows make the 49 sections of the first page, and row 48 goes on to
    // the second. Both groups are still open there.
    QTest::newRow("a row goes on") << 48 << false
                                   << QStringLiteral("Intestazione / A1 / (segue) / B1 / (segue) / Riga 48 / Fine B1 / "
                                                     "Fine A1 / ") + next;
    // Two headers and 47 rows fill the page exactly. The inner footer is still part of its group,
    // so both headers come again above it.
    QTest::newRow("the inner footer goes on") << 47 << false
                                              << QStringLiteral("Intestazione / A1 / (segue) / B1 / (segue) / "
                                                                "Fine B1 / Fine A1 / ") + next;
    // 2 + 46 rows + the inner footer make 49. The inner group has ended with the first page, so
    // only A1 is repeated.
    QTest::newRow("the outer footer goes on") << 46 << false
                                              << QStringLiteral("Intestazione / A1 / (segue) / Fine A1 / ") + next;
    // 2 + 45 rows + both footers make 49: no group is open, and the second page starts with the
    // new headers, without "(segue)".
    QTest::newRow("both groups ended") << 45 << false << QStringLiteral("Intestazione / ") + next;
    // The first page holds only the headers A1 and B1, since the inner one ends its page. The
    // second has the first pair's rows and footers, then A2 and B2, where the page ends again
    // before their rows.
    QTest::newRow("the inner header ends its page")
        << 2 << true
        << QStringLiteral("Intestazione / A1 / (segue) / B1 / (segue) / Riga 1 / Riga 2 / Fine B1 / Fine A1 / A2 / B2 / 2");
}

void tst_ReportLayout::pageBreaksRepeatTheHeadersOfOpenGroups()
{
    QFETCH(int, firstRows);
    QFETCH(bool, innerHeaderEndsItsPage);
    QFETCH(QString, secondPage);
    // Builds the header of the group on the given column: it is repeated on new pages, shows the
    // column's value and has the "(segue)" mark to its right. With endsPage it also closes its
    // page.
    auto header = [](const char *field, bool endsPage) {
        // The first piece is a QByteArray, which lets the literals and the column name be joined
        // with "+".
        return QByteArray("<section kind=\"groupHeader\" field=\"") + field + "\" height=\"300\" repeatOnNewPage=\"true\""
               + (endsPage ? " newPageAfter=\"true\">" : ">") + "<field name=\"" + field
               + "\" x=\"0\" y=\"0\" width=\"3000\" height=\"300\"/>"
                 "<special kind=\"continued\" x=\"4000\" y=\"0\" width=\"1500\" height=\"300\"/></section>";
    };
    // The column's name in braces is replaced with its value, so the footer of B prints "Fine B1"
    // and shows which group it closes.
    auto footer = [](const char *field) {
        return QByteArray("<section kind=\"groupFooter\" field=\"") + field
               + "\" height=\"300\"><text x=\"0\" y=\"0\" width=\"3000\" height=\"300\">Fine {" + field
               + "}</text></section>";
    };
    auto report = reportOf(templateOf(
        "<section kind=\"pageHeader\" height=\"300\"><text x=\"0\" y=\"0\" width=\"3000\" height=\"300\">Intestazione</text></section>"
        + header("A", false) + header("B", innerHeaderEndsItsPage)
        + "<section kind=\"details\" height=\"300\"><field name=\"Riga\" x=\"500\" y=\"0\" width=\"3000\" height=\"300\"/></section>"
        + footer("B") + footer("A")
        + "<section kind=\"pageFooter\" height=\"300\"><special kind=\"pageNumber\" x=\"0\" y=\"0\" width=\"1000\" height=\"300\"/></section>"));
    std::vector<std::vector<QVariant>> rows;
    for (int i = 1; i <= firstRows; ++i)
        rows.push_back({QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("Riga %1").arg(i)});
    // The second pair is short, so in the first four cases it ends on the second page, whatever
    // the length of the first.
    for (int i = 1; i <= 2; ++i)
        rows.push_back({QStringLiteral("A2"), QStringLiteral("B2"), QStringLiteral("Riga %1").arg(i)});
    report->Database().SetDataSource(rowsOf({{"A", K::Text}, {"B", K::Text}, {"Riga", K::Text}}, rows));

    const RenderedReport pages = report->render();
    QVERIFY(pages.pages.size() >= 2);
    std::vector<TextRun> runs = runsOf(pages.pages.at(1));
    // Texts on one line are ordered by x, which puts a group's name, at 0, before its mark, at
    // 4000.
    std::stable_sort(runs.begin(), runs.end(), [](const TextRun &a, const TextRun &b) {
        return a.baseline.y() != b.baseline.y() ? a.baseline.y() < b.baseline.y() : a.baseline.x() < b.baseline.x();
    });
    QStringList texts;
    for (const TextRun &run : runs)
        texts << run.text;
    // The whole page is compared, so a header repeated without need fails as much as one that is
    // missing.
    QCOMPARE(texts.join(QStringLiteral(" / ")), secondPage);
}

void tst_ReportLayout::boxGrowsWithWhatGrowsInside()
{
    // The box is 400 high and the field in it ends at 50 + 300 = 350, which leaves 50 below.
    // "Sotto" lies at 450, outside the box.
    auto report = reportOf(templateOf(
        "<section kind=\"details\" height=\"600\">"
        "<box x=\"0\" y=\"0\" width=\"2200\" height=\"400\" pen=\"10\"/>"
        "<field name=\"Nome\" x=\"100\" y=\"50\" width=\"2000\" height=\"300\" grow=\"true\"/>"
        "<text x=\"0\" y=\"450\" width=\"2000\" height=\"150\" size=\"6\">Sotto</text></section>"));
    report->Database().SetDataSource(rowsOf({{"Nome", K::Text}}, {{QStringLiteral("uno due tre quattro cinque sei sette otto")}}));
    // Copies the page, since the rendered report itself lasts only for this statement.
    const RenderedPage page = report->render().pages.at(0);
    QRectF box;
    double lastLine = 0;
    for (const Primitive &item : page.items) {
        if (const auto *found = std::get_if<BoxItem>(&item))
            box = found->rect;
        // Null for items that are not texts, hence the test before use. The text below the box is
        // left out: it would count as the last line.
        if (const auto *run = std::get_if<TextRun>(&item); run && run->text != u"Sotto")
            lastLine = qMax(lastLine, run->clip.bottom());
    }
    // The box keeps its 50 twips below the last line instead of merely touching it.
    QVERIFY2(box.bottom() >= lastLine + 50 - 0.5, qPrintable(QStringLiteral("%1 %2").arg(box.bottom()).arg(lastLine)));
    // The page is put into a report of its own so that runsContaining can search it. The text must
    // have moved below the grown box.
    QVERIFY(runsContaining({QSizeF(), {page}, {}, {}}, QStringLiteral("Sotto")).at(0).clip.top() >= box.bottom());
}

// Latin text is laid out from the font's advances; any other (Cyrillic, a
// Vietnamese name, a combining accent) goes through Qt's own layout. Both
// wrap within the box and read back whole from the PDF.
void tst_ReportLayout::textOfEveryScriptPrintsWhole()
{
    auto report = reportOf(templateOf(
        "<section kind=\"details\" height=\"300\">"
        "<field name=\"Nome\" x=\"0\" y=\"0\" width=\"1600\" height=\"300\" grow=\"true\"/></section>"));
    // The last name writes its accent as a separate character after the "a", which looks like the
    // composed letter but is two code points.
    const QStringList names{QStringLiteral("Rossi-Bianchi Tommaso Maria Giuseppe"),
                            QStringLiteral("Иванова Мария Сергеевна Петрова"),
                            QStringLiteral("Nguyễn Văn An Thị Minh Khai"),
                            QStringLiteral("Citta\u0300 di Castello Alta Valle")};
    std::vector<std::vector<QVariant>> rows;
    for (const QString &name : names)
        rows.push_back({name});
    report->Database().SetDataSource(rowsOf({{"Nome", K::Text}}, rows));
    const RenderedReport pages = report->render();
    // Whatever layout a name goes through, no line of it may be wider than the narrow box.
    for (const TextRun &run : runsOf(pages.pages.at(0)))
        QVERIFY2(!run.overflows, qPrintable(run.text));
    // The PDF may give the accent back composed or separate, so both sides are brought to the
    // composed form before comparing. Line breaks within a wrapped name become single spaces.
    const QString text = pdfTextOf(*report, false).normalized(QString::NormalizationForm_C).simplified();
    for (const QString &name : names)
        QVERIFY2(text.contains(name.normalized(QString::NormalizationForm_C)), qPrintable(name + QStringLiteral(" in ") + text));
}


// A section that fits below the page header alone but not below the group
// header printed again on the next page is split where it comes: it is
// not moved onto a page too short for it, where its foot was lost, nor
// does it leave its group header alone on the page before.
void tst_ReportLayout::sectionTallerThanTheNextPagesRoomIsSplit()
{
    // A4 body 15398 high: 14698 below the page header and above the
    // footer, 14398 once the group header is printed again.
    for (int height : {14450, 14698}) {
        // "Cima" stands at the top of the section and "Fondo" in its last 300 twips, to show what
        // became of both ends. Both heights exceed the 14398 left below the two headers: 14450 by
        // 52, and 14698 by the whole 300 of the group header.
        auto report = reportOf(templateOf(
            "<section kind=\"pageHeader\" height=\"300\"><text x=\"0\" y=\"0\" width=\"4000\" height=\"300\">Intestazione</text></section>"
            "<section kind=\"groupHeader\" field=\"Gruppo\" height=\"300\" repeatOnNewPage=\"true\"><field name=\"Gruppo\" x=\"0\" y=\"0\" width=\"3000\" height=\"300\"/>"
            "<special kind=\"continued\" x=\"3000\" y=\"0\" width=\"1500\" height=\"300\"/></section>"
            "<section kind=\"details\" height=\"" + QByteArray::number(height) + "\"><text x=\"0\" y=\"0\" width=\"3000\" height=\"300\">Cima</text>"
            "<text x=\"0\" y=\"" + QByteArray::number(height - 300) + "\" width=\"3000\" height=\"300\">Fondo</text></section>"
            "<section kind=\"pageFooter\" height=\"400\"><text x=\"0\" y=\"100\" width=\"3000\" height=\"300\">Piede pagina</text></section>"
            "<section kind=\"reportFooter\" height=\"300\"><text x=\"0\" y=\"0\" width=\"3000\" height=\"300\">Fine</text></section>"));
        report->Database().SetDataSource(rowsOf({{"Gruppo", K::Text}}, {{"Gruppo A"}}));
        const RenderedReport whole = report->render();
        // One page for the top and one for the rest: a third would be a page with headers only.
        QCOMPARE(whole.pages.size(), size_t(2));
        QCOMPARE(report->layOut().pageCount(), 2);
        // The texts stay in the order they were laid out, where the footer comes last, so they
        // need no sorting.
        auto texts = [&](size_t page) {
            QStringList list;
            for (const TextRun &run : runsOf(whole.pages[page]))
                list << run.text;
            return list.join(QStringLiteral(" / "));
        };
        // The group header has the section's start right below it, and is not alone on the page.
        QCOMPARE(texts(0), QStringLiteral("Intestazione / Gruppo A / Cima / Piede pagina"));
        // The foot of the section is there, with the report footer after it on the same page.
        QCOMPARE(texts(1), QStringLiteral("Intestazione / Gruppo A / (segue) / Fondo / Fine / Piede pagina"));
    }
}

// An empty group header (a group that only parts the rows) does not make
// a page count as begun: the header of the group inside it, moving with a
// row taller than a page, leaves no page with nothing but its header.
void tst_ReportLayout::emptyGroupHeaderLeavesNoBlankPage()
{
    // The outer header has no height and prints nothing; the inner one is repeated. If the empty
    // one counted as content, the inner header and its row would be moved off a page that holds
    // nothing else.
    auto report = reportOf(templateOf(
        "<section kind=\"pageHeader\" height=\"300\"><text x=\"0\" y=\"0\" width=\"4000\" height=\"300\">Intestazione</text></section>"
        "<section kind=\"groupHeader\" field=\"Numero\" height=\"0\"/>"
        "<section kind=\"groupHeader\" field=\"Nome\" height=\"300\" repeatOnNewPage=\"true\"><field name=\"Nome\" x=\"0\" y=\"0\" width=\"3000\" height=\"300\"/></section>"
        "<section kind=\"details\" height=\"300\"><field name=\"Testo\" x=\"0\" y=\"0\" width=\"6000\" height=\"300\" grow=\"true\"/></section>"));
    // One row of 120 lines, taller than a page, so it has to be split wherever it starts.
    report->Database().SetDataSource(rowsOf({{"Numero", K::Integer}, {"Nome", K::Text}, {"Testo", K::Memo}},
                                            {{1, "Rossi Mario", numbered(QStringLiteral("Riga"), 120).join('\n')}}));
    const RenderedReport whole = report->render();
    QCOMPARE(report->layOut().pageCount(), int(whole.pages.size()));
    for (size_t p = 0; p < whole.pages.size(); ++p) {
        const std::vector<TextRun> runs = runsOf(whole.pages[p]);
        // A page with only the two headers has no "Riga" and fails, with its number in the
        // message.
        QVERIFY2(std::any_of(runs.begin(), runs.end(), [](const TextRun &run) { return run.text.startsWith(u"Riga"); }),
                 qPrintable(QStringLiteral("page %1 holds no line").arg(p + 1)));
    }
}

// A page header, or a group header printed again, taller than half a page
// (a plan with a very long note) shows on each page only its first lines,
// cut between two of them, so the rows have their room: every row once,
// in order, below it and above the footer, on pages each with the note's
// top ("(segue)" for the group header).
void tst_ReportLayout::tallPageTopLeavesRoomForTheRows_data()
{
    // The first column holds the sections above the rows, the second tells whether "(segue)" is
    // expected on the pages that follow.
    QTest::addColumn<QByteArray>("top");
    QTest::addColumn<bool>("continued");
    QTest::newRow("page header")
        << QByteArray("<section kind=\"pageHeader\" height=\"300\"><field name=\"Note\" x=\"0\" y=\"0\" width=\"6000\" height=\"300\" grow=\"true\"/></section>")
        << false;
    QTest::newRow("group header printed again")
        << QByteArray("<section kind=\"pageHeader\" height=\"300\"><text x=\"0\" y=\"0\" width=\"4000\" height=\"300\">Intestazione</text></section>"
                      "<section kind=\"groupHeader\" field=\"Piano\" height=\"300\" repeatOnNewPage=\"true\"><field name=\"Note\" x=\"0\" y=\"0\" width=\"6000\" height=\"300\" grow=\"true\"/>"
                      "<special kind=\"continued\" x=\"6000\" y=\"0\" width=\"1500\" height=\"300\"/></section>")
        << true;
    // Both repeat here: the long note in the page header must be cut short enough to leave room
    // for the group header as well as for the rows.
    QTest::newRow("page header above a group header printed again")
        << QByteArray("<section kind=\"pageHeader\" height=\"300\"><field name=\"Note\" x=\"0\" y=\"0\" width=\"6000\" height=\"300\" grow=\"true\"/></section>"
                      "<section kind=\"groupHeader\" field=\"Piano\" height=\"300\" repeatOnNewPage=\"true\"><text x=\"0\" y=\"0\" width=\"3000\" height=\"300\">Gruppo</text>"
                      "<special kind=\"continued\" x=\"6000\" y=\"0\" width=\"1500\" height=\"300\"/></section>")
        << true;
}

void tst_ReportLayout::tallPageTopLeavesRoomForTheRows()
{
    QFETCH(QByteArray, top);
    QFETCH(bool, continued);
    // The details and the footer are the same in all cases; only the sections put before them
    // change.
    auto report = reportOf(templateOf(
        top + "<section kind=\"details\" height=\"300\"><field name=\"Riga\" x=\"0\" y=\"0\" width=\"3000\" height=\"300\"/></section>"
        "<section kind=\"pageFooter\" height=\"400\"><special kind=\"pageNofM\" x=\"4000\" y=\"100\" width=\"3000\" height=\"300\"/></section>"));
    // 120 lines are more than a page can hold, so the top would leave no room for rows if it were
    // printed whole.
    const QString note = numbered(QStringLiteral("Nota"), 120).join('\n');
    const QStringList expected = numbered(QStringLiteral("Esame"), 100);
    std::vector<std::vector<QVariant>> rows;
    // All rows have the same plan number and note, so they are one group from the first page to
    // the last.
    for (const QString &exam : expected)
        rows.push_back({1, note, exam});
    report->Database().SetDataSource(rowsOf({{"Piano", K::Integer}, {"Note", K::Memo}, {"Riga", K::Text}}, rows));
    const RenderedReport whole = report->render();
    const LaidOutReport laidOut = report->layOut();
    QCOMPARE(laidOut.pageCount(), int(whole.pages.size()));
    // 100 rows on at most 9 pages make more than 11 a page on average: a top that left room for
    // only one or two would need many more pages.
    QVERIFY(whole.pages.size() < 10);
    QStringList printed;
    for (size_t p = 0; p < whole.pages.size(); ++p) {
        std::vector<TextRun> runs = runsOf(whole.pages[p]);
        // Runs are in the order they were laid out, and the footer is the last, so its top edge is
        // the limit for the rows.
        const double footer = runs.back().clip.top();
        QCOMPARE(runs.back().text, QStringLiteral("Pagina %1 di %2").arg(p + 1).arg(whole.pages.size()));
        // The lowest line of the page's top. One pass is enough, because the top is laid out
        // before the rows.
        double topFoot = 0;
        QStringList texts;
        for (const TextRun &run : runs) {
            texts.append(run.text);
            if (run.text.startsWith(u"Nota") || run.text == u"(segue)")
                topFoot = qMax(topFoot, run.baseline.y());
            if (run.text.startsWith(u"Esame")) {
                // A row must be below the last line shown of the note, not printed over it, and
                // above the footer.
                QVERIFY(run.baseline.y() > topFoot && run.baseline.y() < footer);
                printed.append(run.text);
            }
        }
        // With a group header the first two pages are left out: there the header is printed for
        // the first time, without its mark, and may itself go on. The list compares whole texts,
        // so "Nota 10" does not pass for "Nota 1", the first line.
        if (p >= 2 || !continued)
            QVERIFY(texts.contains(QStringLiteral("Nota 1")) && texts.contains(QStringLiteral("(segue)")) == continued);
        QCOMPARE(laidOut.page(int(p)).items.size(), whole.pages[p].items.size());
    }
    // All 100 rows once and in order, over pages whose top was cut.
    QCOMPARE(printed, expected);
}

// Fonts need a GUI application object, which this macro creates before the tests run.
QTEST_MAIN(tst_ReportLayout)
#include "tst_ReportLayout.moc"
