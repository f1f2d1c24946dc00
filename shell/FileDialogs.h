#pragma once
// The file and folder choosers of the window, and the toolkit's answers to the editing code's
// questions.

#include "editing/EditorDialogs.h"

#include <QString>

#include <memory>

class QWidget;
class ThumbnailCache;

// Shows the open-file dialog: filter of "description|pattern" entries joined by "|", the first
// selected; only existing files. True and the chosen name, or false with the name unchanged.
bool ShowOpenFile(QWidget* owner, const QString& filter, const QString& title, QString& fileName);
// The same for saving; it does not ask about overwriting (the save command does).
bool ShowSaveFile(QWidget* owner, const QString& filter, const QString& title, QString& fileName);
// A folder picker of file-system folders; "" when cancelled.
QString BrowseForFolder(QWidget* owner, const QString& title);

// The filter in the toolkit's form: "description (pattern);;...".
QString ToolkitFilter(const QString& filter);

class ToolkitDialogs : public EditorDialogs {
public:
    explicit ToolkitDialogs(QWidget* owner)
        : mOwner(owner)
    {
    }
    std::optional<QString> InputBox(
        const QString& prompt, const QString& title, const QString& preset) override;
    std::optional<QString> InputName(const QString& prompt, const QString& title,
        const QString& preset, const QStringList& suggestions) override;
    void Message(Icon icon, const QString& text, const QString& title) override;
    Answer Ask(const QString& text, const QString& title, bool withCancel) override;
    Answer AskDiscard(const QString& text, const QString& title) override;
    RecoveryAnswer AskRestore(const QString& text, const QString& title) override;
    std::optional<QColor> ChooseColor(const QColor& initial) override;
    std::optional<QString> OpenFile(
        const QString& filter, const QString& title, const QString& preset) override;
    std::optional<QString> SaveFile(
        const QString& filter, const QString& title, const QString& preset) override;
    std::optional<QString> ChoosePicture(const PictureChoice& choice) override;
    QString BrowseForFolder(const QString& title) override;
    void PopupMenu(QMenu& menu, const QPoint& globalPosition) override;

private:
    QWidget* mOwner;
    // Thumbnails outlive one showing of the picture browser: a second showing is instant.
    std::shared_ptr<ThumbnailCache> mThumbnails;
};
