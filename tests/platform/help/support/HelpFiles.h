#pragma once

#include <QString>

// The help files that the build compiled into the program folder.
QString builtHelpFile(const QString &fileName);
