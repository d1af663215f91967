/*
 * Shows unwrapped plain text that grows one block per addLine call and is read back split at the
 * line breaks.
 */
#include "platform/ui/RichEdit.h"

#include <QTextCursor>
#include <QTextDocument>

namespace ui {

RichEdit::RichEdit(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void RichEdit::addLine(const QString &line)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already holds one block, so the first line goes into it instead of below a
    // blank one.
    if (!document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(line);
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
