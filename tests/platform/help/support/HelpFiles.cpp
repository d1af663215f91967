/*
 * Locates built help files through PROGRAM_FOLDER; when that variable is unset, the result is
 * relative to the current directory.
 */
#include "HelpFiles.h"

#include <QDir>

QString builtHelpFile(const QString &fileName)
{
    return QDir(qEnvironmentVariable("PROGRAM_FOLDER")).filePath(fileName);
}
