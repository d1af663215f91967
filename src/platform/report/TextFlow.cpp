#include "platform/report/TextFlow.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <QVarLengthArray>
#include <cmath>
#include <limits>
#include <utility>

namespace report {

namespace {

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

bool sameFont(const TextStyle &a, const TextStyle &b)
{
    return a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.family == b.family;
}

// Where a word too long for its line breaks best: after the parts of an
// e-mail or web address, or of a double name.
bool breaksAfter(QChar c)
{
    return QStringView(u"@./_-").contains(c);
}

constexpr QChar BreakHere(0x200B); // zero width space: a place a line may break

// For Qt's line breaker an address is one word: marked so that it breaks
// after its punctuation rather than in the middle of a name.
QString withAddressBreaks(const QString &paragraph, const QFontMetricsF &metrics, double width)
{
    QStringList words = paragraph.split(QLatin1Char(' '));
    for (QString &word : words) {
        if (metrics.horizontalAdvance(word) <= width)
            continue;
        QString marked;
        for (qsizetype i = 0; i < word.size(); ++i) {
            marked += word.at(i);
            if (i + 1 < word.size() && breaksAfter(word.at(i)))
                marked += BreakHere;
        }
        word = marked;
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

double TextFlow::Measured::advance(QChar c)
{
    double &known = advances[c.unicode()];
    if (known < 0) {
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString(c));
        known = glyphs.isEmpty() || glyphs.first() == 0 ? std::numeric_limits<double>::quiet_NaN()
                                                        : raw.advancesForGlyphIndexes(glyphs).first().x();
    }
    return known;
}

// Lines break by the letters' own advances, the same in every run; the
// kerning the painted line gets makes it narrower, hardly ever wider.
double TextFlow::Measured::simpleWidth(QStringView text)
{
    double width = 0;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() >= SimpleLimit)
            return -1;
        const double a = advance(c);
        if (std::isnan(a))
            return -1;
        width += a;
    }
    return width;
}

// The glyphs of simple letters and their advances with the font's kerning
// applied, as shaping would set them.
void TextFlow::Measured::kerned(QStringView text, QVarLengthArray<quint32, 128> &glyphs,
                                QVarLengthArray<QPointF, 128> &advances) const
{
    int count = int(text.size());
    glyphs.resize(count);
    advances.resize(count);
    if (count == 0 || !raw.glyphIndexesForChars(text.data(), count, glyphs.data(), &count)
        || !raw.advancesForGlyphIndexes(glyphs.data(), advances.data(), count, QRawFont::KernedAdvances))
        count = 0;
    glyphs.resize(count);
    advances.resize(count);
}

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

TextFlow::Measured &TextFlow::measured(const TextStyle &style)
{
    for (const std::unique_ptr<Measured> &known : m_fonts) {
        if (sameFont(known->style, style))
            return *known;
    }
    const QFont font = fontOf(style);
    auto made = std::unique_ptr<Measured>(new Measured{style, font, QFontMetricsF(font), QRawFont::fromFont(font), {}});
    made->advances.fill(-1);
    m_fonts.push_back(std::move(made));
    return *m_fonts.back();
}

// How much of a word fits in `room`: up to its last punctuation there, or,
// unless `atPunctuation`, as many letters as fit (one at least). 0 when
// nothing does.
qsizetype TextFlow::Measured::cutOf(QStringView word, double room, bool atPunctuation, double &cutWidth)
{
    qsizetype fits = 0, lastBreak = 0;
    double fitsWidth = 0, breakWidth = 0;
    for (; fits < word.size(); ++fits) {
        const double a = advance(word.at(fits));
        if (fitsWidth + a > room && (fits > 0 || atPunctuation))
            break;
        fitsWidth += a;
        if (breaksAfter(word.at(fits)) && fits + 1 < word.size()) {
            lastBreak = fits + 1;
            breakWidth = fitsWidth;
        }
    }
    if (lastBreak > 0 || atPunctuation) {
        cutWidth = breakWidth;
        return lastBreak;
    }
    cutWidth = fitsWidth;
    return fits;
}

// `whole`: the paragraph's width, as measured to choose this way.
bool TextFlow::breakSimple(QStringView paragraph, double whole, Measured &font, double width,
                           std::vector<Line> &lines) const
{
    if (whole <= width) {
        lines.push_back({paragraph.toString(), whole, true});
        return true;
    }
    bool unbroken = true;
    Line line{QString(), 0, true};
    qsizetype at = 0;
    while (at < paragraph.size()) {
        // The blanks before the next word, then the word.
        qsizetype start = at;
        while (start < paragraph.size() && paragraph.at(start) == u' ')
            ++start;
        qsizetype end = start;
        while (end < paragraph.size() && paragraph.at(end) != u' ')
            ++end;
        if (start == end)
            break;
        const QStringView blanks = paragraph.mid(at, start - at);
        QStringView word = paragraph.mid(start, end - start);
        at = end;
        double wordWidth = font.simpleWidth(word);
        const double before = line.width + font.simpleWidth(blanks);
        if (!line.text.isEmpty() && before + wordWidth <= width) {
            line.text.append(blanks).append(word);
            line.width = before + wordWidth;
            continue;
        }
        // A word wider than any line starts on the line in progress when
        // a part of it up to a punctuation fits there, then goes on over
        // whole lines, each up to its last punctuation where it has one.
        if (!line.text.isEmpty() && wordWidth > width) {
            double cutWidth = 0;
            if (const qsizetype cut = font.cutOf(word, width - before, true, cutWidth); cut > 0) {
                line.text.append(blanks).append(word.left(cut));
                line.width = before + cutWidth;
                word = word.mid(cut);
                wordWidth = font.simpleWidth(word);
                unbroken = false;
            }
        }
        if (!line.text.isEmpty())
            lines.push_back(std::exchange(line, Line{QString(), 0, true}));
        while (wordWidth > width) {
            double cutWidth = 0;
            const qsizetype cut = font.cutOf(word, width, false, cutWidth);
            lines.push_back({word.left(cut).toString(), cutWidth, true});
            unbroken = false;
            word = word.mid(cut);
            wordWidth = font.simpleWidth(word);
        }
        line = Line{word.toString(), wordWidth, true};
    }
    if (!line.text.isEmpty())
        lines.push_back(std::move(line));
    return unbroken;
}

bool TextFlow::breakShaped(const QString &paragraph, const Measured &font, double width, std::vector<Line> &lines) const
{
    const double whole = font.metrics.horizontalAdvance(paragraph);
    if (whole <= width) {
        lines.push_back({paragraph, whole, false});
        return true;
    }
    const QString breakable = withAddressBreaks(paragraph, font.metrics, width);
    QTextLayout layout(breakable, font.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    bool unbroken = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const int end = line.textStart() + line.textLength();
        if (end < breakable.size() && !breakable.at(end - 1).isSpace() && !breakable.at(end).isSpace())
            unbroken = false;
        const QString text = breakable.mid(line.textStart(), line.textLength()).remove(BreakHere).trimmed();
        lines.push_back({text, font.metrics.horizontalAdvance(text), false});
    }
    layout.endLayout();
    return unbroken;
}

bool TextFlow::breakText(const QString &text, Measured &font, double width, std::vector<Line> &lines) const
{
    bool unbroken = true;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        const double simple = font.simpleWidth(paragraph);
        const bool whole = simple >= 0 ? breakSimple(paragraph, simple, font, width, lines)
                                       : breakShaped(paragraph, font, width, lines);
        unbroken = whole && unbroken;
    }
    return unbroken;
}

FlowedText TextFlow::placed(const std::vector<Line> &lines, Measured &font, const TextStyle &style,
                            const QRectF &box, bool canGrow, bool withRuns) const
{
    const double lineHeight = font.metrics.lineSpacing();
    const int fitting = qMax(1, int((box.height() + 0.5) / lineHeight));
    const int shown = canGrow ? int(lines.size()) : qMin(int(lines.size()), fitting);
    FlowedText flowed;
    flowed.height = canGrow ? qMax(box.height(), shown * lineHeight) : box.height();
    flowed.lineHeight = lineHeight;
    if (!withRuns)
        return flowed;
    const QRectF clip(box.topLeft(), QSizeF(box.width(), flowed.height));
    for (int i = 0; i < shown; ++i) {
        const Line &line = lines[size_t(i)];
        if (line.text.isEmpty())
            continue;
        TextRun run{QPointF(), line.text, font.font, style.color, clip, false, {}};
        // Aligned by the width the glyphs take as painted, kerned.
        double width = line.width;
        if (line.simple) {
            QVarLengthArray<quint32, 128> glyphs;
            QVarLengthArray<QPointF, 128> advances;
            font.kerned(line.text, glyphs, advances);
            QList<QPointF> positions;
            positions.reserve(advances.size());
            width = 0;
            for (const QPointF &advance : advances) {
                positions.append(QPointF(width, 0));
                width += advance.x();
            }
            run.glyphs.setRawFont(font.raw);
            run.glyphs.setGlyphIndexes(QList<quint32>(glyphs.begin(), glyphs.end()));
            run.glyphs.setPositions(positions);
        }
        run.baseline = QPointF(alignedX(box, width, style.align), box.top() + i * lineHeight + font.metrics.ascent());
        run.overflows = line.width > box.width() + 0.5 || (i + 1) * lineHeight > clip.height() + 0.5;
        flowed.runs.push_back(std::move(run));
    }
    return flowed;
}

// The largest size, in half points from the object's own down to the
// smallest, at which every word is whole and every line inside the box;
// at the smallest size the text wraps as it must and the box grows.
FlowedText TextFlow::shrunk(const QString &text, const TextStyle &style, const QRectF &box, double smallest,
                            bool withRuns)
{
    TextStyle sized = style;
    for (double size = style.size; size > smallest; size -= 0.5) {
        sized.size = size;
        Measured &font = measured(sized);
        std::vector<Line> lines;
        if (breakText(text, font, box.width(), lines)
            && double(lines.size()) * font.metrics.lineSpacing() <= box.height() + 0.5)
            return placed(lines, font, sized, box, false, withRuns);
    }
    sized.size = smallest;
    Measured &font = measured(sized);
    std::vector<Line> lines;
    breakText(text, font, box.width(), lines);
    return placed(lines, font, sized, box, true, withRuns);
}

FlowedText TextFlow::flow(const QString &text, const TextStyle &style, const QRectF &box, Fitting fitting,
                          bool withRuns)
{
    if (fitting.shrinkTo > 0 && fitting.shrinkTo < style.size)
        return shrunk(text, style, box, fitting.shrinkTo, withRuns);
    Measured &font = measured(style);
    std::vector<Line> lines;
    breakText(text, font, box.width(), lines);
    return placed(lines, font, style, box, fitting.canGrow || fitting.shrinkTo > 0, withRuns);
}

} // namespace report
