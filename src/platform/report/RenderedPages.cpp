/*
 * Moves drawing primitives and finds their top edge through std::visit, so a new kind added to
 * Primitive does not compile until both visitors handle it.
 */
#include "platform/report/RenderedPages.h"

namespace report {

namespace {

struct Translate {
    QPointF offset;
    Primitive operator()(TextRun run) const
    {
        // Baseline and clip move together, or the text would be cut by a box left behind.
        run.baseline += offset;
        run.clip.translate(offset);
        return run;
    }
    Primitive operator()(LineItem item) const
    {
        item.line.translate(offset);
        return item;
    }
    Primitive operator()(BoxItem item) const
    {
        item.rect.translate(offset);
        return item;
    }
    Primitive operator()(ImageItem item) const
    {
        item.rect.translate(offset);
        return item;
    }
    Primitive operator()(PageFieldItem item) const
    {
        item.box.translate(offset);
        return item;
    }
};

struct Top {
    // The box's top, not the line's own: all lines of one text share it.
    double operator()(const TextRun &run) const { return run.clip.top(); }
    // A line may be drawn upwards, so either end can be the higher one.
    double operator()(const LineItem &item) const { return qMin(item.line.y1(), item.line.y2()); }
    double operator()(const BoxItem &item) const { return item.rect.top(); }
    double operator()(const ImageItem &item) const { return item.rect.top(); }
    double operator()(const PageFieldItem &item) const { return item.box.top(); }
};

} // namespace

Primitive translated(const Primitive &primitive, QPointF offset)
{
    return std::visit(Translate{offset}, primitive);
}

double topOf(const Primitive &primitive)
{
    return std::visit(Top{}, primitive);
}

} // namespace report
