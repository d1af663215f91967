#include "platform/ui/DBLookupComboBox.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/HintStyle.h"
#include "platform/ui/LookupListModel.h"

#include <QListView>
#include <QScopedValueRollback>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace ui {

namespace {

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
    // A list may hold the whole patient register: the box is sized by a
    // number of characters rather than by measuring every row, and the
    // drop-down takes its rows as one height instead of laying out each.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
    // The list drops down below the box, as wide as the box. The style's other
    // form, a popup over the box as wide as its widest row, measures every row
    // before it opens: over the whole patient register the window froze.
    setStyle(styleWithHint(QStyle::SH_ComboBox_Popup, 0));
    if (auto *rows = qobject_cast<QListView *>(view()))
        rows->setUniformItemSizes(true);
    connect(&m_link, &FieldDataLink::refresh, this, &DBLookupComboBox::showField);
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
    m_model->setKeyField(name);
    showKey(false);
}

void DBLookupComboBox::setDistinguishingField(const QString &name)
{
    m_model->setDistinguishingField(name);
    showKey(false);
}

void DBLookupComboBox::setSameKeyChoice(const QString &recordField, const QString &listField)
{
    m_choiceRecordField = recordField;
    m_choiceListField = listField;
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

QString DBLookupComboBox::Text()
{
    if (m_keyRowPending)
        showKey(false);
    return currentIndex() < 0 ? placeholderText() : m_model->listText(currentIndex());
}

// Of same-named rows (two towns called Calliano) the record's own: the one
// whose list field holds what the record stores beside the key.
int DBLookupComboBox::rowOfKey(const QVariant &key) const
{
    const db::Dataset *list = listDataset();
    const db::Dataset *record = m_link.dataset();
    const db::Field *choice = list && list->Active() ? list->FindField(m_choiceListField) : nullptr;
    const db::Field *stored = choice && record && record->Active() ? record->FindField(m_choiceRecordField) : nullptr;
    if (!stored)
        return m_model->rowOfKey(key);
    return m_model->rowOfKey(key, choice->Index(), stored->Value());
}

bool DBLookupComboBox::LocateKey()
{
    const int row = rowOfKey(m_keyValue);
    if (row < 0)
        return false;
    if (listDataset()->currentIndex() != row)
        listDataset()->moveTo(row);
    return true;
}

void DBLookupComboBox::setKeyValue(const QVariant &key)
{
    m_keyValue = key;
    showKey(true);
}

void DBLookupComboBox::showKey(bool moveList)
{
    m_keyRowPending = false;
    const int row = rowOfKey(m_keyValue);
    showRow(row);
    db::Dataset *list = listDataset();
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
// keeps it until the user picks another. (Emptying the placeholder makes
// the box show its first row: the row is set after it.)
void DBLookupComboBox::showRow(int row)
{
    setPlaceholderText(row < 0 && isKey(m_keyValue) ? m_keyValue.toString() : QString());
    setCurrentIndex(row);
}

// The row of the key is found again when the box is seen: a lookup on a
// form not shown follows its list (a search in the patient list changes
// it at every letter) without searching it each time.
void DBLookupComboBox::showKeyWhenSeen()
{
    if (isVisible())
        showKey(false);
    else
        m_keyRowPending = true;
}

void DBLookupComboBox::showEvent(QShowEvent *event)
{
    if (m_keyRowPending)
        showKey(false);
    QComboBox::showEvent(event);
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
    m_model->setDataset(listDataset());
    showKeyWhenSeen();
}

void DBLookupComboBox::onListDataChanged()
{
    const db::Dataset *list = listDataset();
    if (list)
        m_model->rowChanged(list->currentIndex());
    showKeyWhenSeen();
}

void DBLookupComboBox::onActivated(int row)
{
    db::Dataset *list = listDataset();
    if (!list || m_model->keyColumn() < 0 || row < 0)
        return;
    const QVariant key = m_model->keyAt(row);
    m_keyValue = key;
    if (!m_link.fieldName().isEmpty()
        && !m_link.change([&key](db::Field &field) { field.SetValue(key); })) {
        showField();
        return;
    }
    try {
        list->moveTo(row);
    } catch (const db::Error &error) {
        m_link.reportError(error.message());
        return;
    }
    setCurrentIndex(row);
    Q_EMIT click();
}

// The field shows the box's background colour, as an edit does (aqua while
// the box has the focus): the style paints a closed drop-down list as a
// button, whatever colour the form gave it.
void DBLookupComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.fillRect(field, palette().color(QPalette::Base));
    if (currentIndex() < 0 && !placeholderText().isEmpty()) { // a stored key the list does not hold
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
        option.currentText = placeholderText();
    }
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace ui
