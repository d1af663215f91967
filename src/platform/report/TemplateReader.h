#pragma once

#include "platform/report/Template.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace report {

// Reads a ".rpt" template (the XML format described in templates/README.md).
// Throws report::Error naming the file, the line and what is wrong.
std::shared_ptr<ReportDefinition> readTemplateFile(const QString &path);
std::shared_ptr<ReportDefinition> readTemplate(const QByteArray &xml, const QString &sourceName);

} // namespace report
