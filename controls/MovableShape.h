#pragma once

#include "controls/ContainerUnits.h"

#include <QCursor>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <optional>

#include <array>

class PropertyStore;
class QMouseEvent;
class MovableShapeHandle;

// A frame of nine drag handles that moves or resizes itself on its container, optionally
// carrying a referenced control inside the frame, and reports its new rectangle when a drag ends.
class MovableShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QWidget* RefObject READ RefObject WRITE SetRefObject)
    Q_PROPERTY(bool LockWidthResize READ LockWidthResize WRITE SetLockWidthResize)
    Q_PROPERTY(bool LockHeightResize READ LockHeightResize WRITE SetLockHeightResize)
    Q_PROPERTY(int GridAlignSize READ GridAlignSize WRITE SetGridAlignSize)

public:
    static constexpr int HandleCount = 9;
    // Side of a handle square.
    static constexpr int HandleTwips = 135;

    // The container's units decide what Left, Top, Width, Height and the Change event mean.
    // Only the handles paint and take the pointer: what lies between them stays visible and
    // receives the pointer.
    explicit MovableShape(
        QWidget* container = nullptr, ScaleMode containerUnits = ScaleMode::Pixels);
    ~MovableShape() override;

    // Moves the control into another container, keeping its pixel geometry; it stays hidden only
    // when it was hidden on purpose.
    void SetContainer(QWidget* container, ScaleMode containerUnits = ScaleMode::Pixels);
    ScaleMode ContainerScaleMode() const { return mUnits.Mode(); }
    void SetContainerScaleMode(ScaleMode containerUnits) { mUnits.SetMode(containerUnits); }

    QWidget* RefObject() const { return mRefObject; }
    // Stores the control, brings this one to the front and frames the control at once.
    void SetRefObject(QWidget* refObject);
    bool LockWidthResize() const { return mLockWidthResize; }
    void SetLockWidthResize(bool value);
    bool LockHeightResize() const { return mLockHeightResize; }
    void SetLockHeightResize(bool value);
    // Snap step in twips for the pointer position; 0 or less: no snapping.
    int GridAlignSize() const { return mGridAlignSize; }
    void SetGridAlignSize(int value);

    // Position and size in the container's units. A negative width or height is refused
    // (returns false and changes nothing).
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void SetLeft(double left);
    void SetTop(double top);
    bool SetWidth(double width);
    bool SetHeight(double height);
    void Move(double left, double top);
    bool Move(double left, double top, double width, double height);

    // The handle with the given index (0 to 8), or null.
    QWidget* shpMove(int index) const;

    // The four properties by name; RefObject is kept as the object name of a sibling control.
    void ReadProperties(const PropertyStore& store);
    void WriteProperties(PropertyStore& store) const;

Q_SIGNALS:
    void StartMove();
    void Change(int Left, int Top, int Width, int Height, int OffsetX, int OffsetY);
    // A property was written and should be persisted.
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The surface between the handles lets the container take the pointer; over it, the
    // container shows the move pointer.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class MovableShapeHandle;

    void HandlePress(int index, QMouseEvent* event);
    void HandleMove(int index, QMouseEvent* event);
    void HandleRelease(QMouseEvent* event);
    void LayoutHandles();
    // A pointer position inside a handle, snapped, in the container's units.
    QPointF PointerInContainerUnits(const QPointF& pixelsInHandle) const;
    double HandleWidthUnits() const;
    double HandleHeightUnits() const;
    QRect RefObjectGeometryInContainer() const;
    void SetRefObjectGeometry(double left, double top, double width, double height);

    ContainerUnits mUnits;
    std::array<MovableShapeHandle*, HandleCount> shpMove_ {};
    QPointer<QWidget> mRefObject;
    bool mLockWidthResize = false;
    bool mLockHeightResize = false;
    int mGridAlignSize = 0;

    // Drag state.
    float sngGrabX = 0;
    float sngGrabY = 0;
    int lStartLeft = 0;
    int lStartTop = 0;
    bool bMoved = false;
    bool bLayingOut = false;
    bool bDraggingStep = false;
    bool bBodyCursor = false; // the container shows the move pointer for us
    std::optional<QCursor> mContainerCursor;
    void WatchContainer(QWidget* container);
    void ShowBodyCursor(bool show);
};
