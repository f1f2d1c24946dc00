#pragma once

#include <QImage>

// The grid's own small pictures: the check-box glyphs (two per check style, clear then ticked)
// and the expand and collapse glyphs of title rows, each 13 x 13 pixels.
class GridGlyphs {
public:
    static constexpr int Size = 13;
    static constexpr int CheckStyles = 3; // 0 box with tick, 1 round option, 2 box with cross

    // Glyph number n (0-based) of the check strip; a null image when there is no such glyph.
    static const QImage& Check(int n);
    static const QImage& Expand();
    static const QImage& Collapse();
};
