#pragma once

#include "platform/ui/FieldDataLink.h"

#include <QComboBox>
#include <QVariant>

namespace ui {

class LookupListModel;

// A drop-down listing the rows of a list dataset (ListSource) as that
// dataset stands, filter and sort included. Each row is known by its
// KeyField and shown by its ListField (of several names, separated by
// ";", the one at ListFieldIndex). When the user chooses a row the key is
// written into the bound field (if any), the list dataset moves to the
// chosen row, and then `click` runs. Setting KeyValue moves the list
// dataset the same way; a key that no row has (0, -1, "") shows nothing.
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    QString DataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }

    DataSource *ListSource() const { return m_listSource; }
    void setListSource(DataSource *source);
    QString KeyField() const { return m_keyField; }
    void setKeyField(const QString &name);
    QString ListField() const { return m_listField; }
    void setListField(const QString &names);
    int ListFieldIndex() const { return m_listFieldIndex; }
    void setListFieldIndex(int index);
    void setDropDownRows(int rows) { setMaxVisibleItems(rows); }
    // Rows whose texts are alike show this list field beside the text.
    void setDistinguishingField(const QString &name);
    // Of several rows with the bound key, the one whose `listField` holds
    // the record's `recordField` is shown (a town known by its name, told
    // from its namesake by the counter the record keeps beside the name).
    void setSameKeyChoice(const QString &recordField, const QString &listField);

    QVariant KeyValue() const { return m_keyValue; }
    void setKeyValue(const QVariant &key);
    // The chosen row's list text (without what tells it from a namesake),
    // or the stored key the list does not hold. A box not seen since its
    // list changed finds its key's row first, as it would when shown: the
    // box then shows what was read.
    QString Text();
    // Moves the list dataset to the row the box shows; false when the list
    // does not hold the key.
    bool LocateKey();

Q_SIGNALS:
    void click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    db::Dataset *listDataset() const;
    int rowOfKey(const QVariant &key) const;
    void showKey(bool moveList);
    void showRow(int row);
    void showKeyWhenSeen();
    void showField();
    void reloadList();
    void onListDataChanged();
    void onActivated(int row);

    FieldDataLink m_link;
    QPointer<DataSource> m_listSource;
    LookupListModel *m_model;
    QString m_keyField;
    QString m_listField;
    int m_listFieldIndex = 0;
    QString m_choiceRecordField;
    QString m_choiceListField;
    QVariant m_keyValue;
    bool m_keyRowPending = false; // the list changed while the box was not seen
};

} // namespace ui
