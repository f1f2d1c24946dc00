#include "ProblemsPanel.h"

#include "document/NodeKeys.h"
#include "editing/EditorDocument.h"
#include "editing/PathText.h"
#include "paths/PathFunctions.h"
#include "render/Cp1252.h"

#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>

namespace {

QString KindText(Problem::Kind kind)
{
    switch (kind) {
    case Problem::Kind::MissingPicture:
        return QStringLiteral("Missing picture");
    case Problem::Kind::UnknownTemplate:
        return QStringLiteral("Unknown template");
    case Problem::Kind::UnknownFont:
        return QStringLiteral("Unknown font");
    case Problem::Kind::LineNotKept:
        return QStringLiteral("Line not kept");
    }
    return {};
}

} // namespace

ProblemsPanel::ProblemsPanel(
    EditorDocument& document, const ApplicationValues& values, QTreeWidget& list, QObject* parent)
    : QObject(parent)
    , mDocument(document)
    , mValues(values)
    , mList(list)
{
    mList.setColumnCount(5);
    mList.setHeaderLabels(
        { QStringLiteral("Problem"), QStringLiteral("Element"), QStringLiteral("Property"),
            QStringLiteral("Reference"), QStringLiteral("Places searched") });
    mList.setRootIsDecorated(false);
    mList.setUniformRowHeights(true);
    mList.setAlternatingRowColors(true);
    mList.header()->setStretchLastSection(true);
    connect(&mList, &QTreeWidget::itemActivated, this,
        [this](QTreeWidgetItem* item, int) { Activated(item); });
    connect(&document, &EditorDocument::DocumentReset, this, &ProblemsPanel::Rebuild);
    // What changed may be a problem or mend one.
    EditorDocument* doc = &document;
    const auto later = [this] { RequestRebuild(); };
    connect(doc, &EditorDocument::LayerInserted, this, later);
    connect(doc, &EditorDocument::LayerRemoved, this, later);
    connect(doc, &EditorDocument::ElementInserted, this, later);
    connect(doc, &EditorDocument::ElementRemoved, this, later);
    connect(doc, &EditorDocument::PropertyInserted, this, later);
    connect(doc, &EditorDocument::PropertyRemoved, this, later);
    connect(doc, &EditorDocument::PropertyChanged, this, later);
}

void ProblemsPanel::SetReadReports(std::vector<std::pair<std::string, ReadReport>> reports)
{
    mReports = std::move(reports);
}

void ProblemsPanel::RequestRebuild()
{
    if (mPending)
        return;
    mPending = true;
    QTimer::singleShot(0, this, [this] {
        if (mPending)
            Rebuild();
    });
}

void ProblemsPanel::Rebuild()
{
    mPending = false;
    // Pictures that came or went since the last list count anew.
    mProbes.memo.Clear();
    // A list that long is read by its first rows; the count says how many there are.
    constexpr std::size_t kShown = 10000;
    std::size_t total = 0;
    mProblems = FindProblems(
        mDocument.Document(), mValues, &mDocument.Sources(), mReports, mProbes, kShown, &total);
    mList.setUpdatesEnabled(false);
    mList.clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(mProblems.size()));
    for (std::size_t i = 0; i < mProblems.size(); ++i) {
        const Problem& p = mProblems[i];
        QStringList places;
        for (const std::string& place : p.places)
            places << PathText(place);
        const QString element = p.kind == Problem::Kind::LineNotKept
            ? PathText(GetFileBaseName(p.file, true))
            : TextFromBytes(p.element);
        auto* row = new QTreeWidgetItem({ KindText(p.kind), element, TextFromBytes(p.property),
            p.kind == Problem::Kind::LineNotKept
                ? QStringLiteral("line ") + QString::fromStdString(p.reference)
                : TextFromBytes(p.reference),
            places.join(QStringLiteral("; ")) });
        row->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
        row->setToolTip(4, places.join(QLatin1Char('\n')));
        rows.append(row);
    }
    if (total > mProblems.size())
        rows.append(new QTreeWidgetItem(
            { QStringLiteral("\u2026 and %1 more").arg(total - mProblems.size()) }));
    mList.addTopLevelItems(rows);
    mList.setUpdatesEnabled(true);
    Q_EMIT Counted(static_cast<int>(total));
}

void ProblemsPanel::Activated(QTreeWidgetItem* item)
{
    const QVariant index = item->data(0, Qt::UserRole);
    const std::size_t i = index.toULongLong();
    if (!index.isValid() || i >= mProblems.size())
        return;
    const Problem& p = mProblems[i];
    if (p.nodeKey.empty())
        return;
    // The property's node when the element still has the property, else the element's.
    ElementPtr layer;
    ElementPtr element;
    PropertyPtr property;
    ResolveNodeKey(mDocument.Document(), p.nodeKey, layer, element, property);
    const ElementPtr owner = element ? element : layer;
    const bool hasProperty
        = !p.propertyKey.empty() && owner && owner->Properties.ItemExist(p.propertyKey);
    mDocument.Selected().SelectNode(
        hasProperty ? PropertyNodeKey(p.propertyKey, p.nodeKey) : p.nodeKey,
        Selection::Origin::List);
}
