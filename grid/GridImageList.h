#pragma once

#include <QList>
#include <QPixmap>
#include <QSize>

// The pictures a grid shows in cells or headers, numbered from 1, all of one size (pixels).
class GridImageList {
public:
    explicit GridImageList(QSize imageSize)
        : mSize(imageSize)
    {
    }

    void Add(const QPixmap& image) { mImages.append(image); }
    int Count() const { return static_cast<int>(mImages.size()); }
    // The picture with this number, or none.
    const QPixmap* Image(int index) const
    {
        return index >= 1 && index <= Count() ? &mImages[index - 1] : nullptr;
    }
    int ImageWidth() const { return mSize.width(); }
    int ImageHeight() const { return mSize.height(); }

private:
    QSize mSize;
    QList<QPixmap> mImages;
};
