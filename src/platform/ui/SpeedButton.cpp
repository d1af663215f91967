/*
 * Builds a flat text button; setGlyph chooses icon alone or icon above text by the caption held at
 * that moment.
 */
#include "platform/ui/SpeedButton.h"

namespace ui {

SpeedButton::SpeedButton(const QString &caption, QWidget *parent)
    : QToolButton(parent)
{
    setText(caption);
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void SpeedButton::setGlyph(const QIcon &glyph)
{
    setIcon(glyph);
    setToolButtonStyle(text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
}

} // namespace ui
