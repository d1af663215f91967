#pragma once

#include <QByteArray>
#include <QString>

// The code page of the spreadsheets, the label program and the address
// books of older Windows computers: Latin-1 but for 0x80 to 0x9F, where it
// puts "€", "’", "“" and their kind.

// One byte per character (a surrogate pair is one character): a character
// the page lacks becomes one "?". Latin-1 letters keep their bytes.
QByteArray ToWindows1252(QStringView text);

// The characters of Windows-1252 bytes; the five bytes the page leaves
// undefined stand for the control characters of the same number.
QString FromWindows1252(QByteArrayView bytes);
