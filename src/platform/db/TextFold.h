#pragma once

#include <QString>

namespace db {

// Text as Jet compares it: without regard to letter case, accented capitals
// included ("È" equals "è"). Accents themselves still count ("e" is not
// "è"). Used by client-side filters, sorts and the LIKE of our SQL.
QString foldCase(const QString &text);

// -1, 0, 1 comparing two texts without regard to case; ties broken by
// nothing, so a stable sort keeps the query's order.
int compareFolded(const QString &a, const QString &b);

// The key compareFolded orders by, for sorting many rows: comparing two
// keys with QString::compare gives compareFolded's order for the primary
// level (ties are left to the caller's stable sort).
QString sortKey(const QString &text);

// SQL's LIKE with "%" and "_", the pattern and the text compared without
// regard to case.
bool likeMatch(const QString &text, const QString &pattern);

} // namespace db
