/*
 * Converts between stored colour integers and QColor, and keeps a control's background in its
 * palette.
 */
#include "platform/ui/Colors.h"

#include <QPalette>
#include <QWidget>

namespace ui {

QColor toQColor(int bgr)
{
    // 0x000080 gives red 128, green 0 and blue 0.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int fromQColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

void setControlColor(QWidget *control, int bgr)
{
    QPalette palette = control->palette();
    const QColor color = toQColor(bgr);
    // Text areas fill with Base, plain widgets with Window; controlColor() reads back Base.
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Window, color);
    control->setPalette(palette);
}

int controlColor(const QWidget *control)
{
    return fromQColor(control->palette().color(QPalette::Base));
}

} // namespace ui
