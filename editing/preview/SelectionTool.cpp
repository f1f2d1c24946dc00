#include "SelectionTool.h"

#include "PreviewController.h"
#include "controls/MovableShape.h"
#include "document/Numbers.h"
#include "editing/EditorDocument.h"
#include "editing/PreviewWidget.h"
#include "editing/commands/MoveElementCommand.h"
#include "render/ElementValues.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>

#include <cmath>

SelectionTool::SelectionTool(EditorDocument& document, PreviewController& controller,
    PreviewWidget& preview, MovableShape& tool, QObject* parent)
    : QObject(parent)
    , mDocument(document)
    , mController(controller)
    , mPreview(preview)
    , mTool(tool)
{
    connect(&preview, &PreviewWidget::MouseDown, this,
        [this](Qt::MouseButton, int x, int y) { PreviewMouseDown(x, y); });
    connect(&preview, &PreviewWidget::MouseMove, this, [this](int x, int y) {
        Q_EMIT PointerPositionText(QStringLiteral("X:%1 Y:%2").arg(x).arg(y));
    });
    // The frame stands where the last drawing put the element.
    connect(&controller, &PreviewController::Drawn, this, &SelectionTool::PositionMovingTool);
    connect(&preview, &PreviewWidget::ZoomChanged, this, &SelectionTool::PositionMovingTool);

    // The preview takes the keyboard when clicked: the arrow keys nudge the selection.
    preview.setFocusPolicy(Qt::StrongFocus);
    preview.installEventFilter(this);

    tool.SetLockWidthResize(true);
    tool.SetLockHeightResize(true);
    tool.SetGridAlignSize(0);
    // The handles stand outside the element, so that they never cover a small one, and the
    // element itself is dragged by its body; a click on it selects what lies below.
    tool.SetHandlesOutside(true);
    tool.SetContainer(&preview);
    tool.hide();
    tool.installEventFilter(this);
    // The pointer over the frame and its handles is still over the preview: the status bar
    // follows it while dragging.
    for (int i = 0; i <= 8; ++i)
        if (QWidget* handle = tool.shpMove(i))
            handle->installEventFilter(this);
    connect(&tool, &MovableShape::StartMove, this, &SelectionTool::StartMove);
    connect(&tool, &MovableShape::Change, this, &SelectionTool::Change);
    connect(&tool, &MovableShape::BodyClick, this, [this](QPoint at) {
        const QPoint pixel = mPreview.ToSurface(at);
        PreviewMouseDown(pixel.x(), pixel.y());
    });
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
    // Where nothing was drawn there is nothing to frame.
    if (!element || element->Width <= 0 || element->Height <= 0
        || !mController.ShowsSelectedElement()) {
        mTool.hide();
        return;
    }
    // The frame stands in the preview's pixels, whatever its zoom.
    const QRect box
        = mPreview.ToWidget(QRect(element->X, element->y, element->Width, element->Height));
    mTool.setVisible(!mLockMove);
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
    if (!layer.HasSubElements())
        return nullptr;
    for (const ElementPtr& ptr : layer.SubElements()) {
        clsElement& e = *ptr;
        if (!(x > e.X && x < static_cast<std::int64_t>(e.X) + e.Width && y > e.y
                && y < static_cast<std::int64_t>(e.y) + e.Height)
            || e.NodeKey.empty())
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

void SelectionTool::PreviewMouseDown(int px, int py)
{
    Selection& selection = mDocument.Selected();
    const ElementPtr layerPtr = selection.Layer();
    if (!layerPtr)
        return;
    const clsElement& layer = *layerPtr;
    clsElement* hit = nullptr;
    if (layer.ElementType() == "STATE") {
        // A state shows the layers it uses: an element of the one drawn last under the point is
        // selected in its own layer.
        const std::vector<ElementPtr>& drawn = mController.Renderer().LayersDrawn();
        for (auto it = drawn.rbegin(); it != drawn.rend() && !hit; ++it)
            hit = HitTest(**it, px, py);
    } else {
        hit = HitTest(layer, px, py);
    }
    const std::string& key = hit ? hit->NodeKey : layer.NodeKey;
    if (key.empty())
        return;
    // A press beside every element of the layer already shown alone would draw the same again.
    if (!hit && !selection.Element() && key == selection.NodeKey())
        return;
    selection.SelectNode(key, Selection::Origin::Preview);
}

void SelectionTool::StartMove()
{
    mDragging = true;
    mDragStart = mTool.pos();
    if (const ElementPtr& e = mDocument.Selected().Element())
        mDragBase = QPoint(e->XProperty, e->YProperty);
}

bool SelectionTool::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &mPreview && event->type() == QEvent::KeyPress)
        return Nudge(static_cast<QKeyEvent*>(event));
    if (watched != &mPreview && event->type() == QEvent::MouseMove) {
        const QPoint at
            = mPreview.mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        const QPoint pixel = mPreview.ToSurface(at);
        Q_EMIT PointerPositionText(QStringLiteral("X:%1 Y:%2").arg(pixel.x()).arg(pixel.y()));
    }
    // While the tool is dragged, the preview shows the element where the release would put it.
    if (watched == &mTool && event->type() == QEvent::Move && mDragging) {
        if (const ElementPtr& element = mDocument.Selected().Element()) {
            const QPoint offset = TemplateOffset(mTool.pos() - mDragStart);
            mController.DrawDisplaced(*element, offset.x(), offset.y());
        }
    }
    return QObject::eventFilter(watched, event);
}

void SelectionTool::Change(int, int, int, int, int offsetX, int offsetY)
{
    const ElementPtr element = mDocument.Selected().Element();
    if (!element) {
        mDragging = false;
        return;
    }
    // The live frames drew the element elsewhere: the move starts where it stood before.
    const QPoint base = mDragging ? mDragBase : QPoint(element->XProperty, element->YProperty);
    mDragging = false;
    // The release that moved nothing still writes where the element was drawn, when it lacks
    // its x or y; otherwise it is no step, and only the frame goes back.
    const QPoint offset = TemplateOffset(QPoint(offsetX, offsetY));
    const std::int64_t x = static_cast<std::int64_t>(base.x()) + offset.x();
    const std::int64_t y = static_cast<std::int64_t>(base.y()) + offset.y();
    if (MoveElementCommand::WouldChange(*element, x, y))
        mDocument.Submit(new MoveElementCommand(mDocument, element, x, y), QStringLiteral("Move"));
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
    const ElementPtr element = mDocument.Selected().Element();
    if (!element || mLockMove || (event->modifiers() & ~Qt::ShiftModifier & ~Qt::KeypadModifier))
        return false;
    const int step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
    // From where it stands in the document, so that quick presses add up before a redraw.
    const PropertyPtr px = element->Properties.PropertyExist("x");
    const PropertyPtr py = element->Properties.PropertyExist("y");
    const std::int64_t x
        = (px ? static_cast<std::int64_t>(LeadingNumber(px->value)) : element->XProperty)
        + static_cast<std::int64_t>(dx) * step;
    const std::int64_t y
        = (py ? static_cast<std::int64_t>(LeadingNumber(py->value)) : element->YProperty)
        + static_cast<std::int64_t>(dy) * step;
    mDocument.Submit(new MoveElementCommand(mDocument, element, x, y,
                         MoveElementCommand::Kind::Nudge, event->timestamp()),
        QStringLiteral("Move"));
    return true;
}
