#pragma once

#include "platform/report/Template.h"

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QSizeF>
#include <QStringList>
#include <variant>
#include <vector>

// What the pre-renderer makes of a template and its rows: whole pages of
// simple drawing primitives, in twips from the paper's top-left corner.
// Preview, print and every export work from the same pages.
namespace report {

struct TextRun {
    QPointF baseline; // start of the line's baseline
    QString text;
    QFont font;       // pixel size in twips
    QColor color;
    QRectF clip;      // the object's box: nothing is drawn outside it
    bool overflows = false; // the line reaches out of the box, so it must be clipped
    // The line's glyphs as laid out, from the baseline's start; empty for a
    // text painted (and so shaped) from its characters.
    QGlyphRun glyphs;
};

struct LineItem {
    QLineF line;
    double width = 15;
};

struct BoxItem {
    QRectF rect;
    double border = 15; // 0: no border
    QColor fill;        // invalid: not filled
};

struct ImageItem {
    QRectF rect;
    QImage image;
};

// A page number or count, known only once every page is laid out; the
// pre-renderer replaces it with text runs before it hands the pages out.
struct PageFieldItem {
    QRectF box;
    SpecialField kind = SpecialField::PageNumber;
    TextStyle style;
};

using Primitive = std::variant<TextRun, LineItem, BoxItem, ImageItem, PageFieldItem>;

Primitive translated(const Primitive &primitive, QPointF offset);
// The topmost point of a primitive, to tell whether it still fits a page.
double topOf(const Primitive &primitive);

struct RenderedPage {
    std::vector<Primitive> items;
};

struct RenderedReport {
    QSizeF paper; // twips, as oriented
    std::vector<RenderedPage> pages;
    // One record per details row of the main report: the texts of its
    // fields, left to right, for the character-separated export.
    QStringList headings;
    std::vector<QStringList> records;
};

} // namespace report
