#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace db {
class Dataset;
}

namespace esportazioni {

// A date as the program shows it: a time of day alone for a value before
// 31 December 1899 (a time stored without its date), the date alone at
// midnight, else date and time (Italian short forms).
QString DateTimeToText(const QDateTime &value);

// A floating-point number with the decimal comma, no thousands separator
// and at most 15 significant digits ("2,5", "1E20").
QString FloatToText(double value);

// The file an export writes for the name the user chose: the name's last
// extension, when it has one, becomes ".csv" ("export.txt" gives
// "export.csv", "dati.2024.csv" stays as it is, "elenco" gets ".csv");
// the folders of the path are kept.
QString CsvTargetPath(const QString &chosenPath);

// The header line: every name followed by ";", then the line feed.
QString CsvHeader(const QStringList &tickedNames);

// The whole file for the rows of a closed dataset's SQL, read in one pass
// and kept only as the file's text: the header line, then one line per
// row, each holding the fields whose names are among tickedNames (letter
// case counts), in the result's field order, each followed by ";". Texts
// stand between double quotes with their double quotes doubled, so a
// quote, a ";" or a line break inside a value stays inside its field;
// yes/no is "si" or "no"; numbers take the decimal comma; dates their
// Italian short form. Every character fits one byte: one with no byte of
// its own is written "?". Empty when the SQL gives no row. Throws
// db::Error.
QString CsvText(db::Dataset &query, const QStringList &tickedNames);

} // namespace esportazioni
