#include "platform/system/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sys {

QString SingleInstance::lockFilePath(const QString &name)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(name + QStringLiteral(".lock"));
    // The temporary folder is shared by every user: one user's lock must
    // not stop another user's program.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("%1-%2.lock").arg(name).arg(getuid()));
}

SingleInstance::SingleInstance(const QString &name)
{
    const QByteArray path = QFile::encodeName(lockFilePath(name));
    // Close-on-exec: a program started from here (the report printer, say)
    // must not keep the lock alive after this process has ended.
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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
