#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>

#include <vector>

namespace db {
class Dataset;
}

namespace ui {

// The rows of a lookup box's list dataset as it stands (filtered and
// sorted), read when shown: the list field's text of each row.
//
// It also finds the row of a key without walking the list: a key-to-row
// index is built on the first search after the list was opened, filtered,
// sorted or requeried, and checked against each row that changes, so that
// following the current record costs the same on a list of a hundred rows
// and on one of two hundred thousand.
//
// Keys compare as numbers when both are numbers, otherwise as texts without
// regard to letter case, as the database compares them: a stored "ROMA" is
// the listed "Roma", and a key typed as text ("12") finds the counter 12.
class LookupListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit LookupListModel(QObject *parent = nullptr);

    void setDataset(db::Dataset *dataset);
    void setListField(const QString &name);
    void setKeyField(const QString &name);
    // Rows whose list texts are alike are told apart by this field's value
    // beside the text: "Calliano (AT)", "Calliano (TN)". Empty: none.
    void setDistinguishingField(const QString &name);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The list field's own text of a row, without what tells it apart.
    QString listText(int row) const;
    int keyColumn() const { return m_keyIndex; }
    QVariant keyAt(int row) const;

    // The first row holding `key`, or -1. Of several rows with the key, the
    // first whose `column` holds `preferred`, when one does.
    int rowOfKey(const QVariant &key, int column = -1, const QVariant &preferred = QVariant()) const;

    void reload();
    void rowChanged(int row);

private:
    int fieldIndex(const QString &name) const;
    void buildIndex() const;
    void buildDuplicates() const;
    int rowsShowing(const QString &text) const;
    int firstRowOf(const QVariant &key, bool *stale) const;
    int headOf(const QVariant &value) const;
    bool chainHolds(int head, int row) const;

    QPointer<db::Dataset> m_dataset;
    QString m_listField;
    QString m_keyField;
    QString m_distinguishingField;
    int m_fieldIndex = -1;
    int m_keyIndex = -1;
    int m_distinguishingIndex = -1;

    // The index: the first row of each key, numbers and texts apart, and
    // for each row the next row with the same key (-1 after the last).
    mutable bool m_indexed = false;
    mutable QHash<double, int> m_numberRows;
    mutable QHash<QString, int> m_textRows;
    mutable std::vector<int> m_nextSameKey;

    // How many rows show each folded list text; before that table is
    // built, the rows of the one text asked so far (null: none asked).
    mutable bool m_duplicatesKnown = false;
    mutable QHash<QString, int> m_textCounts;
    mutable QString m_askedText;
    mutable int m_askedTextRows = 0;
};

} // namespace ui
