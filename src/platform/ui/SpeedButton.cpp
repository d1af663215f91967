#include "platform/ui/SpeedButton.h"

namespace ui {

SpeedButton::SpeedButton(const QString &caption, QWidget *parent)
    : QToolButton(parent)
{
    setText(caption);
    setFocusPolicy(Qt::NoFocus);
    // Framed and raised like a push button, so that a caption on a tool
    // bar reads as something to press and not as a label.
    setAutoRaise(false);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void SpeedButton::setGlyph(const QIcon &glyph)
{
    setIcon(glyph);
    if (!text().isEmpty())
        setIconSize(QSize(24, 24)); // a picture above a caption, large enough to tell apart
    setToolButtonStyle(text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
}

} // namespace ui
