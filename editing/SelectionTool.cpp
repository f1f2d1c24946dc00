#include "SelectionTool.h"

#include "EditorSession.h"
#include "MoveElementCommand.h"
#include "PreviewWidget.h"
#include "PropertyPanel.h"
#include "controls/MovableShape.h"
#include "document/Numbers.h"
#include "grid/PowGrid.h"
#include "render/ElementValues.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollArea>

#include <QPlainTextEdit>
#include <cmath>

SelectionTool::SelectionTool(EditorSession& session)
    : mSession(session)
{
    const EditorSession::Widgets& w = mSession.Views();
    connect(w.pctTemplate, &PreviewWidget::MouseDown, this,
        [this](Qt::MouseButton, int x, int y) { PreviewMouseDown(x, y); });
    connect(w.pctTemplate, &PreviewWidget::MouseMove, this, &SelectionTool::PreviewMouseMove);

    // The preview takes the keyboard when clicked: the arrow keys nudge the selection.
    w.pctTemplate->setFocusPolicy(Qt::StrongFocus);
    w.pctTemplate->installEventFilter(this);
    connect(w.pctTemplate, &PreviewWidget::ZoomChanged, this, [this] { PositionMovingTool(); });

    MovableShape* tool = w.mshObject;
    tool->SetLockWidthResize(true);
    tool->SetLockHeightResize(true);
    tool->SetGridAlignSize(0);
    // The handles stand outside the element, so that they never cover a small one, and the
    // element itself is dragged by its body; a click on it selects what lies below.
    tool->SetHandlesOutside(true);
    tool->SetContainer(w.pctTemplate);
    tool->hide();
    tool->installEventFilter(this);
    connect(tool, &MovableShape::StartMove, this, &SelectionTool::StartMove);
    connect(tool, &MovableShape::Change, this, &SelectionTool::Change);
    connect(tool, &MovableShape::BodyClick, this, [this](QPoint at) {
        const QPoint pixel = mSession.Views().pctTemplate->ToSurface(at);
        PreviewMouseDown(pixel.x(), pixel.y());
    });
}

void SelectionTool::PositionMovingTool()
{
    mDragging = false;
    const EditorSession::Widgets& w = mSession.Views();
    MovableShape* tool = w.mshObject;
    const ElementPtr& element = mSession.CurrentElement;
    if (!element) {
        tool->hide();
        mSession.Panel().Fill(nullptr);
        return;
    }
    // The frame stands in the preview's pixels, whatever its zoom.
    const QRect box
        = w.pctTemplate->ToWidget(QRect(element->X, element->y, element->Width, element->Height));
    tool->setVisible(!mSession.LockMove());
    tool->SetFrameRect(QRectF(box));
    tool->raise();
    ScrollIntoView(box);
    mSession.Panel().Fill(element.get());
}

void SelectionTool::ScrollIntoView(const QRect& widgetRect)
{
    QWidget* preview = mSession.Views().pctTemplate;
    for (QWidget* up = preview->parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            const QPoint centre = widgetRect.center();
            area->ensureVisible(
                centre.x(), centre.y(), widgetRect.width() / 2 + 20, widgetRect.height() / 2 + 20);
            return;
        }
    }
}

void SelectionTool::HideMovingTool(bool redrawGrid)
{
    mDragging = false;
    const EditorSession::Widgets& w = mSession.Views();
    w.mshObject->hide();
    mSession.CurrentElement = nullptr;
    mSession.CurrentLayer = nullptr;
    mSession.Panel().Fill(nullptr, redrawGrid);
    w.txtInfo->clear();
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
            = ValueOrDefault(mSession.Document().GetElementValue("z", e), defaultDepth);
        if (!hit || depth >= hitDepth) {
            hit = &e;
            hitDepth = depth;
        }
    }
    return hit;
}

void SelectionTool::PreviewMouseDown(int px, int py)
{
    if (!mSession.CurrentLayer)
        return;
    clsElement& layer = *mSession.CurrentLayer;
    clsElement* hit = nullptr;
    if (layer.ElementType() == "STATE") {
        // A state shows the layers it uses: an element of the one drawn last under the point is
        // selected in its own layer.
        const std::vector<ElementPtr>& drawn = mSession.Renderer().LayersDrawn();
        for (auto it = drawn.rbegin(); it != drawn.rend() && !hit; ++it)
            hit = HitTest(**it, px, py);
    } else {
        hit = HitTest(layer, px, py);
    }

    TreeView* tree = mSession.Views().tvwObjects;
    if (TreeView::Node* selected = tree->SelectedNode())
        tree->Collapse(selected);
    TreeView::Node* node = tree->Find(hit ? hit->NodeKey : layer.NodeKey);
    if (!node)
        return;
    // A press beside every element of the layer already shown alone would draw the same again.
    if (!hit && !mSession.CurrentElement && node == tree->SelectedNode()
        && mSession.CurrentLayer.get() == &layer)
        return;
    mSession.NodeClick(node);
    tree->SetSelectedNode(node);
}

void SelectionTool::PreviewMouseMove(int x, int y)
{
    Q_EMIT mSession.PointerPositionText(QStringLiteral("X:%1 Y:%2").arg(x).arg(y));
}

void SelectionTool::StartMove()
{
    mDragging = true;
    mDragStart = mSession.Views().mshObject->pos();
    if (const ElementPtr& e = mSession.CurrentElement)
        mDragBase = QPoint(e->XProperty, e->YProperty);
}

bool SelectionTool::eventFilter(QObject* watched, QEvent* event)
{
    // While the tool is dragged, the preview shows the element where the release would put it.
    const EditorSession::Widgets& w = mSession.Views();
    if (watched == w.pctTemplate && event->type() == QEvent::KeyPress)
        return Nudge(static_cast<QKeyEvent*>(event));
    if (watched == w.mshObject && event->type() == QEvent::Move && mDragging
        && mSession.CurrentElement) {
        const QPoint offset = TemplateOffset(w.mshObject->pos() - mDragStart);
        SkinRenderer& renderer = mSession.Renderer();
        renderer.SetDisplacement(mSession.CurrentElement.get(), offset.x(), offset.y());
        mSession.mQuietInfo = true;
        renderer.RefreshPreview(
            mSession.CurrentLayer, mSession.CurrentElement, w.pctTemplate->Surface());
        mSession.mQuietInfo = false;
        renderer.SetDisplacement(nullptr, 0, 0);
        mSession.ShowPreview();
    }
    return QObject::eventFilter(watched, event);
}

void SelectionTool::Change(int, int, int, int, int offsetX, int offsetY)
{
    const ElementPtr element = mSession.CurrentElement;
    if (!element) {
        mDragging = false;
        return;
    }
    // The live frames drew the element elsewhere: the move starts where it stood before.
    const QPoint base = mDragging ? mDragBase : QPoint(element->XProperty, element->YProperty);
    mDragging = false;
    const ElementPtr& layer = mSession.CurrentLayer;
    if (mSession.RefuseExternal(layer ? layer.get() : element.get(), QStringLiteral("Move"))) {
        mSession.RefreshPreview(); // back where it is
        return;
    }
    // The release that moved nothing still writes where the element was drawn, when it lacks
    // its x or y; otherwise it is no step, and only the frame goes back.
    const QPoint offset = TemplateOffset(QPoint(offsetX, offsetY));
    const std::int64_t x = static_cast<std::int64_t>(base.x()) + offset.x();
    const std::int64_t y = static_cast<std::int64_t>(base.y()) + offset.y();
    if (MoveElementCommand::WouldChange(*element, x, y))
        mSession.Push(new MoveElementCommand(mSession.Doc(), element, x, y));
    mSession.RequestRefresh();
}

QPoint SelectionTool::TemplateOffset(QPoint widgetOffset) const
{
    // The frame moves by whole template pixels' worth of the zoom: round to the nearest.
    const double scale = mSession.Views().pctTemplate->Scale();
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
    const ElementPtr element = mSession.CurrentElement;
    if (!element || mSession.LockMove()
        || (event->modifiers() & ~Qt::ShiftModifier & ~Qt::KeypadModifier))
        return false;
    const int step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
    const ElementPtr& layer = mSession.CurrentLayer;
    if (mSession.RefuseExternal(layer ? layer.get() : element.get(), QStringLiteral("Move")))
        return true;
    // From where it stands in the document, so that quick presses add up before a redraw.
    const PropertyPtr px = element->Properties.PropertyExist("x");
    const PropertyPtr py = element->Properties.PropertyExist("y");
    const std::int64_t x
        = (px ? static_cast<std::int64_t>(LeadingNumber(px->value)) : element->XProperty)
        + static_cast<std::int64_t>(dx) * step;
    const std::int64_t y
        = (py ? static_cast<std::int64_t>(LeadingNumber(py->value)) : element->YProperty)
        + static_cast<std::int64_t>(dy) * step;
    mSession.Push(new MoveElementCommand(
        mSession.Doc(), element, x, y, MoveElementCommand::Kind::Nudge, event->timestamp()));
    return true;
}
