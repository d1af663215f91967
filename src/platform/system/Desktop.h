#pragma once

#include <QString>
#include <functional>

namespace sys {

// Opens a local file or folder with the desktop's default handler (a video
// in its player, a picture in the image editor, a folder in the file
// manager). False when the handler could not be started.
bool OpenDocument(const QString &path);

// Opens a web or "mailto:" address, taken as written, with the desktop's
// default handler. False when it is no address or the handler could not be
// started.
bool OpenAddress(const QString &address);

// Opens the address as OpenAddress does, without waiting, and calls
// `refused` (later, from the event loop) when no handler can take it: the
// opener cannot be started or ends with an error, as it does when the
// desktop has no program for such addresses.
void OpenAddressOrTell(const QString &address, const std::function<void()> &refused);

} // namespace sys
