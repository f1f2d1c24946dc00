/*
 * Turns the selected elements into template-file text for the clipboard and reads such text back
 * into the selected layer. Copying and pasting both go through a scratch document, so the open
 * document is changed by submitted commands alone. Cut is a copy followed by a group of removals,
 * and a paste is a group of insertions whose results become the selection. MimeOfSelection and
 * PasteFrom agree on one layout: the source layer's node key, a newline, then the text.
 */
#include "ElementClipboard.h"

#include "document/TemplateReader.h"
#include "document/TemplateWriter.h"
#include "editing/EditorDialogs.h"
#include "editing/EditorDocument.h"
#include "editing/commands/ElementCopy.h"
#include "editing/commands/GroupCommand.h"
#include "editing/commands/PasteElementCommand.h"
#include "editing/commands/RemoveElementCommand.h"
#include "text/Cp1252Text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <algorithm>

#include <memory>

namespace {

// What the reader puts the pasted lines into: a layer of their own, so that bare element lines
// have a place.
constexpr std::string_view kWrapper = "<layer pasted_elements>\r\n";
constexpr std::string_view kWrapperEnd = "</layer>\r\n";

// Copies by length, so a zero byte would not cut the text short.
QByteArray Bytes(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

const QString& ElementClipboard::MimeType()
{
    static const QString type = QStringLiteral("application/x-ovrin8-elements");
    return type;
}

ElementClipboard::ElementClipboard(
    EditorDocument& document, EditorDialogs& dialogs, QObject* parent)
    : QObject(parent)
    , mDocument(document)
    , mDialogs(dialogs)
{
}

// Null when nothing is selected; otherwise the caller owns the result, which Copy hands on to the
// system clipboard.
QMimeData* ElementClipboard::MimeOfSelection() const
{
    const std::vector<ElementPtr>& selected = mDocument.Selected().Elements();
    const ElementPtr& layer = mDocument.Selected().Layer();
    if (selected.empty())
        return nullptr;
    // Copies in a scratch layer, in the layer's order, written as the writer writes them.
    clsOvrinInterface scratch;
    ElementPtr holder = scratch.Layers().Add("copied", "LAYER");
    const clsElements* siblings
        = layer && layer->HasSubElements() ? &layer->SubElements() : nullptr;
    std::vector<ElementPtr> ordered = selected;
    // The selection need not be in the layer's order. Elements at positions 5, 2 and 9 are written
    // as 2, 5, 9, so that a paste keeps which one lies after which. Without a layer the
    // selection's own order stays.
    if (siblings)
        std::sort(ordered.begin(), ordered.end(), [&](const ElementPtr& a, const ElementPtr& b) {
            return siblings->PositionOf(a->IDKey) < siblings->PositionOf(b->IDKey);
        });
    for (const ElementPtr& e : ordered) {
        ElementPtr copy = holder->SubElements().Add(e->strName, e->ElementType());
        CopyContent(*e, *copy);
    }
    const std::string text = WriteElement(holder->SubElements(), 1) + "\r\n";
    auto* mime = new QMimeData;
    mime->setText(QString::fromLatin1(Bytes(text)));
    // The first newline ends the layer's key, and PasteFrom splits there. With no layer the data
    // starts with the newline and the key reads as empty.
    mime->setData(MimeType(), Bytes((layer ? layer->NodeKey : std::string()) + "\n" + text));
    return mime;
}

bool ElementClipboard::Copy()
{
    QMimeData* mime = MimeOfSelection();
    if (!mime)
        return false;
    QGuiApplication::clipboard()->setMimeData(mime);
    return true;
}

// A layer of type STATE, or no layer, ends the cut without a message. The copy comes before the
// removal, and if there was nothing to copy nothing is removed.
void ElementClipboard::Cut()
{
    // Copied, not referenced: removing the elements may change the selection while the list is
    // still needed for the steps and the label.
    const std::vector<ElementPtr> selected = mDocument.Selected().Elements();
    const ElementPtr layer = mDocument.Selected().Layer();
    if (!layer || layer->ElementType() == "STATE"
        || mDocument.Refuses(layer.get(), QStringLiteral("Cut")))
        return;
    if (!Copy())
        return;
    std::vector<std::unique_ptr<EditCommand>> steps;
    for (const ElementPtr& e : selected)
        steps.push_back(std::make_unique<RemoveElementCommand>(mDocument, layer, e));
    const QString text = selected.size() == 1
        ? QStringLiteral("Cut ") + EditCommand::Label(*selected.front())
        : QStringLiteral("Cut %1 elements").arg(selected.size());
    mDocument.Submit(new GroupCommand(mDocument, text, std::move(steps), layer, selected),
        QStringLiteral("Cut"));
}

void ElementClipboard::Paste()
{
    if (const QMimeData* mime = QGuiApplication::clipboard()->mimeData())
        PasteFrom(*mime);
}

// Checks the target layer first, then reads the text, reports lines the reader dropped, and
// submits one group with a step for each element. The own clipboard type is preferred to plain
// text, as it also tells the source layer.
void ElementClipboard::PasteFrom(const QMimeData& mime)
{
    const QString title = QStringLiteral("Paste");
    // Into the layer shown, after the element selected in it.
    const Selection& selection = mDocument.Selected();
    const ElementPtr layer = selection.Layer();
    if (!layer || layer->ElementType() == "STATE") {
        mDialogs.Message(EditorDialogs::Icon::Exclamation,
            QStringLiteral("Select a layer, or an element of one, to paste into."), title);
        return;
    }
    if (mDocument.Refuses(layer.get(), title))
        return;
    std::string text;
    std::string from;
    if (mime.hasFormat(MimeType())) {
        const QByteArray data = mime.data(MimeType());
        const qsizetype end = data.indexOf('\n');
        from = data.left(end).toStdString();
        text = data.mid(end + 1).toStdString();
    } else if (mime.hasText()) {
        // A text editor's lines: the file's own code page.
        text = BytesFromText(mime.text());
    }
    clsOvrinInterface scratch;
    ReadReport report;
    // The added line end keeps a last line that has none from running into the wrapper's closing
    // line.
    ReadTemplateText(
        scratch, std::string(kWrapper) + text + "\r\n" + std::string(kWrapperEnd), false, &report);
    std::vector<ElementPtr> read;
    // Goes through every layer that was read, not just the wrapper, and takes the elements
    // directly in it.
    for (const ElementPtr& l : scratch.Layers())
        if (l->HasSubElements())
            for (const ElementPtr& e : l->SubElements())
                read.push_back(e);
    // The wrapper's first line is not the clipboard's: lines are counted from the text's. Said
    // once the views have drawn what the paste changed, as after Open.
    ReadReport own;
    for (std::int64_t line : report.notKept)
        if (line > 1)
            own.notKept.push_back(line - 1);
    const QString notKept = QString::fromUtf8(NotKeptMessage("the clipboard", own).c_str());
    if (!notKept.isEmpty())
        QTimer::singleShot(0, this, [this, notKept] { Q_EMIT LinesNotKept(notKept); });
    if (read.empty()) {
        mDialogs.Message(EditorDialogs::Icon::Exclamation,
            QStringLiteral("Nothing on the clipboard reads as elements of a template file."),
            title);
        return;
    }
    // Where the copy came from, the paste is seen beside it.
    const std::int64_t offset = from == layer->NodeKey ? 10 : 0;
    std::int32_t position = 0;
    // Zero means that no position is given. With the selected element at position 3, three pasted
    // elements get 4, 5 and 6, which keeps them in the order they were read.
    if (const ElementPtr& current = selection.Element(); current && layer->HasSubElements())
        if (const std::int32_t at = layer->SubElements().PositionOf(current->IDKey); at > 0)
            position = at + 1;
    std::vector<std::unique_ptr<EditCommand>> steps;
    std::vector<PasteElementCommand*> pasted;
    for (const ElementPtr& e : read) {
        auto step = std::make_unique<PasteElementCommand>(
            mDocument, layer, e, position > 0 ? position++ : 0, offset, offset);
        // The steps themselves move into the group. These plain pointers stay usable as long as
        // the group does, and are needed after Submit to ask for the new elements.
        pasted.push_back(step.get());
        steps.push_back(std::move(step));
    }
    const QString label = read.size() == 1
        ? QStringLiteral("Paste ") + EditCommand::Label(*read.front())
        : QStringLiteral("Paste %1 elements").arg(read.size());
    auto* group = new GroupCommand(mDocument, label, std::move(steps), layer, selection.Elements());
    // If the submission fails, neither the group nor its steps may be touched any more, so the
    // selection is left as it was.
    if (!mDocument.Submit(group, title))
        return;
    // The elements in the document are the ones the steps made, not those read into the scratch
    // document, so they are asked for after the steps have run.
    std::vector<ElementPtr> made;
    for (PasteElementCommand* step : pasted)
        made.push_back(step->Element());
    group->SetSelectedAfterRedo(made);
    mDocument.Selected().SelectElements(layer, made, Selection::Origin::Keyboard);
}
