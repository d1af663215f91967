#pragma once

#include <QTextEdit>

namespace ui {

// An editable text with both scroll bars, filled line by line, whose text
// can be copied to the clipboard whole or by selection.
class RichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit RichEdit(QWidget *parent = nullptr);

    void clearLines() { clear(); }
    void addLine(const QString &line); // as plain text, never as markup
    QStringList lines() const;

    void copyAll();       // selects everything and copies it
    void copySelection(); // nothing when nothing is selected
};

} // namespace ui
