#pragma once
// A user's hands on a grid and its editors: a pointer that Qt routes as it routes a real mouse
// (through the window under it, pop-ups first) and keys on the widget that has the focus. Used
// by the grid's tests and by those of the windows that hold a grid.

#include "PointerDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace GridUser {

// A click at a point of a widget, delivered through the window the widget is in.
inline void ClickOn(QWidget* widget, QPoint local)
{
    PointerDriver pointer(widget->window());
    const QPoint at = pointer.At(widget, local);
    pointer.MoveTo(at);
    pointer.Press(at);
    pointer.Release();
}
inline void ClickOn(QWidget* widget)
{
    ClickOn(widget, widget->rect().center());
}

// Keys go where the focus is, as they do from a keyboard; each is followed by the window events
// it causes, as between two keys of a hand.
inline QWidget* Focused()
{
    QWidget* w = QApplication::focusWidget();
    EXPECT_NE(w, nullptr) << "nothing has the focus";
    return w;
}
inline void Type(const QString& text)
{
    QTest::keyClicks(Focused(), text);
    QApplication::processEvents();
}
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(Focused(), key, modifiers);
    QApplication::processEvents();
}

// Clicks the entry with the text (its occurrence-th one, from 0) in the open list of a
// drop-down, moving the pointer over the list first as a hand does (a release too close to the
// click that opened it is not a choice).
inline void ClickListEntry(QComboBox* combo, const QString& text, int occurrence = 0)
{
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(view->isVisible()) << "the list is not open";
    int i = -1;
    for (int n = 0, seen = 0; n < combo->count() && i < 0; ++n)
        if (combo->itemText(n) == text && seen++ == occurrence)
            i = n;
    ASSERT_GE(i, 0) << text.toStdString();
    const QRect entry = view->visualRect(view->model()->index(i, combo->modelColumn()));
    PointerDriver pointer(view->window());
    pointer.MoveTo(pointer.At(view->viewport(), view->viewport()->rect().bottomRight()));
    pointer.MoveTo(pointer.At(view->viewport(), entry.center()));
    pointer.Press(pointer.At(view->viewport(), entry.center()));
    pointer.Release();
}

} // namespace GridUser
