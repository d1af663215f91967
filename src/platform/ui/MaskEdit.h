#pragma once

#include <QLineEdit>

namespace ui {

// An edit with an edit mask in the form library's notation, as the date
// boxes use it: "!99/99/0000;1;_" (digits in fixed places, the literals
// kept in the text, "_" shown where nothing is typed). The box never
// refuses a partly filled text: the forms decide what a partial date means.
class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget *parent = nullptr);

    void setEditMask(const QString &mask);
    QString EditMask() const { return m_editMask; }

    // The text with its literals, a blank in every position not typed:
    // "31/12/2024", "01/02/20  ", "  /  /    " when nothing is typed.
    QString Text() const;
    // Fills the positions in order, skipping the literals: "31122024" and
    // "31/12/2024" both give 31/12/2024.
    void SetText(const QString &text);
    // True when no digit has been typed (the text without its mask is empty).
    bool IsEmpty() const;

private:
    QString m_editMask;
    QChar m_blank = QLatin1Char('_');
};

} // namespace ui
