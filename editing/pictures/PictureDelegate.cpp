/*
 * Draws a cell from top to bottom: the thumbnail centred in its square, then the name, then the
 * detail line. Everything shown is asked from the model by role at each paint, and nothing is kept
 * between calls. The painting and the size hint add up the same margins and heights, so a change
 * to one needs the same change in the other.
 */
#include "PictureDelegate.h"

#include "PictureModel.h"
#include "Thumbnail.h"

#include <QApplication>
#include <QPainter>

namespace {

constexpr int kMargin = 6;
constexpr int kCellWidth = kThumbnailSide + 40;

} // namespace

QRect PictureDelegate::ThumbnailRect(const QRect& cell, const QSize& thumbnail)
{
    const QRect square(cell.left() + (cell.width() - kThumbnailSide) / 2, cell.top() + kMargin,
        kThumbnailSide, kThumbnailSide);
    // An 80 by 40 thumbnail in a 120 wide cell at (0, 0) lands at (20, 26): the square starts at
    // (20, 6), and half of the 40 spare rows go above.
    return QRect(square.left() + (kThumbnailSide - thumbnail.width()) / 2,
        square.top() + (kThumbnailSide - thumbnail.height()) / 2, thumbnail.width(),
        thumbnail.height());
}

void PictureDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    // The selection covers the whole cell, thumbnail and text alike.
    const QPalette::ColorGroup group
        = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    if (selected)
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));

    const QImage thumbnail = index.data(Qt::DecorationRole).value<QImage>();
    // Until the thumbnail is made the square stays empty, while the text below is drawn all the
    // same.
    if (!thumbnail.isNull()) {
        const QRect at = ThumbnailRect(option.rect, thumbnail.size());
        painter->drawImage(at.topLeft(), thumbnail);
        painter->setPen(option.palette.color(QPalette::Mid));
        // A one pixel outline reaches one pixel past the rectangle's width and height, so this
        // frame runs just outside the picture on all four sides.
        painter->drawRect(at.adjusted(-1, -1, 0, 0));
    }

    const bool shadowed = index.data(PictureModel::ShadowedRole).toBool();
    QColor ink = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    // On a selected cell the highlight's own text colour stays.
    if (shadowed && !selected)
        ink = option.palette.color(QPalette::Disabled, QPalette::Text);
    painter->setPen(ink);
    painter->setFont(option.font);
    const QFontMetrics metrics(option.font);
    const int lineHeight = metrics.height();
    QRect line(option.rect.left() + 2, option.rect.top() + kMargin + kThumbnailSide + 4,
        option.rect.width() - 4, lineHeight);
    painter->drawText(line, Qt::AlignHCenter | Qt::AlignTop,
        metrics.elidedText(
            index.data(PictureModel::NameRole).toString(), Qt::ElideMiddle, line.width()));
    line.translate(0, lineHeight);
    painter->drawText(line, Qt::AlignHCenter | Qt::AlignTop,
        metrics.elidedText(
            index.data(PictureModel::DetailRole).toString(), Qt::ElideRight, line.width()));
}

QSize PictureDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const int lineHeight = QFontMetrics(option.font).height();
    // With a line height of 15 this gives 6 + 80 + 4 + 30 + 6 = 126 pixels.
    return QSize(kCellWidth, kMargin + kThumbnailSide + 4 + 2 * lineHeight + kMargin);
}
