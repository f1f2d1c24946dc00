#include "ViewStateIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 16;

// Clear marks are faint, so that a column of them does not crowd the tree; set ones are strong,
// covered ones in between.
QColor Ink(StateLook look)
{
    switch (look) {
    case StateLook::Set:
        return QColor(40, 40, 48);
    case StateLook::Covered:
        return QColor(40, 40, 48, 120);
    default:
        return QColor(40, 40, 48, 60);
    }
}

template <typename Draw> QIcon Drawn(Draw draw)
{
    QPixmap p(kSize, kSize);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    draw(g);
    g.end();
    return QIcon(p);
}

} // namespace

QIcon EyeIcon(StateLook look)
{
    const QColor ink = Ink(look);
    if (look == StateLook::Clear) {
        return Drawn([ink](QPainter& g) {
            // An open eye: the lids and the pupil.
            QPainterPath lids;
            lids.moveTo(1.5, 8);
            lids.quadTo(8, 1, 14.5, 8);
            lids.quadTo(8, 15, 1.5, 8);
            g.setPen(QPen(ink, 1.4));
            g.setBrush(Qt::NoBrush);
            g.drawPath(lids);
            g.setPen(Qt::NoPen);
            g.setBrush(ink);
            g.drawEllipse(QPointF(8, 8), 2.4, 2.4);
        });
    }
    return Drawn([ink](QPainter& g) {
        // A closed eye: the lower lid and its lashes.
        QPainterPath lid;
        lid.moveTo(1.5, 7);
        lid.quadTo(8, 13, 14.5, 7);
        g.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        g.setBrush(Qt::NoBrush);
        g.drawPath(lid);
        g.drawLine(QPointF(4, 9.6), QPointF(2.8, 12));
        g.drawLine(QPointF(8, 10.5), QPointF(8, 13.2));
        g.drawLine(QPointF(12, 9.6), QPointF(13.2, 12));
    });
}

QIcon LockIcon(StateLook look)
{
    const QColor ink = Ink(look);
    const bool closed = look != StateLook::Clear;
    return Drawn([ink, closed](QPainter& g) {
        // The shackle over the body: closed, both legs in it; open, lifted, one leg free.
        const double top = closed ? 2 : 0.5;
        g.setPen(QPen(ink, 1.6));
        g.setBrush(Qt::NoBrush);
        g.drawArc(QRectF(4.5, top, 7, 7), 0, 180 * 16);
        g.drawLine(QPointF(4.5, top + 3.5), QPointF(4.5, 8));
        g.drawLine(QPointF(11.5, top + 3.5), QPointF(11.5, closed ? 8 : top + 5));
        g.setPen(Qt::NoPen);
        g.setBrush(ink);
        g.drawRoundedRect(QRectF(2.5, 7.5, 11, 7.5), 1.5, 1.5);
    });
}
