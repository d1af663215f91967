/*
 * Translates column kinds to and from the other notations in use: ADO numbers, form field numbers
 * and declared SQLite types. The functions are plain mappings with no shared state.
 * declaredTypeOf() and kindFromDeclaredType() must stay in step, since a kind written into a
 * schema is recovered from its declared type.
 */
#include "platform/db/FieldKind.h"

namespace db {

// Integer and Counter share the number 3, so the kind cannot be recovered from this number alone.
int adoTypeOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text: return 202;
    case FieldKind::Memo: return 203;
    case FieldKind::SmallInt: return 2;
    case FieldKind::Integer: return 3;
    case FieldKind::Counter: return 3;
    case FieldKind::Double: return 5;
    case FieldKind::Currency: return 6;
    case FieldKind::DateTime: return 7;
    case FieldKind::YesNo: return 11;
    case FieldKind::Binary: return 205;
    }
    // Reached only by a value outside the enumeration, which is then treated as Text.
    return 202;
}

// Unlike the ADO numbers, these keep a Counter (14) apart from an Integer (3).
int fieldTypeOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text: return 24;
    case FieldKind::Memo: return 39;
    case FieldKind::SmallInt: return 2;
    case FieldKind::Integer: return 3;
    case FieldKind::Counter: return 14;
    case FieldKind::Double: return 6;
    case FieldKind::Currency: return 7;
    case FieldKind::DateTime: return 11;
    case FieldKind::YesNo: return 5;
    case FieldKind::Binary: return 15;
    }
    return 24;
}

FieldKind kindFromDeclaredType(const QString &declared, bool isAutoIncrement)
{
    // Case and outer blanks are ignored, and prefixes are compared so that a size does not matter:
    // " varchar(50)" reads as Text.
    const QString d = declared.trimmed().toUpper();
    // LONGTEXT has to be tested before the LONG prefix below, which would otherwise make it an
    // integer.
    if (d.startsWith(QLatin1String("LONGTEXT")) || d.startsWith(QLatin1String("MEMO")))
        return FieldKind::Memo;
    if (d.startsWith(QLatin1String("TEXT")) || d.startsWith(QLatin1String("VARCHAR"))
        || d.startsWith(QLatin1String("CHAR")))
        return FieldKind::Text;
    if (d.startsWith(QLatin1String("SMALLINT")))
        return FieldKind::SmallInt;
    // The flag counts only here; a SMALLINT has already returned and stays SmallInt whatever it
    // says.
    if (d.startsWith(QLatin1String("INT")) || d.startsWith(QLatin1String("LONG")))
        return isAutoIncrement ? FieldKind::Counter : FieldKind::Integer;
    if (d.startsWith(QLatin1String("DOUBLE")) || d.startsWith(QLatin1String("REAL"))
        || d.startsWith(QLatin1String("FLOAT")))
        return FieldKind::Double;
    if (d.startsWith(QLatin1String("CURRENCY")) || d.startsWith(QLatin1String("DECIMAL"))
        || d.startsWith(QLatin1String("NUMERIC")))
        return FieldKind::Currency;
    if (d.startsWith(QLatin1String("BOOL")) || d.startsWith(QLatin1String("YESNO")))
        return FieldKind::YesNo;
    // The prefix covers both DATE and DATETIME.
    if (d.startsWith(QLatin1String("DATE")))
        return FieldKind::DateTime;
    if (d.startsWith(QLatin1String("BLOB")))
        return FieldKind::Binary;
    return FieldKind::Text;
}

QString declaredTypeOf(FieldKind kind, int textSize)
{
    switch (kind) {
    // The size is written as given, so 50 yields TEXT(50); the other kinds ignore it.
    case FieldKind::Text: return QStringLiteral("TEXT(%1)").arg(textSize);
    case FieldKind::Memo: return QStringLiteral("LONGTEXT");
    case FieldKind::SmallInt: return QStringLiteral("SMALLINT");
    case FieldKind::Integer: return QStringLiteral("INTEGER");
    // The same word as for Integer, so reading the kind back needs the autoincrement flag as well.
    case FieldKind::Counter: return QStringLiteral("INTEGER");
    case FieldKind::Double: return QStringLiteral("DOUBLE");
    case FieldKind::Currency: return QStringLiteral("CURRENCY");
    case FieldKind::YesNo: return QStringLiteral("BOOLEAN");
    case FieldKind::DateTime: return QStringLiteral("DATETIME");
    case FieldKind::Binary: return QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT(255)");
}

bool isTextKind(FieldKind kind)
{
    return kind == FieldKind::Text || kind == FieldKind::Memo;
}

} // namespace db
