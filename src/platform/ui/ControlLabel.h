#pragma once

#include <QString>

class QWidget;

namespace ui {

// The caption the user reads beside a control: the label whose buddy it
// is, else the label in the grid or form cell before the control's own
// (the control may sit in a row of its own with buttons beside it); the
// text without its shortcut mark and final colon. Empty when there is none.
QString ControlLabel(const QWidget *control);

} // namespace ui
