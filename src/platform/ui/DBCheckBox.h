#pragma once

#include "platform/ui/FieldDataLink.h"

#include <QCheckBox>

namespace ui {

// A tick bound to a yes/no field: ticking writes ValueChecked ("True"),
// unticking ValueUnchecked ("False"), at once.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget *parent = nullptr) : DBCheckBox(QString(), parent) {}
    DBCheckBox(const QString &caption, QWidget *parent);

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    QString DataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }

    QString ValueChecked = QStringLiteral("True");
    QString ValueUnchecked = QStringLiteral("False");

private:
    void showField();
    void onClicked(bool checked);

    FieldDataLink m_link;
};

} // namespace ui
