#include "EditorViews.h"

#include "EditorDialogs.h"
#include "EditorDocument.h"
#include "ObjectTree.h"
#include "PreviewWidget.h"
#include "TreeFilter.h"
#include "TreeView.h"
#include "controls/MovableShape.h"
#include "document/NodeKeys.h"
#include "grid/PowGrid.h"
#include "panels/ProblemsPanel.h"
#include "panels/StructureMenus.h"
#include "preview/PreviewController.h"
#include "preview/SelectionTool.h"
#include "properties/PropertyPanel.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

EditorViews::EditorViews(EditorDocument& document, const ApplicationValues& values,
    EditorDialogs& dialogs, const QList<QIcon>& images)
    : mHome(std::make_unique<QWidget>())
{
    QWidget* home = mHome.get();
    tvwObjects = new TreeView(home);
    tvwObjects->setObjectName(QStringLiteral("tvwObjects"));
    tvwObjects->SetImages(images);
    txtFilter = new QLineEdit(home);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    txtFilter->setPlaceholderText(QStringLiteral("Filter the tree (Ctrl+F)"));
    txtFilter->setClearButtonEnabled(true);
    pgrProperty = new PowGrid(home);
    pgrProperty->setObjectName(QStringLiteral("pgrProperty"));
    pctTemplate = new PreviewWidget(home);
    mshObject = new MovableShape(pctTemplate);
    txtInfo = new QPlainTextEdit(home);
    txtInfo->setReadOnly(true);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    lstProblems = new QTreeWidget(home);
    lstProblems->setObjectName(QStringLiteral("lstProblems"));

    mTree = std::make_unique<ObjectTree>(*tvwObjects, document.Document());
    mTree->SetSources(&document.Sources());
    mPreview = std::make_unique<PreviewController>(document, values, *pctTemplate, *txtInfo);
    mTool = std::make_unique<SelectionTool>(document, *mPreview, *pctTemplate, *mshObject);
    mPanel = std::make_unique<PropertyPanel>(document, *pgrProperty, dialogs, mPreview->Renderer());
    mMenus = std::make_unique<StructureMenus>(document, dialogs, *tvwObjects);
    mProblems = std::make_unique<ProblemsPanel>(document, values, *lstProblems);
    mFilter = std::make_unique<TreeFilter>(*tvwObjects, *txtFilter);
    BindTree(document);
}

EditorViews::~EditorViews() = default;

void EditorViews::BindTree(EditorDocument& document)
{
    mBindings = std::make_unique<QObject>();
    QObject* context = mBindings.get();
    TreeView* view = tvwObjects;
    ObjectTree* tree = mTree.get();
    Selection* selection = &document.Selected();
    EditorDocument* doc = &document;

    QObject::connect(
        doc, &EditorDocument::DocumentAboutToBeReset, context, [view] { view->ClearNodes(); });
    QObject::connect(doc, &EditorDocument::DocumentReset, context,
        [tree, doc] { tree->FillObjectTree(doc->FolderView()); });
    QObject::connect(doc, &EditorDocument::LayerInserted, context,
        [tree](const ElementPtr& l, std::int32_t p) { tree->LayerInserted(l, p); });
    QObject::connect(doc, &EditorDocument::LayerRemoved, context,
        [tree](const ElementPtr& l, std::int32_t) { tree->NodeRemoved(l->NodeKey); });
    QObject::connect(doc, &EditorDocument::ElementInserted, context,
        [tree](const ElementPtr& parent, const ElementPtr& e, std::int32_t p) {
            tree->ElementInserted(parent, e, p);
        });
    QObject::connect(doc, &EditorDocument::ElementRemoved, context,
        [tree](const ElementPtr&, const ElementPtr& e, std::int32_t) {
            tree->NodeRemoved(e->NodeKey);
        });
    QObject::connect(doc, &EditorDocument::PropertyInserted, context,
        [tree](const ElementPtr& owner, const PropertyPtr& p, std::int32_t position) {
            tree->PropertyInserted(owner, p, position);
        });
    QObject::connect(doc, &EditorDocument::PropertyRemoved, context,
        [tree](const ElementPtr& owner, const PropertyPtr& p, std::int32_t) {
            if (!owner->NodeKey.empty())
                tree->NodeRemoved(PropertyNodeKey(p->IDKey(), owner->NodeKey));
        });
    QObject::connect(doc, &EditorDocument::PropertyChanged, context,
        [tree](const ElementPtr& owner, const PropertyPtr& p) { tree->PropertyChanged(owner, p); });

    QObject::connect(view, &TreeView::NodeClick, context, [selection](QTreeWidgetItem* node) {
        selection->SelectNode(TreeView::NodeKey(node), Selection::Origin::Tree);
    });
    QObject::connect(view, &TreeView::NodeExpanding, context,
        [tree](QTreeWidgetItem* node) { tree->ExpandNode(node); });
    StructureMenus* menus = mMenus.get();
    QObject::connect(view, &TreeView::MouseDown, context,
        [view, menus](Qt::MouseButton button, const QPoint& position) {
            if (button != Qt::RightButton)
                return;
            TreeView::Node* node = view->HitTest(position);
            if (!node)
                return;
            view->SetSelectedNode(node);
            menus->PopupFor(TreeView::NodeKey(node), view->viewport()->mapToGlobal(position));
        });
    QObject::connect(
        view, &TreeView::NodeDoubleClick, context, [menus] { menus->EditSelectedPropertyValue(); });
    // The tree shows the selection, wherever it was made.
    QObject::connect(selection, &Selection::Changed, context, [view, tree, selection] {
        TreeView::Node* current = view->SelectedNode();
        const std::string& key = selection->NodeKey();
        // A keyless node clicked in the tree stays the tree's selection.
        if (current && TreeView::NodeKey(current) == key)
            return;
        // A click in the preview closes what the tree had open for the node selected before.
        if (current && selection->LastOrigin() == Selection::Origin::Preview)
            view->Collapse(current);
        view->SetSelectedNode(key.empty() ? nullptr : tree->Find(key));
    });
}
