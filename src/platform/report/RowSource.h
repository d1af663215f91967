#pragma once

#include "platform/db/FieldKind.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace db {
class Dataset;
}

namespace report {

struct Column {
    QString name;
    db::FieldKind kind = db::FieldKind::Text;
};

// The rows a report or sub-report prints. The engine never queries a
// database: whoever runs the report hands it its rows through this.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int columnCount() const = 0;
    virtual Column column(int index) const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int column) const = 0;

    // Column names match without regard to letter case, as the database's
    // do; -1 when there is no such column.
    int columnIndex(const QString &name) const;
};

// Rows held in memory, packed: a report of a million rows must not cost a
// QVariant per cell. Each row is encoded cell after cell (a tag byte, then
// text as UTF-8, numbers as they are) into blocks of about 1 MiB, a row
// never split between two; value() decodes the cell asked for and gives
// back the very type and value that went in. Values of rarer types are
// kept aside as they are.
class TableRowSource : public RowSource {
public:
    explicit TableRowSource(std::vector<Column> columns) : m_columns(std::move(columns)) {}

    // Missing values are Null; values beyond the columns are dropped.
    void addRow(std::vector<QVariant> values);
    // One value per column.
    void addRow(const QVariant *values);

    void setColumnKind(int column, db::FieldKind kind) { m_columns.at(column).kind = kind; }
    // Passes every row through `convert`, which may change its values.
    void convertRows(const std::function<void(std::vector<QVariant> &values)> &convert);

    int columnCount() const override { return int(m_columns.size()); }
    Column column(int index) const override { return m_columns.at(index); }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int column) const override;

private:
    struct Position {
        quint32 block;
        quint32 offset;
    };
    void encodeCell(const QVariant &value);
    void storeEncodedRow();

    std::vector<Column> m_columns;
    std::vector<std::vector<char>> m_blocks;
    std::vector<Position> m_rows;
    std::vector<QVariant> m_aside;
    std::string m_encoded; // the row being added
};

// The visible rows of an open dataset (its filter and sort applied), copied,
// so that the report keeps them after the dataset is closed or freed.
std::shared_ptr<const RowSource> rowsOfDataset(const db::Dataset &dataset);

// The rows of a dataset's query, read straight into a row source without
// opening the dataset (which stays closed): the same columns, kinds and
// values an opened dataset would have given rowsOfDataset. Throws db::Error.
std::shared_ptr<const RowSource> rowsOfQuery(db::Dataset &unopened);

} // namespace report
