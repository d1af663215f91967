/*
 * A push button with an icon that opts out of being a dialog's default.
 */
#include "platform/ui/BitBtn.h"

namespace ui {

BitBtn::BitBtn(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
    // Inside a dialog Qt turns auto-default on unless told otherwise.
    setAutoDefault(false);
    setDefault(false);
}

void BitBtn::setGlyph(const QIcon &glyph, const QSize &size)
{
    setIcon(glyph);
    setIconSize(size);
}

} // namespace ui
