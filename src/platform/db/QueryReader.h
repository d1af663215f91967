#pragma once

#include "platform/db/Column.h"
#include "platform/db/Engine.h"
#include "platform/db/Row.h"

#include <functional>
#include <optional>
#include <vector>

namespace db {

// The kind an expression column takes from the values it returned, seen
// one by one: its first value that is not Null names it, and text that is
// a stored date in every row makes a date column.
class ExpressionKind {
public:
    void see(const QVariant &value);
    FieldKind kind() const { return m_kind.value_or(FieldKind::Text); }
    // No further value can change the kind.
    bool settled() const { return m_kind && *m_kind != FieldKind::DateTime; }

private:
    static FieldKind kindOf(const QVariant &value);
    std::optional<FieldKind> m_kind;
};

// A query opened for a dataset: its columns as their base tables declare
// them, then every row it returns.
class QueryReader {
public:
    QueryReader(const Engine &engine, const QString &sqliteSql); // throws db::Error
    bool returnsRows() const { return m_statement.columnCount() > 0; }

    std::vector<Column> describeColumns() const;
    // Steps through the rows; expression columns take the kind of what
    // they hold.
    RowStore readRows(std::vector<Column> &columns);
    // Steps through the rows keeping none: each row's values go to `visit`
    // as they are read, an expression column's in the type each value has.
    // Returns the number of rows.
    int visitRows(const std::vector<Column> &columns, const std::function<void(const QVariant *values)> &visit);

private:
    const Engine &m_engine;
    Statement m_statement;
};

// The row of `sqliteSql` (which selects by one bound key) read with the
// columns of an opening; empty when the row is gone or the columns differ.
Row readRowByKey(const Engine &engine, const QString &sqliteSql, const QVariant &key,
                 const std::vector<Column> &columns);

} // namespace db
