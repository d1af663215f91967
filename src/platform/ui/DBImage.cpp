/*
 * Decodes the bound field's bytes into a full-size image and shows a pixmap made from it. A
 * refresh from the link decodes again, while a resize only repeats the fitting. Setting a picture
 * goes the other way: it is written through the link first and shown only if that succeeds.
 */
#include "platform/ui/DBImage.h"

#include "platform/db/Dataset.h"

#include <QBuffer>
#include <QPixmap>

namespace ui {

DBImage::DBImage(QWidget *parent)
    : QLabel(parent), m_link(this)
{
    setAlignment(Qt::AlignCenter);
    // Without an explicit minimum, the label's size hint would follow its pixmap and stop a layout
    // from shrinking it.
    setMinimumSize(1, 1);
    connect(&m_link, &FieldDataLink::refresh, this, &DBImage::showField);
    showField();
}

void DBImage::showField()
{
    m_picture = QImage();
    if (const db::Field *field = m_link.field()) {
        try {
            m_picture.loadFromData(field->AsBytes());
        } catch (const std::exception &) {
            // not binary: no picture
        }
    }
    showPicture();
}

void DBImage::showPicture()
{
    if (m_picture.isNull()) {
        clear();
        return;
    }
    const QSize room = contentsRect().size();
    // Scaling starts from the full image each time, so enlarging the box regains detail. A 400x200
    // picture in a 100x100 box becomes 100x50; a smaller one is not enlarged.
    QImage shown = m_picture;
    if (shown.width() > room.width() || shown.height() > room.height())
        shown = shown.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setPixmap(QPixmap::fromImage(shown));
}

bool DBImage::setPicture(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    if (!m_link.change([&bytes](db::Field &field) { field.SetAsBytes(bytes); }))
        return false;
    m_picture = picture;
    showPicture();
    return true;
}

void DBImage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showPicture();
}

} // namespace ui
