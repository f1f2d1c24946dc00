#include "UsesPanel.h"

#include "ListLook.h"
#include "document/NodeKeys.h"
#include "editing/EditorDocument.h"
#include "editing/PathText.h"
#include "paths/PathFunctions.h"
#include "text/Cp1252Text.h"

#include <QHeaderView>
#include <QTreeWidget>

UsesPanel::UsesPanel(EditorDocument& document, QTreeWidget& list, QObject* parent)
    : QObject(parent)
    , mDocument(document)
    , mList(list)
{
    ShowAsList(mList,
        { QStringLiteral("Element"), QStringLiteral("Property"), QStringLiteral("Value"),
            QStringLiteral("Use"), QStringLiteral("File"), QStringLiteral("Note") });
    connect(&mList, &QTreeWidget::itemActivated, this,
        [this](QTreeWidgetItem* item, int) { Activated(item); });
    // What was listed belongs to the document that was open.
    connect(&document, &EditorDocument::DocumentReset, this, [this] { Show({}, {}); });
}

void UsesPanel::Show(const QString& what, std::vector<Row> rows)
{
    // A list that long is read by its first rows; the count says how many there are.
    constexpr std::size_t kShown = 10000;
    mWhat = what;
    mRows = std::move(rows);
    mList.setUpdatesEnabled(false);
    mList.clear();
    QList<QTreeWidgetItem*> items;
    for (std::size_t i = 0; i < mRows.size() && i < kShown; ++i) {
        const Use& use = mRows[i].use;
        auto* item = new QTreeWidgetItem(
            { TextFromBytes(use.element), TextFromBytes(use.property), TextFromBytes(use.value),
                use.through.empty() ? QStringLiteral("direct")
                                    : QStringLiteral("through ") + TextFromBytes(use.through),
                PathText(GetFileBaseName(use.file, true)), mRows[i].note });
        item->setToolTip(4, PathText(use.file));
        items.append(item);
    }
    if (mRows.size() > kShown)
        items.append(new QTreeWidgetItem(
            { QStringLiteral("\u2026 and %1 more").arg(mRows.size() - kShown) }));
    mList.addTopLevelItems(items);
    // The columns fit what they show (the first rows tell), but for the note, which takes the
    // rest.
    mList.header()->setResizeContentsPrecision(200);
    for (int column = 0; column < 5; ++column)
        mList.resizeColumnToContents(column);
    mList.setUpdatesEnabled(true);
    Q_EMIT Listed(static_cast<int>(mRows.size()), mWhat);
}

void UsesPanel::Activated(QTreeWidgetItem* item)
{
    const int index = mList.indexOfTopLevelItem(item);
    if (index < 0 || index >= static_cast<int>(mRows.size()))
        return;
    const Use& use = mRows[static_cast<std::size_t>(index)].use;
    // A use in another file, or with no node in the tree, has nothing to select.
    if (use.nodeKey.empty())
        return;
    mDocument.Selected().SelectNode(
        use.ownKey ? PropertyNodeKey(use.propertyKey, use.nodeKey) : use.nodeKey,
        Selection::Origin::List);
}
