#include "platform/system/Desktop.h"

#include "platform/system/Programs.h"

#include <QFileInfo>
#include <QUrl>

namespace sys {

namespace {

// The desktops' shared opener: it hands the target to whatever handler the
// user's desktop has chosen, whichever display the program runs on.
bool OpenWithDesktopHandler(const QString &target)
{
    return StartProgram(QStringLiteral("xdg-open"), {target});
}

} // namespace

bool OpenDocument(const QString &path)
{
    // An absolute path never passes for an option of the opener.
    return !path.isEmpty() && OpenWithDesktopHandler(QFileInfo(path).absoluteFilePath());
}

bool OpenAddress(const QString &address)
{
    const QUrl url(address, QUrl::TolerantMode);
    return url.isValid() && !url.scheme().isEmpty() && OpenWithDesktopHandler(address);
}

} // namespace sys
