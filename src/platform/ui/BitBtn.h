#pragma once

#include <QPushButton>

namespace ui {

// A push button with a picture beside its caption. It is never the form's
// default button: Enter belongs to the control that has the focus.
class BitBtn : public QPushButton {
    Q_OBJECT
public:
    explicit BitBtn(const QString &caption = QString(), QWidget *parent = nullptr);

    void setGlyph(const QIcon &glyph, const QSize &size = QSize(32, 32));
};

} // namespace ui
