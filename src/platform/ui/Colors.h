#pragma once

#include <QColor>

class QWidget;

namespace ui {

// Colours travel through the program as the form library stores them: an
// integer with red in the low byte, then green, then blue (0x00BBGGRR).
// They become QColor only where a widget is painted.
constexpr int clBlack = 0x000000;
constexpr int clWhite = 0xFFFFFF;
constexpr int clAqua = 0xFFFF00; // blue and green full, no red

QColor toQColor(int bgr);
int fromQColor(const QColor &color);

// The background of an edit, list or combo box (the controls' `Color`).
void setControlColor(QWidget *control, int bgr);
int controlColor(const QWidget *control);

// The focus colours of the forms: aqua while a control has the focus,
// white once it is left. A control painted aqua turns white as soon as the
// focus goes to another control of its window, even when its own exit never
// came (the focus moved while a message box held the window, or a check
// sent it elsewhere): a form never shows two boxes as the one being typed
// in. Another window taking the focus for a while (a message box, a
// drop-down list) leaves it aqua.
void paintFocused(QWidget *control);
void paintLeft(QWidget *control);

} // namespace ui
