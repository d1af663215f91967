#pragma once

#include <QString>

namespace help {

// Opens the topic of a help context number of a compiled help file in a help
// window, reusing the window already open on that file. Returns false and
// shows nothing when the file cannot be read or its context map lacks the
// number, so that the caller can tell the user.
bool showHelpContext(const QString &chmPath, int context);

// Closes every help window that showHelpContext opened.
void closeAllHelpWindows();

} // namespace help
