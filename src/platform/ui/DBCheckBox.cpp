#include "platform/ui/DBCheckBox.h"

#include "platform/db/Dataset.h"

namespace ui {

DBCheckBox::DBCheckBox(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent), m_link(this)
{
    connect(&m_link, &FieldDataLink::refresh, this, &DBCheckBox::showField);
    // Connected first, so that the form's own click handler sees the value.
    connect(this, &QCheckBox::clicked, this, &DBCheckBox::onClicked);
    showField();
}

void DBCheckBox::showField()
{
    // A value that is neither yes nor no (junk text) shows unticked.
    const QString text = m_link.fieldText();
    setChecked(text.compare(ValueChecked, Qt::CaseInsensitive) == 0);
}

void DBCheckBox::onClicked(bool checked)
{
    const QString value = checked ? ValueChecked : ValueUnchecked;
    if (!m_link.change([&value](db::Field &field) { field.SetAsString(value); }))
        showField();
}

} // namespace ui
