#pragma once

#include <QString>

// The line form that vCard (RFC 6350) and iCalendar (RFC 5545) share.

// Appends one content line to `out`: folded so that no line passes 75
// octets of UTF-8 (each continuation starts with one blank), never inside a
// character, and ended by CR LF.
void AppendContentLine(QString &out, QStringView line);

// A text value as both standards escape it: "\" "\\", "," "\,", ";" "\;",
// a line break (CR LF, CR or LF) "\n".
QString EscapeText(QStringView text);
