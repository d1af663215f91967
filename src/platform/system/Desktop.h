#pragma once

#include <QString>

namespace sys {

// Opens a local file or folder with the desktop's default handler (a video
// in its player, a picture in the image editor, a folder in the file
// manager). False when the handler could not be started.
bool OpenDocument(const QString &path);

// Opens a web or "mailto:" address, taken as written, with the desktop's
// default handler. False when it is no address or the handler could not be
// started.
bool OpenAddress(const QString &address);

} // namespace sys
