/*
 * Passes a dataset's signals on to the controls and to the program's own handlers. Pointing it at
 * another dataset moves the connections and announces the change once.
 */
#include "platform/ui/DataSource.h"

#include "platform/db/Dataset.h"

namespace ui {

DataSource::DataSource(db::Dataset *dataSet, QObject *parent)
    : QObject(parent)
{
    setDataSet(dataSet);
}

db::Dataset *DataSource::DataSet() const
{
    return m_dataSet;
}

void DataSource::setDataSet(db::Dataset *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &db::Dataset::rowChanged, this, &DataSource::onRowChanged);
        connect(dataSet, &db::Dataset::dataChanged, this, &DataSource::onDataChanged);
        connect(dataSet, &db::Dataset::layoutChanged, this, &DataSource::onLayoutChanged);
        connect(dataSet, &db::Dataset::stateChanged, this, &DataSource::stateChange);
        connect(dataSet, &db::Dataset::updateRecordRequested, this, &DataSource::updateRecordRequested);
        // QPointers are already cleared when destroyed is emitted, so listeners that ask for
        // DataSet() now get nullptr.
        connect(dataSet, &QObject::destroyed, this, &DataSource::dataSetChanged);
    }
    Q_EMIT dataSetChanged();
}

void DataSource::onRowChanged()
{
    // The controls hear first, so that a dataChange handler finds them already showing the new
    // row.
    Q_EMIT recordChanged(-1);
    Q_EMIT dataChange(nullptr);
}

void DataSource::onDataChanged(int field)
{
    Q_EMIT recordChanged(field);
    // An index that names no field, such as -1, is passed on as nullptr, the whole row.
    const bool oneField = m_dataSet && field >= 0 && field < m_dataSet->FieldCount();
    Q_EMIT dataChange(oneField ? m_dataSet->Fields(field) : nullptr);
}

void DataSource::onLayoutChanged()
{
    Q_EMIT layoutChanged();
    Q_EMIT recordChanged(-1);
    Q_EMIT dataChange(nullptr);
}

} // namespace ui
