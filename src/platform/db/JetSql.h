#pragma once

#include <QString>

struct sqlite3;

namespace db {

// Turns a Jet SQL text (as the forms build it) into SQLite SQL. Works on
// tokens: string literals and [bracketed names] are never rewritten.
//   #m/d/yyyy#, #m/d/yyyy h.m.s#  -> 'yyyy-mm-dd hh:mm:ss'
//   a & b                          -> Null operands count as "", the result
//                                     compares without regard to case
//   "text"                         -> 'text'
//   TOP n (also in sub-selects)    -> LIMIT n
//   delete * from                  -> delete from
//   True / False                   -> 1 / 0
//   @@IDENTITY                     -> last_insert_rowid()
//   UPDATE A INNER JOIN B ON c SET A.x = .. WHERE ..  -> UPDATE .. FROM
//   x = 'CITTÀ', x <> 'Città', x IN ('Forlì')  -> COLLATE JETTEXT, so that
//                                     accented capitals equal their small
//                                     letters (texts of plain letters keep
//                                     the columns' NOCASE and indexes)
//   x LIKE 'ro%'                   -> a NOCASE range beside the LIKE, so an
//                                     index serves a prefix of plain letters
//   ORDER BY a, b DESC             -> COLLATE JETORDER on each term, so that
//                                     texts order as the lists' own sort
//                                     orders them (accents beside plain
//                                     letters)
//   x >= 'Àlberti', x < 'zzz',     -> COLLATE JETRANGE, the same order, so
//   x BETWEEN 'a' AND 'b'             that a range holds the texts the lists
//                                     show between its bounds; a column that
//                                     opens its condition also gets a NOCASE
//                                     guard its index can serve
// Anything it cannot translate throws db::Error naming the problem.
QString translateJetSql(const QString &jetSql);

// The same text without the LIMIT of a top-level TOP, so that a dataset
// opened with TOP can re-read any row it wrote.
QString translateJetSqlWithoutTopLevelLimit(const QString &jetSql);

// A script of several statements (the update script beside the database):
// translated as above, its SQL comments ("--" to the end of the line,
// "/* */") kept as written and never read for quotes.
QString translateJetScript(const QString &jetScript);

// Registers the Jet functions the texts use (IIf, Nz, Format, Year, ...),
// a LIKE that ignores letter case over every letter, accented ones too, the
// collation JETTEXT that compares texts the same way, JETORDER, the order
// of ORDER BY, and JETRANGE, that order for the bounds of a range.
// Nothing of this is stored in the database file.
void registerJetFunctions(sqlite3 *handle);

} // namespace db
