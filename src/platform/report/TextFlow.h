#pragma once

#include "platform/report/RenderedPages.h"

#include <QFontMetricsF>
#include <QHash>

namespace report {

struct FlowedText {
    std::vector<Primitive> runs;
    double height = 0; // of the box, grown when the object may grow
};

// How a text may come to fit its box.
struct Fitting {
    bool canGrow = false;  // the box grows downwards to hold every line
    double shrinkTo = 0;   // > 0: smaller type, down to this size in points
};

// Breaks text into lines within a box: at word boundaries; a word longer
// than the box breaks after an "@", ".", "/" or "_" where it can (e-mail
// and web addresses), else anywhere. Lines that do not fit are cut, unless
// the object may grow, in which case the box grows downwards to hold them
// all, or shrink, in which case the type gets smaller until every word and
// line fits, and below the smallest size the box grows. Fonts are measured
// with their pixel size in twips, so that the same lines come out on
// screen, paper and PDF.
class TextFlow {
public:
    FlowedText flow(const QString &text, const TextStyle &style, const QRectF &box, Fitting fitting = {});
    static QFont fontOf(const TextStyle &style);

private:
    struct Measured {
        QFont font;
        QFontMetricsF metrics;
    };
    const Measured &measured(const TextStyle &style);
    // False when a word had to be broken inside.
    bool breakParagraph(const QString &paragraph, const Measured &font, double width, QStringList &lines) const;
    bool breakText(const QString &text, const Measured &font, double width, QStringList &lines) const;
    FlowedText placed(const QStringList &lines, const Measured &font, const TextStyle &style, const QRectF &box,
                      bool canGrow) const;
    FlowedText shrunk(const QString &text, const TextStyle &style, const QRectF &box, double smallest);

    QHash<QString, Measured *> m_fonts;
    std::vector<std::unique_ptr<Measured>> m_owned;
};

} // namespace report
