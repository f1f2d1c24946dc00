/*
 * Makes the editor's widgets, then the parts that work on them, and last the connections between
 * them. Selecting runs in a circle: the tree's signals are turned into calls on the document's
 * Selection, and its Changed signal brings the tree's rows into line, whichever view the selection
 * came from. The tree's connections hang on mBindings, which is the last member and therefore
 * destroyed first, before the parts its lambdas point to.
 */
#include "EditorViews.h"

#include "EditorDialogs.h"
#include "EditorDocument.h"
#include "PreviewWidget.h"
#include "ViewStates.h"
#include "controls/MovableShape.h"
#include "document/NodeKeys.h"
#include "grid/PowGrid.h"
#include "panels/DefinitionNavigator.h"
#include "panels/ElementClipboard.h"
#include "panels/ProblemsPanel.h"
#include "panels/StructureMenus.h"
#include "panels/UsesPanel.h"
#include "preview/PreviewController.h"
#include "preview/SelectionTool.h"
#include "properties/PropertyPanel.h"
#include "tree/ObjectTreeView.h"
#include "tree/TreeSearch.h"

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <algorithm>

EditorViews::EditorViews(
    EditorDocument& document, const ApplicationValues& values, EditorDialogs& dialogs)
    : mHome(std::make_unique<QWidget>())
    , mStates(std::make_unique<ViewStates>(document))
{
    // mHome is the first member and so destroyed last: widgets still parented to it outlive the
    // parts that hold references to them.
    QWidget* home = mHome.get();
    tvwObjects = new ObjectTreeView(document, mStates.get(), home);
    tvwObjects->setObjectName(QStringLiteral("tvwObjects"));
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
    lstUses = new QTreeWidget(home);
    lstUses->setObjectName(QStringLiteral("lstUses"));

    // The parts are made in the order they need each other: the selection tool takes the preview
    // controller, and the navigator takes the property panel and the uses panel. The header
    // declares them in the same order, so they are destroyed in reverse and no part outlives one
    // it was given.
    mPreview
        = std::make_unique<PreviewController>(document, values, *pctTemplate, *txtInfo, *mStates);
    mTool = std::make_unique<SelectionTool>(document, *mPreview, *pctTemplate, *mshObject);
    mPanel = std::make_unique<PropertyPanel>(document, *pgrProperty, dialogs, values);
    mMenus = std::make_unique<StructureMenus>(document, dialogs, *tvwObjects);
    mMenus->SetViewStates(*mStates);
    mProblems = std::make_unique<ProblemsPanel>(document, values, *lstProblems);
    mSearch = std::make_unique<TreeSearch>(*tvwObjects, *txtFilter);
    mClipboard = std::make_unique<ElementClipboard>(document, dialogs);
    // The info box is the receiver, so Qt ends this connection when either the box or the
    // clipboard goes.
    QObject::connect(mClipboard.get(), &ElementClipboard::LinesNotKept, txtInfo,
        &QPlainTextEdit::appendPlainText);
    mUses = std::make_unique<UsesPanel>(document, *lstUses);
    mNavigator = std::make_unique<DefinitionNavigator>(
        document, values, dialogs, *tvwObjects, *pgrProperty, *mPanel, *mUses);
    // Has to run before the connection below, because it creates mBindings, the context object
    // used there.
    BindTree(document);
    BindDefinitions();
    // A drop refused for a name is said once the drag has ended.
    EditorDialogs* said = &dialogs;
    QObject::connect(
        &tvwObjects->Model(), &DocumentTreeModel::MoveRefused, mBindings.get(),
        [said](const QString& reason) {
            said->Message(EditorDialogs::Icon::Exclamation, reason, QStringLiteral("Move"));
        },
        Qt::QueuedConnection);
}

// Defaulted here, where the types the header only declares are complete and their unique_ptr
// members can delete them.
EditorViews::~EditorViews() = default;

void EditorViews::BindDefinitions()
{
    DefinitionNavigator* navigator = mNavigator.get();
    mMenus->SetDefinitionRename([navigator] { return navigator->RenameSelected(); });
    for (QMenu* menu : { mMenus->mnuElement, mMenus->mnuProperty }) {
        menu->addSeparator();
        // The navigator is the context of both actions. It is destroyed before the menus, and Qt
        // then drops the connections, so an action left in a menu cannot call into it.
        menu->addAction(QStringLiteral("Go to Definition"), navigator,
            [navigator] { navigator->GoToDefinition(); });
        menu->addAction(
            QStringLiteral("Find Uses"), navigator, [navigator] { navigator->FindUses(); });
    }
}

// The lambdas outlive this call, so they capture the pointers by value and not the locals by
// reference.
void EditorViews::BindTree(EditorDocument& document)
{
    mBindings = std::make_unique<QObject>();
    QObject* context = mBindings.get();
    ObjectTreeView* view = tvwObjects;
    Selection* selection = &document.Selected();
    StructureMenus* menus = mMenus.get();

    QObject::connect(
        view, &ObjectTreeView::NodeClicked, context, [selection](const std::string& key) {
            selection->SelectNode(key, Selection::Origin::Tree);
        });
    EditorDocument* doc = &document;
    QObject::connect(view, &ObjectTreeView::NodesSelected, context,
        [doc, selection](const std::vector<std::string>& keys, const std::string& current) {
            // The current node, unless a Ctrl+click took it away: then the last one selected.
            std::string last = current;
            // With A, B and C selected and B current, last is B. If a Ctrl+click takes B away, the
            // keys are A and C while current is still B, so last becomes C. With no keys left,
            // last is empty.
            if (std::find(keys.begin(), keys.end(), current) == keys.end())
                last = keys.empty() ? std::string() : keys.back();
            const ElementPtr lastElement = Selection::Resolve(doc->Document(), last).element;
            // Several nodes can be selected together only when the deciding one is an element;
            // otherwise that node alone is selected and the other rows are ignored.
            if (!lastElement || NodeKeyKind(last) != 'E') {
                selection->SelectNode(last, Selection::Origin::Tree);
                return;
            }
            // Elements of the current node's layer go together; the rest is left out.
            const ElementPtr layer = Selection::Resolve(doc->Document(), last).layer;
            // The loop checks only the kind of node and that it resolves; the layer is handed over
            // with the list. The deciding element is skipped in the loop and appended after it, so
            // A, B, C with B current gives A, C, B.
            std::vector<ElementPtr> elements;
            for (const std::string& key : keys)
                if (key != last && NodeKeyKind(key) == 'E')
                    if (const ElementPtr e = Selection::Resolve(doc->Document(), key).element)
                        elements.push_back(e);
            elements.push_back(lastElement);
            selection->SelectElements(layer, elements, Selection::Origin::Tree);
        });
    QObject::connect(view, &ObjectTreeView::MouseDown, context,
        [view, menus](Qt::MouseButton button, QPoint position) {
            if (button != Qt::RightButton)
                return;
            const QModelIndex index = view->indexAt(position);
            if (!index.isValid())
                return;
            // The row is selected before the menu opens, so the menu's commands, which work on the
            // selection, meet the node under the pointer. A right click on empty space has already
            // returned.
            view->SelectIndex(index);
            menus->PopupFor(view->KeyOf(index), view->viewport()->mapToGlobal(position));
        });
    QObject::connect(view, &ObjectTreeView::NodeDoubleClicked, context,
        [menus](const std::string&) { menus->EditSelectedPropertyValue(); });
    // The tree shows the selection, wherever it was made.
    QObject::connect(selection, &Selection::Changed, context, [view, selection] {
        const std::string& key = selection->NodeKey();
        const QModelIndex current = view->currentIndex();
        // With several elements all their rows are marked, and the selection's own key becomes the
        // current one.
        if (selection->Elements().size() > 1) {
            std::vector<std::string> keys;
            for (const ElementPtr& e : selection->Elements())
                keys.push_back(e->NodeKey);
            view->SelectKeys(keys, key);
            return;
        }
        // A keyless node clicked in the tree stays the tree's current node.
        if (current.isValid() && view->KeyOf(current) == key
            && view->selectionModel()->selectedRows().size() <= 1)
            return;
        // A click in the preview closes what the tree had open for the node selected before.
        if (current.isValid() && selection->LastOrigin() == Selection::Origin::Preview)
            view->collapse(current);
        view->SelectKey(key);
    });
}
