#pragma once

#include "platform/report/RenderedPages.h"

class QPainter;
class QPrinter;

namespace report {

// Paints one page; the painter's coordinates must be twips from the
// paper's top-left corner.
void paintPage(QPainter &painter, const RenderedPage &page);

// The pages into a PDF file of the report's paper size. Throws
// report::Error when the file cannot be written.
void writePdf(const RenderedReport &report, const QString &path);

// The pages onto a printer already set up (printer, paper, orientation).
void printPages(const RenderedReport &report, QPrinter &printer);

} // namespace report
