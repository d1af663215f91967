#pragma once

#include <QChar>
#include <QDate>
#include <QString>

// The basic Italian fiscal code (codice fiscale) of a person, without the
// omocodia variants. Only the 26 ASCII letters of a name count; accented
// letters, apostrophes, blanks, hyphens and digits are skipped, never
// transliterated, so "Niccolò" counts as "niccol".

// Surname part, given-name part, two-digit year, month letter, day (plus 40
// when sexText is exactly "F" or "f"), the municipality code as stored, and
// the check character of the first 15 characters, all in upper case. A name
// whose letters do not fill three places is padded with its vowels and then
// "X" ("Fo" gives FOX, "Ai" AIX, "Ng" NGX). Sixteen characters for a
// four-character municipality code. Empty when birthDate is not valid or
// when one of the first 15 characters is neither a letter A to Z nor a
// digit (a municipality code with a blank, a sign or an accented letter),
// since such a text has no check character.
QString ComputeFiscalCode(const QString &surname, const QString &givenName,
                          const QDate &birthDate, const QString &sexText,
                          const QString &municipalityCode);

// The check character of the first 15 characters of text (all of them when
// it is shorter), from the odd- and even-position value tables of the code.
// Only the upper-case letters A to Z and the digits 0 to 9 have values: a
// null QChar when the text holds any other character.
QChar FiscalCodeCheckCharacter(const QString &text);
