#pragma once

#include "platform/report/RenderedPages.h"
#include "platform/report/RowSource.h"
#include "platform/report/Template.h"

#include <QDate>
#include <QHash>
#include <QSizeF>
#include <memory>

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

// Walks the rows once and lays the template out on whole pages: report
// header, page header and footer on every page, group headers and footers
// where the group field's value changes, details flowing onto new pages
// (several across, for label sheets), report footer. Throws report::Error
// when the template names a column the rows lack.
RenderedReport preRender(const ReportDefinition &definition, const RenderInput &input);

} // namespace report
