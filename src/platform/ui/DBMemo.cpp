/*
 * Binds a plain text editor to one field through its link: a refresh loads the field's text, the
 * first change typed opens the edit, and the text is written when the link asks for it.
 */
#include "platform/ui/DBMemo.h"

#include "platform/db/Dataset.h"

#include <QScopedValueRollback>

namespace ui {

DBMemo::DBMemo(QWidget *parent)
    : QPlainTextEdit(parent), m_link(this)
{
    connect(&m_link, &FieldDataLink::refresh, this, &DBMemo::showField);
    connect(&m_link, &FieldDataLink::commitRequested, this, &DBMemo::writePending);
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::onTextChanged);
    showField();
}

void DBMemo::showField()
{
    const db::Field *field = m_link.field();
    setReadOnly(!field || field->ReadOnly());
    const QString text = m_link.fieldText();
    // Setting equal text again would still reset the cursor and the undo history.
    if (text != toPlainText()) {
        QScopedValueRollback<bool> showing(m_showing, true);
        setPlainText(text);
    }
}

void DBMemo::onTextChanged()
{
    if (m_showing || m_link.modified())
        return;
    // When the edit cannot start, the field's text replaces what was typed.
    if (!m_link.beginChange())
        showField();
}

void DBMemo::writePending()
{
    const QString typed = toPlainText();
    m_link.commitText(typed, FieldDataLink::LineBreaks::Kept);
}

} // namespace ui
