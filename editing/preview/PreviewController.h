#pragma once
// Draws the preview from the document and the selection: what a click on the selected node
// draws when the selection changes, the selected layer and element once after the document
// changed (however many changes a step made), and the element displaced while it is dragged.
// It owns the renderer and shows what the renderer reports: missing files in the information
// box, the layer drawn in the status bar, the busy pointer. What the user hid is not drawn.

#include "render/RenderSink.h"
#include "render/SkinRenderer.h"

#include <QObject>
#include <QString>

#include <vector>

struct ApplicationValues;
class EditorDocument;
class PreviewWidget;
class QPlainTextEdit;
class ViewStates;

class PreviewController : public QObject, private RenderSink {
    Q_OBJECT
public:
    PreviewController(EditorDocument& document, const ApplicationValues& values,
        PreviewWidget& preview, QPlainTextEdit& info, const ViewStates& states,
        QObject* parent = nullptr);
    ~PreviewController() override;

    SkinRenderer& Renderer() { return mRenderer; }
    // What is hidden and locked in the preview.
    const ViewStates& States() const { return mStates; }

    // Draws the selection's layer and element again now; RequestRedraw does it once, when the
    // event loop next turns.
    void Redraw();
    void RequestRedraw();
    // Draws the selection with elements moved by dx, dy (a drag in progress); what was reported
    // by the last drawing stays in the information box.
    void DrawDisplaced(const std::vector<const clsElement*>& elements, int dx, int dy);
    // Draws the selection with one element given another x, y, w and h (a resize in progress).
    void DrawResized(const clsElement& element, const SkinRenderer::Box& box);
    // The drag ended: what the document holds is drawn once the event loop turns (moved, or
    // back where it was when the move was refused or changed nothing).
    void EndDisplacement()
    {
        ReleaseHeld();
        RequestRedraw();
    }
    // Whether the last drawing shows the selected element: false for a template alone that has
    // nothing of its own to draw (nothing to frame).
    bool ShowsSelectedElement() const { return mShowsElement; }

Q_SIGNALS:
    // After every drawing: the elements drawn know their rectangles.
    void Drawn();
    // The second panel of the status bar: the layer drawn last.
    void LayerNameText(const QString& text);

private:
    void AppendInfo(std::string_view text) override;
    void SetStatusPanel(std::string_view text) override;
    void SetBusy(bool busy) override;
    void DrawSelectedNode();
    // A drawing while the pointer drags: the information box keeps what the last one reported.
    void DrawLive();
    // The drag's frames are over or the document changed: the next drawing resolves afresh.
    void ReleaseHeld();
    // The renderer leaves out what is hidden now.
    void LeaveOutHidden();
    void Finish();

    EditorDocument& mDocument;
    PreviewWidget& mPreview;
    QPlainTextEdit& mInfo;
    const ViewStates& mStates;
    SkinRenderer mRenderer;
    bool mPending = false;
    bool mQuietInfo = false;
    bool mHeld = false; // a drag's frames keep the renderer's resolved values
    bool mShowsElement = true;
    int mBusy = 0;
};
