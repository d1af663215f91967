#pragma once

#include <QString>
#include <QStringList>

namespace sys {

// Starts a program on its own, without waiting for it: the program file and
// its arguments as a list, never a command line for a shell, so blanks or
// quotes in a path or argument stay what they are. A hidden program gets no
// terminal input or output. False when the program cannot be started (no
// such file, not executable), so that the caller can say so.
bool StartProgram(const QString &program, const QStringList &arguments, bool hidden = false);

} // namespace sys
