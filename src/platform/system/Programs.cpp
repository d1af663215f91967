/*
 * Starts a detached program through QProcess.
 */
#include "platform/system/Programs.h"

#include <QProcess>

namespace sys {

bool StartProgram(const QString &program, const QStringList &arguments, bool hidden)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (hidden) {
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    // The program outlives the local QProcess object; true means only that it started, not that it
    // succeeded.
    return process.startDetached();
}

} // namespace sys
