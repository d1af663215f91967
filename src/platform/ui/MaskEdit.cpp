#include "platform/ui/MaskEdit.h"

#include <algorithm>

namespace ui {

namespace {

// The form library's mask characters that take a digit ("0" required, "9"
// optional) become Qt's optional digit; other characters are literals.
QString qtMask(const QString &pattern, QChar blank)
{
    QString result;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('!'))
            continue; // blank trimming: the text keeps its positions here
        if (c == QLatin1Char('0') || c == QLatin1Char('9'))
            result += QLatin1Char('0');
        else
            result += QLatin1Char('\\') + QString(c);
    }
    return result + QLatin1Char(';') + blank;
}

} // namespace

MaskEdit::MaskEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void MaskEdit::setEditMask(const QString &mask)
{
    m_editMask = mask;
    const QStringList parts = mask.split(QLatin1Char(';'));
    m_blank = parts.size() > 2 && !parts.at(2).isEmpty() ? parts.at(2).at(0) : QLatin1Char('_');
    setInputMask(mask.isEmpty() ? QString() : qtMask(parts.at(0), m_blank));
}

QString MaskEdit::Text() const
{
    if (inputMask().isEmpty())
        return text();
    QString shown = displayText();
    shown.replace(m_blank, QLatin1Char(' '));
    return shown;
}

void MaskEdit::SetText(const QString &text)
{
    setText(text);
}

bool MaskEdit::IsEmpty() const
{
    if (inputMask().isEmpty())
        return text().isEmpty();
    const QString typed = text();
    return std::none_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace ui
