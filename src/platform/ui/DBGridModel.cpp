/*
 * Presents a dataset to a table view from a small snapshot: the row count and one field index per
 * column, both taken in reload(). That snapshot goes stale when the dataset opens or closes or the
 * columns change, so reload() must follow such changes. rowCountChanged() compares the count with
 * the live dataset, and rowChanged() announces a single row without a reset. The row header's
 * marks come from two callbacks supplied from outside.
 */
#include "platform/ui/DBGridModel.h"

#include "platform/db/Dataset.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBGridColumns.h"

namespace ui {

DBGridModel::DBGridModel(const DBGridColumns &columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(columns)
{
}

void DBGridModel::setDataset(db::Dataset *dataset)
{
    m_dataset = dataset;
    reload();
}

db::Dataset *DBGridModel::dataset() const
{
    return m_dataset;
}

void DBGridModel::reload()
{
    beginResetModel();
    const bool open = m_dataset && m_dataset->Active();
    m_rows = open ? m_dataset->RecordCount() : 0;
    m_fieldIndexes.clear();
    for (int i = 0; i < m_columns.Count(); ++i) {
        // A column whose field is not found keeps its place with -1, so its title still shows
        // above empty cells; a closed dataset gives -1 for every column and no rows.
        const db::Field *field = open ? m_dataset->FindField(m_columns.logical(i).FieldName()) : nullptr;
        m_fieldIndexes.push_back(field ? field->Index() : -1);
    }
    endResetModel();
}

bool DBGridModel::rowCountChanged() const
{
    const int rows = m_dataset && m_dataset->Active() ? m_dataset->RecordCount() : 0;
    return rows != m_rows;
}

void DBGridModel::rowChanged(int row)
{
    if (row < 0 || row >= m_rows)
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1)));
    // The current and selected marks live in the vertical header, which dataChanged does not
    // cover.
    Q_EMIT headerDataChanged(Qt::Vertical, row, row);
}

int DBGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DBGridModel::columnCount(const QModelIndex &parent) const
{
    // Counted from the last reload rather than from m_columns, so the view does not see the number
    // change outside a model reset.
    return parent.isValid() ? 0 : int(m_fieldIndexes.size());
}

QString DBGridModel::cellText(int row, int column) const
{
    const int fieldIndex = m_fieldIndexes.at(column);
    if (!m_dataset || fieldIndex < 0)
        return {};
    db::Field &field = *m_dataset->Fields(fieldIndex);
    const QVariant value = m_dataset->valueAt(row, fieldIndex);
    QString text;
    try {
        text = db::valueToText(value, field.Kind());
    } catch (const std::exception &) {
        text = value.toString(); // a value its column cannot read shows as it is
    }
    // A display handler gets the painted row's text, not the current row's.
    if (field.OnGetText)
        field.OnGetText(field, text, true);
    return text;
}

QVariant DBGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::BackgroundRole:
        if (const auto color = m_columns.logical(index.column()).Color())
            return toQColor(*color);
        return {};
    default:
        return {};
    }
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_columns.Count() ? m_columns.logical(section).TitleCaption() : QVariant();
    QString marks;
    // An unset callback counts as no; a row that is both current and selected shows both marks,
    // the current one first.
    if (isCurrentRow && isCurrentRow(section))
        marks += QChar(0x25B6); // ▶
    if (isSelectedRow && isSelectedRow(section))
        marks += QChar(0x2713); // ✓
    return marks;
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace ui
