#pragma once

#include <QString>

namespace sys {

// Guards against a second copy of a program on the same user session: an
// exclusive lock on a file named after the program and the display in the
// user's runtime folder (XDG_RUNTIME_DIR, else a folder of the user's own
// in the temporary folder). The lock belongs to
// this process and goes with it, so the file a crashed run left behind is
// simply taken over by the next start. Keep the object alive for the whole
// run; the lock is never handed to the programs this process starts.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &name);
    ~SingleInstance();

    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when another running process holds the lock.
    bool alreadyRunning() const { return m_alreadyRunning; }

    // Where the lock file of a program of that name lives on this display;
    // empty when there is no safe place for it.
    static QString lockFilePath(const QString &name);

private:
    int m_fd = -1;
    bool m_alreadyRunning = false;
};

} // namespace sys
