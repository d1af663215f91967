#pragma once

#include <QString>

class QGridLayout;
class QWidget;

namespace ui {
class DataSource;
class DBEdit;
} // namespace ui

// The column of labelled edits of a small detail form, each bound to one
// field of the source, created in tab order.
class LabeledFields {
public:
    LabeledFields(QWidget *form, ui::DataSource *source);

    ui::DBEdit *edit(const char *name, const char *label, const char *field);
    // Any other control, labelled, in the next row.
    void add(const char *label, QWidget *control);
    QGridLayout *layout() const { return m_layout; }

private:
    QWidget *m_form;
    ui::DataSource *m_source;
    QGridLayout *m_layout;
    int m_row = 0;
};
