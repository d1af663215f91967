/*
 * Keeps the stored key, the selected row, the bound field and the list dataset's cursor in step. A
 * key from the field or from setKeyValue is looked up by scanning the list, then selected, and the
 * list moves to its row. A user's pick runs the other way, writing the field before the list
 * moves. Changes in the list itself only look the stored key up again; they neither alter it nor
 * move the cursor. A combo box index is used directly as a dataset row throughout.
 */
#include "platform/ui/DBLookupComboBox.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/LookupListModel.h"

#include <QScopedValueRollback>

namespace ui {

namespace {

// Keys compare as numbers when both are numbers, otherwise as texts:
// a key typed as text ("12") still finds the row whose counter is 12.
bool sameKey(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull() || !a.isValid() || !b.isValid())
        return false;
    // A text on either side forces a text comparison: "abc" would convert to 0 and match a numeric
    // key 0. As a result "12" equals 12, but "012" does not.
    const bool numbers = a.canConvert<double>() && b.canConvert<double>()
        && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString;
    return numbers ? a.toDouble() == b.toDouble() : a.toString() == b.toString();
}

// 0, -1, an empty text and Null clear a lookup: they are no key.
bool isKey(const QVariant &value)
{
    if (!value.isValid() || value.isNull() || value.toString().isEmpty())
        return false;
    // The text "0" parses as a number and is no key, while "abc" does not parse and counts as one.
    bool number = false;
    const double n = value.toDouble(&number);
    return !number || (n != 0 && n != -1);
}

} // namespace

DBLookupComboBox::DBLookupComboBox(QWidget *parent)
    : QComboBox(parent), m_link(this), m_model(new LookupListModel(this))
{
    setModel(m_model);
    connect(&m_link, &FieldDataLink::refresh, this, &DBLookupComboBox::showField);
    // The activated signal comes from a user's choice, not from setCurrentIndex, so showing a key
    // does not write it back to the field.
    connect(this, &QComboBox::activated, this, &DBLookupComboBox::onActivated);
}

void DBLookupComboBox::setListSource(DataSource *source)
{
    // Drops all three connections to the old source, so its changes no longer reload this list.
    if (m_listSource)
        disconnect(m_listSource, nullptr, this, nullptr);
    m_listSource = source;
    if (source) {
        connect(source, &DataSource::layoutChanged, this, &DBLookupComboBox::reloadList);
        connect(source, &DataSource::dataSetChanged, this, &DBLookupComboBox::reloadList);
        connect(source, &DataSource::recordChanged, this, &DBLookupComboBox::onListDataChanged);
    }
    reloadList();
}

void DBLookupComboBox::setKeyField(const QString &name)
{
    m_keyField = name;
    showKey(false);
}

void DBLookupComboBox::setListField(const QString &names)
{
    m_listField = names;
    setListFieldIndex(m_listFieldIndex);
}

void DBLookupComboBox::setListFieldIndex(int index)
{
    const QStringList names = m_listField.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // The clamped value is what gets stored: with "A;B" an index of 5 becomes 1, and with no names
    // it becomes 0. The names must therefore be set before the index.
    m_listFieldIndex = names.isEmpty() ? 0 : std::clamp(index, 0, int(names.size()) - 1);
    m_model->setListField(names.isEmpty() ? QString() : names.at(m_listFieldIndex).trimmed());
    showKey(false);
}

db::Dataset *DBLookupComboBox::listDataset() const
{
    return m_listSource ? m_listSource->DataSet() : nullptr;
}

int DBLookupComboBox::keyIndex() const
{
    const db::Dataset *list = listDataset();
    const db::Field *key = list && list->Active() ? list->FindField(m_keyField) : nullptr;
    return key ? key->Index() : -1;
}

int DBLookupComboBox::rowOfKey(const QVariant &key) const
{
    const int column = keyIndex();
    if (column < 0)
        return -1;
    const db::Dataset *list = listDataset();
    // When several rows share a key the first one wins; a null key matches none, because sameKey
    // rejects it.
    for (int row = 0, rows = list->RecordCount(); row < rows; ++row)
        if (sameKey(list->valueAt(row, column), key))
            return row;
    return -1;
}

void DBLookupComboBox::setKeyValue(const QVariant &key)
{
    m_keyValue = key;
    showKey(true);
}

void DBLookupComboBox::showKey(bool moveList)
{
    const int row = rowOfKey(m_keyValue);
    setCurrentIndex(row);
    showUnlistedKey(row);
    db::Dataset *list = listDataset();
    // A row of 0 or more was found in the list, so the dataset pointer is not null once that test
    // has passed.
    if (!moveList || row < 0 || list->currentIndex() == row)
        return;
    try {
        list->moveTo(row);
    } catch (const db::Error &error) {
        m_link.reportError(error.message());
    }
}

// A stored key that the list does not hold (not yet, or no longer) is shown
// as it is, never as an empty box that looks like a lost value; the field
// keeps it until the user picks another.
void DBLookupComboBox::showUnlistedKey(int row)
{
    setPlaceholderText(row < 0 && isKey(m_keyValue) ? m_keyValue.toString() : QString());
}

void DBLookupComboBox::showField()
{
    const db::Field *field = m_link.field();
    if (!field) {
        // A named field that is not available clears the key. With no field name the box is
        // unbound, and a key set by code survives the refresh.
        if (!m_link.fieldName().isEmpty())
            setKeyValue(QVariant());
        return;
    }
    setKeyValue(field->Value());
}

void DBLookupComboBox::reloadList()
{
    // The model gets its dataset first, since the row selected next must exist in it.
    m_model->setDataset(listDataset());
    showKey(false);
}

void DBLookupComboBox::onListDataChanged()
{
    const db::Dataset *list = listDataset();
    if (list)
        m_model->rowChanged(list->currentIndex());
    // An edit in the list may have changed which row holds the key, so it is searched for again.
    const int row = rowOfKey(m_keyValue);
    setCurrentIndex(row);
    showUnlistedKey(row);
}

void DBLookupComboBox::onActivated(int row)
{
    db::Dataset *list = listDataset();
    const int column = keyIndex();
    if (!list || column < 0 || row < 0)
        return;
    const QVariant key = list->valueAt(row, column);
    m_keyValue = key;
    if (!m_link.fieldName().isEmpty()
        && !m_link.change([&key](db::Field &field) { field.SetValue(key); })) {
        // The write was refused, so the key assigned above is replaced by what the field still
        // holds.
        showField();
        return;
    }
    // The list moves before the click signal, so a handler finds the chosen row current. If the
    // move fails the error is reported and no click follows, though the field already has the new
    // key.
    try {
        list->moveTo(row);
    } catch (const db::Error &error) {
        m_link.reportError(error.message());
        return;
    }
    // A lookup during the steps above would select the first row with this key; where keys repeat,
    // this returns to the row actually picked.
    setCurrentIndex(row);
    Q_EMIT click();
}

} // namespace ui
