/*
 * Shows a laid-out report one page at a time and sends that same layout to a printer or a PDF
 * file. setReportSource only stores the report and empties the view; ViewReport must follow to
 * compute the page breaks. Page changes and zoom then end in updateControls, which fetches the
 * current page, hands it to the page widget and sets label and buttons. The viewer owns the one
 * page held laid out, and the widget only points to it.
 */
#include "platform/report/ReportViewer.h"

#include "platform/report/PagePainter.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

namespace {

// The zooms offered from the start; Zoom adds others to the box when asked for them.
constexpr int ZoomSteps[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};
constexpr int PageMargin = 16; // pixels of grey around the sheet

} // namespace

// One page of paper at the viewer's zoom.
class PageView : public QWidget {
public:
    using QWidget::QWidget;

    // Hides QWidget::show. The page is not copied, so it must outlive its display; null leaves
    // only the grey ground.
    void show(const RenderedPage *page, QSizeF paper, int zoom)
    {
        m_shown = page;
        m_paper = paper;
        m_zoom = zoom;
        setFixedSize(sheetSize() + QSize(2 * PageMargin, 2 * PageMargin));
        // Needed even when pointer and size are unchanged, since the viewer reuses one page object
        // for different contents.
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().dark());
        if (!m_shown)
            return;
        const QRect sheet(QPoint(PageMargin, PageMargin), sheetSize());
        painter.fillRect(sheet.translated(2, 2), QColor(0, 0, 0, 70)); // a soft shadow
        painter.fillRect(sheet, Qt::white);
        painter.translate(sheet.topLeft());
        // From here the painter works in twips with the sheet's corner as origin, so paintPage
        // needs to know nothing of zoom or margin.
        painter.scale(scale(), scale());
        paintPage(painter, *m_shown);
    }

private:
    // Pixels per twip. At 100% on a 96 dpi screen it is 96 / 1440, so an A4 sheet of 11900 x 16840
    // twips becomes 793 x 1123 pixels.
    double scale() const { return m_zoom / 100.0 * logicalDpiX() / 1440.0; }
    QSize sheetSize() const { return (m_paper * scale()).toSize(); }

    const RenderedPage *m_shown = nullptr;
    QSizeF m_paper;
    int m_zoom = 100;
};

ReportViewer::ReportViewer(QWidget *parent)
    : QWidget(parent),
      m_scroll(new QScrollArea(this)),
      m_view(new PageView),
      m_pageLabel(new QLabel(this)),
      m_zoomBox(new QComboBox(this))
{
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("Strumenti"));
    auto add = [&](const QString &text, const QString &name, void (ReportViewer::*slot)()) {
        QAction *action = tools->addAction(text, this, slot);
        action->setObjectName(name);
        return action;
    };
    add(QStringLiteral("Stampa..."), QStringLiteral("actStampa"), &ReportViewer::printReport);
    add(QStringLiteral("Salva PDF..."), QStringLiteral("actSalvaPdf"), &ReportViewer::saveAsPdf);
    tools->addSeparator();
    // updateControls goes by this order: the first two actions lead back, the last two forward.
    m_navigation = {add(QStringLiteral("|<"), QStringLiteral("actPrimaPagina"), &ReportViewer::firstPage),
                    add(QStringLiteral("<"), QStringLiteral("actPaginaPrecedente"), &ReportViewer::previousPage),
                    add(QStringLiteral(">"), QStringLiteral("actPaginaSuccessiva"), &ReportViewer::nextPage),
                    add(QStringLiteral(">|"), QStringLiteral("actUltimaPagina"), &ReportViewer::lastPage)};
    m_navigation[0]->setToolTip(QStringLiteral("Prima pagina"));
    m_navigation[1]->setToolTip(QStringLiteral("Pagina precedente"));
    m_navigation[2]->setToolTip(QStringLiteral("Pagina successiva"));
    m_navigation[3]->setToolTip(QStringLiteral("Ultima pagina"));
    m_pageLabel->setObjectName(QStringLiteral("lblPagina"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    tools->addWidget(m_pageLabel);
    tools->addSeparator();
    m_zoomBox->setObjectName(QStringLiteral("cmbZoom"));
    // The percentage is also stored as item data, by which Zoom finds the entry and zoomChosen
    // reads it.
    for (int step : ZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(step), step);
    tools->addWidget(m_zoomBox);
    // activated comes only from the user's choice, not from setCurrentIndex, so Zoom can set the
    // box without being called again.
    connect(m_zoomBox, &QComboBox::activated, this, &ReportViewer::zoomChosen);

    // The view was created without a parent; the scroll area takes ownership of it here.
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(m_scroll);
    // Last, because it runs updateControls, which needs the view, the label and all four
    // navigation actions.
    Zoom(100);
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReportSource(std::shared_ptr<Report> report)
{
    m_report = std::move(report);
    m_laidOut.reset();
    // The cached page belongs to the old layout. Without the reset, page 0 of the next report
    // could be taken for the one already held.
    m_shownIndex = -1;
    m_page = 0;
    updateControls();
}

void ReportViewer::ViewReport()
{
    m_laidOut.reset();
    m_shownIndex = -1;
    // layOut may throw, and the caller then gets the error with no layout left in the viewer.
    if (m_report)
        m_laidOut = m_report->layOut();
    m_page = 0;
    updateControls();
}

void ReportViewer::Zoom(int percent)
{
    // Out-of-range values are clamped, not refused: 1000 becomes 800.
    m_zoom = qBound(10, percent, 800);
    int index = m_zoomBox->findData(m_zoom);
    // A zoom outside the presets, such as 110, is appended at the end once and found by its data
    // from then on.
    if (index < 0) {
        m_zoomBox->addItem(QStringLiteral("%1%").arg(m_zoom), m_zoom);
        index = m_zoomBox->count() - 1;
    }
    m_zoomBox->setCurrentIndex(index);
    updateControls();
}

void ReportViewer::zoomChosen(int index)
{
    Zoom(m_zoomBox->itemData(index).toInt());
}

void ReportViewer::showPage(int page)
{
    // With no pages the upper bound below would be 0, under the lower bound of 1, which qBound
    // does not allow.
    if (pageCount() == 0)
        return;
    // Takes page numbers from 1 and stores an index from 0. With 5 pages, 9 gives index 4 and 0
    // gives index 0, so the navigation slots need no checks of their own.
    m_page = qBound(1, page, pageCount()) - 1;
    updateControls();
}

const RenderedPage *ReportViewer::currentPageItems()
{
    // Also covers a viewer without a layout, whose page count is 0.
    if (m_page >= pageCount())
        return nullptr;
    // A change of zoom alone finds the page already held and does not lay it out again.
    if (m_shownIndex != m_page) {
        m_shown = m_laidOut->page(m_page);
        m_shownIndex = m_page;
    }
    return &m_shown;
}

void ReportViewer::updateControls()
{
    m_view->show(currentPageItems(), m_laidOut ? m_laidOut->paper() : QSizeF(), m_zoom);
    // currentPage would say 1 even with no pages, so the label asks the count first and shows
    // "Pagina 0 di 0".
    m_pageLabel->setText(QStringLiteral("Pagina %1 di %2").arg(pageCount() ? currentPage() : 0).arg(pageCount()));
    m_navigation[0]->setEnabled(m_page > 0);
    m_navigation[1]->setEnabled(m_page > 0);
    m_navigation[2]->setEnabled(m_page + 1 < pageCount());
    m_navigation[3]->setEnabled(m_page + 1 < pageCount());
}

void ReportViewer::showError(const QString &message)
{
    ui::MessageService::messageBox(this, message, QStringLiteral("Messaggio di Errore"), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Error);
}

void ReportViewer::printReport()
{
    if (!m_report)
        return;
    // Report errors end here as a message, because an exception must not leave a slot called by
    // Qt.
    try {
        QPrinter printer(QPrinter::HighResolution);
        m_report->configure(printer);
        // What the user picks in the dialog holds for this job only; unlike Report::PrinterSetup,
        // nothing is stored in the report.
        if (ui::MessageService::printerSetup(this, printer) && m_laidOut) {
            const auto writer = PageWriter::printer(printer);
            // Writes the layout on display. Report::print would lay the report out again from its
            // current data and settings, and could differ from the preview.
            m_laidOut->writeTo(writer->sink());
            writer->finish();
        }
    } catch (const Error &error) {
        showError(error.message());
    }
}

void ReportViewer::saveAsPdf()
{
    if (!m_report)
        return;
    ui::FileDialogOptions options;
    options.title = QStringLiteral("Salva come PDF");
    options.filter = QStringLiteral("Documenti PDF (*.pdf)|*.pdf");
    options.defaultExt = QStringLiteral("pdf");
    // The suggested name is the template's, without folder and last extension.
    options.fileName = QFileInfo(m_report->fileName()).completeBaseName() + QStringLiteral(".pdf");
    const QString path = ui::MessageService::saveFile(this, options);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    try {
        if (m_laidOut) {
            // The sheet size comes from the layout, not from the report, whose paper may have been
            // changed since ViewReport.
            const auto writer = PageWriter::pdf(path, m_laidOut->paper());
            m_laidOut->writeTo(writer->sink());
            writer->finish();
        }
    } catch (const Error &error) {
        showError(error.message());
    }
}

} // namespace report
