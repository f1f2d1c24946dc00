/*
 * Paints the grid's small pictures in code instead of loading them. The public functions keep
 * their images in function-local statics: the first call paints, and later calls return references
 * to the same images, which stay valid until the program ends. Check boxes start on a transparent
 * square, title-row glyphs on a framed one.
 */
#include "grid/GridGlyphs.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace {

QImage Blank()
{
    QImage img(GridGlyphs::Size, GridGlyphs::Size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// A blue-grey frame with a light gradient, the ground of the title-row glyphs.
QImage FramedGround()
{
    QImage img = Blank();
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, GridGlyphs::Size);
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(214, 222, 234));
    // The fill leaves the outermost pixels to the frame. drawRect with a one-pixel pen covers one
    // pixel more than its size, so 12 reaches all 13.
    p.fillRect(1, 1, GridGlyphs::Size - 2, GridGlyphs::Size - 2, g);
    p.setPen(QColor(112, 128, 156));
    p.drawRect(0, 0, GridGlyphs::Size - 1, GridGlyphs::Size - 1);
    return img;
}

QImage MakeCheck(int style, bool ticked)
{
    QImage img = Blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, style == 1);
    const QColor frame(96, 96, 96);
    if (style == 1) {
        p.setPen(frame);
        p.setBrush(Qt::white);
        // The half-pixel offset centres the pen line on the edge pixels, from 0.5 to 12.5, so the
        // ring is not cut off.
        p.drawEllipse(QRectF(0.5, 0.5, GridGlyphs::Size - 1, GridGlyphs::Size - 1));
        if (ticked) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0));
            p.drawEllipse(QRectF(3.5, 3.5, 6, 6));
        }
        return img;
    }
    p.fillRect(1, 1, GridGlyphs::Size - 2, GridGlyphs::Size - 2, Qt::white);
    p.setPen(frame);
    p.drawRect(0, 0, GridGlyphs::Size - 1, GridGlyphs::Size - 1);
    if (!ticked)
        return img;
    QPen pen(QColor(0, 0, 0));
    pen.setWidth(2);
    p.setPen(pen);
    if (style == 0) {
        p.drawLine(3, 6, 5, 9);
        p.drawLine(5, 9, 10, 3);
    } else {
        p.drawLine(3, 3, 9, 9);
        p.drawLine(9, 3, 3, 9);
    }
    return img;
}

} // namespace

const QImage& GridGlyphs::Check(int n)
{
    static const std::vector<QImage> strip = [] {
        std::vector<QImage> v;
        for (int s = 0; s < CheckStyles; ++s) {
            // Clear before ticked gives style s the numbers 2s and 2s + 1, so the ticked box with
            // cross is number 5.
            v.push_back(MakeCheck(s, false));
            v.push_back(MakeCheck(s, true));
        }
        return v;
    }();
    // Static because it is returned by reference.
    static const QImage none;
    return n >= 0 && n < static_cast<int>(strip.size()) ? strip[static_cast<std::size_t>(n)] : none;
}

const QImage& GridGlyphs::Expand()
{
    static const QImage img = [] {
        QImage g = FramedGround();
        QPainter p(&g);
        // Both bars cross at pixel 6, the middle of 0 to 12.
        p.fillRect(3, 6, 7, 1, QColor(0, 150, 0));
        p.fillRect(6, 3, 1, 7, QColor(0, 150, 0));
        return g;
    }();
    return img;
}

const QImage& GridGlyphs::Collapse()
{
    static const QImage img = [] {
        QImage g = FramedGround();
        QPainter p(&g);
        p.fillRect(3, 6, 7, 1, QColor(200, 0, 0));
        return g;
    }();
    return img;
}
