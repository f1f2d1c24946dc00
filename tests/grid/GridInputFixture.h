/*
 * Builds and shows a four-column grid before the body of each test, then lets the test append rows
 * and send clicks and keys to it. Rows are numbered from 1 with cell columns from 0, so Centre(1,
 * 1) is the first row under "Value", the one editable column.
 */
#pragma once
// The grid of the interaction tests, with the user's hands of GridUserInput.h.

#include "GridTestSupport.h"
#include "GridUserInput.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class GridInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid = std::make_unique<PowGrid>();
        grid->Headers()->Add(S("Property"), 1500, true, pgText);
        grid->Headers()->Add(S("Value"), 2250, true, pgText)->ColumnEditable = true;
        grid->Headers()->Add(S("IDKey"), 900, false, pgText);
        grid->Headers()->Add(S("..."), 900, true, pgButton);
        grid->SetShowSelectedRow(true);
        SizeInner(*grid, 500, 300);
        grid->show();
        grid->activateWindow();
        // Failing here keeps the test body from running, so no test types into a window that lacks
        // the keyboard.
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    }

    std::shared_ptr<PowGridItem> AddRow(
        const char* name, const char* value, const char* button = "")
    {
        auto row = grid->Items()->Add();
        row->SetItemColumns(S(name), S(value), S("id"), S(button));
        return row;
    }

    QPoint Centre(int row, int column) const { return grid->CellRect(row, column).center(); }

    // A click at the centre of a cell, on whatever is shown there.
    void Click(int row, int column)
    {
        // An empty rectangle has no usable centre; the assertion leaves this helper before a click
        // could land elsewhere, but the calling test goes on.
        const QRect r = grid->CellRect(row, column);
        ASSERT_FALSE(r.isEmpty()) << "row " << row << " column " << column << " is not shown";
        GridUser::ClickOn(grid.get(), r.center());
    }

    static void Type(const char* text) { GridUser::Type(S(text)); }

    std::unique_ptr<PowGrid> grid;
};
