#pragma once
// Drives the pointer through a top-level window, so that Qt's own routing (the grab by the
// pressed widget, enter and leave) decides who gets each event, as with a real mouse.

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <initializer_list>

class PointerDriver {
public:
    explicit PointerDriver(QWidget* topLevel)
        : mTop(topLevel)
    {
    }

    // A point of a widget in window coordinates.
    QPoint At(const QWidget* widget, QPoint local) const { return widget->mapTo(mTop, local); }

    void Press(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        mAt = p;
        QTest::mousePress(Window(), button, {}, p);
    }
    void MoveTo(QPoint p)
    {
        mAt = p;
        QTest::mouseMove(Window(), p);
    }
    void MoveBy(QPoint delta) { MoveTo(mAt + delta); }
    void Release(Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(Window(), button, {}, mAt);
    }
    // Press at p, move through the given offsets from p, release at the last one.
    void Drag(
        QPoint p, std::initializer_list<QPoint> offsets, Qt::MouseButton button = Qt::LeftButton)
    {
        Press(p, button);
        for (QPoint o : offsets)
            MoveTo(p + o);
        Release(button);
    }

private:
    QWindow* Window() const { return mTop->windowHandle(); }

    QWidget* mTop;
    QPoint mAt;
};
