#pragma once

#include "platform/ui/FieldDataLink.h"

#include <QPlainTextEdit>

namespace ui {

// A multi-line text bound to one field; written like DBEdit's, whole (a
// field's display text for grids does not apply here).
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    QString DataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    QString Text() const { return toPlainText(); }

private:
    void showField();
    void onTextChanged();
    void writePending();

    FieldDataLink m_link;
    bool m_showing = false;
};

} // namespace ui
