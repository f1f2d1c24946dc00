/*
 * Puts the editing code's questions to the user in modal toolkit dialogs and turns the outcomes
 * into plain values. Each call blocks until its dialog closes. Where a text, name, colour or
 * picture is asked for, a cancelled dialog gives nullopt, which keeps it apart from an accepted
 * empty value. Open and save share one routine that first rewrites the caller's filter in the
 * toolkit's form. The thumbnail cache is the only state kept from one call to the next.
 */
#include "FileDialogs.h"

#include "editing/pictures/PictureBrowser.h"

#include <QColorDialog>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// Takes the parts in pairs: "Skins (*.a)|*.a;*.b|All|*.*" becomes "Skins (*.a *.b);;All (*)".
QString ToolkitFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // A last description without a pattern is dropped, and an empty filter, which splits into one
    // part, gives an empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "*.*" means every file, also those without an extension.
        if (patterns == QStringLiteral("*.*"))
            patterns = QStringLiteral("*");
        // The toolkit shows the patterns from the parentheses; keep descriptions that name them.
        if (description.contains(QLatin1Char('(')))
            description = description.left(description.indexOf(QLatin1Char('('))).trimmed();
        entries << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

namespace {

// `fileName` is both the preset and the result. It is written only after the dialog was accepted
// with a file, so a caller's name survives a cancel.
bool ShowFileDialog(QWidget* owner, QFileDialog::AcceptMode mode, const QString& filter,
    const QString& title, QString& fileName)
{
    QFileDialog dialog(owner, title);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(
        mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QString toolkitFilter = ToolkitFilter(filter);
    dialog.setNameFilter(toolkitFilter);
    // The filter is selected by its full text, so it is cut from the converted string; the
    // caller's form would match no entry.
    dialog.selectNameFilter(toolkitFilter.section(QStringLiteral(";;"), 0, 0));
    if (!fileName.isEmpty()) {
        const QFileInfo info(fileName);
        // When the preset's folder is gone the dialog keeps its own starting folder, but the file
        // name is still proposed. A bare name counts as lying in the current folder.
        if (info.dir().exists())
            dialog.setDirectory(info.dir());
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = QDir::toNativeSeparators(dialog.selectedFiles().first());
    return true;
}

} // namespace

bool ShowOpenFile(QWidget* owner, const QString& filter, const QString& title, QString& fileName)
{
    return ShowFileDialog(owner, QFileDialog::AcceptOpen, filter, title, fileName);
}

bool ShowSaveFile(QWidget* owner, const QString& filter, const QString& title, QString& fileName)
{
    return ShowFileDialog(owner, QFileDialog::AcceptSave, filter, title, fileName);
}

QString BrowseForFolder(QWidget* owner, const QString& title)
{
    const QString folder = QFileDialog::getExistingDirectory(
        owner, title, QString(), QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // A cancelled picker returns an empty string, which the conversion leaves empty.
    return QDir::toNativeSeparators(folder);
}

std::optional<QString> ToolkitDialogs::InputBox(
    const QString& prompt, const QString& title, const QString& preset)
{
    bool ok = false;
    const QString text
        = QInputDialog::getText(mOwner, title, prompt, QLineEdit::Normal, preset, &ok);
    // The text alone can't tell a cancel from an accepted empty box, so `ok` decides.
    if (!ok)
        return std::nullopt;
    return text;
}

namespace {

// Offers a line edit's whole list of completions when it gets the keyboard empty (not when its
// list closes and gives the keyboard back).
class ShowAllOnFocus : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // The popup reason marks focus coming back from a closing list; reacting to it would open
        // the list again at once.
        if (edit && event->type() == QEvent::FocusIn
            && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            QTimer::singleShot(0, edit, [edit] {
                // Runs from the event loop, after the edit has finished handling its focus event.
                // By then the focus may have moved or text may have arrived, so both are checked
                // again. With `edit` as the timer's context, the call is dropped if the edit is
                // destroyed first.
                QCompleter* completer = edit->completer();
                if (completer && edit->hasFocus() && edit->text().isEmpty()) {
                    // Clears the prefix left from earlier typing, which would otherwise still
                    // narrow the list.
                    completer->setCompletionPrefix(QString());
                    completer->complete();
                }
            });
        // The event is only watched: the edit must still receive it to take the focus.
        return false;
    }
};

} // namespace

// The suggestions only help with typing: the accepted text comes back as it stands, be it empty or
// not in the list.
std::optional<QString> ToolkitDialogs::InputName(const QString& prompt, const QString& title,
    const QString& preset, const QStringList& suggestions)
{
    QDialog dialog(mOwner);
    dialog.setObjectName(QStringLiteral("dlgName"));
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(prompt, &dialog));
    auto* name = new QLineEdit(preset, &dialog);
    name->setObjectName(QStringLiteral("txtName"));
    layout->addWidget(name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Any part of a name finds it: "align" offers bmpalign and iconalign too.
    auto* completer = new QCompleter(suggestions, name);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(12);
    name->setCompleter(completer);
    // Before anything is typed the whole list shows, to be browsed, once the box has the keyboard.
    ShowAllOnFocus showAll;
    // An event filter isn't owned by the object it watches. `showAll` is a local that lives
    // through the exec below, which is as long as it is needed.
    name->installEventFilter(&showAll);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return name->text();
}

void ToolkitDialogs::Message(Icon icon, const QString& text, const QString& title)
{
    switch (icon) {
    case Icon::Information:
        QMessageBox::information(mOwner, title, text);
        break;
    case Icon::Question:
        // Only an OK button is given, in place of the default Yes and No, because the caller gets
        // no answer back.
        QMessageBox::question(mOwner, title, text, QMessageBox::StandardButtons(QMessageBox::Ok));
        break;
    case Icon::Exclamation:
        QMessageBox::warning(mOwner, title, text);
        break;
    }
}

// The default button is the cautious one: Cancel where it is offered, else No.
EditorDialogs::Answer ToolkitDialogs::Ask(
    const QString& text, const QString& title, bool withCancel)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    switch (QMessageBox::question(
        mOwner, title, text, buttons, withCancel ? QMessageBox::Cancel : QMessageBox::No)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Reached by the Cancel button, and by closing the box when it has one.
    default:
        return Answer::Cancel;
    }
}

EditorDialogs::Answer ToolkitDialogs::AskDiscard(const QString& text, const QString& title)
{
    const QMessageBox::StandardButton answer = QMessageBox::question(
        mOwner, title, text, QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Cancel);
    // Discard is reported as No and everything else as Cancel; Yes is never returned, so callers
    // need to test only for these two.
    return answer == QMessageBox::Discard ? Answer::No : Answer::Cancel;
}

// The buttons are told apart by pointer after the box closes, and whatever is neither Restore nor
// Discard counts as Keep.
EditorDialogs::RecoveryAnswer ToolkitDialogs::AskRestore(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, mOwner);
    QPushButton* restore = box.addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
    QPushButton* keep = box.addButton(QMessageBox::No);
    QPushButton* discard = box.addButton(QMessageBox::Discard);
    box.setDefaultButton(restore);
    // Closing the box decides nothing: the changes stay.
    box.setEscapeButton(keep);
    box.exec();
    if (box.clickedButton() == restore)
        return RecoveryAnswer::Restore;
    return box.clickedButton() == discard ? RecoveryAnswer::Discard : RecoveryAnswer::Keep;
}

std::optional<QColor> ToolkitDialogs::ChooseColor(const QColor& initial)
{
    const QColor chosen = QColorDialog::getColor(initial, mOwner);
    // The colour dialog reports a cancel as an invalid colour.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::optional<QString> ToolkitDialogs::OpenFile(
    const QString& filter, const QString& title, const QString& preset)
{
    // A working copy, since the dialog routine overwrites the name it is given.
    QString name = preset;
    if (!ShowOpenFile(mOwner, filter, title, name))
        return std::nullopt;
    return name;
}

std::optional<QString> ToolkitDialogs::ChoosePicture(const PictureChoice& choice)
{
    // Created on the first request and then reused. The browser gets a reference to the cache,
    // which this object holds for longer than the local browser lives.
    if (!mThumbnails)
        mThumbnails = std::make_shared<ThumbnailCache>();
    PictureBrowser browser(choice, *mThumbnails, mOwner);
    if (browser.exec() != QDialog::Accepted)
        return std::nullopt;
    return browser.Chosen();
}

void ToolkitDialogs::PopupMenu(QMenu& menu, const QPoint& globalPosition)
{
    // Returns when the menu closes. The chosen action is not passed back, so it takes effect only
    // through its own triggered signal.
    menu.exec(globalPosition);
}

std::optional<QString> ToolkitDialogs::SaveFile(
    const QString& filter, const QString& title, const QString& preset)
{
    QString name = preset;
    if (!ShowSaveFile(mOwner, filter, title, name))
        return std::nullopt;
    return name;
}

QString ToolkitDialogs::BrowseForFolder(const QString& title)
{
    // The leading :: selects the free function; without it the name would find this member, which
    // takes no owner.
    return ::BrowseForFolder(mOwner, title);
}
