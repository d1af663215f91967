#pragma once

#include <QObject>
#include <QPointer>

namespace db {
class Dataset;
class Field;
} // namespace db

namespace ui {

// Joins a dataset to the controls that show it. The controls listen to it
// rather than to the dataset, so that a data source can be pointed at
// another dataset at run time. `dataChange` is the data source's
// OnDataChange: it runs when the dataset opens, moves or its current row
// changes (field nullptr: the whole row), and never while the dataset's
// controls are disabled.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(db::Dataset *dataSet = nullptr, QObject *parent = nullptr);

    db::Dataset *DataSet() const;
    void setDataSet(db::Dataset *dataSet);

Q_SIGNALS:
    void dataChange(db::Field *field);
    void stateChange();

    // For the controls.
    void dataSetChanged();         // another dataset, or the old one deleted
    void recordChanged(int field); // the current row or one of its fields; -1 all
    void layoutChanged();          // opened, closed, requeried, filtered, sorted
    void updateRecordRequested(bool &complete); // write pending values now (Dataset's)

private:
    void onRowChanged();
    void onDataChanged(int field);
    void onLayoutChanged();

    QPointer<db::Dataset> m_dataSet;
};

} // namespace ui
