#pragma once

#include <QAbstractListModel>
#include <QPointer>

namespace db {
class Dataset;
}

namespace ui {

// The rows of a lookup box's list dataset as it stands (filtered and
// sorted), read when shown: the list field's text of each row.
class LookupListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit LookupListModel(QObject *parent = nullptr);

    void setDataset(db::Dataset *dataset);
    void setListField(const QString &name);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void reload();
    void rowChanged(int row);

private:
    QPointer<db::Dataset> m_dataset;
    QString m_listField;
    int m_fieldIndex = -1;
};

} // namespace ui
