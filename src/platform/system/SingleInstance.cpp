#include "platform/system/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

// The display session the program runs on (":0" gives "0", "localhost:10.0"
// gives "localhost_10.0"); empty without one. The lock guards one session,
// as a program on another display is another user's desk.
QString sessionName()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    QString name;
    for (const QChar c : display) {
        if (c.isLetterOrNumber() || c == u'.' || c == u'-')
            name += c;
        else if (!name.isEmpty())
            name += u'_';
    }
    return name;
}

// The user's own folder for locks when the session has no runtime folder:
// in the shared temporary folder, made for this user alone. Nothing when
// the name is taken by something else (another user's folder, a link).
QString privateTempFolder()
{
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("tolvanera-%1").arg(getuid()));
    const QByteArray encoded = QFile::encodeName(path);
    ::mkdir(encoded.constData(), 0700);
    struct stat info {};
    if (::lstat(encoded.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()
        || (info.st_mode & 077) != 0)
        return {};
    return path;
}

} // namespace

QString SingleInstance::lockFilePath(const QString &name)
{
    const QString session = sessionName();
    const QString fileName = name + (session.isEmpty() ? QString() : QLatin1Char('-') + session)
        + QStringLiteral(".lock");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(fileName);
    const QString folder = privateTempFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(fileName);
}

SingleInstance::SingleInstance(const QString &name)
{
    const QString lockPath = lockFilePath(name);
    if (lockPath.isEmpty())
        return; // no place for a lock: run rather than refuse to start
    // Close-on-exec: a program started from here (the report printer, say)
    // must not keep the lock alive after this process has ended. A link
    // put in the lock's place is not followed.
    m_fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
        return; // no lock to be had: run rather than refuse to start
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        return;
    m_alreadyRunning = (errno == EWOULDBLOCK);
    ::close(m_fd);
    m_fd = -1;
}

SingleInstance::~SingleInstance()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace sys
