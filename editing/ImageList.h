#pragma once
// The main image list imlMain: pictures of 20 x 20 pixels for the toolbar and the tree, drawn by
// the program itself.

#include <QIcon>
#include <QList>

// Positions (1-based) of the toolbar's pictures; the element pictures are 8 to 22 (see
// DocumentTreeModel::ElementTypeImage).
enum ImagePosition {
    kImageOpen = 1,
    kImageFolder = 2,
    kImageSave = 3,
    kImageAbout = 4,
    kImageSettings = 5,
    kImageLocked = 6,
    kImageUnlocked = 7,
    kImagePrevious = 18,
    kImageNext = 19,
    kImageUndo = 23,
    kImageRedo = 24,
};

QList<QIcon> MakeMainImageList();

// The pictures of the align and distribute commands: 0 to 5 align left, centres, right, top,
// middles, bottom; 6 and 7 distribute across and down.
QIcon ArrangeIcon(int kind);
