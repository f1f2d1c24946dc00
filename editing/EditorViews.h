#pragma once
// The editor's views over one document, built in one place for the window, the tests and the
// benchmarks: the object tree with its filter field, the property grid, the preview with its
// moving tool, the information box and the problems list, and the parts that tie each of them
// to the document and its selection. Each part connects to the document itself; this class only
// makes them and hands them out. The widgets are made without a place: whoever lays them out
// owns them (those never laid out go with this object).

#include <QObject>
#include <QString>

#include <memory>
#include <string>

struct ApplicationValues;
class EditorDialogs;
class EditorDocument;
class ElementClipboard;
class MovableShape;
class PowGrid;
class PreviewController;
class PreviewWidget;
class DefinitionNavigator;
class ProblemsPanel;
class PropertyPanel;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class QWidget;
class SelectionTool;
class StructureMenus;
class ObjectTreeView;
class TreeSearch;
class UsesPanel;
class ViewStates;

class EditorViews {
public:
    EditorViews(EditorDocument& document, const ApplicationValues& values, EditorDialogs& dialogs);
    ~EditorViews();
    EditorViews(const EditorViews&) = delete;
    EditorViews& operator=(const EditorViews&) = delete;

    ObjectTreeView* tvwObjects = nullptr;
    QLineEdit* txtFilter = nullptr; // above the tree
    PowGrid* pgrProperty = nullptr;
    PreviewWidget* pctTemplate = nullptr;
    MovableShape* mshObject = nullptr; // a child of the preview
    QPlainTextEdit* txtInfo = nullptr;
    QTreeWidget* lstProblems = nullptr;
    QTreeWidget* lstUses = nullptr;

    PreviewController& Preview() { return *mPreview; }
    SelectionTool& Tool() { return *mTool; }
    PropertyPanel& Panel() { return *mPanel; }
    StructureMenus& Menus() { return *mMenus; }
    ProblemsPanel& Problems() { return *mProblems; }
    TreeSearch& Search() { return *mSearch; }
    ElementClipboard& Clipboard() { return *mClipboard; }
    UsesPanel& Uses() { return *mUses; }
    DefinitionNavigator& Navigator() { return *mNavigator; }
    // What is hidden and locked (kept for the next run by the window).
    ViewStates& States() { return *mStates; }

private:
    void BindTree(EditorDocument& document);
    // Find Uses, Go to Definition and Rename of definitions in the tree's menus and F2.
    void BindDefinitions();

    std::unique_ptr<QWidget> mHome; // the widgets' parent until they are laid out
    std::unique_ptr<ViewStates> mStates; // made before the parts that follow it, gone after them
    std::unique_ptr<PreviewController> mPreview;
    std::unique_ptr<SelectionTool> mTool;
    std::unique_ptr<PropertyPanel> mPanel;
    std::unique_ptr<StructureMenus> mMenus;
    std::unique_ptr<ProblemsPanel> mProblems;
    std::unique_ptr<TreeSearch> mSearch;
    std::unique_ptr<ElementClipboard> mClipboard;
    std::unique_ptr<UsesPanel> mUses;
    std::unique_ptr<DefinitionNavigator> mNavigator;
    std::unique_ptr<QObject> mBindings; // the tree's connections
};
