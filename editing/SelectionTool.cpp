// Selection in the preview and the moving tool.
#include "EditorSession.h"

#include "PreviewWidget.h"
#include "controls/MovableShape.h"
#include "document/Numbers.h"
#include "grid/PowGrid.h"
#include "render/ElementValues.h"

#include <QEvent>
#include <QPlainTextEdit>

#include <vector>

void EditorSession::RefreshPreview()
{
    mRenderer.RefreshPreview(CurrentLayer, CurrentElement, mWidgets.pctTemplate->Surface());
    ShowPreview();
    PositionMovingTool();
}

void EditorSession::PositionMovingTool()
{
    mDragging = false;
    MovableShape* tool = mWidgets.mshObject;
    if (!CurrentElement) {
        tool->hide();
        mWidgets.pgrProperty->HideInputs();
        mWidgets.pgrProperty->Items()->Clear();
        mWidgets.pgrProperty->RedrawGrid();
        return;
    }
    tool->setVisible(!mLockMove);
    tool->Move(CurrentElement->X, CurrentElement->y, CurrentElement->Width, CurrentElement->Height);
    tool->raise();
    FillPropertyGrid(CurrentElement.get());
}

void EditorSession::HideMovingTool()
{
    mDragging = false;
    mWidgets.mshObject->hide();
    CurrentElement = nullptr;
    CurrentLayer = nullptr;
    mWidgets.pgrProperty->HideInputs();
    mWidgets.pgrProperty->Items()->Clear();
    mWidgets.pgrProperty->RedrawGrid();
    mWidgets.txtInfo->clear();
}

void EditorSession::SetLockMove(bool locked)
{
    mLockMove = locked;
    if (locked)
        mWidgets.mshObject->hide();
    else
        PositionMovingTool();
}

void EditorSession::PreviewMouseDown(int px, int py)
{
    if (!CurrentLayer)
        return;
    clsElement& layer = *CurrentLayer;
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
        const std::int32_t depth = ValueOrDefault(mDocument.GetElementValue("z", e), defaultDepth);
        if (!hit || depth >= hitDepth) {
            hit = &e;
            hitDepth = depth;
        }
    }

    TreeView* tree = mWidgets.tvwObjects;
    if (TreeView::Node* selected = tree->SelectedNode())
        tree->Collapse(selected);
    TreeView::Node* node = tree->Find(hit ? hit->NodeKey : layer.NodeKey);
    if (!node)
        return;
    // A press beside every element of the layer already shown alone would draw the same again.
    if (!hit && !CurrentElement && node == tree->SelectedNode() && CurrentLayer.get() == &layer)
        return;
    NodeClick(node);
    tree->SetSelectedNode(node);
}

void EditorSession::PreviewMouseMove(int x, int y)
{
    Q_EMIT PointerPositionText(QStringLiteral("X:%1 Y:%2").arg(x).arg(y));
}

void EditorSession::SetElementProperty(
    clsElement& element, std::string_view name, std::string_view value)
{
    TreeView* tree = mWidgets.tvwObjects;
    PropertyPtr property = element.Properties.PropertyExist(name);
    TreeView::Node* node = nullptr;
    if (!property) {
        property = cmdAddProperty(element, name, "");
        if (TreeView::Node* elementNode = tree->Find(element.NodeKey)) {
            const std::string key = "P" + property->IDKey() + "|" + element.NodeKey;
            node = tree->Add(elementNode, key, QString());
            property->NodeKey = key;
        }
    } else {
        node = tree->Find(property->NodeKey);
    }
    cmdSetProperty(*property, value);
    if (node)
        TreeView::SetNodeText(node, ObjectTree::PropertyText(*property));
}

void EditorSession::ToolStartMove()
{
    mDragging = true;
    mDragStart = mWidgets.mshObject->pos();
    if (CurrentElement)
        mDragBase = QPoint(CurrentElement->XProperty, CurrentElement->YProperty);
}

bool EditorSession::eventFilter(QObject* watched, QEvent* event)
{
    // While the tool is dragged, the preview shows the element where the release would put it.
    if (watched == mWidgets.mshObject && event->type() == QEvent::Move && mDragging
        && CurrentElement) {
        const QPoint offset = mWidgets.mshObject->pos() - mDragStart;
        mRenderer.SetDisplacement(CurrentElement.get(), offset.x(), offset.y());
        mQuietInfo = true;
        mRenderer.RefreshPreview(CurrentLayer, CurrentElement, mWidgets.pctTemplate->Surface());
        mQuietInfo = false;
        mRenderer.SetDisplacement(nullptr, 0, 0);
        ShowPreview();
    }
    return QObject::eventFilter(watched, event);
}

void EditorSession::ToolChange(int, int, int, int, int offsetX, int offsetY)
{
    if (!CurrentElement) {
        mDragging = false;
        return;
    }
    clsElement& element = *CurrentElement;
    // The live frames drew the element elsewhere: the move starts where it stood before.
    const QPoint base = mDragging ? mDragBase : QPoint(element.XProperty, element.YProperty);
    mDragging = false;
    if (RefuseExternal(
            CurrentLayer ? CurrentLayer.get() : CurrentElement.get(), QStringLiteral("Move"))) {
        RefreshPreview(); // back where it is
        return;
    }
    SetElementProperty(element, "x", std::to_string(static_cast<std::int64_t>(base.x()) + offsetX));
    SetElementProperty(element, "y", std::to_string(static_cast<std::int64_t>(base.y()) + offsetY));
    RefreshPreview();
}
