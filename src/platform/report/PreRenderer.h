#pragma once

#include "platform/report/RenderedPages.h"
#include "platform/report/RowSource.h"
#include "platform/report/Template.h"

#include <QDate>
#include <QHash>
#include <QSizeF>
#include <functional>
#include <memory>
#include <vector>

namespace report {

// Everything a run of the pre-renderer needs besides the template.
struct RenderInput {
    QSizeF paper; // twips, as oriented
    // The rows of the report and of each sub-report, by definition; a
    // sub-report without rows of its own prints nothing.
    QHash<const ReportDefinition *, std::shared_ptr<const RowSource>> rows;
    QHash<QString, QString> parameters; // by plain name: "Data"
    QDate printDate;
};

// Where each page of a run starts, so that a page can be laid out again
// alone when it is shown: the index of the main report's placement that
// opens it, and how far down that section the page takes it up, when a
// section taller than a page goes on from the page before.
struct PageStart {
    qint64 placement = 0;
    double within = 0; // twips from the section's top
};

struct PageBreaks {
    QSizeF paper; // twips, as oriented
    std::vector<PageStart> starts;
    int count() const { return int(starts.size()); }
};

// Receives each page as soon as it is laid out, page fields filled in.
using PageSink = std::function<void(RenderedPage &&page)>;

// Lays the report out and hands its pages to `sink` one by one, so that
// none is held longer than it takes to write it. When the template shows
// the page count, a first run counts the pages.
PageBreaks layOut(const ReportDefinition &definition, const RenderInput &input, const PageSink &sink);

// Page `index` (0-based) alone, from the breaks of a run over the same
// template and rows.
RenderedPage layOutPage(const ReportDefinition &definition, const RenderInput &input, const PageBreaks &breaks,
                        int index);

// A report laid out once: where its pages break, and what laying any page
// out again needs (the template, the rows, the parameters and the print
// date as they were), so pages are drawn when they are shown and none is
// held for long.
class LaidOutReport {
public:
    LaidOutReport(std::shared_ptr<const ReportDefinition> definition, RenderInput input);
    QSizeF paper() const { return m_input.paper; }
    int pageCount() const { return m_breaks.count(); }
    RenderedPage page(int index) const { return layOutPage(*m_definition, m_input, m_breaks, index); }
    // Every page again, one by one: the same pages as page() gives.
    void writeTo(const PageSink &sink) const { layOut(*m_definition, m_input, sink); }

private:
    std::shared_ptr<const ReportDefinition> m_definition;
    RenderInput m_input;
    PageBreaks m_breaks;
};

// Walks the rows once and lays the template out on whole pages: report
// header, page header and footer on every page, group headers and footers
// where the group field's value changes, details flowing onto new pages
// (several across, for label sheets), report footer. Throws report::Error
// when the template names a column the rows lack. Every page is held in
// memory, with the records of the character-separated export.
RenderedReport preRender(const ReportDefinition &definition, const RenderInput &input);

} // namespace report
