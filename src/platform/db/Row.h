#pragma once

#include <QVariant>
#include <vector>

namespace db {

// One row of a query, its values in column order, typed by the column's
// kind: QString for text, qint64 for integers, double, bool for yes/no,
// QDateTime for dates, QByteArray for binary; an invalid QVariant is Null.
using Row = std::vector<QVariant>;

} // namespace db
