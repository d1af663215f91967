#pragma once

#include <QDateTime>
#include <QString>
#include <QList>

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

// A ticked column: its name in the header and its position among the
// result's fields. The position, not the name, picks the field: a query
// can have two columns of one name (Comuni.Comune and Pazienti.Comune).
struct CsvColumn {
    QString name;
    int position = 0;
};

// The header line: every name followed by ";", then the line feed.
QString CsvHeader(const QList<CsvColumn> &columns);

// The whole file for the rows of a closed dataset's SQL, read in one pass
// and kept only as the file's text: the header line, then one line per
// row, each holding the fields at the columns' positions, in the columns'
// order, each followed by ";". Texts
// stand between double quotes with their double quotes doubled, so a
// quote, a ";" or a line break inside a value stays inside its field;
// yes/no is "si" or "no"; numbers take the decimal comma; dates their
// Italian short form. A value of another kind than its column's (a text in
// a number, date or yes/no column) is written as quoted text. Empty when
// the SQL gives no row. Throws db::Error.
QString CsvText(db::Dataset &query, const QList<CsvColumn> &columns);

// Writes the text in Windows-1252, the code page of the spreadsheets that
// open the file ("€" and "’" kept, one "?" for a character the page
// lacks), replacing the file only once it is whole. Throws HelperError.
void SaveCsvFile(const QString &path, const QString &text);

} // namespace esportazioni
