#pragma once

#include "platform/db/FieldKind.h"

#include <QString>
#include <QVariant>
#include <memory>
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

// Rows held in memory.
class TableRowSource : public RowSource {
public:
    explicit TableRowSource(std::vector<Column> columns) : m_columns(std::move(columns)) {}

    void addRow(std::vector<QVariant> values);

    int columnCount() const override { return int(m_columns.size()); }
    Column column(int index) const override { return m_columns.at(index); }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int column) const override { return m_rows.at(row).at(column); }

private:
    std::vector<Column> m_columns;
    std::vector<std::vector<QVariant>> m_rows;
};

// The visible rows of an open dataset (its filter and sort applied), copied,
// so that the report keeps them after the dataset is closed or freed.
std::shared_ptr<const RowSource> rowsOfDataset(const db::Dataset &dataset);

} // namespace report
