#pragma once

#include "platform/report/RenderedPages.h"

#include <QString>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace report {

// Paints one page; the painter's coordinates must be twips from the
// paper's top-left corner.
void paintPage(QPainter &painter, const RenderedPage &page);

// Pages painted one after the other onto a PDF file or a printer as they
// come, so a long report never waits whole in memory. Throws report::Error
// when the file cannot be written or the printer stops.
class PageWriter {
public:
    // A PDF file of the report's paper size (twips, as oriented).
    static std::unique_ptr<PageWriter> pdf(const QString &path, QSizeF paper);
    // A printer already set up (printer, paper, orientation).
    static std::unique_ptr<PageWriter> printer(QPrinter &printer);
    ~PageWriter();

    void add(const RenderedPage &page);
    // Adds each page it is given: for a run of the layout.
    std::function<void(RenderedPage &&)> sink()
    {
        return [this](RenderedPage &&page) { add(page); };
    }
    void finish();

private:
    PageWriter(std::unique_ptr<QPagedPaintDevice> owned, QPagedPaintDevice &device, QString failure);

    std::unique_ptr<QPagedPaintDevice> m_owned;
    QPagedPaintDevice &m_device;
    std::unique_ptr<QPainter> m_painter;
    QString m_failure;
    int m_pages = 0;
};

} // namespace report
