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
// white once it is left.
inline void paintFocused(QWidget *control) { setControlColor(control, clAqua); }
inline void paintLeft(QWidget *control) { setControlColor(control, clWhite); }

} // namespace ui
