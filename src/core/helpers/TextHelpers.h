#pragma once

#include <QString>

// Text, SQL and file helpers shared by the three programs. A character is
// one UTF-16 code unit; positions count from 1. Separators are single ASCII
// characters (LF, "|", ";", "T").

// Every apostrophe doubled and any NUL left out; the caller adds the
// enclosing apostrophes. Used in SQL string literals and in client-side
// filter values alike.
QString QuoteSqlText(const QString &text);

// As QuoteSqlText, and every "*" (the users' wildcard) becomes the "%" of
// an SQL LIKE. "%" and "_" already in the text are left as they are.
QString QuoteSqlLikeText(const QString &text);

// An Italian short date "dd/MM/yyyy" (day and month may have one digit),
// optionally followed by a time "h:mm[:ss]" (or with "."), as month/day/year
// without leading zeros, ready to go between "#" signs: "07/03/2024" gives
// "3/7/2024". The time is dropped. Throws HelperError for a non-date,
// a year before 1000 included.
QString JetDateText(const QString &dateText);

// True for exactly 11 ASCII digits whose last one is the check digit of an
// Italian VAT number. Nothing is trimmed.
bool IsValidPartitaIva(const QString &text);

// The n-th field (from 1) of a separated text; a trailing separator is
// optional. Empty for n out of range and for an empty field.
QString NthField(const QString &text, int n, char separator);

// The number of fields of a separated text; a trailing separator is
// optional, so "a;" and "a" both have one field and "" has none.
int CountFields(const QString &text, char separator);

// Everything after the last "." of the path (folder names included), in
// its own letter case; empty when there is none.
QString FileExtNoDot(const QString &path);

// The text between beginMarker and endMarker, both found without regard to
// case; text then keeps only what follows the end marker. When a marker is
// missing, or the begin marker starts after maxStart (when maxStart > 0),
// the block is empty and text is unchanged.
QString ExtractBlock(const QString &beginMarker, const QString &endMarker,
                     QString &text, int maxStart);

// The file's bytes, one character per byte (Latin-1); empty when no file
// exists at the path. With stripLineBreaks every LF and CR is removed.
// Throws HelperError when the file exists but cannot be read.
QString LoadTextFile(const QString &path, bool stripLineBreaks);
// The file's bytes as they are; empty when no file exists at the path.
// Throws HelperError when the file exists but cannot be read.
QByteArray LoadFileBytes(const QString &path);

// Writes the low byte of every character, no byte-order mark and no line-end
// conversion, replacing any existing file; exact for Latin-1 texts. With
// stripLineBreaks every LF and CR is removed first. Throws HelperError when
// the file cannot be written; otherwise returns true.
bool SaveTextFile(const QString &path, const QString &text, bool stripLineBreaks);
// Writes the bytes, replacing any existing file only once they are all
// written. Throws HelperError when the file cannot be written.
void SaveFileBytes(const QString &path, const QByteArray &bytes);

// The path ending in a separator: when it ends in neither "\" nor "/", the
// first of those it holds is appended. Empty texts and texts with no
// separator at all come back unchanged.
QString IncludeTrailingSeparator(const QString &path);
