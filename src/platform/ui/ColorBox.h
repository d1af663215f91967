#pragma once

#include <QComboBox>

namespace ui {

// A drop-down of the sixteen standard colours, each shown as a swatch and
// a name that the form may replace. Colours are the stored integers (red
// in the low byte). A value that is none of the sixteen is shown as one
// more item, "Altro colore" with its own swatch, and kept until the user
// picks another, so that saving writes back what was there.
class ColorBox : public QComboBox {
    Q_OBJECT
public:
    explicit ColorBox(QWidget *parent = nullptr);

    int Selected() const;
    void setSelected(int bgr);
    int Colors(int index) const;

    void setDropDownCount(int rows) { setMaxVisibleItems(rows); }

Q_SIGNALS:
    void click(); // the user picked a colour

private:
    int m_standardCount;
};

} // namespace ui
