/*
 * Stands in for the editor's real dialogs, so that code which asks the user something runs on
 * without waiting. A test fills the answer queues before it starts that code and reads the record
 * lists afterwards. A question is noted first and then answered from the front of the queue for
 * its kind, so the order of answers matters only within one queue. Message takes no answer, and
 * BrowseForFolder leaves no record.
 */
#pragma once
// Answers the editor's questions from a script, and records what was asked.

#include "editing/EditorDialogs.h"

#include <QMenu>
#include <QStringList>

#include <deque>
#include <optional>

class ScriptedDialogs : public EditorDialogs {
public:
    // Next answers; an empty queue answers "cancel".
    std::deque<std::optional<QString>> inputs;
    // Ask and AskDiscard both draw from this queue, in the order of their calls.
    std::deque<Answer> answers;
    std::deque<RecoveryAnswer> restoreAnswers; // an empty queue answers No (Keep)
    std::deque<std::optional<QColor>> colors;
    std::deque<std::optional<QString>> openFiles;
    std::deque<std::optional<QString>> saveFiles;
    std::deque<std::optional<QString>> pictures;
    std::deque<QString> folders;
    // The text of the item to choose in the next popped-up menu ("" chooses nothing).
    std::deque<QString> menuChoices;

    // What was asked.
    QStringList messages; // "title: text"
    QStringList prompts; // "title: prompt [preset]"
    // Only InputName adds here, while prompts also grows with direct InputBox calls, so the
    // indexes of the two lists can differ.
    QList<QStringList> suggestions; // the names offered by each name box
    QStringList menusShown; // menu titles
    QList<QColor> colorPresets;
    QStringList filePresets; // "title: preset"
    QList<PictureChoice> pictureChoices;

    std::optional<QString> InputBox(
        const QString& prompt, const QString& title, const QString& preset) override
    {
        // Title "Rename", prompt "Name" and preset "a" are recorded as "Rename: Name [a]".
        prompts << title + QStringLiteral(": ") + prompt + QStringLiteral(" [") + preset
                + QLatin1Char(']');
        return Take(inputs);
    }
    std::optional<QString> InputName(const QString& prompt, const QString& title,
        const QString& preset, const QStringList& offered) override
    {
        suggestions << offered;
        return InputBox(prompt, title, preset);
    }
    void Message(Icon, const QString& text, const QString& title) override
    {
        messages << title + QStringLiteral(": ") + text;
    }
    Answer Ask(const QString& text, const QString& title, bool) override
    {
        messages << title + QStringLiteral(": ") + text;
        return Next(answers, Answer::Cancel);
    }
    Answer AskDiscard(const QString& text, const QString& title) override
    {
        return Ask(text, title, true);
    }
    RecoveryAnswer AskRestore(const QString& text, const QString& title) override
    {
        messages << title + QStringLiteral(": ") + text;
        return Next(restoreAnswers, RecoveryAnswer::Keep);
    }
    std::optional<QColor> ChooseColor(const QColor& initial) override
    {
        colorPresets << initial;
        return Take(colors);
    }
    std::optional<QString> OpenFile(
        const QString&, const QString& title, const QString& preset) override
    {
        filePresets << title + QStringLiteral(": ") + preset;
        return Take(openFiles);
    }
    std::optional<QString> SaveFile(
        const QString&, const QString& title, const QString& preset) override
    {
        filePresets << title + QStringLiteral(": ") + preset;
        return Take(saveFiles);
    }
    std::optional<QString> ChoosePicture(const PictureChoice& choice) override
    {
        pictureChoices << choice;
        return Take(pictures);
    }
    QString BrowseForFolder(const QString&) override
    {
        // A folder is a plain string, so an empty queue answers with a null QString rather than
        // nullopt.
        if (folders.empty())
            return QString();
        const QString f = folders.front();
        folders.pop_front();
        return f;
    }
    void PopupMenu(QMenu& menu, const QPoint&) override
    {
        // Recorded before the queue is looked at, so a menu that gets no choice is listed too.
        menusShown << menu.title();
        if (menuChoices.empty())
            return;
        const QString choice = menuChoices.front();
        // Taken off before the action runs: a slot that pops up another menu re-enters PopupMenu
        // and must find the next choice at the front.
        menuChoices.pop_front();
        Trigger(menu, choice);
    }

private:
    template <typename T> static T Next(std::deque<T>& queue, T otherwise)
    {
        if (queue.empty())
            return otherwise;
        const T a = queue.front();
        queue.pop_front();
        return a;
    }
    // A queued nullopt cancels one call and keeps the later answers in place: with { nullopt, "a"
    // } the first call is cancelled, the second gets "a" and a third is cancelled again.
    template <typename T> static std::optional<T> Take(std::deque<std::optional<T>>& queue)
    {
        if (queue.empty())
            return std::nullopt;
        std::optional<T> v = queue.front();
        queue.pop_front();
        return v;
    }
    // Searches depth first and stops at the first match, so of two items with the same text the
    // earlier one runs, even if it sits in a submenu. The text must match exactly, including any &
    // that marks a shortcut letter.
    static bool Trigger(QMenu& menu, const QString& text)
    {
        for (QAction* a : menu.actions()) {
            if (a->text() == text) {
                a->trigger();
                return true;
            }
            if (a->menu() && Trigger(*a->menu(), text))
                return true;
        }
        return false;
    }
};
