#include "platform/system/Desktop.h"

#include "platform/system/Programs.h"

#include <QFileInfo>
#include <QProcess>
#include <QTimer>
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

void OpenAddressOrTell(const QString &address, const std::function<void()> &refused)
{
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        QTimer::singleShot(0, refused);
        return;
    }
    // The opener runs as long as the handler it starts in front of it (a
    // browser): the process object goes when it ends, and is left to run
    // on when the program ends first.
    auto *opener = new QProcess;
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, opener, [opener, refused](int exitCode, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || exitCode != 0)
            refused();
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, refused](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        refused();
        opener->deleteLater();
    });
    opener->start(QStringLiteral("xdg-open"), {address});
}

} // namespace sys
