#include "platform/report/TextFlow.h"

#include <QTextLayout>

namespace report {

namespace {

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

constexpr QChar BreakHere(0x200B); // zero width space: a place a line may break

// An e-mail or web address wider than its box is one word to the line
// breaker; it breaks best after "@", ".", "/" or "_", not in the middle of a
// name.
QString withAddressBreaks(const QString &paragraph, const QFontMetricsF &metrics, double width)
{
    QStringList words = paragraph.split(QLatin1Char(' '));
    for (QString &word : words) {
        if (metrics.horizontalAdvance(word) <= width)
            continue;
        QString marked;
        for (qsizetype i = 0; i < word.size(); ++i) {
            marked += word.at(i);
            if (i + 1 < word.size() && QStringView(u"@./_").contains(word.at(i)))
                marked += BreakHere;
        }
        word = marked;
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

QFont TextFlow::fontOf(const TextStyle &style)
{
    QFont font(style.family);
    font.setPixelSize(qMax(1, qRound(style.size * 20)));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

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

bool TextFlow::breakParagraph(const QString &paragraph, const Measured &font, double width, QStringList &lines) const
{
    if (font.metrics.horizontalAdvance(paragraph) <= width) {
        lines.append(paragraph);
        return true;
    }
    const QString breakable = withAddressBreaks(paragraph, font.metrics, width);
    QTextLayout layout(breakable, font.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    bool whole = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const int end = line.textStart() + line.textLength();
        if (end < breakable.size() && !breakable.at(end - 1).isSpace() && !breakable.at(end).isSpace())
            whole = false;
        lines.append(breakable.mid(line.textStart(), line.textLength()).remove(BreakHere).trimmed());
    }
    layout.endLayout();
    return whole;
}

bool TextFlow::breakText(const QString &text, const Measured &font, double width, QStringList &lines) const
{
    bool whole = true;
    for (const QString &paragraph : text.split(QLatin1Char('\n')))
        whole = breakParagraph(paragraph, font, width, lines) && whole;
    return whole;
}

FlowedText TextFlow::placed(const QStringList &lines, const Measured &font, const TextStyle &style,
                            const QRectF &box, bool canGrow) const
{
    const double lineHeight = font.metrics.lineSpacing();
    const int fitting = qMax(1, int((box.height() + 0.5) / lineHeight));
    const int shown = canGrow ? int(lines.size()) : qMin(int(lines.size()), fitting);
    FlowedText flowed;
    flowed.height = canGrow ? qMax(box.height(), shown * lineHeight) : box.height();
    const QRectF clip(box.topLeft(), QSizeF(box.width(), flowed.height));
    for (int i = 0; i < shown; ++i) {
        if (lines[i].isEmpty())
            continue;
        const double advance = font.metrics.horizontalAdvance(lines[i]);
        const bool overflows = advance > box.width() + 0.5 || (i + 1) * lineHeight > clip.height() + 0.5;
        flowed.runs.push_back(TextRun{QPointF(alignedX(box, advance, style.align),
                                              box.top() + i * lineHeight + font.metrics.ascent()),
                                      lines[i], font.font, style.color, clip, overflows});
    }
    return flowed;
}

// The largest size, in half points from the object's own down to the
// smallest, at which every word is whole and every line inside the box;
// at the smallest size the text wraps as it must and the box grows.
FlowedText TextFlow::shrunk(const QString &text, const TextStyle &style, const QRectF &box, double smallest)
{
    TextStyle sized = style;
    for (double size = style.size; size > smallest; size -= 0.5) {
        sized.size = size;
        const Measured &font = measured(sized);
        QStringList lines;
        if (breakText(text, font, box.width(), lines) && lines.size() * font.metrics.lineSpacing() <= box.height() + 0.5)
            return placed(lines, font, sized, box, false);
    }
    sized.size = smallest;
    const Measured &font = measured(sized);
    QStringList lines;
    breakText(text, font, box.width(), lines);
    return placed(lines, font, sized, box, true);
}

FlowedText TextFlow::flow(const QString &text, const TextStyle &style, const QRectF &box, Fitting fitting)
{
    if (fitting.shrinkTo > 0 && fitting.shrinkTo < style.size)
        return shrunk(text, style, box, fitting.shrinkTo);
    const Measured &font = measured(style);
    QStringList lines;
    breakText(text, font, box.width(), lines);
    return placed(lines, font, style, box, fitting.canGrow || fitting.shrinkTo > 0);
}

} // namespace report
