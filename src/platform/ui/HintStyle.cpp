/*
 * Answers one style hint with a fixed value through a proxy that passes every other hint on,
 * caching the proxies by hint and value.
 */
#include "platform/ui/HintStyle.h"

#include <QApplication>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QProxyStyle>

namespace ui {

namespace {

class HintStyle : public QProxyStyle {
public:
    HintStyle(QStyle::StyleHint hint, int value) : hint_(hint), value_(value) {}

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        if (hint == hint_)
            return value_;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

private:
    QStyle::StyleHint hint_;
    int value_;
};

} // namespace

QStyle *styleWithHint(QStyle::StyleHint hint, int value)
{
    static QMap<QPair<int, int>, QPointer<QStyle>> styles;
    QPointer<QStyle> &style = styles[qMakePair(int(hint), value)];
    // Null for a new pair, and again once the application has deleted its style.
    if (!style) {
        style = new HintStyle(hint, value);
        // QWidget::setStyle takes no ownership, so the parent must delete it.
        style->setParent(qApp);
    }
    return style;
}

} // namespace ui
