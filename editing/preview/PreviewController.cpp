#include "PreviewController.h"

#include "editing/EditorDocument.h"
#include "editing/PreviewWidget.h"
#include "editing/ViewStates.h"
#include "text/Cp1252Text.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>

PreviewController::PreviewController(EditorDocument& document, const ApplicationValues& values,
    PreviewWidget& preview, QPlainTextEdit& info, const ViewStates& states, QObject* parent)
    : QObject(parent)
    , mDocument(document)
    , mPreview(preview)
    , mInfo(info)
    , mStates(states)
    , mRenderer(document.Document(), values, *this)
{
    // The preview takes the size of the skin background it shows.
    mRenderer.bFitToBackground = true;
    connect(&document.Selected(), &Selection::Changed, this, &PreviewController::DrawSelectedNode);
    // Whatever changed may be drawn: once per turn of the event loop, however many changes.
    EditorDocument* doc = &document;
    const auto later = [this] {
        // What a drag's frames kept may name what just changed.
        ReleaseHeld();
        RequestRedraw();
    };
    connect(doc, &EditorDocument::DocumentReset, this, &PreviewController::ReleaseHeld);
    connect(doc, &EditorDocument::LayerInserted, this, later);
    connect(doc, &EditorDocument::LayerRemoved, this, later);
    connect(doc, &EditorDocument::ElementInserted, this, later);
    connect(doc, &EditorDocument::ElementRemoved, this, later);
    connect(doc, &EditorDocument::PropertyInserted, this, later);
    connect(doc, &EditorDocument::PropertyRemoved, this, later);
    connect(doc, &EditorDocument::PropertyChanged, this, later);
    // Hidden or shown, locked or not (the frame goes or comes with the drawing).
    connect(&states, &ViewStates::Changed, this, later);
}

PreviewController::~PreviewController() = default;

void PreviewController::AppendInfo(std::string_view text)
{
    if (mQuietInfo)
        return;
    QTextCursor end(mInfo.document());
    end.movePosition(QTextCursor::End);
    QString converted = TextFromBytes(text);
    converted.remove(QLatin1Char('\r'));
    end.insertText(converted);
}

void PreviewController::SetStatusPanel(std::string_view text)
{
    Q_EMIT LayerNameText(TextFromBytes(text));
}

void PreviewController::SetBusy(bool busy)
{
    if (busy) {
        if (mBusy++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (mBusy > 0 && --mBusy == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void PreviewController::DrawSelectedNode()
{
    // A click draws anyway: what was waiting is drawn by it.
    mPending = false;
    ReleaseHeld();
    // The box reports what this drawing misses.
    mInfo.clear();
    const Selection& selection = mDocument.Selected();
    LeaveOutHidden();
    mRenderer.DrawNode(selection.NodeKey(), mPreview.Surface());
    Finish();
}

void PreviewController::LeaveOutHidden()
{
    mRenderer.SetHidden(
        mStates.Empty() ? std::unordered_set<const clsElement*>() : mStates.HiddenElements());
}

void PreviewController::Finish()
{
    mPreview.ShowSurface();
    // A template alone on the background with neither text, picture nor icon draws only the
    // placeholder a text without words gets: there is nothing of its own to frame.
    mShowsElement = true;
    const ElementPtr& element = mDocument.Selected().Element();
    if (element && element->IsTemplate()) {
        const clsOvrinInterface& doc = mDocument.Document();
        mShowsElement = false;
        for (const std::string_view name : { "text", "bmp", "iconspr", "element_template" })
            mShowsElement = mShowsElement || !doc.GetElementValue(name, *element).empty();
    }
    Q_EMIT Drawn();
}

void PreviewController::Redraw()
{
    mPending = false;
    ReleaseHeld();
    const Selection& selection = mDocument.Selected();
    LeaveOutHidden();
    mRenderer.RefreshPreview(selection.Layer(), selection.Element(), mPreview.Surface());
    Finish();
}

void PreviewController::RequestRedraw()
{
    if (mPending)
        return;
    mPending = true;
    QTimer::singleShot(0, this, [this] {
        if (!mPending)
            return;
        mInfo.clear();
        Redraw();
    });
}

void PreviewController::DrawDisplaced(
    const std::vector<const clsElement*>& elements, int dx, int dy)
{
    mRenderer.SetDisplacement(elements, dx, dy);
    DrawLive();
    mRenderer.SetDisplacement(nullptr, 0, 0);
}

void PreviewController::DrawResized(const clsElement& element, const SkinRenderer::Box& box)
{
    mRenderer.SetBoxOverride(&element, box);
    DrawLive();
    mRenderer.SetBoxOverride(nullptr, {});
}

void PreviewController::DrawLive()
{
    const Selection& selection = mDocument.Selected();
    mQuietInfo = true;
    // The first frame resolves and probes afresh; the frames after it reuse that while nothing
    // changes.
    mRenderer.HoldBetweenCompositions(mHeld);
    LeaveOutHidden();
    mRenderer.RefreshPreview(selection.Layer(), selection.Element(), mPreview.Surface());
    mHeld = true;
    mQuietInfo = false;
    mPreview.ShowSurface();
}

void PreviewController::ReleaseHeld()
{
    mHeld = false;
    mRenderer.HoldBetweenCompositions(false);
}
