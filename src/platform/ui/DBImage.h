#pragma once

#include "platform/ui/FieldDataLink.h"

#include <QImage>
#include <QLabel>

namespace ui {

// A picture bound to a binary field holding the bytes of a BMP image,
// shown whole and in proportion within the box. Assigning a picture stores
// it in the field as BMP at once; bytes that are no picture show nothing.
class DBImage : public QLabel {
    Q_OBJECT
public:
    explicit DBImage(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    QString DataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }

    QImage Picture() const { return m_picture; }
    bool setPicture(const QImage &picture);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showField();
    void showPicture();

    FieldDataLink m_link;
    QImage m_picture;
};

} // namespace ui
