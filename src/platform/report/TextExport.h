#pragma once

#include "platform/report/RenderedPages.h"

#include <QString>

namespace report {

// The pages as plain text: every text run on a grid of 1/12 inch columns
// and 1/6 inch lines, pages parted by a form feed.
QString pagesAsText(const RenderedReport &report);

// One line per details row, its field texts joined by the separator; a
// text holding the separator or a line break is put between delimiters
// (doubled inside), when a delimiter is given, else those are blanked.
QString recordsAsSeparatedText(const RenderedReport &report, bool headings, const QString &separator,
                               const QString &delimiter);

// Writes the text as UTF-8; throws report::Error when it cannot.
void writeTextFile(const QString &path, const QString &text);

} // namespace report
