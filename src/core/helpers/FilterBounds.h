#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// What the filter dialogs of the report printer and of the export designer
// share: the user narrows a query column by column, each time to a range
// of values, and every range becomes a condition of a WHERE clause and a
// line of a readable description.

// A column name as the query text names it: "[Data Nascita]".
QString BracketedColumn(const QString &column);

// A column that only links records or marks them cancelled, which means
// nothing to filter or export: "ID", any name holding "_ID" or "ID_", and
// "ANNULLATO", without regard to letter case.
bool IsKeyLikeColumn(const QString &name);

// A number bound as typed or listed, with "," or "." as the decimal point,
// written as an SQL literal; nothing when the text is no number.
std::optional<QString> SqlNumberLiteral(const QString &text);

// A date bound as the lists offer it (dd/mm/yyyy, with the time when it
// has one); nothing when the text does not read as a date.
std::optional<QDateTime> ReadBoundDate(const QString &text);

// Appends one range to a clause. The two bounds of a range always hold
// together, in parentheses; the AND box only says how the range joins the
// ones before it. The first range opens the clause with " Where ".
void AppendRange(QString &clause, const std::optional<QString> &lower,
                 const std::optional<QString> &upper, bool withAnd);

// The description of one range: " e " or " o " before every range but the
// first, then " Da " and the lower bound, " fino a " and the upper one,
// each when given, with apostrophes doubled as in the clause.
QString RangeDescription(bool first, bool withAnd, const QString &from, const QString &to);

// The longest bound the dialogs take: no column of the system holds a
// longer text to compare with. Their boxes take longer texts, so that
// nothing typed or pasted is cut silently, and refuse them with a message.
constexpr int MaxBoundLength = 255;
// Whether both bounds fit.
bool BoundsFit(const QString &from, const QString &to);

// What the dialogs tell the user when a bound cannot be used; nothing is
// added then.
QString BadDateBoundMessage(const QString &bound, const QString &column);
QString BadNumberBoundMessage(const QString &bound, const QString &column);
QString UnknownColumnKindMessage(const QString &column);
QString BoundTooLongMessage(const QString &column);
