/*
 * Turns a running statement into typed columns and rows. Column kinds come first from the table
 * declarations; a column with no such declaration stays read-only and takes its kind from the
 * values it returned. Those kinds become the format each row is read with, so descriptions and
 * result columns must keep the same order. Reading and visiting step the same statement and so
 * share its position.
 */
#include "platform/db/QueryReader.h"

#include <QRegularExpression>

namespace db {

namespace {

// The second list is false for a read-only column, which marks its kind as not declared by a
// table.
RowFormat formatOf(const std::vector<Column> &columns)
{
    std::vector<FieldKind> kinds;
    std::vector<char> known;
    for (const Column &column : columns) {
        kinds.push_back(column.kind);
        known.push_back(!column.readOnly);
    }
    return RowFormat(std::move(kinds), std::move(known));
}

} // namespace

void ExpressionKind::see(const QVariant &value)
{
    // Nulls tell nothing, and only a date stays open to change: an integer followed by a double
    // stays Integer, while a date followed by plain text becomes Text.
    if (!value.isValid() || (m_kind && *m_kind != FieldKind::DateTime))
        return;
    if (!m_kind)
        m_kind = kindOf(value);
    else if (!looksLikeStoredDate(value))
        m_kind = FieldKind::Text;
}

FieldKind ExpressionKind::kindOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong: return FieldKind::Integer;
    case QMetaType::Double: return FieldKind::Double;
    case QMetaType::QByteArray: return FieldKind::Binary;
    default: return looksLikeStoredDate(value) ? FieldKind::DateTime : FieldKind::Text;
    }
}

QueryReader::QueryReader(const Engine &engine, const QString &sqliteSql)
    : m_engine(engine), m_statement(engine, sqliteSql)
{
}

std::vector<Column> QueryReader::describeColumns() const
{
    // Takes 50 from "VARCHAR(50)" but nothing from "DECIMAL(10,2)", where a comma follows the
    // digits.
    static const QRegularExpression sizePattern(QStringLiteral("\\((\\d+)\\)"));
    sqlite3_stmt *statement = m_statement.get();
    std::vector<Column> columns(m_statement.columnCount());
    for (int i = 0; i < int(columns.size()); ++i) {
        Column &column = columns[i];
        column.name = QString::fromUtf8(sqlite3_column_name(statement, i));
        const char *table = sqlite3_column_table_name(statement, i);
        const char *origin = sqlite3_column_origin_name(statement, i);
        // SQLite gives null names for an expression; leaving here keeps the column's default kind
        // and flags.
        if (!table || !origin)
            continue;
        column.originTable = QString::fromUtf8(table);
        column.originColumn = QString::fromUtf8(origin);
        // SQLite reports a column as the query spelled it; the forms
        // compare names as the table declares them.
        if (column.name.compare(column.originColumn, Qt::CaseInsensitive) == 0)
            column.name = column.originColumn;
        const char *declared = nullptr;
        int notNull = 0, primaryKey = 0, autoIncrement = 0;
        // The database name is passed too, so a table of the same name in another attached
        // database is not described instead.
        if (sqlite3_table_column_metadata(m_engine.handle(), sqlite3_column_database_name(statement, i), table,
                                          origin, &declared, nullptr, &notNull, &primaryKey, &autoIncrement)
            != SQLITE_OK)
            continue;
        const QString decl = QString::fromUtf8(declared ? declared : "");
        column.kind = kindFromDeclaredType(decl, autoIncrement);
        const QRegularExpressionMatch size = sizePattern.match(decl);
        if (column.kind == FieldKind::Text && size.hasMatch())
            column.size = size.captured(1).toInt();
        column.isKey = primaryKey;
        column.readOnly = false;
    }
    return columns;
}

RowStore QueryReader::readRows(std::vector<Column> &columns)
{
    RowFormat format = formatOf(columns);
    RowStore rows(int(columns.size()));
    while (m_statement.step())
        m_statement.readRow(rows, format);
    for (int i = 0; i < int(columns.size()); ++i) {
        if (!columns[i].readOnly)
            continue;
        ExpressionKind kind;
        // A date column has to be checked to its last row, other kinds stop at the first value.
        // With no rows, or only Nulls, the kind ends as Text.
        for (int row = 0; row < rows.rowCount() && !kind.settled(); ++row)
            kind.see(rows.value(row, i));
        columns[i].kind = kind.kind();
        if (columns[i].kind != FieldKind::DateTime)
            continue;
        // The texts are turned into dates only now, because one later row could still have made
        // the whole column Text.
        for (int row = 0; row < rows.rowCount(); ++row) {
            const RowStore::Cell cell = rows.cell(row, i);
            if (cell.tag == RowStore::Tag::Text)
                rows.replaceValue(row, i, parseStoredDate(rows.text(i, cell).toString()));
        }
    }
    return rows;
}

int QueryReader::visitRows(const std::vector<Column> &columns,
                           const std::function<void(const QVariant *values)> &visit)
{
    RowFormat format = formatOf(columns);
    // One buffer serves every row, so `visit` must copy what it wants to keep: the next row
    // overwrites it.
    Row row(columns.size());
    int count = 0;
    while (m_statement.step()) {
        m_statement.readRow(row, format);
        visit(row.data());
        ++count;
    }
    return count;
}

Row readRowByKey(const Engine &engine, const QString &sqliteSql, const QVariant &key,
                 const std::vector<Column> &columns)
{
    Statement statement(engine, sqliteSql);
    statement.bind(1, key);
    // Values are paired with columns by position, so a different count cannot be used.
    if (!statement.step() || statement.columnCount() != int(columns.size()))
        return {};
    RowFormat format = formatOf(columns);
    Row row(columns.size());
    statement.readRow(row, format);
    // The kind was settled at the opening, but this row may have changed since: a text that no
    // longer reads as a date is left as text.
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].readOnly && columns[i].kind == FieldKind::DateTime && looksLikeStoredDate(row[i]))
            row[i] = parseStoredDate(row[i].toString());
    }
    return row;
}

} // namespace db
