// The preview: pages, navigation, zoom, saving as PDF and printing through
// the (scripted) dialogs.
#include "support/ReportFixture.h"

#include "platform/report/ReportViewer.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace report;

// Drives the preview as a user would, by triggering its actions and reading its label and zoom
// box. These are looked up by object name, so renaming one in the viewer breaks the tests. Dialogs
// are answered by a script.
class tst_ReportViewer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pagesAreBrowsedAndZoomed();
    void savesThePagesItShowsAsPdf();
};

namespace {

// One hundred rows of 400 twips need 40000, enough for several pages. The last one, "Paziente
// 100", serves as the sign that the end of the list was reached.
std::shared_ptr<Report> longList()
{
    auto report = reportOf(
        "<report><section kind=\"pageHeader\" height=\"300\"><text x=\"0\" y=\"0\" width=\"3000\" height=\"300\">Elenco</text></section>"
        "<section kind=\"details\" height=\"400\"><field name=\"Nome\" x=\"0\" y=\"0\" width=\"3000\" height=\"300\"/></section></report>");
    std::vector<std::vector<QVariant>> rows;
    for (int i = 0; i < 100; ++i)
        rows.push_back({QStringLiteral("Paziente %1").arg(i + 1)});
    report->Database().SetDataSource(rowsOf({{"Nome", db::FieldKind::Text}}, rows));
    return report;
}

} // namespace

void tst_ReportViewer::pagesAreBrowsedAndZoomed()
{
    ReportViewer viewer;
    // The source is set first and the report viewed next, since the page count comes from the
    // report being shown.
    viewer.setReportSource(longList());
    viewer.ViewReport();
    viewer.Zoom(100);
    const int pages = viewer.pageCount();
    QVERIFY(pages >= 2);
    auto *label = viewer.findChild<QLabel *>(QStringLiteral("lblPagina"));
    QCOMPARE(label->text(), QStringLiteral("Pagina 1 di %1").arg(pages));
    auto *previous = viewer.findChild<QAction *>(QStringLiteral("actPaginaPrecedente"));
    QVERIFY(!previous->isEnabled());
    viewer.findChild<QAction *>(QStringLiteral("actUltimaPagina"))->trigger();
    QCOMPARE(viewer.currentPage(), pages);
    QVERIFY(!viewer.findChild<QAction *>(QStringLiteral("actPaginaSuccessiva"))->isEnabled());
    viewer.nextPage(); // stays on the last page
    QCOMPARE(viewer.currentPage(), pages);
    // Triggering a disabled action does nothing, so this step also proves that leaving the first
    // page enabled the action again.
    previous->trigger();
    QCOMPARE(label->text(), QStringLiteral("Pagina %1 di %2").arg(pages - 1).arg(pages));
    QCOMPARE(viewer.currentPage(), pages - 1);

    auto *zoom = viewer.findChild<QComboBox *>(QStringLiteral("cmbZoom"));
    QCOMPARE(zoom->currentText(), QStringLiteral("100%"));
    viewer.Zoom(135);
    // The zoom box has to follow a zoom set from code, not just the user's own choice.
    QCOMPARE(zoom->currentText(), QStringLiteral("135%"));
}

void tst_ReportViewer::savesThePagesItShowsAsPdf()
{
    ReportViewer viewer;
    viewer.setReportSource(longList());
    viewer.ViewReport();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("anteprima.pdf"));
    // The script must exist before the action is triggered, because the file dialog takes its
    // answer from it.
    ui::MessageService::Script script;
    script.chooseFile(path);
    viewer.findChild<QAction *>(QStringLiteral("actSalvaPdf"))->trigger();
    QCOMPARE(pdfPageCount(path), viewer.pageCount());
    QVERIFY(pdfTextOfFile(path).contains(QStringLiteral("Paziente 100")));
    // The name offered by the dialog is independent of the path chosen in answer, anteprima.pdf.
    QCOMPARE(script.dialogs().at(0).options.fileName, QStringLiteral("prova.pdf"));

    // A cancelled print dialog prints nothing and says nothing.
    script.confirmPrinterSetup(false);
    viewer.findChild<QAction *>(QStringLiteral("actStampa"))->trigger();
    // One file dialog and one print dialog.
    QCOMPARE(script.dialogs().size(), 2);
    QVERIFY(script.messages().isEmpty());
}

QTEST_MAIN(tst_ReportViewer)
#include "tst_ReportViewer.moc"
