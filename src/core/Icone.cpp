/*
 * Draws the program's icons and logo with QPainter, so no image files are loaded. DisegnaIcona and
 * DisegnaIconaDocumento return a QIcon holding a DrawnIcon, which paints nothing until a size is
 * asked for. Then pixmap() calls the free function paint, which scales the painter to the grid and
 * calls the draw overload of the picture's enum type; the result is kept by side length.
 * DisegnaLogo paints at once and reuses the test tube. The drawing functions leave pen and brush
 * changed, so each sets its own first.
 */
#include "core/Icone.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QtMath>

namespace {

// Every picture is drawn on a 48 by 48 grid and scaled by the icon.
constexpr int Grid = 48;

// QColor is a plain value and may be built before QApplication exists; a namespace-scope QPixmap
// could not.
const QColor Ink(40, 48, 72);
const QColor Blue(52, 120, 200);
const QColor Green(60, 160, 90);
const QColor Red(200, 64, 56);
const QColor Orange(232, 150, 40);
const QColor Purple(128, 64, 160);
const QColor Paper(250, 250, 244);

// The width is in grid units and scales with the picture: 2.5 becomes 1.25 pixels in a 24 pixel
// icon.
QPen inkPen(qreal width = 2.5)
{
    return QPen(Ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void folder(QPainter &p)
{
    p.setPen(inkPen());
    p.setBrush(Orange);
    QPainterPath path;
    path.moveTo(4, 12);
    path.lineTo(18, 12);
    path.lineTo(22, 16);
    path.lineTo(44, 16);
    path.lineTo(44, 40);
    path.lineTo(4, 40);
    path.closeSubpath();
    p.drawPath(path);
    // The lighter front is drawn second, over the lower part of the back; both end at y 40.
    p.setBrush(Orange.lighter(125));
    p.drawRect(QRectF(4, 21, 40, 19));
}

// Eight small circles at 45 degree steps around a disc make the teeth. They reach 1.28 times the
// radius, so a gear of radius 12 needs about 15.4 units on each side of its centre.
void gear(QPainter &p, const QPointF &centre, qreal radius, const QColor &colour)
{
    p.setPen(inkPen(2));
    p.setBrush(colour);
    QPainterPath teeth;
    for (int i = 0; i < 8; ++i) {
        const qreal angle = i * M_PI / 4;
        const QPointF tip = centre + QPointF(qCos(angle), qSin(angle)) * radius;
        teeth.addEllipse(tip, radius * 0.28, radius * 0.28);
    }
    teeth.addEllipse(centre, radius * 0.85, radius * 0.85);
    // simplified() merges the circles into one outline. Without it the edges inside the gear would
    // be stroked too, and the odd-even fill would leave gaps where teeth and disc overlap.
    p.drawPath(teeth.simplified());
    p.setBrush(Paper);
    p.drawEllipse(centre, radius * 0.35, radius * 0.35);
}

// Order gives the depth: the body hides the foot of the upper sheet, and the lower sheet lies over
// the body.
void printer(QPainter &p)
{
    p.setPen(inkPen());
    p.setBrush(Paper);
    p.drawRect(QRectF(14, 6, 20, 14));
    p.setBrush(QColor(150, 156, 170));
    p.drawRoundedRect(QRectF(5, 18, 38, 16), 3, 3);
    p.setBrush(Paper);
    p.drawRect(QRectF(13, 28, 22, 14));
    p.drawLine(QPointF(17, 33), QPointF(31, 33));
    p.drawLine(QPointF(17, 37), QPointF(27, 37));
    p.setBrush(Green);
    p.drawEllipse(QPointF(37, 23), 1.8, 1.8);
}

void clock(QPainter &p)
{
    p.setPen(inkPen());
    p.setBrush(Paper);
    p.drawEllipse(QPointF(24, 24), 18, 18);
    p.setPen(inkPen(3));
    p.drawLine(QPointF(24, 24), QPointF(24, 12));
    p.drawLine(QPointF(24, 24), QPointF(33, 28));
    p.setPen(QPen(Blue, 3, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: the arc runs
    // from 100 to 170 degrees, at the upper left outside the face.
    p.drawArc(QRectF(2, 2, 44, 44), 100 * 16, 70 * 16);
}

void play(QPainter &p)
{
    p.setPen(inkPen());
    p.setBrush(Red);
    p.drawRoundedRect(QRectF(4, 9, 40, 30), 7, 7);
    p.setBrush(Paper);
    p.drawPolygon(QPolygonF({QPointF(19, 16), QPointF(33, 24), QPointF(19, 32)}));
}

void hammer(QPainter &p)
{
    p.setPen(inkPen());
    p.setBrush(QColor(170, 110, 60));
    p.save();
    // Moving the origin to the middle before turning makes the hammer rotate about the picture's
    // centre; the coordinates below are relative to it. restore() gives the caller its grid back.
    p.translate(24, 24);
    p.rotate(-45);
    p.drawRect(QRectF(-3, -6, 6, 26));
    p.setBrush(QColor(150, 156, 170));
    p.drawRoundedRect(QRectF(-12, -16, 24, 10), 2, 2);
    p.restore();
}

// x is the tube's middle. The glass spans x - 5 to x + 5 and the rim 1.5 more on each side, so
// tubes 12 units apart, as in GruppiEsami, keep their glass separate.
void testTube(QPainter &p, qreal x, const QColor &liquid)
{
    p.setPen(inkPen(2.2));
    p.setBrush(Paper);
    QPainterPath tube;
    tube.moveTo(x - 5, 6);
    tube.lineTo(x - 5, 36);
    // Starts at the left end of the circle and sweeps through the bottom to the right end. The
    // circle's middle is at y 36, where the straight wall stops, so the two join without a step.
    tube.arcTo(QRectF(x - 5, 31, 10, 10), 180, 180);
    tube.lineTo(x + 5, 6);
    p.drawPath(tube);
    p.setBrush(liquid);
    // The liquid repeats the tube's own arc to fit its bottom exactly, but is closed at y 22 to
    // give it a surface line.
    QPainterPath fill;
    fill.moveTo(x - 5, 22);
    fill.lineTo(x - 5, 36);
    fill.arcTo(QRectF(x - 5, 31, 10, 10), 180, 180);
    fill.lineTo(x + 5, 22);
    fill.closeSubpath();
    p.drawPath(fill);
    p.drawLine(QPointF(x - 6.5, 6), QPointF(x + 6.5, 6));
}

// Roof, windows and door are symmetrical about x 24; the roof comes after the wall to cover its
// top edge.
void building(QPainter &p)
{
    p.setPen(inkPen());
    p.setBrush(QColor(220, 200, 170));
    p.drawRect(QRectF(8, 16, 32, 26));
    p.setBrush(Red);
    p.drawPolygon(QPolygonF({QPointF(4, 18), QPointF(24, 5), QPointF(44, 18)}));
    p.setBrush(Blue.lighter(140));
    for (qreal x : {13.0, 29.0})
        p.drawRect(QRectF(x, 21, 6, 6));
    p.setBrush(QColor(120, 80, 50));
    p.drawRect(QRectF(20, 30, 8, 12));
}

// The offset is the top left corner of a tag 26 wide and 16 high, pointed at the right. The
// painter itself is not moved, so several tags can be drawn in a row.
void tag(QPainter &p, const QPointF &offset, const QColor &colour)
{
    p.setPen(inkPen(2));
    p.setBrush(colour);
    QPolygonF shape({QPointF(0, 0), QPointF(18, 0), QPointF(26, 8), QPointF(18, 16), QPointF(0, 16)});
    p.drawPolygon(shape.translated(offset));
    p.setBrush(Paper);
    p.drawEllipse(offset + QPointF(18, 8), 2.2, 2.2);
}

// Scale applies to the shape's measures but not to the pen, so people of different sizes keep the
// same outline width. With centre (19, 24) and scale 1 the body spans x 7 to 31 down to y 44, and
// the head is centred at (19, 20).
void person(QPainter &p, const QPointF &centre, qreal scale, const QColor &colour)
{
    p.setPen(inkPen(2.2));
    p.setBrush(colour);
    QPainterPath body;
    body.moveTo(centre + QPointF(-12, 20) * scale);
    body.cubicTo(centre + QPointF(-12, 4) * scale, centre + QPointF(12, 4) * scale,
                 centre + QPointF(12, 20) * scale);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(245, 210, 170));
    p.drawEllipse(centre + QPointF(0, -4) * scale, 7 * scale, 7 * scale);
}

void envelope(QPainter &p, const QRectF &r)
{
    p.setPen(inkPen(2.2));
    p.setBrush(Paper);
    p.drawRect(r);
    // An open line, since the rectangle already draws the top edge. For the 38 by 26 envelope at
    // (5, 11) the flap's tip is at (24, 26).
    p.drawPolyline(QPolygonF({r.topLeft(), QPointF(r.center().x(), r.center().y() + 2), r.topRight()}));
}

void calendar(QPainter &p)
{
    p.setPen(inkPen());
    p.setBrush(Paper);
    p.drawRoundedRect(QRectF(6, 9, 36, 33), 3, 3);
    p.setBrush(Red);
    p.drawRect(QRectF(6, 9, 36, 9));
    // No outline here: a 2.5 pen would swell the 4 unit squares and nearly close the gaps between
    // them.
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(11 + col * 7.5, 22 + row * 6.5, 4, 4));
    p.setPen(inkPen(3));
    p.drawLine(QPointF(15, 5), QPointF(15, 12));
    p.drawLine(QPointF(33, 5), QPointF(33, 12));
}

void arrowOut(QPainter &p)
{
    p.setPen(inkPen());
    p.setBrush(Paper);
    p.drawRect(QRectF(5, 10, 26, 32));
    p.setPen(QPen(Ink, 1.5));
    for (qreal y : {17.0, 23.0, 29.0, 35.0})
        p.drawLine(QPointF(9, y), QPointF(27, y));
    // Back to the thick pen after the thin text lines; the arrow is drawn last so that it crosses
    // the sheet's right edge.
    p.setPen(inkPen());
    p.setBrush(Green);
    p.drawPolygon(QPolygonF({QPointF(20, 20), QPointF(32, 20), QPointF(32, 13), QPointF(45, 25),
                             QPointF(32, 37), QPointF(32, 30), QPointF(20, 30)}));
}

void info(QPainter &p)
{
    p.setPen(inkPen());
    p.setBrush(Blue);
    p.drawEllipse(QPointF(24, 24), 19, 19);
    p.setPen(Qt::NoPen);
    p.setBrush(Paper);
    p.drawEllipse(QPointF(24, 14), 3.2, 3.2);
    p.drawRoundedRect(QRectF(21, 20, 6, 17), 2, 2);
}

void clipboard(QPainter &p)
{
    p.setPen(inkPen());
    p.setBrush(QColor(170, 110, 60));
    p.drawRoundedRect(QRectF(8, 6, 32, 38), 3, 3);
    p.setBrush(Paper);
    p.drawRect(QRectF(12, 11, 24, 29));
    p.setBrush(QColor(150, 156, 170));
    p.drawRoundedRect(QRectF(17, 3, 14, 7), 2, 2);
    p.setPen(QPen(Green, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // y is the middle of a row: the tick dips 2 below it and rises 2 above.
    for (qreal y : {18.0, 25.0, 32.0}) {
        p.drawPolyline(QPolygonF({QPointF(15, y), QPointF(17, y + 2), QPointF(20, y - 2)}));
        p.drawLine(QPointF(23, y), QPointF(32, y));
    }
}

void question(QPainter &p)
{
    p.setPen(inkPen());
    p.setBrush(Green);
    p.drawEllipse(QPointF(24, 24), 19, 19);
    QFont font(QStringLiteral("DejaVu Sans"));
    // A pixel size follows the painter's scale like the shapes do, where a point size would also
    // depend on the screen's resolution.
    font.setPixelSize(28);
    font.setBold(true);
    p.setFont(font);
    // Text takes the pen's colour, not the brush's.
    p.setPen(Paper);
    p.drawText(QRectF(0, 0, Grid, Grid), Qt::AlignCenter, QStringLiteral("?"));
}

void network(QPainter &p)
{
    p.setPen(inkPen());
    // The lines come first, so that the boxes cover their round ends.
    p.drawLine(QPointF(24, 18), QPointF(24, 28));
    p.drawLine(QPointF(10, 28), QPointF(38, 28));
    p.drawLine(QPointF(10, 28), QPointF(10, 32));
    p.drawLine(QPointF(38, 28), QPointF(38, 32));
    p.setBrush(Blue.lighter(130));
    p.drawRoundedRect(QRectF(14, 4, 20, 14), 2, 2);
    p.setBrush(QColor(150, 156, 170));
    p.drawRoundedRect(QRectF(2, 32, 16, 12), 2, 2);
    p.drawRoundedRect(QRectF(30, 32, 16, 12), 2, 2);
}

void door(QPainter &p)
{
    p.setPen(inkPen());
    p.setBrush(QColor(120, 80, 50));
    p.drawRect(QRectF(8, 5, 22, 38));
    p.setBrush(Paper);
    p.drawEllipse(QPointF(25, 25), 1.8, 1.8);
    p.setBrush(Red);
    p.drawPolygon(QPolygonF({QPointF(30, 21), QPointF(37, 21), QPointF(37, 15), QPointF(46, 24),
                             QPointF(37, 33), QPointF(37, 27), QPointF(30, 27)}));
}

void cross(QPainter &p)
{
    // Round caps add half the width, so the strokes reach from 8.5 to 39.5.
    p.setPen(QPen(Red, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 12), QPointF(36, 36));
    p.drawLine(QPointF(36, 12), QPointF(12, 36));
}

void plus(QPainter &p)
{
    p.setPen(inkPen(2));
    p.setBrush(Green);
    // One polygon rather than two crossed bars, which would show their outlines in the middle.
    p.drawPolygon(QPolygonF({QPointF(19, 6), QPointF(29, 6), QPointF(29, 19), QPointF(42, 19), QPointF(42, 29),
                             QPointF(29, 29), QPointF(29, 42), QPointF(19, 42), QPointF(19, 29), QPointF(6, 29),
                             QPointF(6, 19), QPointF(19, 19)}));
}

void pencil(QPainter &p)
{
    p.setPen(inkPen(2));
    p.setBrush(Paper);
    p.drawRect(QRectF(6, 8, 26, 34));
    p.setBrush(Orange);
    p.drawPolygon(QPolygonF({QPointF(36, 6), QPointF(44, 14), QPointF(22, 36), QPointF(12, 40), QPointF(16, 30)}));
    p.setBrush(Ink);
    // Reuses three corners of the pencil's body, so the dark tip fits its end; move them together.
    p.drawPolygon(QPolygonF({QPointF(16, 30), QPointF(22, 36), QPointF(12, 40)}));
}

void magnifier(QPainter &p)
{
    // Handle before lens: the lens then hides the handle's inner round end.
    p.setPen(QPen(Ink, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(30, 30), QPointF(42, 42));
    p.setPen(inkPen(3));
    p.setBrush(Blue.lighter(150));
    p.drawEllipse(QPointF(20, 20), 13, 13);
}

// There is no default case, so compilers that check switches can report an enumerator added
// without a picture; such a value would give a fully transparent icon.
void draw(QPainter &p, IconaDocumento icona)
{
    switch (icona) {
    case IconaDocumento::Elimina: cross(p); break;
    case IconaDocumento::Aggiungi: plus(p); break;
    case IconaDocumento::Modifica: pencil(p); break;
    case IconaDocumento::Trova: magnifier(p); break;
    case IconaDocumento::Etichetta:
        // Enlarges the 26 by 16 tag to 39 by 24, from (3, 12) to (42, 36). The painter is not
        // restored, so nothing may be drawn on the grid after this.
        p.translate(3, 12);
        p.scale(1.5, 1.5);
        tag(p, QPointF(0, 0), Orange);
        break;
    case IconaDocumento::Etichette:
        tag(p, QPointF(4, 6), Blue);
        tag(p, QPointF(10, 16), Green);
        tag(p, QPointF(16, 26), Orange);
        break;
    case IconaDocumento::Stampa: printer(p); break;
    }
}

void draw(QPainter &p, Icona icona)
{
    switch (icona) {
    case Icona::Archivio: folder(p); break;
    case Icona::Attivita: hammer(p); break;
    case Icona::Stampe: printer(p); break;
    case Icona::Storico: clock(p); break;
    case Icona::Video: play(p); break;
    case Icona::Esami: testTube(p, 24, Red); break;
    case Icona::Comuni: building(p); break;
    case Icona::Tipologie:
        tag(p, QPointF(6, 8), Orange);
        tag(p, QPointF(16, 24), Blue);
        break;
    case Icona::Pazienti:
        // The smaller figure goes first, so the one in front overlaps it.
        person(p, QPointF(31, 22), 0.85, Green);
        person(p, QPointF(19, 24), 1.0, Blue);
        break;
    case Icona::Avvisi: envelope(p, QRectF(5, 11, 38, 26)); break;
    case Icona::GruppiEsami:
        testTube(p, 12, Red);
        testTube(p, 24, Blue);
        testTube(p, 36, Green);
        break;
    case Icona::Opzioni:
        gear(p, QPointF(19, 20), 12, QColor(150, 156, 170));
        gear(p, QPointF(35, 35), 8, Orange);
        break;
    case Icona::Calendario: calendar(p); break;
    case Icona::Esportazioni: arrowOut(p); break;
    case Icona::Realizzazione: info(p); break;
    case Icona::PianoLavoro: clipboard(p); break;
    case Icona::Aiuto: question(p); break;
    case Icona::Rete: network(p); break;
    case Icona::Esci: door(p); break;
    }
}

template <typename Picture>
QPixmap paint(Picture picture, int side)
{
    QPixmap pixmap(side, side);
    // A new pixmap has undefined content; without this the background would show garbage.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The cast matters: as integers 24 / 48 would be 0 and nothing would be visible, while here it
    // gives 0.5.
    p.scale(qreal(side) / Grid, qreal(side) / Grid);
    draw(p, picture);
    return pixmap;
}

// A picture painted at the size it is shown, the first time it is shown
// there: a window pays as it is made only for what it shows, not for every
// size of every button.
template <typename Picture>
class DrawnIcon : public QIconEngine {
public:
    explicit DrawnIcon(Picture picture) : m_picture(picture) {}

    // QIcon clones its engine when a shared icon is about to change. The copy takes the painted
    // pixmaps along, cheaply, since QPixmap shares its data.
    QIconEngine *clone() const override { return new DrawnIcon(*this); }

    // Sizes to offer to callers that ask; pixmap() paints other sizes as well.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : {16, 24, 32, 40, 48, 64})
            sizes.append(QSize(side, side));
        return sizes;
    }

    // The pictures are square, so the shorter side decides: a request for 32 by 20 gives 20 by 20.
    // Nothing is painted to answer.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(size.width(), size.height());
        return QSize(side, side);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        // At least 1, because an empty size would give a null pixmap that cannot be painted on.
        const int side = qMax(1, qMin(size.width(), size.height()));
        QPixmap &drawn = m_drawn[side];
        // A side asked for the first time gets a null entry, which is filled here. The leading ::
        // is needed, as the member paint hides the free function.
        if (drawn.isNull())
            drawn = ::paint(m_picture, side);
        // Normal, active and selected share one picture. Only the disabled one differs, and
        // greying it needs the application's style, so without an application the plain picture is
        // returned.
        if (mode != QIcon::Disabled || !qApp)
            return drawn;
        const QStyleOption option;
        return QApplication::style()->generatedIconPixmap(QIcon::Disabled, drawn, &option);
    }

    // Goes through pixmap(), so direct painting uses the same stored pictures and the same
    // greying.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

private:
    Picture m_picture;
    // Keyed by side in pixels. Disabled versions are not kept but made again at each request;
    // entries live as long as the engine.
    QHash<int, QPixmap> m_drawn;
};

template <typename Picture>
QIcon iconOf(Picture picture)
{
    // The QIcon takes ownership of the engine and deletes it with the last icon that shares it.
    return QIcon(new DrawnIcon<Picture>(picture));
}

} // namespace

// Each call makes a new engine with nothing painted yet; copying the returned QIcon shares the
// painted sizes, calling again does not.
QIcon DisegnaIcona(Icona icona)
{
    return iconOf(icona);
}

QIcon DisegnaIconaDocumento(IconaDocumento icona)
{
    return iconOf(icona);
}

QPixmap DisegnaLogo(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(236, 228, 248));
    sky.setColorAt(1, QColor(196, 180, 228));
    // Covers the whole pixmap, so no transparent fill is needed first.
    p.fillRect(pixmap.rect(), sky);
    // The drawing takes a centred square of 80 percent of the shorter side. At 400 by 300 the side
    // is 240, the offsets are 80 and 30 and the scale is 5. Translating before scaling keeps the
    // offsets in pixels.
    const qreal side = qMin(size.width(), size.height()) * 0.8;
    p.translate((size.width() - side) / 2, (size.height() - side) / 2);
    p.scale(side / Grid, side / Grid);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(24, 24), 23, 23);
    // A cross over three test tubes: the exam service.
    testTube(p, 10, Red);
    testTube(p, 24, Blue);
    testTube(p, 38, Green);
    p.setPen(inkPen(1.5));
    p.setBrush(Purple);
    p.drawRect(QRectF(33, 3, 12, 4));
    // Shares its middle, (39, 5), with the bar above. It starts at y -1, outside the grid, which
    // works because the margin around the square is at least 6 grid units.
    p.drawRect(QRectF(37, -1, 4, 12));
    return pixmap;
}
