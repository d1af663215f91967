#pragma once

#include "platform/report/RenderedPages.h"

#include <QFontMetricsF>
#include <QHash>

namespace report {

struct FlowedText {
    std::vector<Primitive> runs;
    double height = 0; // of the box, grown when the object may grow
};

// Breaks text into lines within a box: at word boundaries, or anywhere in
// a word longer than the box. Lines that do not fit are cut, unless the
// object may grow, in which case the box grows downwards to hold them all.
// Fonts are measured with their pixel size in twips, so that the same
// lines come out on screen, paper and PDF.
class TextFlow {
public:
    FlowedText flow(const QString &text, const TextStyle &style, const QRectF &box, bool canGrow);
    static QFont fontOf(const TextStyle &style);

private:
    struct Measured {
        QFont font;
        QFontMetricsF metrics;
    };
    const Measured &measured(const TextStyle &style);
    void breakParagraph(const QString &paragraph, const Measured &font, double width, QStringList &lines) const;

    QHash<QString, Measured *> m_fonts;
    std::vector<std::unique_ptr<Measured>> m_owned;
};

} // namespace report
