// The main window's layout: the first screen shown after Open, the preview's panes sized so the
// skin's background shows whole, and the window's geometry kept between runs.
#include "frmEditor.h"

#include "controls/Splitter.h"
#include "document/NodeKeys.h"
#include "editing/EditorViews.h"
#include "editing/PreviewWidget.h"
#include "editing/tree/ObjectTreeView.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStringList>
#include <QToolBar>

namespace {

// The room the tree and the grid take beside the preview, and the information box below it.
constexpr int kSidePanePixels = 460;
constexpr int kInfoPanePixels = 120;

int TwipsFromPixels(const QWidget* w, int pixels)
{
    return static_cast<int>(std::lround(pixels * 1440.0 / std::max(1, w->logicalDpiX())));
}

int PixelsFromTwips(const QWidget* w, int twips)
{
    return static_cast<int>(std::lround(twips * std::max(1, w->logicalDpiX()) / 1440.0));
}

// The rectangle moved and shrunk onto the screen's free area: a window is never restored where
// no screen shows it.
QRect OnScreen(QRect wanted)
{
    QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    const QRect free = screen->availableGeometry();
    wanted.setWidth(std::min(wanted.width(), free.width()));
    wanted.setHeight(std::min(wanted.height(), free.height()));
    if (wanted.right() > free.right())
        wanted.moveRight(free.right());
    if (wanted.bottom() > free.bottom())
        wanted.moveBottom(free.bottom());
    if (wanted.left() < free.left())
        wanted.moveLeft(free.left());
    if (wanted.top() < free.top())
        wanted.moveTop(free.top());
    return wanted;
}

std::optional<int> IntKey(const SettingsKeys& keys, const char* key)
{
    const std::optional<std::string> v = keys.Get(key);
    if (!v)
        return std::nullopt;
    bool ok = false;
    const int n = QString::fromStdString(*v).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

void frmEditor::ShowFirstScreen()
{
    // The first state, else the first layer, as if it had been clicked.
    const std::string first = Selection::FirstScreenKey(mDocument.Document());
    if (!first.empty())
        mDocument.Selected().SelectNode(first);
    FitPreview();
}

void frmEditor::FitPreview()
{
    if (!mLayoutKept)
        FitPanesToPicture();
    // From now on the panes are the user's: a later Open or Reload leaves them where they are.
    mLayoutKept = true;
    // What still does not fit is shown smaller.
    pctTemplate->SetZoomPercent(pctTemplate->FitPercent(pctTemplateArea->maximumViewportSize()));
}

void frmEditor::FitPanesToPicture()
{
    const QSize surface(
        std::max(1, pctTemplate->Surface().Width()), std::max(1, pctTemplate->Surface().Height()));
    const int frame = 2 * pctTemplateArea->frameWidth();
    const int reloadBar = fraReload->isVisible() ? fraReload->height() : 0;
    // The preview's panes grow as far as the window leaves the others their least room.
    const int widthRoom = splMain->width() - PixelsFromTwips(splMain, splMain->SplitterSize())
        - PixelsFromTwips(splMain, splMain->ControlBottomRightMin());
    const int heightRoom = splInfo->height() - PixelsFromTwips(splInfo, splInfo->SplitterSize())
        - PixelsFromTwips(splInfo, splInfo->ControlBottomRightMin());
    const int wantedWidth = surface.width() + frame;
    const int wantedHeight = surface.height() + frame + reloadBar;
    if (pctTemplateArea->width() < wantedWidth && widthRoom > pctTemplateArea->width())
        splMain->SetSplitterPosition(TwipsFromPixels(splMain, std::min(wantedWidth, widthRoom)));
    if (pctTemplateArea->height() + reloadBar < wantedHeight
        && heightRoom > pctTemplateArea->height())
        splInfo->SetSplitterPosition(TwipsFromPixels(splInfo, std::min(wantedHeight, heightRoom)));
}

void frmEditor::RestoreLayout()
{
    // A first start: room for an 800x480 background at 100% beside the tree, on the screen.
    const int chrome = menuBar()->sizeHint().height() + tlbMain->sizeHint().height()
        + statusBar()->sizeHint().height();
    QRect wanted(
        QPoint(40, 40), QSize(800 + 8 + kSidePanePixels, 480 + 8 + kInfoPanePixels + chrome + 12));
    bool maximized = false;
    const std::optional<std::string> geometry = mSettingsKeys.Get("WindowGeometry");
    if (geometry) {
        const QStringList parts = QString::fromStdString(*geometry).split(QLatin1Char(','));
        if (parts.size() == 4) {
            const QRect r(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
            if (r.width() > 0 && r.height() > 0)
                wanted = r;
        }
        maximized = mSettingsKeys.Get("WindowMaximized").value_or("0") == "1";
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        wanted.moveCenter(screen->availableGeometry().center());
    }
    setGeometry(OnScreen(wanted));
    if (maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    const struct {
        Splitter* splitter;
        const char* key;
        int fallback;
    } panes[] = {
        { splMain, "SplitterMain", TwipsFromPixels(splMain, 800 + 8) },
        { splInfo, "SplitterInfo", TwipsFromPixels(splInfo, 480 + 8) },
        { splProperty, "SplitterProperty", 4000 },
    };
    for (const auto& pane : panes) {
        const std::optional<int> kept = IntKey(mSettingsKeys, pane.key);
        mLayoutKept = mLayoutKept || kept.has_value();
        pane.splitter->SetSplitterPosition(kept.value_or(pane.fallback));
    }
}

void frmEditor::RememberLayout()
{
    const QRect r = normalGeometry().isValid() ? normalGeometry() : geometry();
    mSettingsKeys.Set("WindowGeometry",
        QStringLiteral("%1,%2,%3,%4")
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .toStdString());
    mSettingsKeys.Set("WindowMaximized", isMaximized() ? "1" : "0");
    mSettingsKeys.Set("SplitterMain", std::to_string(splMain->SplitterPosition()));
    mSettingsKeys.Set("SplitterInfo", std::to_string(splInfo->SplitterPosition()));
    mSettingsKeys.Set("SplitterProperty", std::to_string(splProperty->SplitterPosition()));
}
