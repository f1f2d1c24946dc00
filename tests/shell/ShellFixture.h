#pragma once
// The main window on a copy of the example skin, with scripted answers to its questions, and the
// user's hands on it: toolbar buttons, tree nodes, grid cells.

#include "PointerDriver.h"
#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "TreeNode.h"

#include "controls/MovableShape.h"
#include "controls/Splitter.h"
#include "document/TemplateReader.h"
#include "editing/EditorDocument.h"
#include "editing/EditorViews.h"
#include "editing/PreviewWidget.h"
#include "editing/tree/ObjectTreeView.h"
#include "grid/PowGrid.h"
#include "paths/PathFunctions.h"
#include "paths/Settings.h"
#include "shell/frmAbout.h"
#include "shell/frmEditor.h"
#include "shell/frmSettings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>

inline QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

class Shell : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy(std::filesystem::path(OVRIN8_EXAMPLES) / "skin",
            folder.Path() / "skin", std::filesystem::copy_options::recursive);
        SetProgramFolder(folder / "program");
        SetUserConfigFolder(folder / "user");
        std::filesystem::create_directories(folder.Path() / "program");
        // Drags go where the pointer takes them, unless a test asks for snapping.
        folder.Write("program/Settings.ini", folder / "skin" + "\r\nSnap=0\r\n");
        dialogs = std::make_shared<ScriptedDialogs>();
        window = std::make_unique<frmEditor>(dialogs);
        window->show();
        mainFile = folder / "skin/800_480/ui/main_800_480.ui";
    }

    void Open()
    {
        dialogs->openFiles.push_back(Q(mainFile));
        Press("Open");
    }

    // Clicks a toolbar button, as the user does.
    void Press(const char* key)
    {
        QAction* action = window->Button(QLatin1String(key));
        ASSERT_NE(action, nullptr) << key;
        QWidget* button = window->tlbMain->widgetForAction(action);
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The node of the tree with the key (none, with a failure, when there is none).
    TreeNode Find(const std::string& key) const { return TreeNode::Of(*window->tvwObjects, key); }
    // The tree's current node.
    TreeNode SelectedNode() const { return TreeNode::Current(*window->tvwObjects); }

    // Opens the ancestors of a node of the tree and scrolls it into view, as the user does before
    // clicking it; none, with a failure, when there is none.
    TreeNode Reveal(const std::string& key)
    {
        TreeNode node = Find(key);
        EXPECT_NE(node, nullptr) << key;
        node.Reveal();
        return node;
    }

    // Clicks a node of the tree, as the user does.
    void Click(const std::string& key)
    {
        ObjectTreeView* tree = window->tvwObjects;
        const TreeNode node = Reveal(key);
        ASSERT_NE(node, nullptr);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, node.Rect().center());
        ASSERT_EQ(SelectedNode(), node);
    }

    // Types into the value cell of the grid row of a property and presses Enter.
    void TypeValue(const char* name, const char* text)
    {
        PowGrid* grid = window->pgrProperty;
        int row = 0;
        for (int i = 1; i <= grid->Items()->Count(); ++i)
            if (grid->Items()->Item(i)->CellText(0) == QLatin1String(name))
                row = i;
        ASSERT_GT(row, 0) << name;
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(row, 1).center());
        QLineEdit* input = grid->txtInput();
        ASSERT_FALSE(input->isHidden());
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(input, QLatin1String(text));
        QTest::keyClick(input, Qt::Key_Return);
        QApplication::processEvents(); // the views follow the change
    }

    std::string Bytes(const std::string& path) const
    {
        std::string bytes;
        ReadFileBytes(path, bytes);
        return bytes;
    }

    TempFolder folder;
    std::shared_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<frmEditor> window;
    std::string mainFile;
};
