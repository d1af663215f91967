#include "platform/ui/DBComboBox.h"

#include "platform/db/Dataset.h"

#include <QLineEdit>

namespace ui {

DBComboBox::DBComboBox(QWidget *parent)
    : QComboBox(parent), m_link(this)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(&m_link, &FieldDataLink::refresh, this, &DBComboBox::showField);
    connect(this, &QComboBox::textActivated, this, &DBComboBox::write);
    connect(lineEdit(), &QLineEdit::textEdited, this, &DBComboBox::write);
    // Items added to an empty box make the first one current: the field's
    // value is what shows.
    connect(model(), &QAbstractItemModel::rowsInserted, this, &DBComboBox::showField);
    showField();
}

void DBComboBox::showField()
{
    const db::Field *field = m_link.field();
    lineEdit()->setReadOnly(!field || field->ReadOnly());
    const QString text = m_link.fieldText();
    // Setting the same text again would move the cursor while the user types.
    if (text != currentText())
        setEditText(text);
}

void DBComboBox::write(const QString &text)
{
    if (!m_link.changeText(text))
        showField();
}

} // namespace ui
