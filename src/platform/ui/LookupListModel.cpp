#include "platform/ui/LookupListModel.h"

#include "platform/db/Dataset.h"
#include "platform/db/TextFold.h"

namespace ui {

namespace {

bool isValue(const QVariant &value)
{
    return value.isValid() && !value.isNull();
}

// A number of its own (a counter, an amount), not a text holding digits.
// The kinds the rows hold are told at once; asking the conversions is slow
// when a list of two hundred thousand rows is indexed.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return true;
    case QMetaType::QString:
    case QMetaType::QDateTime:
    case QMetaType::QByteArray:
        return false;
    default:
        return value.canConvert<double>();
    }
}

QString foldedText(const QVariant &value)
{
    return db::foldCase(value.toString());
}

bool sameKey(const QVariant &a, const QVariant &b)
{
    if (!isValue(a) || !isValue(b))
        return false;
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    return foldedText(a) == foldedText(b);
}

} // namespace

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

void LookupListModel::setKeyField(const QString &name)
{
    m_keyField = name;
    m_keyIndex = fieldIndex(name);
    m_indexed = false;
}

void LookupListModel::setDistinguishingField(const QString &name)
{
    m_distinguishingField = name;
    reload();
}

int LookupListModel::fieldIndex(const QString &name) const
{
    const db::Field *field = m_dataset && m_dataset->Active() && !name.isEmpty() ? m_dataset->FindField(name) : nullptr;
    return field ? field->Index() : -1;
}

void LookupListModel::reload()
{
    beginResetModel();
    m_fieldIndex = fieldIndex(m_listField);
    m_keyIndex = fieldIndex(m_keyField);
    m_distinguishingIndex = fieldIndex(m_distinguishingField);
    m_indexed = false;
    m_duplicatesKnown = false;
    m_askedText = QString();
    endResetModel();
}

// A row of the list changed (or the cursor moved onto it). Its key is
// checked against the index: an edited key makes the index be built again
// at the next search, a mere move costs one look-up.
void LookupListModel::rowChanged(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    if (m_indexed) {
        const QVariant key = keyAt(row);
        const int head = isValue(key) ? headOf(key) : row;
        if (head < 0 || head > row || !chainHolds(head, row))
            m_indexed = false;
    }
    Q_EMIT dataChanged(index(row), index(row));
}

int LookupListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataset || m_fieldIndex < 0)
        return 0;
    return m_dataset->RecordCount();
}

QString LookupListModel::listText(int row) const
{
    if (!m_dataset || m_fieldIndex < 0)
        return {};
    const QVariant value = m_dataset->valueAt(row, m_fieldIndex);
    try {
        return db::valueToText(value, m_dataset->Fields(m_fieldIndex)->Kind());
    } catch (const std::exception &) {
        return value.toString();
    }
}

QVariant LookupListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !m_dataset || m_fieldIndex < 0)
        return {};
    const QString text = listText(index.row());
    if (m_distinguishingIndex < 0)
        return text;
    if (rowsShowing(text) < 2)
        return text;
    const QString beside = m_dataset->valueAt(index.row(), m_distinguishingIndex).toString();
    return beside.isEmpty() ? text : text + QStringLiteral(" (") + beside + QLatin1Char(')');
}

QVariant LookupListModel::keyAt(int row) const
{
    return m_dataset && m_keyIndex >= 0 ? m_dataset->valueAt(row, m_keyIndex) : QVariant();
}

void LookupListModel::buildDuplicates() const
{
    if (m_duplicatesKnown)
        return;
    m_textCounts.clear();
    for (int row = 0, rows = rowCount(); row < rows; ++row)
        ++m_textCounts[db::foldCase(listText(row))];
    m_duplicatesKnown = true;
}

// A list that opens asks the text of the row its box stands on, and only
// that one until the box is seen: that text is counted by itself (up to the
// second row showing it), so a box over the municipalities that nobody has
// opened yet costs no table of all their names. The table is built when
// another text is asked, as the list is shown.
int LookupListModel::rowsShowing(const QString &text) const
{
    if (m_duplicatesKnown)
        return m_textCounts.value(db::foldCase(text));
    if (m_askedText.isNull()) {
        m_askedTextRows = 0;
        for (int row = 0, rows = rowCount(); row < rows && m_askedTextRows < 2; ++row)
            if (listText(row).compare(text, Qt::CaseInsensitive) == 0)
                ++m_askedTextRows;
        m_askedText = text.isNull() ? QStringLiteral("") : text;
    }
    if (m_askedText.compare(text, Qt::CaseInsensitive) == 0)
        return m_askedTextRows;
    buildDuplicates();
    return m_textCounts.value(db::foldCase(text));
}

// Built from the last row up, so that each key's entry ends on its first
// row and each row points to the next one with the same key.
void LookupListModel::buildIndex() const
{
    m_numberRows.clear();
    m_textRows.clear();
    const int rows = m_dataset && m_keyIndex >= 0 ? m_dataset->RecordCount() : 0;
    m_nextSameKey.assign(size_t(rows), -1);
    m_numberRows.reserve(rows);
    for (int row = rows - 1; row >= 0; --row) {
        const QVariant key = m_dataset->valueAt(row, m_keyIndex);
        if (!isValue(key))
            continue;
        int &head = isNumber(key) ? m_numberRows[key.toDouble()] : m_textRows[foldedText(key)];
        // A new entry starts at 0, which is also a row: tell them apart by
        // the rows seen so far, all of them after this one.
        m_nextSameKey[size_t(row)] = head > row ? head : -1;
        head = row;
    }
    m_indexed = true;
}

int LookupListModel::headOf(const QVariant &value) const
{
    return isNumber(value) ? m_numberRows.value(value.toDouble(), -1) : m_textRows.value(foldedText(value), -1);
}

bool LookupListModel::chainHolds(int head, int row) const
{
    for (int at = head; at >= 0 && at <= row; at = m_nextSameKey[size_t(at)])
        if (at == row)
            return true;
    return false;
}

// The first row of `key` by the index; `stale` is set when the index
// points at a row whose key is no longer the one it was filed under.
int LookupListModel::firstRowOf(const QVariant &key, bool *stale) const
{
    // A number is found among the numbers and, as text, among the texts; a
    // text among the texts and, when it reads as a number, among the numbers.
    QVariant asNumber = key;
    if (!isNumber(key)) {
        bool reads = false;
        const double number = key.toString().toDouble(&reads);
        asNumber = reads ? QVariant(number) : QVariant();
    }
    const int candidates[2] = {
        isValue(asNumber) ? m_numberRows.value(asNumber.toDouble(), -1) : -1,
        m_textRows.value(foldedText(key), -1),
    };
    int first = -1;
    for (int i = 0; i < 2; ++i) {
        const int row = candidates[i];
        if (row < 0)
            continue;
        const QVariant held = keyAt(row);
        const bool filedRightly = i == 0 ? isNumber(held) && held.toDouble() == asNumber.toDouble()
                                         : !isNumber(held) && foldedText(held) == foldedText(key);
        if (!filedRightly)
            *stale = true;
        else if (sameKey(held, key) && (first < 0 || row < first))
            first = row;
    }
    return first;
}

int LookupListModel::rowOfKey(const QVariant &key, int column, const QVariant &preferred) const
{
    if (!isValue(key) || !m_dataset || m_keyIndex < 0)
        return -1;
    if (!m_indexed)
        buildIndex();
    bool stale = false;
    int first = firstRowOf(key, &stale);
    if (stale) {
        buildIndex();
        stale = false;
        first = firstRowOf(key, &stale);
    }
    if (first < 0 || column < 0 || !isValue(preferred))
        return first;
    for (int row = first; row >= 0; row = m_nextSameKey[size_t(row)])
        if (sameKey(keyAt(row), key) && sameKey(m_dataset->valueAt(row, column), preferred))
            return row;
    return first;
}

} // namespace ui
