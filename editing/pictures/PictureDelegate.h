#pragma once
// Paints one picture of the browser: its thumbnail in a fixed square, its name and its size
// below; a picture another folder hides is written in the disabled colour.

#include <QStyledItemDelegate>

class PictureDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where the thumbnail of a cell lies.
    static QRect ThumbnailRect(const QRect& cell, const QSize& thumbnail);
};
