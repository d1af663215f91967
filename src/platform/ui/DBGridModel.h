#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <functional>
#include <vector>

namespace db {
class Dataset;
}

namespace ui {

class DBGridColumns;

// The grid's view of its dataset: the visible rows (filtered, sorted) by
// the grid's columns. Nothing is copied: each cell is read from the
// dataset when it is painted, so a grid over many rows opens at once.
class DBGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DBGridModel(const DBGridColumns &columns, QObject *parent);

    void setDataset(db::Dataset *dataset);
    db::Dataset *dataset() const;
    int fieldIndexOf(int column) const { return m_fieldIndexes.at(column); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QString cellText(int row, int column) const;

    // Marks in the row indicator: the current row and the selected ones.
    std::function<bool(int row)> isCurrentRow;
    std::function<bool(int row)> isSelectedRow;

    void reload();              // rows or columns changed
    void rowChanged(int row);   // one row's values or marks changed
    bool rowCountChanged() const;

private:
    const DBGridColumns &m_columns;
    QPointer<db::Dataset> m_dataset;
    std::vector<int> m_fieldIndexes; // per column; -1: no such field
    int m_rows = 0;
};

} // namespace ui
