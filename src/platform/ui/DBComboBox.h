#pragma once

#include "platform/ui/FieldDataLink.h"

#include <QComboBox>

namespace ui {

// A drop-down of fixed items bound to a text field; the user may also type.
// A choice or a typed change is written at once.
class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    QString DataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    QString Text() const { return currentText(); }

private:
    void showField();
    void write(const QString &text);

    FieldDataLink m_link;
};

} // namespace ui
