#pragma once

#include "platform/report/RenderedPages.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <QVarLengthArray>
#include <array>
#include <memory>
#include <vector>

namespace report {

struct FlowedText {
    std::vector<Primitive> runs;
    double height = 0; // of the box, grown when the object may grow
    double lineHeight = 0; // from one line's top to the next one's
};

// How a text may come to fit its box.
struct Fitting {
    bool canGrow = false;  // the box grows downwards to hold every line
    double shrinkTo = 0;   // > 0: smaller type, down to this size in points
};

// Breaks text into lines within a box: at blanks; a word longer than the
// box breaks after an "@", ".", "/", "_" or "-" where it can (e-mail and
// web addresses), else anywhere. Lines that do not fit are cut, unless the
// object may grow, in which case the box grows downwards to hold them all,
// or shrink, in which case the type gets smaller until every word and line
// fits, and below the smallest size the box grows. Fonts are measured with
// their pixel size in twips, so that the same lines come out on screen,
// paper and PDF.
//
// Latin text (the letters below U+0300, each in the font) is measured from
// the font's own advances and laid out once: its lines carry their glyphs,
// kerned by the font, painted as they are, so no text is shaped twice and
// counting the pages costs no shaping at all. Any other text goes through
// Qt's text layout and is shaped again when painted.
class TextFlow {
public:
    // `withRuns` false: the height alone, for counting the pages.
    FlowedText flow(const QString &text, const TextStyle &style, const QRectF &box, Fitting fitting = {},
                    bool withRuns = true);
    static QFont fontOf(const TextStyle &style);

private:
    static constexpr int SimpleLimit = 0x300; // below: no shaping needed

    struct Measured {
        TextStyle style;
        QFont font;
        QFontMetricsF metrics;
        QRawFont raw;
        std::array<double, SimpleLimit> advances; // < 0: not known yet; NaN: not in the font
        double advance(QChar c);
        // The width of a text of simple letters, or a negative number when
        // it holds any other.
        double simpleWidth(QStringView text);
        qsizetype cutOf(QStringView word, double room, bool atPunctuation, double &cutWidth);
        void kerned(QStringView text, QVarLengthArray<quint32, 128> &glyphs,
                    QVarLengthArray<QPointF, 128> &advances) const;
    };
    struct Line {
        QString text;
        double width = 0;
        bool simple = false;
    };

    Measured &measured(const TextStyle &style);
    // False when a word had to be broken inside.
    bool breakText(const QString &text, Measured &font, double width, std::vector<Line> &lines) const;
    bool breakSimple(QStringView paragraph, double whole, Measured &font, double width,
                     std::vector<Line> &lines) const;
    bool breakShaped(const QString &paragraph, const Measured &font, double width, std::vector<Line> &lines) const;
    FlowedText placed(const std::vector<Line> &lines, Measured &font, const TextStyle &style, const QRectF &box,
                      bool canGrow, bool withRuns) const;
    FlowedText shrunk(const QString &text, const TextStyle &style, const QRectF &box, double smallest, bool withRuns);

    std::vector<std::unique_ptr<Measured>> m_fonts;
};

} // namespace report
