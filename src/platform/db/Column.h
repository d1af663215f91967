#pragma once

#include "platform/db/FieldKind.h"

#include <QString>

namespace db {

// One column of a query as the base table declares it. A column without
// an origin (an expression) is read-only, and its kind is taken from what
// it holds.
struct Column {
    QString name;
    FieldKind kind = FieldKind::Text;
    int size = 0; // text length, 0 when unlimited
    bool readOnly = true;
    bool isKey = false;
    QString originTable;
    QString originColumn;
};

} // namespace db
