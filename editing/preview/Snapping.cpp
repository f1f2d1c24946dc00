/*
 * Works out offsets that put a box's edges or centre exactly onto target lines, one axis at a
 * time. TargetsOf gathers the lines; Snap and SnapLine take the nearest one within a tolerance
 * through Nearest, while SnapNudge looks only ahead in the direction of the step. Snap and
 * SnapNudge end by asking Met which lines the moved box lies on, and those become the guides.
 * GapsAround stands apart and only measures distances. No state is kept between calls.
 */
#include "Snapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// A box's three lines across one axis: its start, its centre and its end.
std::vector<int> Lines(int start, int length)
{
    // The halving rounds down and the end is start + length, one more than QRect's own right() or
    // bottom(): start 10 and length 5 give 10, 12 and 15.
    return { start, start + length / 2, start + length };
}

// The correction that brings the nearest of the lines onto a target, with that target; none
// within the tolerance.
std::optional<std::pair<int, int>> Nearest(
    const std::vector<int>& lines, const std::vector<int>& targets, int grid, double tolerance)
{
    std::optional<std::pair<int, int>> best;
    const auto consider = [&](int line, int target) {
        const int correction = target - line;
        if (std::abs(correction) > tolerance)
            return;
        // Strictly smaller, so the first one found wins a tie: earlier lines before later ones
        // and, for one line, the targets before the grid.
        if (!best || std::abs(correction) < std::abs(best->first))
            best = std::make_pair(correction, target);
    };
    for (int line : lines) {
        for (int target : targets)
            consider(line, target);
        if (grid > 0) {
            // Floor instead of integer division, which rounds towards zero: for line -3 and grid
            // 10 this gives -10, and the next call tries 0.
            const int below = static_cast<int>(std::floor(static_cast<double>(line) / grid)) * grid;
            consider(line, below);
            consider(line, below + grid);
        }
    }
    return best;
}

std::vector<int> Met(const std::vector<int>& lines, const std::vector<int>& targets, int grid)
{
    std::vector<int> met;
    for (int line : lines) {
        // The test for a positive grid comes first because a step of 0 would make the remainder
        // undefined.
        const bool onGrid = grid > 0 && line % grid == 0;
        if (onGrid || std::find(targets.begin(), targets.end(), line) != targets.end())
            if (std::find(met.begin(), met.end(), line) == met.end())
                met.push_back(line);
    }
    return met;
}

} // namespace

SnapTargets TargetsOf(const std::vector<QRect>& others, QSize background, int grid)
{
    SnapTargets t;
    t.grid = grid;
    for (const QRect& r : others) {
        for (int x : Lines(r.x(), r.width()))
            t.xs.push_back(x);
        for (int y : Lines(r.y(), r.height()))
            t.ys.push_back(y);
    }
    for (int x : Lines(0, background.width()))
        t.xs.push_back(x);
    for (int y : Lines(0, background.height()))
        t.ys.push_back(y);
    return t;
}

SnapResult Snap(const QRect& box, int dx, int dy, const SnapTargets& targets, double tolerance)
{
    SnapResult r { dx, dy, {}, {} };
    // The lines are those of the box already moved, so the correction is added to the offset. With
    // x 10, width 20 and dx 3 they are 13, 23 and 33; a target at 35 within tolerance 4 makes dx
    // 5.
    const std::vector<int> xs = Lines(box.x() + dx, box.width());
    const std::vector<int> ys = Lines(box.y() + dy, box.height());
    if (const auto x = Nearest(xs, targets.xs, targets.grid, tolerance))
        r.dx += x->first;
    if (const auto y = Nearest(ys, targets.ys, targets.grid, tolerance))
        r.dy += y->first;
    // Taken anew from the final offset, so that each line of the box that lies on a target gives a
    // guide, not just the one that was pulled.
    r.guidesX = Met(Lines(box.x() + r.dx, box.width()), targets.xs, targets.grid);
    r.guidesY = Met(Lines(box.y() + r.dy, box.height()), targets.ys, targets.grid);
    return r;
}

std::optional<LineSnap> SnapLine(
    int line, const std::vector<int>& targets, int grid, double tolerance)
{
    const auto best = Nearest({ line }, targets, grid, tolerance);
    if (!best)
        return std::nullopt;
    return LineSnap { best->first, best->second };
}

SnapResult SnapNudge(const QRect& box, int dx, int dy, const SnapTargets& targets)
{
    // The nearest target strictly ahead of a line and no further than the step.
    const auto stop = [&](const std::vector<int>& lines, const std::vector<int>& all, int grid,
                          int step) {
        if (step == 0)
            return 0;
        // Targets can only shorten the step: a line at 8 with a target at 10 cuts a step of 5 to
        // 2. A distance of 0 is passed over, or a box resting on a target could not leave it.
        int best = step;
        for (int line : lines) {
            const auto reach = [&](int target) {
                const int d = target - line;
                if ((step > 0 && d > 0 && d < best) || (step < 0 && d < 0 && d > best))
                    best = d;
            };
            for (int target : all)
                reach(target);
            // The division rounds towards zero, so the range runs from one grid line before to two
            // after, which covers the neighbours on both sides for either sign.
            if (grid > 0)
                for (int g = (line / grid - 1) * grid; g <= (line / grid + 2) * grid; g += grid)
                    reach(g);
        }
        return best;
    };
    SnapResult r;
    r.dx = stop(Lines(box.x(), box.width()), targets.xs, targets.grid, dx);
    r.dy = stop(Lines(box.y(), box.height()), targets.ys, targets.grid, dy);
    r.guidesX = Met(Lines(box.x() + r.dx, box.width()), targets.xs, targets.grid);
    r.guidesY = Met(Lines(box.y() + r.dy, box.height()), targets.ys, targets.grid);
    return r;
}

Gaps GapsAround(const QRect& box, const std::vector<QRect>& others)
{
    Gaps g;
    // A negative distance means that the neighbour overlaps or lies on the other side, and is
    // dropped. A negative gap means none found yet; boxes that touch give 0.
    const auto keep = [](int& gap, int d) {
        if (d >= 0 && (gap < 0 || d < gap))
            gap = d;
    };
    for (const QRect& r : others) {
        // The comparisons are strict, so spans that only touch, such as 10 to 20 and 20 to 30, do
        // not overlap.
        const bool acrossX = r.y() < box.y() + box.height() && box.y() < r.y() + r.height();
        const bool acrossY = r.x() < box.x() + box.width() && box.x() < r.x() + r.width();
        if (acrossX) {
            keep(g.left, box.x() - (r.x() + r.width()));
            keep(g.right, r.x() - (box.x() + box.width()));
        }
        if (acrossY) {
            keep(g.up, box.y() - (r.y() + r.height()));
            keep(g.down, r.y() - (box.y() + box.height()));
        }
    }
    return g;
}
