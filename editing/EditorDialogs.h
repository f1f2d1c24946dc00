#pragma once
// The modal questions the editing code asks: input boxes, message boxes, the colour and file
// choosers and the context menus. The shell answers them with the toolkit's dialogs; tests answer
// them with scripted replies.

#include "paths/ApplicationValues.h"

#include <QColor>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>

class QMenu;

// What the picture browser is opened with: the value so far, as the grid shows it (a "$" in it
// puts the common folders first), and the values the lookup searches with.
struct PictureChoice {
    QString reference;
    ApplicationValues values;
};

class EditorDialogs {
public:
    enum class Icon { Information, Question, Exclamation };
    enum class Answer { Yes, No, Cancel };
    // Keep is the answer "No": the changes stay for a later start.
    enum class RecoveryAnswer { Restore, Keep, Discard };

    virtual ~EditorDialogs() = default;

    // The text typed, or nothing when the box was cancelled.
    virtual std::optional<QString> InputBox(
        const QString& prompt, const QString& title, const QString& preset)
        = 0;
    // The same for a name, the known names offered as the user types (any other may be typed).
    virtual std::optional<QString> InputName(const QString& prompt, const QString& title,
        const QString& preset, const QStringList& suggestions)
        = 0;
    virtual void Message(Icon icon, const QString& text, const QString& title) = 0;
    // Yes or No; with cancel, also Cancel.
    virtual Answer Ask(const QString& text, const QString& title, bool withCancel) = 0;
    // Discard (answered No) or Cancel: for changes that cannot be saved.
    virtual Answer AskDiscard(const QString& text, const QString& title) = 0;
    // Restore (the default), No or Discard: for unsaved changes an editor left behind.
    virtual RecoveryAnswer AskRestore(const QString& text, const QString& title) = 0;
    virtual std::optional<QColor> ChooseColor(const QColor& initial) = 0;
    // The chosen file, or nothing when cancelled. Filter entries are "description|pattern"
    // pairs joined by "|".
    virtual std::optional<QString> OpenFile(
        const QString& filter, const QString& title, const QString& preset)
        = 0;
    // The file name of the picture chosen in the browser of the skin's pictures, as it is to be
    // stored (no folder), or nothing when cancelled.
    virtual std::optional<QString> ChoosePicture(const PictureChoice& choice) = 0;
    // The file name to save under (preset given), or nothing when cancelled.
    virtual std::optional<QString> SaveFile(
        const QString& filter, const QString& title, const QString& preset)
        = 0;
    // A folder, or "" when cancelled.
    virtual QString BrowseForFolder(const QString& title) = 0;
    // Pops up a context menu at a global position and runs the chosen item.
    virtual void PopupMenu(QMenu& menu, const QPoint& globalPosition) = 0;
};
