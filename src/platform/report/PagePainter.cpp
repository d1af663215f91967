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
        painter.setFont(run.font);
        painter.setPen(run.color);
        painter.drawText(run.baseline, run.text);
        if (run.overflows)
            painter.restore();
    }
    void operator()(const LineItem &item) const
    {
        painter.setPen(QPen(Qt::black, item.width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(item.line);
    }
    void operator()(const BoxItem &item) const
    {
        painter.setPen(item.border > 0 ? QPen(Qt::black, item.border) : QPen(Qt::NoPen));
        painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
        painter.drawRect(item.rect);
        painter.setBrush(Qt::NoBrush);
    }
    void operator()(const ImageItem &item) const { painter.drawImage(item.rect, item.image); }
    // Resolved before the pages are handed out.
    void operator()(const PageFieldItem &) const {}
};

QPageLayout layoutOf(const RenderedReport &report)
{
    const QSizeF paper = report.paper / 20; // points
    const bool landscape = paper.width() > paper.height();
    const QPageSize size(landscape ? paper.transposed() : paper, QPageSize::Point, QString(),
                         QPageSize::FuzzyOrientationMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

void paintAll(const RenderedReport &report, QPainter &painter, const std::function<bool()> &newPage)
{
    for (size_t index = 0; index < report.pages.size(); ++index) {
        if (index > 0 && !newPage())
            throw Error(QStringLiteral("La stampa si è interrotta alla pagina %1.").arg(index + 1));
        paintPage(painter, report.pages[index]);
    }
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

void writePdf(const RenderedReport &report, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(int(TwipsPerInch));
    writer.setPageLayout(layoutOf(report));
    writer.setCreator(QStringLiteral("Stampa"));
    writer.setTitle(QFileInfo(path).completeBaseName());
    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(QStringLiteral("Impossibile scrivere il file PDF \"%1\".").arg(path));
    paintAll(report, painter, [&] { return writer.newPage(); });
    if (!painter.end())
        throw Error(QStringLiteral("Impossibile scrivere il file PDF \"%1\".").arg(path));
}

void printPages(const RenderedReport &report, QPrinter &printer)
{
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(QStringLiteral("Impossibile stampare sulla stampante \"%1\".").arg(printer.printerName()));
    painter.scale(printer.resolution() / TwipsPerInch, printer.resolution() / TwipsPerInch);
    paintAll(report, painter, [&] { return printer.newPage(); });
    painter.end();
}

} // namespace report
