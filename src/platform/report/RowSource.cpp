#include "platform/report/RowSource.h"

#include "platform/db/Dataset.h"

namespace report {

int RowSource::columnIndex(const QString &name) const
{
    for (int i = 0; i < columnCount(); ++i) {
        if (column(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TableRowSource::addRow(std::vector<QVariant> values)
{
    values.resize(m_columns.size());
    m_rows.push_back(std::move(values));
}

std::shared_ptr<const RowSource> rowsOfDataset(const db::Dataset &dataset)
{
    std::vector<Column> columns;
    for (int i = 0; i < dataset.FieldCount(); ++i)
        columns.push_back({dataset.Fields(i)->FieldName(), dataset.Fields(i)->Kind()});
    auto rows = std::make_shared<TableRowSource>(std::move(columns));
    for (int row = 0; row < dataset.RecordCount(); ++row) {
        std::vector<QVariant> values;
        values.reserve(dataset.FieldCount());
        for (int i = 0; i < dataset.FieldCount(); ++i)
            values.push_back(dataset.valueAt(row, i));
        rows->addRow(std::move(values));
    }
    return rows;
}

} // namespace report
