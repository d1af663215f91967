#pragma once

#include <QStyle>

namespace ui {

// The application's style with one style hint answered otherwise: a box
// that needs one behaviour of its own (the password character, how a list
// drops down) keeps the look of every other box. One shared style per
// hint and value, owned by the application.
QStyle *styleWithHint(QStyle::StyleHint hint, int value);

} // namespace ui
