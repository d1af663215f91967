/*
 * Keeps each colour's integer as the item data of a combo box, so that choosing, reading and
 * searching go by value and not by name. The standard entries come first and m_standardCount marks
 * where they end; setSelected() puts at most one extra entry after them.
 */
#include "platform/ui/ColorBox.h"

#include "platform/ui/Colors.h"

#include <QPixmap>

namespace ui {

namespace {

struct StandardColor {
    const char *name;
    int bgr;
};

const StandardColor StandardColors[] = {
    {"Black", 0x000000},   {"Maroon", 0x000080}, {"Green", 0x008000},  {"Olive", 0x008080},
    {"Navy", 0x800000},    {"Purple", 0x800080}, {"Teal", 0x808000},   {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},  {"Red", 0x0000FF},    {"Lime", 0x00FF00},   {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},    {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
};

QIcon swatch(int bgr)
{
    QPixmap pixmap(24, 14);
    pixmap.fill(toQColor(bgr));
    return QIcon(pixmap);
}

} // namespace

ColorBox::ColorBox(QWidget *parent)
    : QComboBox(parent)
{
    for (const StandardColor &color : StandardColors)
        addItem(swatch(color.bgr), QString::fromLatin1(color.name), color.bgr);
    m_standardCount = count();
    // activated comes from the user's choice only, so setSelected() does not raise click().
    connect(this, &QComboBox::activated, this, &ColorBox::click);
}

int ColorBox::Selected() const
{
    return currentData().toInt();
}

void ColorBox::setSelected(int bgr)
{
    // An extra colour from an earlier call goes first, so extras never pile up.
    while (count() > m_standardCount)
        removeItem(count() - 1);
    int index = findData(bgr);
    // 0x0000FF is found as "Red" at index 9, while 0x123456 is not found and becomes item 16.
    if (index < 0) {
        addItem(swatch(bgr), QStringLiteral("Altro colore"), bgr);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

int ColorBox::Colors(int index) const
{
    return itemData(index).toInt();
}

} // namespace ui
