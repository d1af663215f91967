#pragma once

#include "platform/ui/FieldDataLink.h"

#include <QLineEdit>

namespace ui {

// An edit bound to one field of the data source's current row. Typing puts
// the dataset in edit; the text is written to the field when the edit is
// left and whenever the dataset posts, moves or filters. A stored value
// shows whole, however long; typed text longer than the column, or holding
// a control character, is refused with the field's message.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    QString DataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    db::Field *Field() const { return m_link.field(); }

    // '*' shows every character as an asterisk; a null character shows the text.
    void setPasswordChar(QChar c);

private:
    void showField();
    void onTextEdited();
    void writePending();

    FieldDataLink m_link;
};

} // namespace ui
