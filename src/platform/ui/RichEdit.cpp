#include "platform/ui/RichEdit.h"

namespace ui {

RichEdit::RichEdit(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

QStringList RichEdit::lines() const
{
    return toPlainText().split(QLatin1Char('\n'));
}

void RichEdit::copyAll()
{
    selectAll();
    copy();
}

void RichEdit::copySelection()
{
    if (textCursor().hasSelection())
        copy();
}

} // namespace ui
