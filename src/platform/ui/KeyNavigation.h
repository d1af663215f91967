#pragma once

class QWidget;

namespace ui {

// Moves the focus from `from` to the next (or previous) control of its
// window that takes the focus by Tab, wrapping at the end; nothing when
// there is no other such control.
void selectNext(QWidget *from, bool forward);

// The forms' key convention: Enter or Down moves forward, Up backward. When
// it moves the focus it consumes the key (sets it to 0), so that a list or
// combo box does not also change its selection. Returns whether it moved.
bool navigateOnKey(QWidget *control, int &key);

} // namespace ui
