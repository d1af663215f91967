#include "platform/report/PreRenderer.h"

#include "platform/report/ReportError.h"
#include "platform/report/TextFlow.h"
#include "platform/report/ValueFormat.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

namespace report {

namespace {

// What goes onto one page whole when a section taller than a page is
// split: an object with its primitives, or a text that grew, which breaks
// between its lines. A box that grew with what lies inside it is divided
// where the section breaks, so it frames each part.
struct Span {
    double top = 0;
    double bottom = 0;
    double line = 0;      // > 0: a text that grew, in lines this high
    bool elastic = false; // a box that grew
    size_t firstItem = 0; // its primitives: items[firstItem, endItem)
    size_t endItem = 0;
};

struct Instance {
    double height = 0;
    std::vector<Primitive> items; // from the section's top-left corner
    std::vector<Span> spans;      // the objects of a section, top to bottom
};

// The span `down` lower, among primitives that start `first` further on.
Span moved(Span span, double down, size_t first)
{
    span.top += down;
    span.bottom += down;
    span.firstItem += first;
    span.endItem += first;
    return span;
}

constexpr double Tolerance = 0.5; // twips: below it two lengths are the same

// The top of the line a text run stands on.
double lineTopOf(const Span &span, const Primitive &item)
{
    const double baseline = std::get<TextRun>(item).baseline.y();
    return span.top + std::floor((baseline - span.top) / span.line) * span.line;
}

// Where the part of a split section that starts `from` its top ends when
// it may reach down to `limit`: above the first object or line of text
// that would reach below the limit. At most `from` when nothing fits.
double cutOf(const Instance &instance, double from, double limit)
{
    double cut = limit;
    for (const Span &span : instance.spans) {
        if (span.elastic || span.bottom <= limit + Tolerance || span.top >= cut - Tolerance)
            continue;
        if (span.line > 0)
            cut = qMin(cut, span.top + std::floor((limit + Tolerance - span.top) / span.line) * span.line);
        else if (span.top >= from - Tolerance)
            cut = qMin(cut, span.top);
    }
    return cut;
}

// Whether anything of a split section is left to show below `cut`, other
// than the foot of a box or of an object cut for being taller than a page.
bool goesOnBelow(const Instance &instance, double cut)
{
    return std::any_of(instance.spans.begin(), instance.spans.end(), [&](const Span &span) {
        return !span.elastic && (span.line > 0 ? span.bottom > cut + Tolerance : span.top >= cut - Tolerance);
    });
}

// The part of a split section between `from` and `cut`, moved up by
// `from`: the objects and lines that start there, and the share of each
// box that grew.
Instance partOf(const Instance &instance, double from, double cut)
{
    Instance part;
    part.height = qMin(cut, instance.height) - from;
    const QPointF up(0, -from);
    for (const Span &span : instance.spans) {
        for (size_t i = span.firstItem; i < span.endItem; ++i) {
            const Primitive &item = instance.items[i];
            if (span.elastic) {
                BoxItem box = std::get<BoxItem>(item);
                box.rect.setTop(qMax(box.rect.top(), from));
                box.rect.setBottom(qMin(box.rect.bottom(), cut));
                if (box.rect.height() > Tolerance)
                    part.items.push_back(translated(box, up));
                continue;
            }
            const double anchor = span.line > 0 ? lineTopOf(span, item) : span.top;
            if (anchor >= from - Tolerance && anchor < cut - Tolerance)
                part.items.push_back(translated(item, up));
        }
    }
    return part;
}

// Null rows or a row of -1 mean that there is no current row; columnText() then gives an empty
// text.
struct RowRef {
    const RowSource *rows = nullptr;
    int row = -1;
};

// Where laid-out sections go, one below the other; details of several
// columns fill a row across before the next row starts.
class Flow {
public:
    explicit Flow(double width) : m_width(width) {}
    virtual ~Flow() = default;

    // `keepRoom`: the height of what must follow on the same page (the
    // first row under a group header), so that nothing is left alone at a
    // page's foot.
    void place(const Instance &instance, const SectionDef &section, double keepRoom = 0)
    {
        const int columns = section.kind == SectionKind::Details ? section.columns : 1;
        if (m_breakPending) {
            m_breakPending = false;
            closeRow();
            breakPage();
        }
        if (columns == 1)
            closeRow();
        prepare(m_within > 0 ? goingOn() : section);
        if (columns == 1 && (m_within > 0 || tallerThanAPage(instance.height))) {
            placeSplit(instance, section);
            return;
        }
        if (m_column == 0 && instance.height + keepRoom > roomLeft() && !pageEmpty()) {
            breakPage();
            prepare(section);
        }
        const double columnWidth = section.columnWidth > 0 ? section.columnWidth : m_width / columns;
        put(instance, QPointF(m_column * (columnWidth + section.columnGap), m_y));
        if (columns > 1) {
            m_rowHeight = qMax(m_rowHeight, instance.height);
            if (++m_column == columns)
                closeRow();
        } else {
            m_y += instance.height;
        }
        m_breakPending = section.newPageAfter;
    }

    // Moves down by the tallest section of the row, since m_y stays at the row's top while its
    // columns fill. Without an open row it does nothing, so callers need not check.
    void closeRow()
    {
        if (m_column == 0)
            return;
        m_y += m_rowHeight;
        m_column = 0;
        m_rowHeight = 0;
    }

protected:
    virtual void prepare(const SectionDef &section) = 0;
    virtual double roomLeft() const = 0;
    virtual bool pageEmpty() const = 0;
    virtual void breakPage() = 0;
    virtual void put(const Instance &instance, QPointF offset) = 0;
    // Whether a section this high does not fit even on a page of its own.
    virtual bool tallerThanAPage(double) { return false; }

    // A section going on from the page before is placed as details are:
    // below the page header.
    static const SectionDef &goingOn()
    {
        static const SectionDef details;
        return details;
    }

    double m_y = 0;
    // How far down the section being placed the page in progress starts:
    // > 0 when it goes on from the page before, being taller than a page.
    double m_within = 0;

private:
    // Part by part over as many pages as it takes, each part ending above
    // the first object or line that would reach below the page's body; an
    // object taller than a page of its own is cut at its foot.
    void placeSplit(const Instance &instance, const SectionDef &section)
    {
        double from = std::exchange(m_within, 0.0);
        for (;;) {
            const double limit = from + roomLeft();
            if (instance.height <= limit + Tolerance)
                break;
            double cut = cutOf(instance, from, limit);
            const bool fits = cut > from + Tolerance;
            if (!fits && pageEmpty()) {
                if (limit <= from + Tolerance)
                    break; // no room at all on a page: what cannot be shown is cut
                cut = limit;
            }
            if (fits || pageEmpty()) {
                put(partOf(instance, from, cut), QPointF(0, m_y));
                if (!goesOnBelow(instance, cut)) {
                    m_y += cut - from;
                    m_breakPending = section.newPageAfter;
                    return;
                }
                from = cut;
            }
            m_within = from;
            breakPage();
            m_within = 0;
            prepare(goingOn());
        }
        put(partOf(instance, from, std::numeric_limits<double>::max()), QPointF(0, m_y));
        m_y += instance.height - from;
        m_breakPending = section.newPageAfter;
    }

    double m_width;
    int m_column = 0;
    double m_rowHeight = 0;
    bool m_breakPending = false;
};

// A sub-report: one strip as long as its rows need, inside its object.
class StripFlow final : public Flow {
public:
    using Flow::Flow;
    double height()
    {
        closeRow();
        return m_y;
    }
    std::vector<Primitive> items;
    // Where the strip may break when the section holding it is split.
    std::vector<Span> spans;

protected:
    void prepare(const SectionDef &) override {}
    double roomLeft() const override { return std::numeric_limits<double>::max(); }
    bool pageEmpty() const override { return true; }
    void breakPage() override {}
    void put(const Instance &placed, QPointF offset) override
    {
        const size_t first = items.size();
        for (const Primitive &item : placed.items)
            items.push_back(translated(item, offset));
        for (const Span &span : placed.spans)
            spans.push_back(moved(span, offset.y(), first));
    }
};

// The pages of the main report, handed out one by one as they are laid
// out. The page header is placed when the first section other than the
// report header comes, so that the first page shows the report header
// above it; the footer's height is kept free at the bottom of every page.
class PageFlow final : public Flow {
public:
    // `within`: how far down the section it starts with the page starts.
    using Started = std::function<void(int index, double within)>;
    using Finished = std::function<void(RenderedPage &&page, int index)>;

    // Starts page 0 at once, so `started` and `footer` are called from within the constructor and
    // what they use must be ready by then. Even a report without rows therefore has one page.
    PageFlow(const QRectF &body, std::function<Instance()> header, std::function<Instance()> footer,
             Started started, Finished finished)
        : Flow(body.width()), m_body(body), m_header(std::move(header)), m_footer(std::move(footer)),
          m_started(std::move(started)), m_finished(std::move(finished))
    {
        startPage();
    }

    void finish()
    {
        closeRow();
        finishPage();
    }

    // Drops the page in progress and starts page `index` afresh: a page
    // laid out again alone starts where the whole run started it.
    void restartAs(int index, double within)
    {
        m_index = index;
        m_y = 0;
        m_within = within;
        startPage();
    }

protected:
    void prepare(const SectionDef &section) override
    {
        if (m_headerPlaced || section.kind == SectionKind::ReportHeader)
            return;
        m_headerPlaced = true;
        const Instance header = m_header();
        putOnPage(header.items, QPointF(0, m_y), m_bottom);
        m_y += header.height;
    }
    double roomLeft() const override { return m_bottom - m_y; }
    // Judged by the header and footer the next page would have, which may
    // be taller than this page's (a group header printed again there), so
    // only a section that does not fit here costs laying them out again.
    // Where they leave no room at all, nothing is split.
    bool tallerThanAPage(double height) override
    {
        if (height <= roomLeft() + Tolerance)
            return false;
        const double room = m_body.height() - m_header().height - m_footer().height;
        return room > Tolerance && height > room + Tolerance;
    }
    bool pageEmpty() const override { return !m_hasContent; }
    void breakPage() override
    {
        finishPage();
        ++m_index;
        startPage();
    }
    void put(const Instance &instance, QPointF offset) override
    {
        putOnPage(instance.items, offset, m_bottom);
        // A section of no height (a group that only parts the rows) does
        // not begin a page, so what must follow it never leaves it alone.
        m_hasContent = m_hasContent || instance.height > Tolerance;
    }

private:
    void startPage()
    {
        m_page = RenderedPage{};
        m_y = 0;
        m_headerPlaced = false;
        m_hasContent = false;
        m_started(m_index, m_within);
        m_pageFooter = m_footer();
        m_bottom = m_body.height() - m_pageFooter.height;
    }

    void finishPage()
    {
        // A page on which nothing was placed asks for its page header here; one that holds just a
        // report header ends without it.
        if (!m_headerPlaced && !m_hasContent)
            prepare(SectionDef{});
        putOnPage(m_pageFooter.items, QPointF(0, m_bottom), m_body.height());
        m_finished(std::move(m_page), m_index);
    }

    // What a section taller than the room it has leaves below the limit
    // (the footer's top, or for the footer the page body's bottom) is cut,
    // so it never lies over the footer or off the paper. A line of a
    // growing text shares its box's top with the lines above it, so its
    // own baseline decides.
    void putOnPage(const std::vector<Primitive> &items, QPointF offset, double limit)
    {
        const QPointF origin = m_body.topLeft() + offset;
        // With a body top of 500 and a limit of 15000, bottom is 15500: a text line with its
        // baseline at 15400 stays, the next one at 15640 is dropped, though both share one clip.
        const double bottom = m_body.top() + limit;
        for (const Primitive &item : items) {
            Primitive placed = translated(item, origin);
            const auto *run = std::get_if<TextRun>(&placed);
            if (run ? run->baseline.y() <= bottom : topOf(placed) < bottom)
                m_page.items.push_back(std::move(placed));
        }
    }

    QRectF m_body;
    std::function<Instance()> m_header;
    std::function<Instance()> m_footer;
    Started m_started;
    Finished m_finished;
    RenderedPage m_page;
    int m_index = 0;
    Instance m_pageFooter;
    double m_bottom = 0;
    bool m_headerPlaced = false;
    // Set by sections but not by the page header, so a page with only its header counts as empty.
    bool m_hasContent = false;
};

// Sorts the sections by kind, keeping the template's order within each. It holds pointers into the
// definition, which must outlive it unchanged.
struct SectionPlan {
    struct Group {
        QString field;
        std::vector<const SectionDef *> headers;
        std::vector<const SectionDef *> footers;
    };
    std::vector<const SectionDef *> reportHeaders, pageHeaders, details, pageFooters, reportFooters;
    std::vector<Group> groups;

    explicit SectionPlan(const ReportDefinition &definition)
    {
        for (const SectionDef &section : definition.sections) {
            switch (section.kind) {
            case SectionKind::ReportHeader: reportHeaders.push_back(&section); break;
            case SectionKind::PageHeader: pageHeaders.push_back(&section); break;
            case SectionKind::GroupHeader: group(section.groupField).headers.push_back(&section); break;
            case SectionKind::Details: details.push_back(&section); break;
            case SectionKind::GroupFooter: group(section.groupField).footers.push_back(&section); break;
            case SectionKind::PageFooter: pageFooters.push_back(&section); break;
            case SectionKind::ReportFooter: reportFooters.push_back(&section); break;
            }
        }
    }

private:
    // Finds the group of a field or adds it, so a footer joins its header even when the field name
    // differs in case. Groups stand in the order their fields first appear, and walk() takes that
    // order as the nesting, outermost first.
    Group &group(const QString &field)
    {
        for (Group &existing : groups) {
            if (existing.field.compare(field, Qt::CaseInsensitive) == 0)
                return existing;
        }
        groups.push_back({field, {}, {}});
        return groups.back();
    }
};

// The details' values in reading order: the fields, and the texts that
// print a column or a parameter; the record of the character export.
std::vector<const ObjectDef *> recordObjectsOf(const SectionPlan &plan)
{
    std::vector<const ObjectDef *> objects;
    for (const SectionDef *section : plan.details) {
        for (const ObjectDef &object : section->objects) {
            if (object.kind == ObjectKind::Field
                || (object.kind == ObjectKind::Text && object.text.contains(QLatin1Char('{'))))
                objects.push_back(&object);
        }
    }
    std::stable_sort(objects.begin(), objects.end(), [](const ObjectDef *a, const ObjectDef *b) {
        return a->rect.top() != b->rect.top() ? a->rect.top() < b->rect.top() : a->rect.left() < b->rect.left();
    });
    return objects;
}

const QRegularExpression &referencePattern()
{
    static const QRegularExpression reference(QStringLiteral("\\{(\\?" "?)([^{}]*)\\}"));
    return reference;
}

// A record column's heading: the field's column, or the names a text
// prints, in their order.
QString headingOf(const ObjectDef &object)
{
    if (object.kind == ObjectKind::Field)
        return object.field;
    QStringList names;
    for (const QRegularExpressionMatch &match : referencePattern().globalMatch(object.text))
        names.append(match.captured(2));
    return names.join(QLatin1Char(' '));
}

// A line drawn upwards would give a rectangle of negative height, so it is normalized before tops
// and bottoms are compared.
QRectF boundsOf(const ObjectDef &object)
{
    return object.kind == ObjectKind::Line ? QRectF(object.line.p1(), object.line.p2()).normalized() : object.rect;
}

// Where a name of the template was found in the rows it was last read
// from, so that it is looked up once for each row source.
struct FoundColumn {
    const RowSource *rows = nullptr;
    int index = -1;
};

// A text of the template cut once into what it prints, line by line:
// literal parts and references ("{Column}", "{?Parameter}"), the optional
// parts ("[[...]]") apart. "[[...]]" prints only when a reference inside it
// has a value, so that a label never stands alone beside an empty column,
// and a line left blank that way is left out.
class FilledText {
public:
    struct Piece {
        QString literal;
        QString name; // empty: a literal
        bool parameter = false;
        // Where a column's name was last found: the renderer that cut the
        // text keeps it, beside the name.
        mutable FoundColumn column;
    };

    explicit FilledText(const QString &text)
    {
        static const QRegularExpression optional(QStringLiteral("\\[\\[(.*?)\\]\\]"));
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            Line cut;
            cut.blank = line.isEmpty();
            qsizetype last = 0;
            for (const QRegularExpressionMatch &match : optional.globalMatch(line)) {
                cut.parts.push_back({false, piecesOf(line.mid(last, match.capturedStart() - last))});
                cut.parts.push_back({true, piecesOf(match.captured(1))});
                last = match.capturedEnd();
            }
            cut.parts.push_back({false, piecesOf(line.mid(last))});
            m_lines.push_back(std::move(cut));
        }
    }

    // `valueOf` gives the text of a reference.
    template <typename ValueOf>
    QString filled(const ValueOf &valueOf) const
    {
        QString text;
        bool first = true;
        for (const Line &line : m_lines) {
            QString out;
            for (const Part &part : line.parts) {
                bool anyValue = false;
                QString piece;
                for (const Piece &p : part.pieces) {
                    if (p.name.isEmpty()) {
                        piece += p.literal;
                        continue;
                    }
                    const QString value = valueOf(p);
                    anyValue = anyValue || !value.trimmed().isEmpty();
                    piece += value;
                }
                if (!part.optional || anyValue)
                    out += piece;
            }
            if (out.trimmed().isEmpty() && !line.blank)
                continue;
            if (!first)
                text += QLatin1Char('\n');
            text += out;
            first = false;
        }
        return text;
    }

private:
    struct Part {
        bool optional = false;
        std::vector<Piece> pieces;
    };
    struct Line {
        std::vector<Part> parts;
        bool blank = false;
    };

    static std::vector<Piece> piecesOf(const QString &text)
    {
        std::vector<Piece> pieces;
        qsizetype last = 0;
        for (const QRegularExpressionMatch &match : referencePattern().globalMatch(text)) {
            pieces.push_back({text.mid(last, match.capturedStart() - last), {}, false, {}});
            pieces.push_back({{}, match.captured(2), !match.captured(1).isEmpty(), {}});
            last = match.capturedEnd();
        }
        pieces.push_back({text.mid(last), {}, false, {}});
        return pieces;
    }

    std::vector<Line> m_lines;
};

struct Placed {
    QRectF rect;
    double growth = 0;
    std::vector<Primitive> items;
    double line = 0; // texts: the height of a line
    std::vector<Span> spans = {}; // sub-reports: where they may break
};

class Renderer {
public:
    Renderer(const ReportDefinition &definition, const RenderInput &input) : m_definition(definition), m_input(input) {}

    // The page breaks alone: only what can make a section taller is laid
    // out, so counting the pages costs a fraction of laying them out.
    static PageBreaks breaksOf(const ReportDefinition &definition, const RenderInput &input)
    {
        Renderer renderer(definition, input);
        renderer.m_heightsOnly = true;
        return renderer.run({}, 0);
    }

    using RecordSink = std::function<void(RowRef)>;

    // Lays out every page, handing each to `sink` as soon as it is
    // complete, with its page fields resolved for `pageCount` pages (0: not
    // known yet); `record` receives every details row of the main report.
    PageBreaks run(const PageSink &sink, int pageCount, const RecordSink &record = {})
    {
        PageBreaks breaks;
        breaks.paper = m_input.paper;
        layOut(
            [&](int, double within) { breaks.starts.push_back({m_placement, within}); },
            [&](RenderedPage &&page, int index) {
                if (!sink)
                    return;
                resolvePageFields(page, index, pageCount);
                sink(std::move(page));
            },
            record);
        return breaks;
    }

    // Page `index` alone, from the breaks of a whole run: the placements of
    // the pages before it are passed over without being laid out.
    RenderedPage page(const PageBreaks &breaks, int index)
    {
        struct Complete {};
        m_skipUntil = breaks.starts.at(index).placement;
        m_restartWithin = breaks.starts.at(index).within;
        m_restartAs = index > 0 ? index : -1; // the first page starts before any placement
        RenderedPage result;
        try {
            layOut([](int, double) {},
                   [&](RenderedPage &&page, int done) {
                       if (done != index)
                           return;
                       resolvePageFields(page, index, breaks.count());
                       result = std::move(page);
                       throw Complete{};
                   },
                   {});
        } catch (const Complete &) {
        }
        return result;
    }

    std::vector<const ObjectDef *> recordObjects() const { return recordObjectsOf(SectionPlan(m_definition)); }

    QStringList recordOf(const std::vector<const ObjectDef *> &objects, RowRef at) const
    {
        QStringList record;
        for (const ObjectDef *object : objects)
            record.append(object->kind == ObjectKind::Field ? fieldText(*object, at) : expanded(*object, at));
        return record;
    }

private:
    void layOut(PageFlow::Started started, PageFlow::Finished finished, const RecordSink &record)
    {
        const SectionPlan plan(m_definition);
        const PageSetup &page = m_definition.page;
        const QRectF body(page.left, page.top, m_input.paper.width() - page.left - page.right,
                          m_input.paper.height() - page.top - page.bottom);
        m_groupRows.assign(plan.groups.size(), RowRef{});
        m_bodyHeight = body.height();
        PageFlow flow(body, [&] { return pageTop(plan); },
                      [&] { return stack(plan.pageFooters, m_pageRow); }, std::move(started), std::move(finished));
        m_mainFlow = &flow;
        walk(m_definition, flow, record);
        flow.finish();
    }

    // Null when the input has no rows for the definition. The pointer is borrowed: the input's
    // shared pointer keeps the rows alive.
    const RowSource *rowsOf(const ReportDefinition &definition) const
    {
        return m_input.rows.value(&definition).get();
    }

    // A section to place, with its row and the number of groups open
    // around it, outermost first: the groups whose headers a new page
    // repeats above it. Laid out once, when first needed.
    struct Pending {
        const SectionDef *section;
        RowRef at;
        int openGroups = 0;
        std::optional<Instance> laid;
    };
    using Chain = std::vector<Pending>;

    // A group's header opens it and its footer closes it: a header is placed
    // with only the groups outside it open, a footer with its own group
    // still open, the details with every group open.
    void walk(const ReportDefinition &definition, Flow &flow, const RecordSink &record)
    {
        const SectionPlan plan(definition);
        const RowSource *rows = rowsOf(definition);
        const int count = rows ? rows->rowCount() : 0;
        const bool main = &definition == &m_definition;
        // One chain serves every row, so that its storage is allocated once.
        Chain chain;
        auto placeAll = [&](const std::vector<const SectionDef *> &sections, RowRef at, int openGroups) {
            chain.clear();
            for (const SectionDef *section : sections)
                chain.push_back({section, at, openGroups, {}});
            place(flow, main, chain);
        };
        placeAll(plan.reportHeaders, RowRef{rows, count > 0 ? 0 : -1}, 0);
        const std::vector<int> groupColumns = columnsOf(plan, rows);
        const int groups = int(plan.groups.size());
        for (int row = 0; row < count; ++row) {
            const RowRef at{rows, row};
            const int changed = row == 0 ? 0 : firstChangedGroup(rows, groupColumns, row);
            for (int g = groups - 1; row > 0 && g >= changed; --g)
                placeAll(plan.groups[size_t(g)].footers, RowRef{rows, row - 1}, g + 1);
            // The new groups' headers go with the row's details onto one page.
            chain.clear();
            for (int g = changed; g < groups; ++g) {
                if (main)
                    m_groupRows[size_t(g)] = at;
                for (const SectionDef *header : plan.groups[size_t(g)].headers)
                    chain.push_back({header, at, g, {}});
            }
            for (const SectionDef *section : plan.details)
                chain.push_back({section, at, groups, {}});
            place(flow, main, chain);
            if (record)
                record(at);
        }
        for (int g = groups - 1; count > 0 && g >= 0; --g)
            placeAll(plan.groups[size_t(g)].footers, RowRef{rows, count - 1}, g + 1);
        placeAll(plan.reportFooters, RowRef{rows, count - 1}, 0);
    }

    // Places the sections one after the other; a group header moves to the
    // next page together with what follows it in the chain when they do not
    // fit together. A section is laid out only once the page laid out alone
    // is reached.
    void place(Flow &flow, bool main, Chain &chain)
    {
        auto instance = [&](Pending &pending) -> const Instance & {
            if (!pending.laid)
                pending.laid = layoutSection(*pending.section, pending.at);
            return *pending.laid;
        };
        for (size_t i = 0; i < chain.size(); ++i) {
            Pending &pending = chain[i];
            if (main)
                m_openGroups = pending.openGroups;
            if (!main || reached()) {
                double following = 0;
                if (pending.section->kind == SectionKind::GroupHeader) {
                    for (size_t j = i + 1; j < chain.size(); ++j)
                        following += instance(chain[j]).height;
                }
                if (main)
                    m_pageRow = pending.at;
                flow.place(instance(pending), *pending.section, following);
            }
            m_placement += main;
        }
    }

    // The page header, then the headers of the groups that go on from the
    // page before, marked as continued. Each takes at most half the room
    // left below what comes above it: a taller one (a plan with a very
    // long note) shows its first lines, cut between two of them, so the
    // headers of the groups inside it and the rows still have room below.
    Instance pageTop(const SectionPlan &plan)
    {
        double room = m_bodyHeight - stack(plan.pageFooters, m_pageRow).height;
        auto capped = [&](Instance part) {
            if (part.height > room / 2 + Tolerance)
                part = partOf(part, 0, qMax(0.0, cutOf(part, 0, room / 2)));
            room -= part.height;
            return part;
        };
        Instance top = capped(stack(plan.pageHeaders, m_pageRow));
        m_continued = true;
        for (int g = 0; g < m_openGroups; ++g) {
            for (const SectionDef *header : plan.groups[size_t(g)].headers) {
                if (header->repeatOnNewPage)
                    appendBelow(top, capped(layoutSection(*header, m_groupRows[size_t(g)])));
            }
        }
        m_continued = false;
        return top;
    }

    // The -1 stands for no rows at all, when none is ever compared. An empty row source still has
    // its columns looked up, and a missing one throws.
    std::vector<int> columnsOf(const SectionPlan &plan, const RowSource *rows) const
    {
        std::vector<int> columns;
        for (const SectionPlan::Group &group : plan.groups)
            columns.push_back(rows ? columnOf(*rows, group.field) : -1);
        return columns;
    }

    // Outer groups are compared first, so a change there also reopens inner groups whose own value
    // stayed the same. Without a change it returns the number of groups, which leaves both loops
    // in walk() idle. `row` must be at least 1, as the row before is read.
    static int firstChangedGroup(const RowSource *rows, const std::vector<int> &columns, int row)
    {
        for (int g = 0; g < int(columns.size()); ++g) {
            if (rows->value(row, columns[g]) != rows->value(row - 1, columns[g]))
                return g;
        }
        return int(columns.size());
    }

    static int columnOf(const RowSource &rows, const QString &name)
    {
        const int index = rows.columnIndex(name);
        if (index < 0)
            throw Error(QStringLiteral("Il modello di stampa usa la colonna \"%1\", che i dati della stampa non hanno.")
                            .arg(name));
        return index;
    }

    // `found` is where `name` was last found, kept by the caller with the
    // name itself.
    static QString columnText(const QString &name, FoundColumn &found, RowRef at, ValueFormat format = ValueFormat::Auto,
                              int decimals = 2)
    {
        if (!at.rows || at.row < 0)
            return {};
        if (found.rows != at.rows)
            found = {at.rows, columnOf(*at.rows, name)};
        return formatValue(at.rows->value(at.row, found.index), at.rows->column(found.index).kind, format, decimals);
    }

    QString fieldText(const ObjectDef &object, RowRef at) const
    {
        return columnText(object.field, m_fieldColumns[&object], at, object.format, object.decimals);
    }

    // Whether the next placement of the main report is laid out: not while
    // a page laid out alone has not been reached; on reaching it, the flow
    // starts it afresh.
    bool reached()
    {
        if (m_placement < m_skipUntil)
            return false;
        if (m_placement == m_skipUntil && m_restartAs >= 0)
            m_mainFlow->restartAs(m_restartAs, m_restartWithin);
        return true;
    }

    static void appendBelow(Instance &stacked, const Instance &one)
    {
        for (const Span &span : one.spans)
            stacked.spans.push_back(moved(span, stacked.height, stacked.items.size()));
        for (const Primitive &item : one.items)
            stacked.items.push_back(translated(item, QPointF(0, stacked.height)));
        stacked.height += one.height;
    }

    Instance stack(const std::vector<const SectionDef *> &sections, RowRef at)
    {
        Instance stacked;
        for (const SectionDef *section : sections)
            appendBelow(stacked, layoutSection(*section, at));
        return stacked;
    }

    // Objects below one that grew move down with it, so nothing overlaps;
    // the section grows by the largest push, and a box grows with what
    // grew inside it.
    Instance layoutSection(const SectionDef &section, RowRef at)
    {
        std::vector<Placed> placed;
        for (const ObjectDef &object : section.objects)
            placed.push_back(layoutObject(object, at));
        std::vector<size_t> order(placed.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return placed[a].rect.top() < placed[b].rect.top(); });
        std::vector<double> shift(placed.size(), 0);
        double push = 0;
        for (size_t k = 0; k < order.size(); ++k) {
            const size_t i = order[k];
            for (size_t j = 0; j < k; ++j) {
                const Placed &above = placed[order[j]];
                if (above.rect.bottom() <= placed[i].rect.top() + 0.5)
                    shift[i] = qMax(shift[i], shift[order[j]] + above.growth);
            }
            push = qMax(push, shift[i] + placed[i].growth);
        }
        Instance instance;
        instance.spans.reserve(order.size());
        for (const size_t i : order) {
            const bool isBox = section.objects[i].kind == ObjectKind::Box;
            const double boxGrowth = push > 0 && isBox ? growthInside(placed, shift, i) : 0;
            const QRectF &rect = placed[i].rect;
            const size_t first = instance.items.size();
            for (const Span &inner : placed[i].spans)
                instance.spans.push_back(moved(inner, shift[i], first));
            for (const Primitive &item : placed[i].items) {
                Primitive shifted = translated(item, QPointF(0, shift[i]));
                if (auto *box = std::get_if<BoxItem>(&shifted); box && push > 0)
                    box->rect.setHeight(box->rect.height() + (isBox ? boxGrowth : growthInside(placed, shift, i)));
                instance.items.push_back(std::move(shifted));
            }
            if (placed[i].spans.empty())
                instance.spans.push_back({rect.top() + shift[i], rect.bottom() + shift[i] + placed[i].growth + boxGrowth,
                                          placed[i].growth > 0 ? placed[i].line : 0, boxGrowth > 0, first,
                                          instance.items.size()});
        }
        instance.height = section.height + push;
        return instance;
    }

    // How far what starts inside object `i`'s box reaches beyond where it
    // reached in the template.
    static double growthInside(const std::vector<Placed> &placed, const std::vector<double> &shift, size_t i)
    {
        const QRectF &box = placed[i].rect;
        double grown = 0;
        for (size_t j = 0; j < placed.size(); ++j) {
            const QRectF &inner = placed[j].rect;
            if (j != i && inner.top() >= box.top() && inner.top() < box.bottom() && inner.left() < box.right()
                && inner.right() > box.left())
                grown = qMax(grown, shift[j] + placed[j].growth - shift[i]);
        }
        return grown;
    }

    Placed flowed(const QString &text, const ObjectDef &object)
    {
        FlowedText flowed = m_text.flow(text, object.style, object.rect,
                                        Fitting{object.canGrow, object.canShrink ? object.minSize : 0}, !m_heightsOnly);
        return Placed{object.rect, flowed.height - object.rect.height(), std::move(flowed.runs), flowed.lineHeight};
    }

    Placed layoutObject(const ObjectDef &object, RowRef at)
    {
        if (m_heightsOnly && !object.canGrow && !object.canShrink && object.kind != ObjectKind::Subreport)
            return Placed{boundsOf(object), 0, {}};
        switch (object.kind) {
        case ObjectKind::Text:
            return flowed(expanded(object, at), object);
        case ObjectKind::Field:
            return flowed(fieldText(object, at), object);
        case ObjectKind::Special:
            if (object.special == SpecialField::PrintDate)
                return flowed(formatDate(m_input.printDate), object);
            if (object.special == SpecialField::Continued)
                return flowed(m_continued ? QStringLiteral("(segue)") : QString(), object);
            return Placed{object.rect, 0, {PageFieldItem{object.rect, object.special, object.style}}};
        case ObjectKind::Line:
            return Placed{boundsOf(object), 0, {LineItem{object.line, object.penWidth}}};
        case ObjectKind::Box:
            return Placed{object.rect, 0, {BoxItem{object.rect, object.penWidth, object.fill}}};
        case ObjectKind::Picture:
            return picture(object, at);
        case ObjectKind::Subreport:
            return subreport(object);
        }
        return Placed{object.rect, 0, {}};
    }

    // In a text object, "{?Name}" is a parameter, "{Column}" a column of the
    // current row.
    QString expanded(const ObjectDef &object, RowRef at) const
    {
        if (!object.text.contains(QLatin1Char('{')))
            return object.text;
        auto found = m_filled.find(&object);
        if (found == m_filled.end())
            found = m_filled.emplace(&object, FilledText(object.text)).first;
        return found->second.filled([&](const FilledText::Piece &piece) {
            return piece.parameter ? m_input.parameters.value(piece.name) : columnText(piece.name, piece.column, at);
        });
    }

    // A logo is drawn as large as its box allows, keeping its proportions.
    Placed picture(const ObjectDef &object, RowRef at)
    {
        if (!at.rows || at.row < 0)
            return Placed{object.rect, 0, {}};
        const QByteArray bytes = at.rows->value(at.row, columnOf(*at.rows, object.field)).toByteArray();
        const QImage image = decoded(bytes);
        if (image.isNull())
            return Placed{object.rect, 0, {}};
        // An image of 400 by 200 in a box of 3000 by 1000 becomes 2000 by 1000; centred it moves
        // right by 500, right-aligned by 1000. It stays at the top of the box.
        const QSizeF size = QSizeF(image.size()).scaled(object.rect.size(), Qt::KeepAspectRatio);
        double x = object.rect.left();
        if (object.style.align == Align::Center)
            x += (object.rect.width() - size.width()) / 2;
        else if (object.style.align == Align::Right)
            x += object.rect.width() - size.width();
        return Placed{object.rect, 0, {ImageItem{QRectF(QPointF(x, object.rect.top()), size), image}}};
    }

    // One decoded image per distinct picture, so that a logo repeated on
    // every page is stored once in a PDF.
    QImage decoded(const QByteArray &bytes)
    {
        if (bytes.isEmpty())
            return {};
        auto found = m_images.constFind(bytes);
        // Data that cannot be decoded is kept as a null image, so it is not tried again for each
        // row. Copies of a QImage share their pixels.
        if (found == m_images.constEnd())
            found = m_images.insert(bytes, QImage::fromData(bytes));
        return *found;
    }

    Placed subreport(const ObjectDef &object)
    {
        const ReportDefinition &definition = *object.subreport;
        if (!rowsOf(definition))
            return Placed{object.rect, 0, {}};
        StripFlow strip(object.rect.width());
        walk(definition, strip, {});
        const double height = strip.height();
        Placed placed{object.rect, qMax(0.0, height - object.rect.height()), {}};
        for (const Primitive &item : strip.items)
            placed.items.push_back(translated(item, object.rect.topLeft()));
        for (const Span &span : strip.spans)
            placed.spans.push_back(moved(span, object.rect.top(), 0));
        return placed;
    }

    QString pageFieldText(SpecialField kind, int page, int count) const
    {
        switch (kind) {
        case SpecialField::PageNumber: return QString::number(page);
        case SpecialField::PageCount: return QString::number(count);
        case SpecialField::PageNofM: return QStringLiteral("Pagina %1 di %2").arg(page).arg(count);
        case SpecialField::PrintDate:
        case SpecialField::Continued: break;
        }
        return formatDate(m_input.printDate);
    }

    void resolvePageFields(RenderedPage &page, int index, int count)
    {
        std::vector<Primitive> resolved;
        for (Primitive &item : page.items) {
            const auto *field = std::get_if<PageFieldItem>(&item);
            if (!field) {
                resolved.push_back(std::move(item));
                continue;
            }
            FlowedText text = m_text.flow(pageFieldText(field->kind, index + 1, count), field->style, field->box);
            for (Primitive &run : text.runs)
                resolved.push_back(std::move(run));
        }
        page.items = std::move(resolved);
    }

    const ReportDefinition &m_definition;
    const RenderInput &m_input;
    TextFlow m_text;
    QHash<QByteArray, QImage> m_images;
    // By the template's object, which outlives the renderer: the texts cut
    // into their pieces, and the columns of the fields.
    mutable std::unordered_map<const ObjectDef *, FilledText> m_filled;
    mutable std::unordered_map<const ObjectDef *, FoundColumn> m_fieldColumns;
    RowRef m_pageRow;
    // The groups open around the main report's section being placed, and
    // the first row of each, for its header printed again on a new page.
    int m_openGroups = 0;
    std::vector<RowRef> m_groupRows;
    bool m_continued = false; // laying out a header printed again
    double m_bodyHeight = 0;  // of a page of the main report
    PageFlow *m_mainFlow = nullptr;
    qint64 m_placement = 0;  // placements of the main report so far
    qint64 m_skipUntil = 0;  // the first placement laid out
    int m_restartAs = -1;    // the page it starts, when laying out one page alone
    double m_restartWithin = 0; // how far down that placement's section
    bool m_heightsOnly = false; // no primitives, only the sections' heights
};

// Whether any object of the report or its sub-reports shows the page count.
bool showsPageCount(const ReportDefinition &definition)
{
    // A plain page number needs no total, so a report that shows nothing more is spared the
    // counting run.
    for (const SectionDef &section : definition.sections) {
        for (const ObjectDef &object : section.objects) {
            if (object.kind == ObjectKind::Special
                && (object.special == SpecialField::PageCount || object.special == SpecialField::PageNofM))
                return true;
            if (object.subreport && showsPageCount(*object.subreport))
                return true;
        }
    }
    return false;
}

} // namespace

PageBreaks layOut(const ReportDefinition &definition, const RenderInput &input, const PageSink &sink)
{
    // "Page N of M" needs M on the first page: a first run counts the pages.
    const int count = showsPageCount(definition) ? Renderer::breaksOf(definition, input).count() : 0;
    // A new Renderer, since the counting one has used up its placement count and lays out heights
    // only.
    return Renderer(definition, input).run(sink, count);
}

// The breaks are computed from the members, as the parameters have been moved from by then;
// m_breaks must therefore stay declared after the other two. Sharing the definition keeps valid
// the address by which its rows are found.
LaidOutReport::LaidOutReport(std::shared_ptr<const ReportDefinition> definition, RenderInput input)
    : m_definition(std::move(definition)), m_input(std::move(input)),
      m_breaks(Renderer::breaksOf(*m_definition, m_input))
{
}

// Goes through the rows from the first again, comparing group values but laying out no section
// before the page's start, so later pages take longer to reach.
RenderedPage layOutPage(const ReportDefinition &definition, const RenderInput &input, const PageBreaks &breaks,
                        int index)
{
    return Renderer(definition, input).page(breaks, index);
}

RenderedReport preRender(const ReportDefinition &definition, const RenderInput &input)
{
    RenderedReport out;
    out.paper = input.paper;
    const int count = showsPageCount(definition) ? Renderer::breaksOf(definition, input).count() : 0;
    Renderer renderer(definition, input);
    const auto fields = renderer.recordObjects();
    for (const ObjectDef *field : fields)
        out.headings.append(headingOf(*field));
    renderer.run([&](RenderedPage &&page) { out.pages.push_back(std::move(page)); }, count,
                 [&](RowRef at) { out.records.push_back(renderer.recordOf(fields, at)); });
    return out;
}

} // namespace report
