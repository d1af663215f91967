/*
 * A line edit that holds typed text back until the link asks for it. The first keystroke calls
 * beginChange(), later ones find the link already modified, and commitRequested makes
 * writePending() hand the text over. In the other direction, refresh runs showField(), which also
 * takes the read-only state and length limit from the field.
 */
#include "platform/ui/DBEdit.h"

#include "platform/db/Dataset.h"

#include <QApplication>
#include <QProxyStyle>

namespace ui {

namespace {

// Password boxes show asterisks, whatever the desktop style's own choice.
class AsteriskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *data) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

QStyle *asteriskStyle()
{
    // One style serves all password edits. A widget does not own the style set on it, so the
    // application does; the QPointer turns null when that is destroyed.
    static QPointer<QStyle> style;
    if (!style) {
        style = new AsteriskStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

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
        setStyle(asteriskStyle());
}

void DBEdit::showField()
{
    const db::Field *field = m_link.field();
    setReadOnly(!field || field->ReadOnly());
    // A field without a size gets 32767, the limit a QLineEdit has by default.
    setMaxLength(field && field->Size() > 0 ? field->Size() : 32767);
    const QString text = m_link.fieldText();
    // Setting equal text again would lose the cursor position and the undo history.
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
    m_link.commit([&typed](db::Field &field) { field.SetAsString(typed); });
}

} // namespace ui
