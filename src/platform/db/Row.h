#pragma once

#include <QVariant>
#include <vector>

namespace db {

// One row of a query, its values in column order, typed by the column's
// kind: QString for text, qint64 for integers, double, bool for yes/no,
// QDateTime for dates, QByteArray for binary; an invalid QVariant is Null.
using Row = std::vector<QVariant>;

// A text cell's text without a copy when it holds a QString (the rows are
// read for every row of a filter or sort); other values are converted into
// `scratch`.
inline const QString &textOf(const QVariant &value, QString &scratch)
{
    if (value.typeId() == QMetaType::QString)
        return *static_cast<const QString *>(value.constData());
    scratch = value.toString();
    return scratch;
}

} // namespace db
