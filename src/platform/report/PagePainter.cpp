/*
 * Paints laid-out pages through QPainter onto a PDF file or a printer, in twips on both. A factory
 * configures the device, and the constructor begins the painter on it. Each page added then starts
 * a new device page if needed and sends its items, in list order, to the overload for their type.
 * Finishing ends the painter and reports failure by exception, which the destructor does not.
 */
#include "platform/report/PagePainter.h"

#include "platform/report/ReportError.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace report {

namespace {

constexpr double TwipsPerInch = 1440;

struct Painter {
    QPainter &painter;

    void operator()(const TextRun &run) const
    {
        if (run.overflows) {
            painter.save();
            painter.setClipRect(run.clip);
        }
        painter.setPen(run.color);
        if (!run.glyphs.isEmpty()) {
            painter.drawGlyphRun(run.baseline, run.glyphs);
        } else {
            painter.setFont(run.font);
            painter.drawText(run.baseline, run.text);
        }
        if (run.overflows)
            painter.restore();
    }
    void operator()(const LineItem &item) const
    {
        // Flat caps end the line exactly at its end points; Qt's default square cap would add half
        // the pen width at each end.
        painter.setPen(QPen(Qt::black, item.width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(item.line);
    }
    void operator()(const BoxItem &item) const
    {
        // Qt draws a pen of width 0 as a one-pixel line, so a box without a border needs NoPen.
        painter.setPen(item.border > 0 ? QPen(Qt::black, item.border) : QPen(Qt::NoPen));
        painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
        painter.drawRect(item.rect);
        painter.setBrush(Qt::NoBrush);
    }
    void operator()(const ImageItem &item) const { painter.drawImage(item.rect, item.image); }
    // Resolved before the pages are handed out.
    void operator()(const PageFieldItem &) const {}
};

QPageLayout layoutOf(QSizeF paper)
{
    paper /= 20; // points
    const bool landscape = paper.width() > paper.height();
    const QPageSize size(landscape ? paper.transposed() : paper, QPageSize::Point, QString(),
                         QPageSize::FuzzyOrientationMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

} // namespace

void paintPage(QPainter &painter, const RenderedPage &page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Primitive &item : page.items)
        std::visit(Painter{painter}, item);
    painter.restore();
}

std::unique_ptr<PageWriter> PageWriter::pdf(const QString &path, QSizeF paper)
{
    auto writer = std::make_unique<QPdfWriter>(path);
    // At 1440 dots per inch one device unit is one twip, so this painter needs no scaling.
    writer->setResolution(int(TwipsPerInch));
    writer->setPageLayout(layoutOf(paper));
    writer->setCreator(QStringLiteral("Stampa"));
    writer->setTitle(QFileInfo(path).completeBaseName());
    // Taken before the move below, which leaves `writer` null.
    QPdfWriter &device = *writer;
    return std::unique_ptr<PageWriter>(
        new PageWriter(std::move(writer), device, QStringLiteral("Impossibile scrivere il file PDF \"%1\".").arg(path)));
}

std::unique_ptr<PageWriter> PageWriter::printer(QPrinter &printer)
{
    // Puts the origin at the paper's corner instead of the printable area's.
    printer.setFullPage(true);
    auto writer = std::unique_ptr<PageWriter>(new PageWriter(
        nullptr, printer, QStringLiteral("Impossibile stampare sulla stampante \"%1\".").arg(printer.printerName())));
    // At 600 dpi the factor is 600 / 1440, so 1440 twips cover 600 dots. The scale needs the
    // painter already begun.
    writer->m_painter->scale(printer.resolution() / TwipsPerInch, printer.resolution() / TwipsPerInch);
    return writer;
}

PageWriter::PageWriter(std::unique_ptr<QPagedPaintDevice> owned, QPagedPaintDevice &device, QString failure)
    : m_owned(std::move(owned)), m_device(device), m_painter(std::make_unique<QPainter>()), m_failure(std::move(failure))
{
    if (!m_painter->begin(&m_device))
        throw Error(m_failure);
}

PageWriter::~PageWriter()
{
    if (m_painter->isActive())
        m_painter->end();
}

void PageWriter::add(const RenderedPage &page)
{
    // Beginning the painter already opened the first page.
    if (m_pages > 0 && !m_device.newPage())
        throw Error(QStringLiteral("La stampa si è interrotta alla pagina %1.").arg(m_pages + 1));
    paintPage(*m_painter, page);
    ++m_pages;
}

void PageWriter::finish()
{
    if (!m_painter->end())
        throw Error(m_failure);
}

} // namespace report
