#pragma once
// Where a box being moved snaps: the edges and centres of the other elements of the layer shown,
// of the background, and the lines of the grid when it is shown, each within a distance. Plain
// arithmetic in template pixels, so that a drag and a nudge snap alike at any zoom.

#include <QRect>

#include <optional>
#include <vector>

struct SnapTargets {
    std::vector<int> xs; // verticals: lefts, centres, rights
    std::vector<int> ys; // horizontals: tops, middles, bottoms
    int grid = 0; // a grid's step (0: no grid)
};

struct SnapResult {
    int dx = 0;
    int dy = 0;
    std::vector<int> guidesX; // where the box met a vertical
    std::vector<int> guidesY;
};

// The targets of the boxes that stay, the background of the given size and the grid.
SnapTargets TargetsOf(const std::vector<QRect>& others, QSize background, int grid);

// The offset that brings one of the box's left, centre and right (top, middle, bottom) onto the
// nearest target within `tolerance` of where (dx, dy) would put it; an axis with none keeps its
// offset.
SnapResult Snap(const QRect& box, int dx, int dy, const SnapTargets& targets, double tolerance);

// For an edge that a resize moves: the correction that brings it onto the nearest target or grid
// line within `tolerance`, and that line; none when there is none.
struct LineSnap {
    int correction = 0;
    int target = 0;
};
std::optional<LineSnap> SnapLine(
    int line, const std::vector<int>& targets, int grid, double tolerance);

// For a nudge: the offset stops at the first target that the box's edges or centres meet on the
// way (a target is never stepped over), else it is the whole step.
SnapResult SnapNudge(const QRect& box, int dx, int dy, const SnapTargets& targets);

// The gaps between the box and its nearest neighbours left, right, above and below (that overlap
// it across the other axis); -1 where there is none.
struct Gaps {
    int left = -1;
    int right = -1;
    int up = -1;
    int down = -1;
};
Gaps GapsAround(const QRect& box, const std::vector<QRect>& others);
