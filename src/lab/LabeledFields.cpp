/*
 * Fills a two-column grid with a label and a control per row; edit() creates a bound edit and
 * passes it to add(), which alone moves the row counter.
 */
#include "lab/LabeledFields.h"

#include "platform/ui/DBEdit.h"

#include <QGridLayout>
#include <QLabel>

// The layout starts without a parent, so the caller has to add it to the form's own layout. Labels
// and edits belong to the form, which lets this helper be a local variable.
LabeledFields::LabeledFields(QWidget *form, ui::DataSource *source)
    : m_form(form), m_source(source), m_layout(new QGridLayout)
{
    m_layout->setColumnStretch(1, 1);
}

ui::DBEdit *LabeledFields::edit(const char *name, const char *label, const char *field)
{
    auto *edit = new ui::DBEdit(m_form);
    edit->setObjectName(QLatin1String(name));
    edit->setDataSource(m_source);
    edit->setDataField(QLatin1String(field));
    add(label, edit);
    return edit;
}

void LabeledFields::add(const char *label, QWidget *control)
{
    m_layout->addWidget(new QLabel(QString::fromUtf8(label), m_form), m_row, 0);
    m_layout->addWidget(control, m_row, 1);
    ++m_row;
}
