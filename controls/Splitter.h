#pragma once

#include "controls/ContainerUnits.h"

#include <QWidget>

#include <utility>

class PropertyStore;
class QMouseEvent;
class SplitterBar;
class SplitterButton;

// A container that divides its area into two panes separated by a draggable bar, sizes the one
// child control of each pane, and can collapse one pane to an edge with a button on the bar.
class Splitter : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool SwapControls READ SwapControls WRITE SetSwapControls)
    Q_PROPERTY(int ControlTopLeftMin READ ControlTopLeftMin WRITE SetControlTopLeftMin)
    Q_PROPERTY(int ControlBottomRightMin READ ControlBottomRightMin WRITE SetControlBottomRightMin)
    Q_PROPERTY(int SplitterOrientation READ SplitterOrientation WRITE SetSplitterOrientation)
    Q_PROPERTY(int SplitterPosition READ SplitterPosition WRITE SetSplitterPosition)
    Q_PROPERTY(int SplitterSize READ SplitterSize WRITE SetSplitterSize)
    Q_PROPERTY(int ResizeButton READ ResizeButton WRITE SetResizeButton)
    Q_PROPERTY(bool Collapsed READ Collapsed WRITE SetCollapsed)
    Q_PROPERTY(int ResizeLock READ ResizeLock WRITE SetResizeLock)

public:
    // The default and constant lengths, in twips.
    static constexpr int DefaultMinTwips = 500;
    static constexpr int DefaultSplitterSizeTwips = 75;
    static constexpr int ButtonSplitterSizeTwips = 120;
    static constexpr int BorderCutTwips = 15;

    // Lengths are in the container's units: twips, or pixels with the twip defaults and constants
    // converted. Property writes lay the panes out at once while the splitter is visible, and
    // otherwise when it is shown, so that a size not yet final never limits the position.
    explicit Splitter(QWidget* parent = nullptr, ScaleMode containerUnits = ScaleMode::Twips);
    ~Splitter() override;

    ScaleMode ContainerScaleMode() const { return mUnits.Mode(); }

    bool SwapControls() const { return mSwapControls; }
    void SetSwapControls(bool value);
    int ControlTopLeftMin() const { return mControlTopLeftMin; }
    void SetControlTopLeftMin(int value);
    int ControlBottomRightMin() const { return mControlBottomRightMin; }
    void SetControlBottomRightMin(int value);
    // 0: horizontal bar, panes above and below; 1: vertical bar, panes left and right.
    int SplitterOrientation() const { return mSplitterOrientation; }
    void SetSplitterOrientation(int value);
    // The saved position while collapsed, the current one otherwise.
    int SplitterPosition() const;
    void SetSplitterPosition(int value);
    // The stored thickness, or the button thickness while there is a button.
    int SplitterSize() const;
    void SetSplitterSize(int value);
    // 0: no button; 1: it collapses the first pane; 2: it collapses the second pane.
    int ResizeButton() const { return mResizeButton; }
    void SetResizeButton(int value);
    bool Collapsed() const { return mCollapsed; }
    // Collapses or expands as the button does; the same value again does nothing.
    void SetCollapsed(bool value);
    // 2: a resize keeps the bar's distance from the bottom or right edge.
    int ResizeLock() const { return mResizeLock; }
    void SetResizeLock(int value);

    // A colour as red + 256 * green + 65536 * blue; a system colour reference (0x80000000 plus a
    // system colour index) is translated through the palette. 0 when it cannot be translated.
    qint32 SystemColorToRGBColor(quint32 color) const;

    // Makes the widget a child of the splitter (shown unless it was hidden on purpose) and lays
    // the panes out. Children are assigned to panes in their child order: with SwapControls
    // false the first goes to the second pane and the next to the first, with SwapControls true
    // the other way round; later children take the place of earlier ones.
    void AddControl(QWidget* control);
    // The children the last layout put into the first (top or left) and second pane.
    QWidget* TopLeftControl() const;
    QWidget* BottomRightControl() const;
    // The collapse button (for the host's tests and tool tips).
    QWidget* pctButton() const;

    // The nine properties by name; a missing name takes its default.
    void ReadProperties(const PropertyStore& store);
    void WriteProperties(PropertyStore& store) const;

Q_SIGNALS:
    void Resize();
    void EndResize();
    // A property was written and should be persisted.
    void PropertyChanged(const QString& name);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class SplitterBar;
    friend class SplitterButton;

    int DefaultLength(int twips) const;
    double TotalLength() const;
    // The children for the first and the second pane, by child order.
    std::pair<QWidget*, QWidget*> AssignChildren() const;
    void ApplyLimits();
    void Layout();
    void Relayout();
    void ScheduleRelayout();
    void ToggleCollapsed();
    void UpdatePointerShape();
    void PlaceInPane(QWidget* child, double left, double top, double width, double height);
    bool HasBorder(const QWidget* child) const;
    void PaintButton(QPainter& painter, const QRect& rect, bool pressed) const;

    // Bar events.
    void BarPress(QMouseEvent* event);
    void BarMove(QMouseEvent* event);
    void BarRelease(QMouseEvent* event);

    ContainerUnits mUnits;
    bool mSwapControls = false;
    int mControlTopLeftMin;
    int mControlBottomRightMin;
    int mSplitterOrientation = 0;
    int mPosition = 0;
    int mSplitterSize;
    int mResizeButton = 0;
    bool mCollapsed = false;
    int mResizeLock = 0;

    int mSavedPosition = 0;
    // Where the user put the bar; the limits of a smaller size move it only while they last.
    int mWantedPosition = 0;
    double mPreviousWidth = 0;
    double mPreviousHeight = 0;
    QPointF mLastPointer;
    bool mButtonPressedLook = false;
    bool mRelayoutPending = false;

    bool mDragging = false;

    SplitterBar* lblPointer = nullptr;
    SplitterButton* pctButton_ = nullptr;
};
