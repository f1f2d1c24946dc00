#include "SelectionTool.h"

#include "PreviewController.h"
#include "SelectionMarks.h"
#include "Snapping.h"
#include "controls/MovableShape.h"
#include "document/Numbers.h"
#include "editing/EditorDocument.h"
#include "editing/PreviewWidget.h"
#include "editing/ViewStates.h"
#include "editing/commands/GroupCommand.h"
#include "editing/commands/MoveElementCommand.h"
#include "render/ElementValues.h"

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

namespace {

QString MoveText(std::size_t count)
{
    return QStringLiteral("Move %1 elements").arg(count);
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
    mTool.setVisible(!mLockMove && !mController.States().Locked(*element));
    mTool.SetFrameRect(QRectF(box));
    mTool.raise();
    // What was clicked in the preview stays under the pointer.
    if (selection.LastOrigin() != Selection::Origin::Preview)
        ScrollIntoView(box);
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
    if (watched == &mTool && type == QEvent::Move && mDragging && !mDragBase.empty()) {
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
