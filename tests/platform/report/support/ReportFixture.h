#pragma once

#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// Rows written as a table in the test.
std::shared_ptr<report::TableRowSource> rowsOf(std::vector<report::Column> columns,
                                               std::vector<std::vector<QVariant>> rows);

// A report from template text written in the test.
std::shared_ptr<report::Report> reportOf(const QByteArray &xml);

// The report exported to PDF in a temporary folder and read back with
// pdftotext, page by page (pages parted by form feeds).
QString pdfTextOf(report::Report &report, bool layout = true);
QString pdfTextOfFile(const QString &path, bool layout = true);
int pdfPageCount(const QString &path);

// The report's first object of kind 5 named so.
report::Subreport *subreportNamed(report::Report &report, const QString &name);
