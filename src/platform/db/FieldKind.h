#pragma once

#include <QString>

namespace db {

// The kinds of column the system's tables use. The declared SQLite type of
// a column names its kind, so a plain SQLite file keeps the information.
enum class FieldKind {
    Text,      // TEXT(n)
    Memo,      // LONGTEXT
    SmallInt,  // SMALLINT, 16-bit
    Integer,   // INTEGER, 32-bit
    Counter,   // INTEGER PRIMARY KEY AUTOINCREMENT
    Double,    // DOUBLE
    Currency,  // CURRENCY
    YesNo,     // BOOLEAN, stored 0/1
    DateTime,  // DATETIME, stored as "YYYY-MM-DD HH:MM:SS"
    Binary,    // BLOB
};

// ADO type numbers (adVarWChar 202, adLongVarWChar 203, adSmallInt 2,
// adInteger 3, adDouble 5, adCurrency 6, adDate 7, adBoolean 11,
// adLongVarBinary 205).
int adoTypeOf(FieldKind kind);

// The form library's field-type numbers (ftWideString 24, ftWideMemo 39,
// ftSmallint 2, ftInteger 3, ftAutoInc 14, ftFloat 6, ftCurrency 7,
// ftDateTime 11, ftBoolean 5, ftBlob 15).
int fieldTypeOf(FieldKind kind);

// Kind named by a declared column type; `isAutoIncrement` tells a counter
// from a plain integer. Unknown declarations read as text.
FieldKind kindFromDeclaredType(const QString &declared, bool isAutoIncrement);

// The declared type written into a new schema for a kind (text size only
// for Text).
QString declaredTypeOf(FieldKind kind, int textSize = 255);

bool isTextKind(FieldKind kind);

} // namespace db
