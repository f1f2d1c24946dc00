/*
 * Turns an alignment or an equal spacing of the selected elements into one undoable group of
 * moves. AlignSelected and DistributeSelected only measure the drawn boxes and list a shift for
 * each element concerned; Moves then applies the shifts to the position properties, drops what is
 * locked or would not change, and builds the command. Nothing is altered here: the caller receives
 * the command, or null when there is nothing to do.
 */
#include "Arranging.h"

#include "editing/EditorDocument.h"
#include "editing/ViewStates.h"
#include "editing/commands/GroupCommand.h"
#include "editing/commands/MoveElementCommand.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Shift {
    ElementPtr element;
    std::int64_t dx = 0;
    std::int64_t dy = 0;
};

std::unique_ptr<EditCommand> Moves(EditorDocument& document, const std::vector<Shift>& shifts,
    const QString& text, const ViewStates* states)
{
    std::vector<std::unique_ptr<EditCommand>> steps;
    for (const Shift& s : shifts) {
        const clsElement& e = *s.element;
        // A locked element stays where it is; the others still line up with it.
        if (states && states->Locked(e))
            continue;
        // The shift is a difference between drawn boxes but is added to the property position, so
        // any offset between the two is kept: drawn at 12 with a property of 10, a shift of 5
        // writes 15.
        const std::int64_t x = e.XProperty + s.dx;
        const std::int64_t y = e.YProperty + s.dy;
        if (MoveElementCommand::WouldChange(e, x, y))
            steps.push_back(std::make_unique<MoveElementCommand>(document, s.element, x, y));
    }
    if (steps.empty())
        return nullptr;
    const Selection& selection = document.Selected();
    return std::make_unique<GroupCommand>(
        document, text, std::move(steps), selection.Layer(), selection.Elements());
}

QString Count(std::size_t n)
{
    return QStringLiteral("%1 elements").arg(n);
}

} // namespace

std::unique_ptr<EditCommand> AlignSelected(
    EditorDocument& document, Alignment alignment, const ViewStates* states)
{
    const std::vector<ElementPtr>& selected = document.Selected().Elements();
    if (selected.size() < 2)
        return nullptr;
    // The element selected last is the reference; it gets no shift, so it stays put. The
    // differences below are taken in 64 bits so that extreme coordinates cannot overflow.
    const clsElement& to = *selected.back();
    std::vector<Shift> shifts;
    for (const ElementPtr& e : selected) {
        if (e == selected.back())
            continue;
        Shift s { e, 0, 0 };
        switch (alignment) {
        case Alignment::Left:
            s.dx = std::int64_t { to.X } - e->X;
            break;
        case Alignment::HorizontalCentre:
            // Halves are cut to whole pixels on both sides. A reference at 10 with width 5 has its
            // centre at 12; an element at 20 with width 8 has it at 24, so it moves by -12 to 8.
            s.dx = (std::int64_t { to.X } + to.Width / 2) - (std::int64_t { e->X } + e->Width / 2);
            break;
        case Alignment::Right:
            s.dx = (std::int64_t { to.X } + to.Width) - (std::int64_t { e->X } + e->Width);
            break;
        case Alignment::Top:
            s.dy = std::int64_t { to.y } - e->y;
            break;
        case Alignment::VerticalCentre:
            s.dy
                = (std::int64_t { to.y } + to.Height / 2) - (std::int64_t { e->y } + e->Height / 2);
            break;
        case Alignment::Bottom:
            s.dy = (std::int64_t { to.y } + to.Height) - (std::int64_t { e->y } + e->Height);
            break;
        }
        shifts.push_back(s);
    }
    // Indexed by the enum's value, so the words must keep the order of Alignment.
    static const char* const kWhat[] = { "left", "centres", "right", "top", "middles", "bottom" };
    return Moves(document, shifts,
        QStringLiteral("Align %1 of %2")
            .arg(QLatin1String(kWhat[static_cast<int>(alignment)]), Count(selected.size())),
        states);
}

std::unique_ptr<EditCommand> DistributeSelected(
    EditorDocument& document, Distribution distribution, const ViewStates* states)
{
    // A copy, because sorting by position must not disturb the selection's own order, whose last
    // element has a meaning.
    std::vector<ElementPtr> order = document.Selected().Elements();
    if (order.size() < 3)
        return nullptr;
    const bool across = distribution == Distribution::Horizontal;
    const auto start
        = [across](const ElementPtr& e) { return std::int64_t { across ? e->X : e->y }; };
    const auto length
        = [across](const ElementPtr& e) { return std::int64_t { across ? e->Width : e->Height }; };
    std::stable_sort(order.begin(), order.end(),
        [&](const ElementPtr& a, const ElementPtr& b) { return start(a) < start(b); });
    // The first and the last stay; the gaps between neighbours become equal.
    const std::int64_t first = start(order.front());
    const std::int64_t end = start(order.back()) + length(order.back());
    std::int64_t lengths = 0;
    for (const ElementPtr& e : order)
        lengths += length(e);
    // Boxes of width 10 at 0, 20 and 100 span 110 and fill 30, which leaves a gap of 80 / 2 = 40
    // and puts the middle one at 50. The gap is negative when the boxes need more room than the
    // span, and they then overlap evenly.
    const double gap
        = static_cast<double>(end - first - lengths) / static_cast<double>(order.size() - 1);
    std::vector<Shift> shifts;
    // The running place stays fractional and only each result is rounded, so errors do not add up.
    // Four boxes of width 10 across 50 have gaps of 3.33 and land at 0, 13, 27 and 40, the last
    // where it already was.
    double at = static_cast<double>(first);
    for (const ElementPtr& e : order) {
        const std::int64_t wanted = static_cast<std::int64_t>(std::llround(at));
        Shift s { e, 0, 0 };
        (across ? s.dx : s.dy) = wanted - start(e);
        shifts.push_back(s);
        at += static_cast<double>(length(e)) + gap;
    }
    return Moves(document, shifts,
        QStringLiteral("Distribute %1 %2")
            .arg(Count(order.size()), across ? QStringLiteral("across") : QStringLiteral("down")),
        states);
}
