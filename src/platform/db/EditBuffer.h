#pragma once

#include "platform/db/Column.h"
#include "platform/db/Row.h"

#include <QString>
#include <vector>

namespace db {

class Engine;

// The values of the row being edited or inserted, apart from the row as it
// was read, and their writing back to the base tables behind the query's
// columns, each table by its key.
class EditBuffer {
public:
    // The columns of an opening, and the statement that reads one of its
    // rows back by the column `rereadKey` (-1: rows are not read back).
    void prepare(std::vector<Column> columns, QString rereadSql, int rereadKey);

    void start(const Row &row, bool inserting);
    void discard();
    bool inserting() const { return m_inserting; }
    const Row &values() const { return m_values; }
    const QVariant &value(int column) const { return m_values[column]; }
    void setValue(int column, QVariant value) { m_values[column] = std::move(value); }

    // Writes what changed against `original` inside a savepoint, so a
    // failure leaves the database as it was and the values as typed; then
    // reads the row back so defaults, counters and computed columns show.
    // Throws db::Error with the reason.
    void write(Engine &engine, const Row &original);
    // Deletes `row` from the table that owns most of the columns.
    void remove(Engine &engine, const Row &row) const;

private:
    void writeTables(Engine &engine, const Row &original);
    void insertInto(Engine &engine, const QString &table, const std::vector<int> &columns, int key);
    void updateIn(Engine &engine, const QString &table, const std::vector<int> &columns, int key,
                  const Row &original);
    QString insertTable() const;
    int keyColumnOf(const QString &table) const;

    std::vector<Column> m_columns;
    QString m_rereadSql;
    int m_rereadKey = -1;
    Row m_values;
    bool m_inserting = false;
};

} // namespace db
