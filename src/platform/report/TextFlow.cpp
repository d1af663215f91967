/*
 * Breaks text into positioned runs for a box. flow() gets the measured font for the style, breaks
 * each paragraph into lines, decides how many lines to show and places each one by alignment and
 * line spacing. Fonts are measured once per look and kept for the life of the TextFlow, so
 * repeated calls with the same style are cheap.
 */
#include "platform/report/TextFlow.h"

#include <QTextLayout>

namespace report {

namespace {

// Colour and alignment do not affect measuring, so styles that differ only in them share one
// entry.
QString keyOf(const TextStyle &style)
{
    return QStringLiteral("%1|%2|%3|%4").arg(style.family).arg(style.size).arg(style.bold).arg(style.italic);
}

double alignedX(const QRectF &box, double lineWidth, Align align)
{
    switch (align) {
    case Align::Center:
        return box.left() + (box.width() - lineWidth) / 2;
    case Align::Right:
        return box.right() - lineWidth;
    case Align::Left:
        break;
    }
    return box.left();
}

} // namespace

QFont TextFlow::fontOf(const TextStyle &style)
{
    QFont font(style.family);
    // A point is 20 twips, so 9 points give 180 pixels. Qt refuses a pixel size of 0, hence the
    // minimum of 1.
    font.setPixelSize(qMax(1, qRound(style.size * 20)));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The fonts are held by pointer, so a reference given out stays valid when m_owned grows.
const TextFlow::Measured &TextFlow::measured(const TextStyle &style)
{
    const QString key = keyOf(style);
    if (Measured *found = m_fonts.value(key))
        return *found;
    const QFont font = fontOf(style);
    m_owned.push_back(std::make_unique<Measured>(Measured{font, QFontMetricsF(font)}));
    m_fonts.insert(key, m_owned.back().get());
    return *m_owned.back();
}

void TextFlow::breakParagraph(const QString &paragraph, const Measured &font, double width, QStringList &lines) const
{
    // Most of the cost of a layout is spared for text that fits. An empty paragraph also passes
    // here and keeps its empty line.
    if (font.metrics.horizontalAdvance(paragraph) <= width) {
        lines.append(paragraph);
        return;
    }
    QTextLayout layout(paragraph, font.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the line's start and length are read, as it decides where
        // the line breaks.
        line.setLineWidth(width);
        lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
}

FlowedText TextFlow::flow(const QString &text, const TextStyle &style, const QRectF &box, bool canGrow)
{
    const Measured &font = measured(style);
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n')))
        breakParagraph(paragraph, font, box.width(), lines);

    const double lineHeight = font.metrics.lineSpacing();
    // Half a twip of tolerance keeps rounding from losing a line: a box of 480 with lines of 240.1
    // still holds 2. At least one line is shown, however low the box.
    const int fitting = qMax(1, int((box.height() + 0.5) / lineHeight));
    const int shown = canGrow ? int(lines.size()) : qMin(int(lines.size()), fitting);
    FlowedText flowed;
    // A box that may grow does not shrink below its designed height.
    flowed.height = canGrow ? qMax(box.height(), shown * lineHeight) : box.height();
    const QRectF clip(box.topLeft(), QSizeF(box.width(), flowed.height));
    for (int i = 0; i < shown; ++i) {
        // An empty line makes no run, but `i` still counts it, so the lines below keep their
        // place.
        if (lines[i].isEmpty())
            continue;
        const double advance = font.metrics.horizontalAdvance(lines[i]);
        // Marks runs that pass the clip on the right or below, with the same half twip of
        // tolerance.
        const bool overflows = advance > box.width() + 0.5 || (i + 1) * lineHeight > clip.height() + 0.5;
        flowed.runs.push_back(TextRun{QPointF(alignedX(box, advance, style.align),
                                              box.top() + i * lineHeight + font.metrics.ascent()),
                                      lines[i], font.font, style.color, clip, overflows});
    }
    return flowed;
}

} // namespace report
