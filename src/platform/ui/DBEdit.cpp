#include "platform/ui/DBEdit.h"

#include "platform/db/Dataset.h"
#include "platform/ui/HintStyle.h"


#include <algorithm>

namespace ui {

DBEdit::DBEdit(QWidget *parent)
    : QLineEdit(parent), m_link(this)
{
    connect(&m_link, &FieldDataLink::refresh, this, &DBEdit::showField);
    connect(&m_link, &FieldDataLink::commitRequested, this, &DBEdit::writePending);
    connect(this, &QLineEdit::textEdited, this, &DBEdit::onTextEdited);
    showField();
}

void DBEdit::setPasswordChar(QChar c)
{
    setEchoMode(c.isNull() ? QLineEdit::Normal : QLineEdit::Password);
    if (!c.isNull())
        // Password boxes show asterisks, whatever the desktop style's own choice.
        setStyle(styleWithHint(QStyle::SH_LineEdit_PasswordCharacter, '*'));
}

void DBEdit::showField()
{
    const db::Field *field = m_link.field();
    setReadOnly(!field || field->ReadOnly());
    const QString text = m_link.fieldText();
    // The box never cuts a stored value (an import may have stored one
    // longer than the column); a typed one too long is refused on writing.
    constexpr int qtDefaultMaxLength = 32767;
    setMaxLength(std::max(qtDefaultMaxLength, int(text.size())));
    if (text != QLineEdit::text())
        setText(text);
}

void DBEdit::onTextEdited()
{
    // If the link refuses the edit, the field's value replaces the typed character.
    if (!m_link.modified() && !m_link.beginChange())
        showField();
}

void DBEdit::writePending()
{
    const QString typed = text();
    m_link.commitText(typed);
}

} // namespace ui
