#pragma once

#include <QString>

class QWidget;

namespace sys {

// Asks the first top-level window with exactly this title (the topmost when
// several have it), of whatever program, to close, as its own close box
// would. Only an X11 session has a shared list of windows to look in;
// elsewhere nothing happens. False when no such window was asked.
bool CloseWindowTitled(const QString &title);

// A press and release of F1 for the widget that has the keyboard focus (or
// the active window), as if the user had pressed it: the focused form's help
// shortcut or key handler answers it.
void SendF1Key();

// Puts a window in front of the others and gives it the focus, out of the
// minimised state when it is minimised.
void BringToFront(QWidget *window);

} // namespace sys
