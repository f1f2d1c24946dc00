/*
 * Paints the editor's icons in code, so no picture files are needed. Each icon starts as a
 * transparent square pixmap: Tile puts a short label on a coloured tile, Drawn runs a painting
 * function for the other shapes, and ArrangeIcon draws the aligning and spreading pictures from a
 * number. MakeMainImageList collects the tiles and shapes in a fixed order, and a picture is known
 * by its place in that list.
 */
#include "ImageList.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Side of an icon in pixels. Many shapes below use fixed coordinates laid out for 20, such as the
// centre at 10, so changing this value alone would leave them off centre or cut off.
constexpr int kSize = 20;

QPixmap Blank()
{
    QPixmap p(kSize, kSize);
    // A new QPixmap has undefined contents, so it must be filled before anything is painted on it.
    p.fill(Qt::transparent);
    return p;
}

// A rounded tile in a colour with a short label: the element pictures.
QIcon Tile(QColor colour, const QString& label)
{
    QPixmap p = Blank();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(colour.darker(160));
    g.setBrush(colour);
    // The outline runs from 1.5 to 18.5 (1.5 + 17). Half coordinates put a pen one pixel wide on
    // whole pixels, which keeps the straight edges sharp under antialiasing.
    g.drawRoundedRect(QRectF(1.5, 1.5, kSize - 3, kSize - 3), 4, 4);
    QFont f = g.font();
    // One character gets 12 pixels; two, as in "Tp" or "ET", get 8 so that they fit inside the
    // tile.
    f.setPixelSize(label.size() > 1 ? 8 : 12);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, label);
    return QIcon(p);
}

// Prepares the blank pixmap and an antialiasing painter, lets draw paint on it once and wraps the
// result, so the functions below hold only their own painting steps.
template <typename Draw> QIcon Drawn(Draw draw)
{
    QPixmap p = Blank();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    draw(g);
    return QIcon(p);
}

QIcon Folder(bool open)
{
    return Drawn([open](QPainter& g) {
        g.setPen(QColor(150, 110, 20));
        g.setBrush(QColor(240, 200, 80));
        g.drawRect(QRectF(2.5, 6.5, 15, 10));
        g.drawRect(QRectF(2.5, 4.5, 6, 2));
        if (open) {
            // The lid is painted over the body and leans to the right: 5 to 19 at its top edge,
            // 2.5 to 16 at the bottom, which makes the folder look open.
            g.setBrush(QColor(255, 225, 120));
            QPolygonF lid;
            lid << QPointF(5, 9) << QPointF(19, 9) << QPointF(16, 16.5) << QPointF(2.5, 16.5);
            g.drawPolygon(lid);
        } else {
            g.setPen(QColor(40, 90, 180));
            g.drawText(QRect(2, 6, 16, 11), Qt::AlignCenter, QStringLiteral("*"));
        }
    });
}

QIcon Disk()
{
    return Drawn([](QPainter& g) {
        g.setPen(QColor(20, 50, 110));
        g.setBrush(QColor(60, 110, 200));
        g.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 2, 2);
        g.setBrush(Qt::white);
        g.drawRect(QRectF(5.5, 3.5, 9, 5));
        g.setBrush(QColor(200, 200, 210));
        g.drawRect(QRectF(6.5, 11.5, 7, 5));
    });
}

QIcon Info()
{
    return Drawn([](QPainter& g) {
        g.setPen(QColor(20, 80, 160));
        g.setBrush(QColor(70, 140, 230));
        g.drawEllipse(QRectF(2, 2, 16, 16));
        QFont f = g.font();
        f.setPixelSize(12);
        f.setBold(true);
        g.setFont(f);
        g.setPen(Qt::white);
        g.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("i"));
    });
}

QIcon Gear()
{
    return Drawn([](QPainter& g) {
        g.setPen(QPen(QColor(90, 90, 100), 2.5));
        for (int i = 0; i < 8; ++i) {
            // Each tooth is the same line turned by a multiple of 45 degrees, so i = 2 gives 90.
            // Without save and restore the shifts and turns would add up from tooth to tooth and
            // also move the discs drawn after the loop.
            g.save();
            g.translate(10, 10);
            g.rotate(i * 45);
            g.drawLine(QPointF(0, 5), QPointF(0, 8.5));
            g.restore();
        }
        g.setPen(QColor(70, 70, 80));
        g.setBrush(QColor(160, 160, 170));
        // Drawn after the teeth: the disc has radius 5.5 and the teeth start 5 from the centre, so
        // their inner ends are covered and no gap shows.
        g.drawEllipse(QRectF(4.5, 4.5, 11, 11));
        g.setBrush(Qt::white);
        g.drawEllipse(QRectF(8, 8, 4, 4));
    });
}

QIcon Padlock(bool closed)
{
    return Drawn([closed](QPainter& g) {
        g.setPen(QPen(QColor(90, 90, 90), 2));
        g.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so 180
        // * 16 is the upper half of the oval. The open shackle sits 4 further right and starts at
        // 20 degrees, so its right end stops short, above the body.
        if (closed)
            g.drawArc(QRectF(6, 2.5, 8, 10), 0, 180 * 16);
        else
            g.drawArc(QRectF(10, 1.5, 8, 10), 20 * 16, 160 * 16);
        g.setPen(QColor(120, 80, 0));
        g.setBrush(closed ? QColor(220, 160, 30) : QColor(170, 200, 120));
        g.drawRoundedRect(QRectF(4.5, 8.5, 11, 9), 1.5, 1.5);
    });
}

QIcon Arrow(bool forward)
{
    return Drawn([forward](QPainter& g) {
        g.setPen(QColor(20, 110, 50));
        g.setBrush(QColor(60, 180, 90));
        QPolygonF arrow;
        // The backward arrow is the forward one with each x replaced by 20 - x: the tip at 17
        // moves to 3. A change to one list needs the same change in the other.
        if (forward)
            arrow << QPointF(3, 7) << QPointF(10, 7) << QPointF(10, 3) << QPointF(17, 10)
                  << QPointF(10, 17) << QPointF(10, 13) << QPointF(3, 13);
        else
            arrow << QPointF(17, 7) << QPointF(10, 7) << QPointF(10, 3) << QPointF(3, 10)
                  << QPointF(10, 17) << QPointF(10, 13) << QPointF(17, 13);
        g.drawPolygon(arrow);
    });
}

// A curved arrow back (undo) or forward (redo).
QIcon TurnArrow(bool forward)
{
    return Drawn([forward](QPainter& g) {
        // The curve below is the forward one; for back it is mirrored. The scale turns x into -x
        // and the shift brings it back into the icon, so x = 17.5 lands on 2.5. The flip alone
        // would put the drawing left of the pixmap.
        if (!forward) {
            g.translate(kSize, 0);
            g.scale(-1, 1);
        }
        QPen pen(QColor(40, 90, 170), 2.2);
        pen.setCapStyle(Qt::RoundCap);
        g.setPen(pen);
        g.setBrush(Qt::NoBrush);
        QPainterPath curve;
        curve.moveTo(4, 15);
        curve.cubicTo(3, 7, 10, 4, 15, 8);
        g.drawPath(curve);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(40, 90, 170));
        g.drawPolygon(QPolygonF() << QPointF(17.5, 3.5) << QPointF(17.5, 11) << QPointF(10.5, 9));
    });
}

} // namespace

// The order is the contract: the numbers beside the entries count from 1, while the list counts
// from 0, so picture 8 is at index 7. Add new pictures at the end, since one put in between would
// shift all the numbers after it. QPixmap needs a running QGuiApplication, so call this only after
// that exists.
QList<QIcon> MakeMainImageList()
{
    QList<QIcon> images;
    images << Folder(true) // 1 open
           << Folder(false) // 2 folder
           << Disk() // 3 save
           << Info() // 4 about
           << Gear() // 5 settings
           << Padlock(true) // 6 locked
           << Padlock(false) // 7 unlocked
           << Tile(QColor(60, 120, 200), QStringLiteral("L")) // 8 LAYER
           << Tile(QColor(40, 150, 80), QStringLiteral("T")) // 9 TEXT
           << Tile(QColor(150, 90, 190), QStringLiteral("\u2261")) // 10 LIST
           << Tile(QColor(200, 120, 30), QStringLiteral("Tp")) // 11 TEMPLATE
           << Tile(QColor(30, 150, 160), QStringLiteral("ET")) // 12 ELEMENT_TEMPLATE
           << Tile(QColor(190, 60, 60), QStringLiteral("B")) // 13 BUTTON
           << Tile(QColor(100, 140, 40), QStringLiteral("\u2713")) // 14 CHECKBOX
           << Tile(QColor(220, 80, 150), QStringLiteral("S")) // 15 SPRITE
           << Tile(QColor(120, 120, 130), QStringLiteral("?")) // 16 any other type
           << Tile(QColor(90, 90, 180), QStringLiteral("I")) // 17 INPUTTEXT
           << Arrow(false) // 18 previous
           << Arrow(true) // 19 next
           << Tile(QColor(70, 70, 70), QStringLiteral("{}")) // 20 SCRIPT
           << Tile(QColor(170, 140, 20), QStringLiteral("St")) // 21 STATE
           << Tile(QColor(90, 160, 220), QStringLiteral("U")) // 22 USELAYER
           << TurnArrow(false) // 23 undo
           << TurnArrow(true); // 24 redo
    return images;
}

// Kinds 0 to 2 align on a vertical line at the left, centre or right; 3 to 5 are the same pictures
// turned to top, middle and bottom; 6 spreads boxes across and 7 spreads them down.
QIcon ArrangeIcon(int kind)
{
    QPixmap p = Blank();
    QPainter g(&p);
    // The boxes and lines lie on whole pixels, so they stay crisp without smoothing.
    g.setRenderHint(QPainter::Antialiasing, false);
    const QColor line(200, 40, 40);
    const QColor box(60, 100, 170);
    const bool across = kind < 3 || kind == 6;
    // Two boxes of different lengths, and the line they are aligned on (or spread along).
    const auto rect = [&](int a, int b, int c, int d) {
        // For the turned pictures x and y change places, and so do width and height: rect(3, 4,
        // 10, 4) becomes a box at x 4, y 3 that is 4 wide and 10 high.
        g.fillRect(across ? QRect(a, b, c, d) : QRect(b, a, d, c), box);
    };
    const auto rule = [&](int at) {
        g.setPen(line);
        if (across)
            g.drawLine(at, 1, at, kSize - 2);
        else
            g.drawLine(1, at, kSize - 2, at);
    };
    // Kind 4 gives 4 % 3 = 1, the centred picture, turned because across is false. Kinds 6 and 7
    // give 3 and 4, and both reach the default.
    switch (kind % 3 + (kind >= 6 ? 3 : 0)) {
    case 0:
        rect(3, 4, 10, 4);
        rect(3, 12, 14, 4);
        rule(2);
        break;
    case 1:
        // Both boxes are centred on 10: 5 to 15 and 3 to 17. In the next case both end at 17
        // instead, where the line stands.
        rect(5, 4, 10, 4);
        rect(3, 12, 14, 4);
        rule(10);
        break;
    case 2:
        rect(7, 4, 10, 4);
        rect(3, 12, 14, 4);
        rule(17);
        break;
    default:
        // Three equal boxes, 4 long and starting at 2, 8 and 14, leave equal gaps of 2. Spreading
        // has no line to align on, so none is drawn.
        rect(2, 5, 4, 10);
        rect(8, 5, 4, 10);
        rect(14, 5, 4, 10);
        break;
    }
    return QIcon(p);
}
