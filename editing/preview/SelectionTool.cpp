#include "SelectionTool.h"

#include "PreviewController.h"
#include "SelectionMarks.h"
#include "Snapping.h"
#include "controls/MovableShape.h"
#include "editing/EditorDocument.h"
#include "editing/PreviewWidget.h"
#include "editing/ViewStates.h"
#include "editing/commands/GroupCommand.h"
#include "editing/commands/MoveElementCommand.h"
#include "editing/commands/ResizeElementCommand.h"
#include "render/ElementValues.h"
#include "text/Numbers.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

// What a move snaps to, made when it starts.
struct SelectionTool::SnapState {
    SnapTargets targets;
    std::vector<QRect> others; // the boxes that stay
    QRect box; // the moving elements' box when the move started
    QPointF start; // the frame's place when the drag started (widget pixels)
    QPoint offset; // the snapped offset of the drag so far (template pixels)
    bool snapped = false; // offset holds what the last step gave
};

// A resize by the handles, from the press on (template pixels). The sizes are as wide as a
// file may hold them, so that a drag never overflows.
struct SelectionTool::ResizeState {
    struct Box {
        std::int64_t x = 0;
        std::int64_t y = 0;
        std::int64_t w = 0;
        std::int64_t h = 0;
        bool operator==(const Box&) const = default;
    };
    ElementPtr element;
    Box box; // x, y, w and h at the press
    QRect drawn; // what was drawn at the press: the frame
    Box now; // the box the drag gives so far
    Box shown; // the box the preview shows
    bool resizing = false; // a handle has been dragged along a size
};

namespace {

QString MoveText(std::size_t count)
{
    return QStringLiteral("Move %1 elements").arg(count);
}

// The outer handles that change the width (the left and right ones) and the height.
bool Horizontal(int handle)
{
    return handle != 1 && handle != 6;
}
bool Vertical(int handle)
{
    return handle != 3 && handle != 4;
}

} // namespace

SelectionTool::SelectionTool(EditorDocument& document, PreviewController& controller,
    PreviewWidget& preview, MovableShape& tool, QObject* parent)
    : QObject(parent)
    , mDocument(document)
    , mController(controller)
    , mPreview(preview)
    , mTool(tool)
{
    connect(&preview, &PreviewWidget::MouseMove, this, [this](int x, int y) {
        Q_EMIT PointerPositionText(QStringLiteral("X:%1 Y:%2").arg(x).arg(y));
    });
    // The frame stands where the last drawing put the element.
    connect(&controller, &PreviewController::Drawn, this, &SelectionTool::PositionMovingTool);
    connect(&preview, &PreviewWidget::ZoomChanged, this, &SelectionTool::PositionMovingTool);

    // The preview takes the keyboard when clicked: the arrow keys nudge the selection. Its
    // presses are looked at before it reports them.
    preview.setFocusPolicy(Qt::StrongFocus);
    preview.installEventFilter(this);
    mMarks = new SelectionMarks(preview);
    mBand = new QRubberBand(QRubberBand::Rectangle, &preview);
    mBand->hide();

    tool.SetLockWidthResize(true);
    tool.SetLockHeightResize(true);
    tool.SetGridAlignSize(0);
    // The handles stand outside the element, so that they never cover a small one, and the
    // element itself is dragged by its body; a click on it selects what lies below.
    tool.SetHandlesOutside(true);
    tool.SetContainer(&preview);
    tool.hide();
    tool.raise();
    tool.installEventFilter(this);
    // The pointer over the frame and its handles is still over the preview: the status bar
    // follows it while dragging.
    for (int i = 0; i <= 8; ++i)
        if (QWidget* handle = tool.shpMove(i))
            handle->installEventFilter(this);
    tool.SetMoveSnap(
        [this](QPointF proposed, Qt::KeyboardModifiers keys) { return SnapDrag(proposed, keys); });
    tool.SetResizeSnap(
        [this](int handle, const QRectF& start, const QRectF& proposed,
            Qt::KeyboardModifiers keys) { return ResizeDrag(handle, start, proposed, keys); });
    connect(&tool, &MovableShape::StartMove, this, &SelectionTool::StartMove);
    connect(&tool, &MovableShape::Change, this, &SelectionTool::Change);
    connect(
        &tool, &MovableShape::BodyClick, this, [this](QPoint at, Qt::KeyboardModifiers modifiers) {
            Click(mPreview.ToSurface(at), modifiers);
        });
}

SelectionTool::~SelectionTool() = default;

void SelectionTool::SetGrid(int step, bool shown)
{
    mGridStep = shown && step > 0 ? step : 0;
    mMarks->SetGrid(mGridStep);
}

void SelectionTool::PrepareSnap(const std::vector<ElementPtr>& moving)
{
    mSnap = std::make_unique<SnapState>();
    for (const ElementPtr& e : moving)
        if (e->Width > 0 && e->Height > 0)
            mSnap->box = mSnap->box.united(QRect(e->X, e->y, e->Width, e->Height));
    for (const ElementPtr& layer : ShownLayers()) {
        if (!layer->HasSubElements())
            continue;
        for (const ElementPtr& e : layer->SubElements())
            if (e->Width > 0 && e->Height > 0
                && std::find(moving.begin(), moving.end(), e) == moving.end())
                mSnap->others.emplace_back(e->X, e->y, e->Width, e->Height);
    }
    mSnap->targets = TargetsOf(
        mSnap->others, QSize(mPreview.Surface().Width(), mPreview.Surface().Height()), mGridStep);
}

QPointF SelectionTool::SnapDrag(QPointF proposed, Qt::KeyboardModifiers keys)
{
    if (!mSnap || !mDragging)
        return proposed;
    const QPoint free = TemplateOffset((proposed - mSnap->start).toPoint());
    SnapResult r { free.x(), free.y(), {}, {} };
    if (mSnapping && !(keys & Qt::AltModifier) && !mSnap->box.isEmpty())
        r = Snap(mSnap->box, free.x(), free.y(), mSnap->targets, 5.0 / mPreview.Scale());
    mSnap->offset = QPoint(r.dx, r.dy);
    mSnap->snapped = true;
    mMarks->SetGuides(QList<int>(r.guidesX.begin(), r.guidesX.end()),
        QList<int>(r.guidesY.begin(), r.guidesY.end()));
    ShowDistances(mSnap->box.translated(r.dx, r.dy));
    return mSnap->start + QPointF(r.dx * mPreview.Scale(), r.dy * mPreview.Scale());
}

void SelectionTool::ShowDistances(const QRect& box)
{
    const Gaps g = GapsAround(box, mSnap->others);
    const auto text = [](int gap) { return gap < 0 ? QStringLiteral("-") : QString::number(gap); };
    Q_EMIT DistancesText(QStringLiteral("\u2190 %1  \u2192 %2  \u2191 %3  \u2193 %4")
                             .arg(text(g.left), text(g.right), text(g.up), text(g.down)));
}

void SelectionTool::EndSnap()
{
    mSnap.reset();
    mMarks->SetGuides({}, {});
    Q_EMIT DistancesText(QString());
}

void SelectionTool::SetLockMove(bool locked)
{
    mLockMove = locked;
    if (locked)
        mTool.hide();
    else
        PositionMovingTool();
}

void SelectionTool::PositionMovingTool()
{
    mDragging = false;
    const Selection& selection = mDocument.Selected();
    const ElementPtr& element = selection.Element();
    // The others selected are marked where they were drawn.
    QList<QRect> frames;
    for (const ElementPtr& e : selection.Elements())
        if (e != element && e->Width > 0 && e->Height > 0)
            frames << QRect(e->X, e->y, e->Width, e->Height);
    mMarks->SetFrames(frames);
    // Where nothing was drawn there is nothing to frame.
    if (!element || element->Width <= 0 || element->Height <= 0
        || !mController.ShowsSelectedElement()) {
        mTool.hide();
        return;
    }
    // The frame stands in the preview's pixels, whatever its zoom.
    const QRect box
        = mPreview.ToWidget(QRect(element->X, element->y, element->Width, element->Height));
    SetUpHandles(*element, selection.Elements().size());
    mTool.setVisible(!mLockMove && !mController.States().Locked(*element));
    mTool.SetFrameRect(QRectF(box));
    mTool.raise();
    // What was clicked in the preview stays under the pointer.
    if (selection.LastOrigin() != Selection::Origin::Preview)
        ScrollIntoView(box);
}

void SelectionTool::SetUpHandles(const clsElement& element, std::size_t selected)
{
    const clsOvrinInterface& doc = mDocument.Document();
    const bool alone = selected <= 1;
    mResizesWidth = alone && !doc.GetElementValue("w", element).empty();
    mResizesHeight = alone && !doc.GetElementValue("h", element).empty();
    mTool.SetLockWidthResize(!mResizesWidth);
    mTool.SetLockHeightResize(!mResizesHeight);
    QString why;
    if (!alone) {
        why = QStringLiteral("Several elements selected: the handles move them");
    } else if (!mResizesWidth && !mResizesHeight) {
        const QString by = element.IsList() ? QStringLiteral("its cells")
            : !doc.GetElementValue("bmp", element).empty()
                || !doc.GetElementValue("iconspr", element).empty()
            ? QStringLiteral("its picture")
            : QStringLiteral("its text");
        why = QStringLiteral("Sized by %1: the handles move it").arg(by);
    }
    for (int i = 0; i < 8; ++i) {
        const bool resizes = (Horizontal(i) && mResizesWidth) || (Vertical(i) && mResizesHeight);
        QString tip;
        if (!resizes && !why.isEmpty())
            tip = why;
        else if (!resizes)
            tip = Horizontal(i) ? QStringLiteral("No w: its width is what it draws")
                                : QStringLiteral("No h: its height is what it draws");
        mTool.shpMove(i)->setToolTip(tip);
    }
}

void SelectionTool::ScrollIntoView(const QRect& widgetRect)
{
    for (QWidget* up = mPreview.parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            const QPoint centre = widgetRect.center();
            area->ensureVisible(
                centre.x(), centre.y(), widgetRect.width() / 2 + 20, widgetRect.height() / 2 + 20);
            return;
        }
    }
}

clsElement* SelectionTool::HitTest(const clsElement& layer, int px, int py) const
{
    std::int32_t defaultDepth = 0;
    if (PropertyPtr z = layer.Properties.PropertyExist("z"))
        defaultDepth = IsNumeric(z->value) ? RoundToInt<std::int32_t>(LeadingNumber(z->value)) : 0;

    // Elements are tried in the reverse of the painting order (the greatest depth first, the
    // later element first on equal depth) and the first whose box holds the point wins: that is
    // the deepest, latest of those whose box holds it. The boxes are known from the draw, so only
    // the elements under the point need their depth.
    const std::int64_t x = px;
    const std::int64_t y = py;
    clsElement* hit = nullptr;
    std::int32_t hitDepth = 0;
    // A locked element is passed over: the click selects what lies below it.
    const ViewStates& states = mController.States();
    if (!layer.HasSubElements() || states.Has(layer, ViewStates::kLocked))
        return nullptr;
    for (const ElementPtr& ptr : layer.SubElements()) {
        clsElement& e = *ptr;
        if (!(x > e.X && x < static_cast<std::int64_t>(e.X) + e.Width && y > e.y
                && y < static_cast<std::int64_t>(e.y) + e.Height)
            || e.NodeKey.empty() || states.Has(e, ViewStates::kLocked))
            continue;
        const std::int32_t depth
            = ValueOrDefault(mDocument.Document().GetElementValue("z", e), defaultDepth);
        if (!hit || depth >= hitDepth) {
            hit = &e;
            hitDepth = depth;
        }
    }
    return hit;
}

std::vector<ElementPtr> SelectionTool::ShownLayers() const
{
    const ElementPtr& layer = mDocument.Selected().Layer();
    if (!layer)
        return {};
    // A state shows the layers it uses: an element of one of them is selected in its own layer.
    if (layer->ElementType() == "STATE")
        return mController.Renderer().LayersDrawn();
    return { layer };
}

clsElement* SelectionTool::HitAt(QPoint pixel) const
{
    const std::vector<ElementPtr> layers = ShownLayers();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if (clsElement* hit = HitTest(**it, pixel.x(), pixel.y()))
            return hit;
    return nullptr;
}

void SelectionTool::Click(QPoint pixel, Qt::KeyboardModifiers modifiers)
{
    Selection& selection = mDocument.Selected();
    const ElementPtr layerPtr = selection.Layer();
    if (!layerPtr)
        return;
    clsElement* hit = HitAt(pixel);
    if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (hit)
            selection.Toggle(Selection::Resolve(mDocument.Document(), hit->NodeKey).element,
                Selection::Origin::Preview);
        return;
    }
    const std::string& key = hit ? hit->NodeKey : layerPtr->NodeKey;
    if (key.empty())
        return;
    // A press beside every element of the layer already shown alone would draw the same again.
    if (!hit && !selection.Element() && key == selection.NodeKey())
        return;
    selection.SelectNode(key, Selection::Origin::Preview);
}

bool SelectionTool::PreviewPress(QMouseEvent* event)
{
    const QPoint pixel = mPreview.ToSurface(event->position().toPoint());
    const bool onEmptySpot = !HitAt(pixel);
    Click(pixel, event->modifiers());
    // A drag from an empty spot draws a rubber band.
    mBandPressed = event->button() == Qt::LeftButton && onEmptySpot;
    mBanding = false;
    mBandFrom = event->position().toPoint();
    return false;
}

void SelectionTool::PreviewMove(QMouseEvent* event)
{
    if (!mBandPressed || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    if (!mBanding && (at - mBandFrom).manhattanLength() < QApplication::startDragDistance())
        return;
    mBanding = true;
    mBand->setGeometry(QRect(mBandFrom, at).normalized());
    mBand->show();
    mBand->raise();
}

void SelectionTool::PreviewRelease(QMouseEvent* event)
{
    const bool banding = mBanding && event->button() == Qt::LeftButton;
    mBandPressed = false;
    mBanding = false;
    if (!banding)
        return;
    mBand->hide();
    const QRect widget = QRect(mBandFrom, event->position().toPoint()).normalized();
    const QRect band(
        mPreview.ToSurface(widget.topLeft()), mPreview.ToSurface(widget.bottomRight()));
    SelectInBand(band, event->modifiers() & Qt::AltModifier);
}

void SelectionTool::SelectInBand(const QRect& band, bool contain)
{
    // In a state, the layer drawn last that the band reaches.
    const std::vector<ElementPtr> layers = ShownLayers();
    const ViewStates& states = mController.States();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const ElementPtr& layer = *it;
        if (!layer->HasSubElements())
            continue;
        std::vector<ElementPtr> found;
        for (const ElementPtr& e : layer->SubElements()) {
            if (e->NodeKey.empty() || e->Width <= 0 || e->Height <= 0
                || states.IsIn(*layer, *e, ViewStates::kLocked))
                continue;
            const QRect box(e->X, e->y, e->Width, e->Height);
            if (contain ? band.contains(box) : band.intersects(box))
                found.push_back(e);
        }
        if (!found.empty()) {
            mDocument.Selected().SelectElements(layer, found, Selection::Origin::Preview);
            return;
        }
    }
}

void SelectionTool::SelectAll()
{
    const ElementPtr& layer = mDocument.Selected().Layer();
    if (!layer || layer->ElementType() == "STATE" || !layer->HasSubElements())
        return;
    // Neither what is locked nor what is not drawn.
    const ViewStates& states = mController.States();
    std::vector<ElementPtr> all;
    for (const ElementPtr& e : layer->SubElements())
        if (!e->NodeKey.empty() && !states.IsIn(*layer, *e, ViewStates::kLocked)
            && !states.IsIn(*layer, *e, ViewStates::kHidden))
            all.push_back(e);
    mDocument.Selected().SelectElements(layer, all, Selection::Origin::Keyboard);
}

std::vector<ElementPtr> SelectionTool::Moving() const
{
    // A locked element selected in the tree stays where it is.
    std::vector<ElementPtr> moving = mDocument.Selected().Elements();
    std::erase_if(moving, [this](const ElementPtr& e) { return mController.States().Locked(*e); });
    return moving;
}

void SelectionTool::StartMove()
{
    mDragging = true;
    mDragStart = mTool.pos();
    mDragBase.clear();
    const std::vector<ElementPtr> moving = Moving();
    for (const ElementPtr& e : moving)
        mDragBase.emplace_back(e, QPoint(e->XProperty, e->YProperty));
    PrepareSnap(moving);
    mSnap->start = QPointF(mTool.pos());
    mResize.reset();
    if (moving.size() == 1 && (mResizesWidth || mResizesHeight)) {
        const ElementPtr& e = moving.front();
        const clsOvrinInterface& doc = mDocument.Document();
        // Read as the renderer reads them, wherever they come from.
        const auto size = [&](std::string_view name) {
            return RoundToInt<std::int64_t>(LeadingNumber(doc.GetElementValue(name, *e)));
        };
        mResize = std::make_unique<ResizeState>();
        mResize->element = e;
        mResize->box = { e->XProperty, e->YProperty, size("w"), size("h") };
        mResize->drawn = QRect(e->X, e->y, e->Width, e->Height);
        mResize->now = mResize->box;
        mResize->shown = mResize->box;
    }
}

QRectF SelectionTool::ResizeDrag(
    int handle, const QRectF& start, const QRectF& proposed, Qt::KeyboardModifiers keys)
{
    if (!mResize || !mDragging)
        return start;
    ResizeState& r = *mResize;
    r.resizing = true;
    const double scale = mPreview.Scale();
    const auto pixels = [scale](double widget) { return std::llround(widget / scale); };
    const bool left = mResizesWidth && (handle == 0 || handle == 3 || handle == 5);
    const bool right = mResizesWidth && (handle == 2 || handle == 4 || handle == 7);
    const bool top = mResizesHeight && (handle == 0 || handle == 1 || handle == 2);
    const bool bottom = mResizesHeight && (handle == 5 || handle == 6 || handle == 7);
    std::int64_t dl = left ? pixels(proposed.left() - start.left()) : 0;
    std::int64_t dr = right ? pixels(proposed.right() - start.right()) : 0;
    std::int64_t dt = top ? pixels(proposed.top() - start.top()) : 0;
    std::int64_t db = bottom ? pixels(proposed.bottom() - start.bottom()) : 0;

    // The edges that move snap as what is drawn snaps in a move.
    const QRect& f = r.drawn;
    const std::int64_t frameLeft = f.x();
    const std::int64_t frameTop = f.y();
    const std::int64_t frameRight = frameLeft + f.width();
    const std::int64_t frameBottom = frameTop + f.height();
    std::vector<int> guidesX;
    std::vector<int> guidesY;
    if (mSnap && mSnapping && !(keys & Qt::AltModifier)) {
        const double tolerance = 5.0 / scale;
        const auto snap = [&](bool moves, std::int64_t& d, std::int64_t edge,
                              const std::vector<int>& targets, std::vector<int>& guides) {
            if (!moves)
                return;
            const int line = Saturate<int>(edge + d);
            if (const auto s = SnapLine(line, targets, mSnap->targets.grid, tolerance)) {
                d += s->correction;
                guides.push_back(s->target);
            }
        };
        snap(left, dl, frameLeft, mSnap->targets.xs, guidesX);
        snap(right, dr, frameRight, mSnap->targets.xs, guidesX);
        snap(top, dt, frameTop, mSnap->targets.ys, guidesY);
        snap(bottom, db, frameBottom, mSnap->targets.ys, guidesY);
    }
    // At least 1 x 1.
    const ResizeState::Box& b = r.box;
    if (left)
        dl = std::min(dl, b.w - 1);
    if (right)
        dr = std::max(dr, 1 - b.w);
    if (top)
        dt = std::min(dt, b.h - 1);
    if (bottom)
        db = std::max(db, 1 - b.h);
    // Shift: the size that changed the more leads (the dragged one on an edge handle); the other
    // keeps the proportion, moving the edge the handle holds, else the far one.
    if ((keys & Qt::ShiftModifier) && mResizesWidth && mResizesHeight && b.w > 0 && b.h > 0) {
        const double w = static_cast<double>(b.w + dr - dl);
        const double h = static_cast<double>(b.h + db - dt);
        const double w0 = static_cast<double>(b.w);
        const double h0 = static_cast<double>(b.h);
        const bool corner = Horizontal(handle) && Vertical(handle);
        const bool widthLeads
            = corner ? std::abs(w / w0 - 1) >= std::abs(h / h0 - 1) : !Vertical(handle);
        const auto follow = [](double ratio, std::int64_t from, bool held, std::int64_t& dNear,
                                std::int64_t& dFar, std::vector<int>& guides) {
            const std::int64_t wanted
                = std::max<std::int64_t>(1, std::llround(ratio * static_cast<double>(from)));
            if (held)
                dNear = from - wanted;
            else
                dFar = wanted - from;
            guides.clear(); // what follows snaps to nothing
        };
        if (widthLeads)
            follow(w / w0, b.h, top, dt, db, guidesY);
        else
            follow(h / h0, b.w, left, dl, dr, guidesX);
    }
    r.now = { b.x + dl, b.y + dt, b.w + dr - dl, b.h + db - dt };
    mMarks->SetGuides(
        QList<int>(guidesX.begin(), guidesX.end()), QList<int>(guidesY.begin(), guidesY.end()));
    Q_EMIT DistancesText(QStringLiteral("x %1  y %2  w %3  h %4")
                             .arg(r.now.x)
                             .arg(r.now.y)
                             .arg(r.now.w)
                             .arg(r.now.h));
    // A move of the pointer within one template pixel draws nothing anew.
    if (!(r.now == r.shown)) {
        r.shown = r.now;
        mController.DrawResized(*r.element,
            { static_cast<double>(r.now.x), static_cast<double>(r.now.y),
                static_cast<double>(r.now.w), static_cast<double>(r.now.h) });
    }

    // The frame moves its edges with the box's; one narrower than the box stops at its far edge.
    std::int64_t fl = frameLeft + dl;
    std::int64_t fr = frameRight + dr;
    std::int64_t ft = frameTop + dt;
    std::int64_t fb = frameBottom + db;
    if (fr < fl && left)
        fl = fr;
    else if (fr < fl)
        fr = fl;
    if (fb < ft && top)
        ft = fb;
    else if (fb < ft)
        fb = ft;
    const QPoint from = mPreview.ToWidget(QPoint(Saturate<int>(fl), Saturate<int>(ft)));
    const QPoint to = mPreview.ToWidget(QPoint(Saturate<int>(fr), Saturate<int>(fb)));
    return QRectF(QPointF(from), QPointF(to));
}

void SelectionTool::EndResize()
{
    const std::unique_ptr<ResizeState> r = std::move(mResize);
    mDragging = false;
    EndSnap();
    std::vector<ResizeElementCommand::Value> values;
    const auto changed = [&](const char* name, std::int64_t from, std::int64_t to) {
        if (from != to)
            values.push_back({ name, to });
    };
    changed("x", r->box.x, r->now.x);
    changed("y", r->box.y, r->now.y);
    changed("w", r->box.w, r->now.w);
    changed("h", r->box.h, r->now.h);
    auto resize = std::make_unique<ResizeElementCommand>(mDocument, r->element, values);
    if (resize->Changes())
        mDocument.Submit(std::move(resize), QStringLiteral("Resize"));
    mController.EndDisplacement();
}

bool SelectionTool::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == &mPreview) {
        switch (type) {
        case QEvent::KeyPress:
            return Nudge(static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
            return PreviewPress(static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
            PreviewMove(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::MouseButtonRelease:
            PreviewRelease(static_cast<QMouseEvent*>(event));
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
    if (type == QEvent::MouseMove) {
        const QPoint at
            = mPreview.mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        const QPoint pixel = mPreview.ToSurface(at);
        Q_EMIT PointerPositionText(QStringLiteral("X:%1 Y:%2").arg(pixel.x()).arg(pixel.y()));
    }
    // While the tool is dragged, the preview shows the elements where the release would put
    // them.
    if (watched == &mTool && type == QEvent::Move && mDragging && !mDragBase.empty()
        && !(mResize && mResize->resizing)) {
        const QPoint offset
            = mSnap && mSnap->snapped ? mSnap->offset : TemplateOffset(mTool.pos() - mDragStart);
        std::vector<const clsElement*> moving;
        for (const auto& [e, base] : mDragBase)
            moving.push_back(e.get());
        mController.DrawDisplaced(moving, offset.x(), offset.y());
    }
    return QObject::eventFilter(watched, event);
}

void SelectionTool::Change(int, int, int, int, int offsetX, int offsetY)
{
    if (!mDocument.Selected().Element()) {
        mDragging = false;
        return;
    }
    if (mResize && mResize->resizing && mDragging) {
        EndResize();
        return;
    }
    mResize.reset();
    // The live frames drew the elements elsewhere: the move starts where they stood before.
    std::vector<std::pair<ElementPtr, QPoint>> bases = mDragBase;
    if (!mDragging || bases.empty()) {
        bases.clear();
        for (const ElementPtr& e : Moving())
            bases.emplace_back(e, QPoint(e->XProperty, e->YProperty));
    }
    mDragging = false;
    // The release that moved nothing still writes where an element was drawn, when it lacks its
    // x or y; otherwise it is no step, and only the frame goes back. A snapped drag goes where
    // the guides showed.
    const QPoint offset
        = mSnap && mSnap->snapped ? mSnap->offset : TemplateOffset(QPoint(offsetX, offsetY));
    EndSnap();
    std::vector<std::unique_ptr<EditCommand>> moves;
    for (const auto& [e, base] : bases) {
        const std::int64_t x = static_cast<std::int64_t>(base.x()) + offset.x();
        const std::int64_t y = static_cast<std::int64_t>(base.y()) + offset.y();
        if (MoveElementCommand::WouldChange(*e, x, y))
            moves.push_back(std::make_unique<MoveElementCommand>(mDocument, e, x, y));
    }
    const QString title = QStringLiteral("Move");
    if (moves.size() == 1)
        mDocument.Submit(std::move(moves.front()), title);
    else if (!moves.empty())
        mDocument.Submit(new GroupCommand(mDocument, MoveText(bases.size()), std::move(moves),
                             mDocument.Selected().Layer(), mDocument.Selected().Elements()),
            title);
    mController.EndDisplacement();
}

QPoint SelectionTool::TemplateOffset(QPoint widgetOffset) const
{
    // The frame moves by whole template pixels' worth of the zoom: round to the nearest.
    const double scale = mPreview.Scale();
    return QPoint(static_cast<int>(std::lround(widgetOffset.x() / scale)),
        static_cast<int>(std::lround(widgetOffset.y() / scale)));
}

bool SelectionTool::Nudge(QKeyEvent* event)
{
    int dx = 0;
    int dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    default:
        return false;
    }
    const std::vector<ElementPtr> moving = Moving();
    if (moving.empty() || mLockMove
        || (event->modifiers() & ~Qt::ShiftModifier & ~Qt::KeypadModifier))
        return false;
    const int step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
    // A nudge stops where the moving box meets an edge, a centre or a grid line on the way.
    if (mSnapping) {
        PrepareSnap(moving);
        if (!mSnap->box.isEmpty()) {
            const SnapResult r = SnapNudge(mSnap->box, dx * step, dy * step, mSnap->targets);
            dx = r.dx;
            dy = r.dy;
            mMarks->SetGuides(QList<int>(r.guidesX.begin(), r.guidesX.end()),
                QList<int>(r.guidesY.begin(), r.guidesY.end()));
            ShowDistances(mSnap->box.translated(r.dx, r.dy));
        } else {
            dx *= step;
            dy *= step;
        }
        mSnap.reset();
    } else {
        dx *= step;
        dy *= step;
    }
    std::vector<std::unique_ptr<EditCommand>> nudges;
    for (const ElementPtr& element : moving) {
        // From where it stands in the document, so that quick presses add up before a redraw.
        const PropertyPtr px = element->Properties.PropertyExist("x");
        const PropertyPtr py = element->Properties.PropertyExist("y");
        const std::int64_t x
            = (px ? static_cast<std::int64_t>(LeadingNumber(px->value)) : element->XProperty) + dx;
        const std::int64_t y
            = (py ? static_cast<std::int64_t>(LeadingNumber(py->value)) : element->YProperty) + dy;
        nudges.push_back(std::make_unique<MoveElementCommand>(
            mDocument, element, x, y, MoveElementCommand::Kind::Nudge, event->timestamp()));
    }
    const QString title = QStringLiteral("Move");
    if (nudges.size() == 1)
        mDocument.Submit(std::move(nudges.front()), title);
    else
        mDocument.Submit(new GroupCommand(mDocument, MoveText(moving.size()), std::move(nudges),
                             mDocument.Selected().Layer(), moving),
            title);
    return true;
}
