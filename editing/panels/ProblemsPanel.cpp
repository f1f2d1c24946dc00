/*
 * Lists a document's problems in a tree widget and keeps the list current while the document is
 * edited. The problems are held in one group for each top-level element, so an edit has just the
 * groups it touched searched again. Rebuild starts everything anew after a document reset; later
 * changes are collected and handled together by one Update from the event loop. Both end in
 * FindMore, which searches waiting groups in slices of time and calls Show, where the rows that
 * differ are replaced. The rows and mShown have to stay in step, since a row's index is what leads
 * back to its problem.
 */
#include "ProblemsPanel.h"

#include "ListLook.h"
#include "document/NodeKeys.h"
#include "editing/EditorDocument.h"
#include "editing/PathText.h"
#include "paths/PathFunctions.h"
#include "text/Cp1252Text.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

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
    case Problem::Kind::UnknownLayer:
        return QStringLiteral("Unknown layer");
    case Problem::Kind::UnusedDefinition:
        return QStringLiteral("Unused definition");
    }
    return {};
}

} // namespace

// The list and the document are kept by reference and must outlive the panel. A property's change
// marks its owner's top-level element, an inserted or removed element that of its parent.
ProblemsPanel::ProblemsPanel(
    EditorDocument& document, const ApplicationValues& values, QTreeWidget& list, QObject* parent)
    : QObject(parent)
    , mDocument(document)
    , mValues(values)
    , mList(list)
{
    ShowAsList(mList,
        { QStringLiteral("Problem"), QStringLiteral("Element"), QStringLiteral("Property"),
            QStringLiteral("Reference"), QStringLiteral("Places searched") });
    connect(&mList, &QTreeWidget::itemActivated, this,
        [this](QTreeWidgetItem* item, int) { Activated(item); });
    connect(&document, &EditorDocument::DocumentReset, this, &ProblemsPanel::Rebuild);
    // What changed may be a problem or mend one: the top-level element it is in is looked at
    // again.
    EditorDocument* doc = &document;
    connect(doc, &EditorDocument::LayerInserted, this, &ProblemsPanel::TopLevelsChanged);
    connect(doc, &EditorDocument::LayerRemoved, this, &ProblemsPanel::TopLevelsChanged);
    connect(doc, &EditorDocument::ElementInserted, this,
        [this](
            const ElementPtr& parent, const ElementPtr&, std::int32_t) { Touched(parent.get()); });
    connect(doc, &EditorDocument::ElementRemoved, this,
        [this](
            const ElementPtr& parent, const ElementPtr&, std::int32_t) { Touched(parent.get()); });
    // The insert and remove signals carry a position as well, so they reach this shared handler
    // through small adapters.
    const auto owner = [this](const ElementPtr& e, const PropertyPtr&) { Touched(e.get()); };
    connect(doc, &EditorDocument::PropertyInserted, this,
        [owner](const ElementPtr& e, const PropertyPtr& p, std::int32_t) { owner(e, p); });
    connect(doc, &EditorDocument::PropertyRemoved, this,
        [owner](const ElementPtr& e, const PropertyPtr& p, std::int32_t) { owner(e, p); });
    connect(doc, &EditorDocument::PropertyChanged, this, owner);
}

// Stores the reports and nothing more. Rebuild turns them into problems, so they have to be set
// before the document reset that should show them.
void ProblemsPanel::SetReadReports(std::vector<std::pair<std::string, ReadReport>> reports)
{
    mReports = std::move(reports);
}

// The order here, templates, layers, then headers, is the order of the groups in the list.
// Elements that came from reference files are left out. The pointers do not own their elements.
std::vector<const clsElement*> ProblemsPanel::OwnTopLevels() const
{
    const clsOvrinInterface& doc = mDocument.Document();
    std::vector<const clsElement*> out;
    for (const clsElements* list : { &doc.Templates(), &doc.Layers(), &doc.Headers() })
        for (const ElementPtr& e : *list)
            if (!e->bExternal)
                out.push_back(e.get());
    return out;
}

// Keeps at most the given number of problems but counts them all, so that Show can tell a
// shortened group by its size being below its count. An element without a source file of its own
// belongs to the open file.
void ProblemsPanel::Find(Group& group, std::size_t keep)
{
    const std::string file = mDocument.SourceFile(*group.element);
    group.problems = FindElementProblems(mDocument.Document(), mValues, *group.element,
        file.empty() ? mValues.CurrentTemplateFile : file, mProbes, keep, &group.count);
    group.found = true;
}

void ProblemsPanel::Rebuild()
{
    // An Update already queued finds this false and returns, as the rebuild covers what it was to
    // do.
    mPending = false;
    mDirty.clear();
    mTopLevelsChanged = false;
    // Pictures that came or went since the last list count anew.
    mProbes.memo.Clear();
    mBackground = FindBackgroundProblems(mValues, mProbes);
    mGroups.clear();
    for (const clsElement* e : OwnTopLevels())
        mGroups.push_back({ e, {}, 0, false });
    mLines.clear();
    for (const auto& [file, report] : mReports)
        for (std::int64_t line : report.notKept) {
            Problem p;
            p.kind = Problem::Kind::LineNotKept;
            p.file = file;
            p.reference = std::to_string(line);
            mLines.push_back(std::move(p));
        }
    mNotes = FindUnusedDefinitions(mDocument.Document(), mValues, &mDocument.Sources());
    // A large file is looked at a slice of time at a time after its first: the window is usable
    // meanwhile, and the list grows.
    FindMore(kFirstSliceMs);
}

// Searches groups in order until the time is used up, shows what is known and queues the next
// slice. The clock is looked at between groups, so one large element can take longer than its
// slice.
void ProblemsPanel::FindMore(int milliseconds)
{
    QElapsedTimer slice;
    slice.start();
    std::size_t kept = mBackground.size();
    bool rest = false;
    for (Group& g : mGroups) {
        if (!g.found) {
            if (slice.elapsed() >= milliseconds) {
                rest = true;
                break;
            }
            // When there is room for 10 more rows, a group with 25 problems keeps 10 and counts
            // 25. Once the list is full a group is still searched, for its count.
            Find(g, kShown > kept ? kShown - kept : 0);
        }
        kept += g.problems.size();
    }
    Show();
    // The flag keeps a single slice queued. Without it, each Update during a long search would
    // start another chain of slices.
    if (rest && !mFinding) {
        mFinding = true;
        QTimer::singleShot(0, this, [this] {
            mFinding = false;
            FindMore(kSliceMs);
        });
    }
}

// True also for a document with no top-level elements of its own.
bool ProblemsPanel::Complete() const
{
    return std::all_of(mGroups.begin(), mGroups.end(), [](const Group& g) { return g.found; });
}

void ProblemsPanel::Touched(const clsElement* element)
{
    const clsElement* topLevel = element ? mDocument.TopLevelOf(*element) : nullptr;
    if (!topLevel || topLevel->bExternal)
        return;
    // Held as a plain pointer and compared but not followed, so an element removed before Update
    // runs does no harm here.
    mDirty.insert(topLevel);
    // The first change queues the Update and the following ones join it, so a command that changes
    // a hundred properties leads to one search.
    if (!mPending) {
        mPending = true;
        QTimer::singleShot(0, this, &ProblemsPanel::Update);
    }
}

void ProblemsPanel::TopLevelsChanged()
{
    mTopLevelsChanged = true;
    if (!mPending) {
        mPending = true;
        QTimer::singleShot(0, this, &ProblemsPanel::Update);
    }
}

void ProblemsPanel::Update()
{
    if (!mPending)
        return;
    mPending = false;
    // A picture looked for again is asked about again; unchanged folders keep their listings.
    mProbes.memo.Clear();
    // Comes before the search below, so that groups of removed elements are gone before their
    // pointers would be followed.
    if (mTopLevelsChanged) {
        // Groups stay with their elements; an element that came back is looked at anew.
        std::vector<Group> groups;
        for (const clsElement* e : OwnTopLevels()) {
            auto kept = std::find_if(
                mGroups.begin(), mGroups.end(), [e](const Group& g) { return g.element == e; });
            if (kept == mGroups.end())
                groups.push_back({ e, {}, 0, false });
            else
                groups.push_back(std::move(*kept));
        }
        mGroups = std::move(groups);
    }
    // A group not searched yet is left to FindMore, which will see the change anyway. Up to a full
    // list is kept here, as the room that remains is not known yet.
    for (Group& g : mGroups)
        if (g.found && mDirty.count(g.element))
            Find(g, kShown);
    mDirty.clear();
    mTopLevelsChanged = false;
    // A use anywhere may be the last one of a definition, or its first.
    mNotes = FindUnusedDefinitions(mDocument.Document(), mValues, &mDocument.Sources());
    // Elements not looked at yet are found in their turn.
    FindMore(kSliceMs);
}

// At most kShown problems are returned: background first, then the groups in order, then the lines
// not kept. The total is written only once all groups have been searched; until then the caller's
// value stays as it was.
std::vector<Problem> ProblemsPanel::Problems(std::size_t* total) const
{
    std::vector<Problem> shown = mBackground;
    std::size_t all = mBackground.size() + mLines.size();
    const auto take = [&](const std::vector<Problem>& problems) {
        for (const Problem& p : problems) {
            if (shown.size() >= kShown)
                return;
            shown.push_back(p);
        }
    };
    for (const Group& g : mGroups) {
        take(g.problems);
        // The full count, including problems the group did not keep and those that no longer fit.
        all += g.count;
    }
    // The lines come after every element's problems: shown once all are known.
    if (!Complete())
        return shown;
    take(mLines);
    if (total)
        *total = all;
    return shown;
}

namespace {

// For a line that was not kept, the element column shows the file's name and the reference column
// the line's number. The tooltip gives each place searched a line of its own.
QTreeWidgetItem* RowOf(const Problem& p)
{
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
    row->setToolTip(4, places.join(QLatin1Char('\n')));
    return row;
}

} // namespace

void ProblemsPanel::Show()
{
    // A group kept short because the list was full is looked at whole again once it shows.
    std::size_t before = mBackground.size();
    // Suppose a group kept 10 of its 50 problems because the list was nearly full, and a mended
    // element before it leaves room for 30: it is searched again and keeps 30. A group that
    // already fills the room is left alone.
    for (Group& g : mGroups) {
        if (before >= kShown)
            break;
        if (g.found && g.problems.size() < g.count && g.problems.size() < kShown - before)
            Find(g, kShown - before);
        before += g.problems.size();
    }
    std::size_t total = 0;
    std::vector<Problem> all = Problems(&total);
    const std::size_t problems = total;
    // The notes follow the problems once all are known; they are not counted as problems.
    if (Complete()) {
        // Notes that do not fit still count towards the "more" row, but not towards the number the
        // Counted signal gives.
        for (const Problem& note : mNotes)
            if (all.size() < kShown)
                all.push_back(note);
        total += mNotes.size();
    }
    // Only the rows between the common start and the common end are replaced.
    const bool hadMore = mList.topLevelItemCount() > static_cast<int>(mShown.size());
    // From A B C D to A X C D the common start is 1 and the common end 2, so one row is replaced,
    // and the others keep their selection and scroll position.
    std::size_t head = 0;
    while (head < all.size() && head < mShown.size() && all[head] == mShown[head])
        ++head;
    std::size_t tail = 0;
    // Subtracting the start keeps the two ends from overlapping: from A A to A the start is 1 and
    // the end 0, and one row goes.
    while (tail < all.size() - head && tail < mShown.size() - head
        && all[all.size() - 1 - tail] == mShown[mShown.size() - 1 - tail])
        ++tail;
    mList.setUpdatesEnabled(false);
    // The "more" row is not in mShown, so it goes first; after that row indices and mShown indices
    // agree.
    if (hadMore)
        delete mList.takeTopLevelItem(mList.topLevelItemCount() - 1);
    // Removed from the back, so that the rows still to go keep their indices. Taking an item out
    // of the widget passes its ownership here, hence the delete.
    for (std::size_t i = mShown.size() - tail; i > head; --i)
        delete mList.takeTopLevelItem(static_cast<int>(i) - 1);
    QList<QTreeWidgetItem*> rows;
    for (std::size_t i = head; i < all.size() - tail; ++i)
        rows.append(RowOf(all[i]));
    mList.insertTopLevelItems(static_cast<int>(head), rows);
    if (total > all.size())
        mList.addTopLevelItem(
            new QTreeWidgetItem({ QStringLiteral("\u2026 and %1 more").arg(total - all.size()) }));
    mList.setUpdatesEnabled(true);
    // Set once the rows are in place: the next Show compares against it and Activated looks
    // problems up in it.
    mShown = std::move(all);
    Q_EMIT Counted(static_cast<int>(problems));
}

void ProblemsPanel::Activated(QTreeWidgetItem* item)
{
    const int index = mList.indexOfTopLevelItem(item);
    // The "more" row lies past the end of mShown and leads nowhere.
    if (index < 0 || index >= static_cast<int>(mShown.size()))
        return;
    const Problem& p = mShown[static_cast<std::size_t>(index)];
    // Lines not kept are made in Rebuild without a node key, so activating one does nothing.
    if (p.nodeKey.empty())
        return;
    // The property's node when the element still has the property, else the element's.
    ElementPtr layer;
    ElementPtr element;
    PropertyPtr property;
    ResolveNodeKey(mDocument.Document(), p.nodeKey, layer, element, property);
    const ElementPtr owner = element ? element : layer;
    // The property may have been removed, or never have been there, so it is looked up now and not
    // taken from the list.
    const bool hasProperty
        = !p.propertyKey.empty() && owner && owner->Properties.ItemExist(p.propertyKey);
    mDocument.Selected().SelectNode(
        hasProperty ? PropertyNodeKey(p.propertyKey, p.nodeKey) : p.nodeKey,
        Selection::Origin::List);
}
