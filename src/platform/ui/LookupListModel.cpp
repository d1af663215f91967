/*
 * Gives a list view one text per row, read from the dataset on demand with no copy kept. The owner
 * must call reload when the dataset opens, closes or changes its rows, and rowChanged for a single
 * row.
 */
#include "platform/ui/LookupListModel.h"

#include "platform/db/Dataset.h"

namespace ui {

LookupListModel::LookupListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void LookupListModel::setDataset(db::Dataset *dataset)
{
    m_dataset = dataset;
    reload();
}

void LookupListModel::setListField(const QString &name)
{
    m_listField = name;
    reload();
}

void LookupListModel::reload()
{
    beginResetModel();
    const db::Field *field = m_dataset && m_dataset->Active() ? m_dataset->FindField(m_listField) : nullptr;
    // The index is looked up once here, and -1 makes the list empty, as when the dataset is closed
    // or lacks the field.
    m_fieldIndex = field ? field->Index() : -1;
    endResetModel();
}

void LookupListModel::rowChanged(int row)
{
    if (row >= 0 && row < rowCount())
        Q_EMIT dataChanged(index(row), index(row));
}

int LookupListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataset || m_fieldIndex < 0)
        return 0;
    return m_dataset->RecordCount();
}

QVariant LookupListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !m_dataset || m_fieldIndex < 0)
        return {};
    const QVariant value = m_dataset->valueAt(index.row(), m_fieldIndex);
    try {
        return db::valueToText(value, m_dataset->Fields(m_fieldIndex)->Kind());
    } catch (const std::exception &) {
        // A value that cannot be read as the field's kind is shown as stored.
        return value.toString();
    }
}

} // namespace ui
