#include "platform/ui/Colors.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace ui {

namespace {

// The controls shown aqua, watched through the application's focus changes.
class FocusPainted : public QObject {
public:
    static FocusPainted &instance()
    {
        static QPointer<FocusPainted> painted;
        if (!painted)
            painted = new FocusPainted(qApp);
        return *painted;
    }
    void add(QWidget *control)
    {
        forget(control);
        m_controls.emplace_back(control);
    }
    void forget(QWidget *control)
    {
        std::erase_if(m_controls, [control](const QPointer<QWidget> &c) { return c.isNull() || c == control; });
    }

private:
    explicit FocusPainted(QObject *parent) : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, &FocusPainted::onFocusChanged);
    }
    void onFocusChanged(QWidget *, QWidget *now)
    {
        if (!now)
            return;
        const std::vector<QPointer<QWidget>> controls = m_controls;
        for (const QPointer<QWidget> &control : controls)
            if (control && control->window() == now->window() && control != now && !control->isAncestorOf(now))
                paintLeft(control);
    }

    std::vector<QPointer<QWidget>> m_controls;
};

} // namespace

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

void paintFocused(QWidget *control)
{
    setControlColor(control, clAqua);
    FocusPainted::instance().add(control);
}

void paintLeft(QWidget *control)
{
    FocusPainted::instance().forget(control);
    setControlColor(control, clWhite);
}

int controlColor(const QWidget *control)
{
    return fromQColor(control->palette().color(QPalette::Base));
}

} // namespace ui
