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
#include <QPlainTextEdit>

SelectionTool::SelectionTool(EditorSession& session)
    : mSession(session)
{
    const EditorSession::Widgets& w = mSession.Views();
    connect(w.pctTemplate, &PreviewWidget::MouseDown, this,
        [this](Qt::MouseButton, int x, int y) { PreviewMouseDown(x, y); });
    connect(w.pctTemplate, &PreviewWidget::MouseMove, this, &SelectionTool::PreviewMouseMove);

    MovableShape* tool = w.mshObject;
    tool->SetLockWidthResize(true);
    tool->SetLockHeightResize(true);
    tool->SetGridAlignSize(0);
    tool->SetContainer(w.pctTemplate);
    tool->hide();
    tool->installEventFilter(this);
    connect(tool, &MovableShape::StartMove, this, &SelectionTool::StartMove);
    connect(tool, &MovableShape::Change, this, &SelectionTool::Change);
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
    tool->setVisible(!mSession.LockMove());
    tool->Move(element->X, element->y, element->Width, element->Height);
    tool->raise();
    mSession.Panel().Fill(element.get());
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

void SelectionTool::PreviewMouseDown(int px, int py)
{
    if (!mSession.CurrentLayer)
        return;
    clsElement& layer = *mSession.CurrentLayer;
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
    if (watched == w.mshObject && event->type() == QEvent::Move && mDragging
        && mSession.CurrentElement) {
        const QPoint offset = w.mshObject->pos() - mDragStart;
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
    const std::int64_t x = static_cast<std::int64_t>(base.x()) + offsetX;
    const std::int64_t y = static_cast<std::int64_t>(base.y()) + offsetY;
    if (MoveElementCommand::WouldChange(*element, x, y))
        mSession.Push(new MoveElementCommand(mSession.Doc(), element, x, y));
    mSession.RequestRefresh();
}
