/*
 * Keeps hide and lock marks in memory by element address and carries them to and from the settings
 * store as node keys, since addresses mean nothing in the next run. Set changes marks; Has, Is and
 * HiddenElements read them. Store turns marks into one escaped entry per file, and Restore
 * resolves the keys of that entry against the document, which must therefore already hold the
 * file's content. When the document announces a reset, the marks are stored and dropped, and the
 * file name is emptied until Restore or SetFile gives another.
 */
#include "ViewStates.h"

#include "EditorDocument.h"
#include "document/NodeKeys.h"
#include "paths/Settings.h"
#include "text/Numbers.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// Files whose states Settings.ini keeps, the one stored last first.
constexpr int kFilesKept = 50;

std::string EntryKey(int n)
{
    return "ViewState" + std::to_string(n);
}

// An entry is the file and the marks, one a field: "H" or "L" and a node key. Fields are parted
// by tabs; a tab, a line break or a "%" inside one is written as "%" and two hex digits.
std::string Escaped(std::string_view field)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(field.size());
    for (const char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        // The byte is taken unsigned because a signed char of 0x80 or more would be negative and
        // pass for a control character. A tab becomes "%09" and a percent sign "%25".
        if (byte < 0x20 || c == '%') {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// Reverses Escaped: in "%09" the digits 0 and 9 give 0 * 16 + 9, a tab, and the index skips both.
// A "%" without two hex digits after it is copied as it stands.
std::string Unescaped(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const int high = field[i] == '%' && i + 2 < field.size() ? HexDigit(field[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(field[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Splits before unescaping, so that a tab written as "%09" inside a field does not part it. An
// empty entry still gives one empty field, so the file field can be counted on.
std::vector<std::string> Fields(std::string_view entry)
{
    std::vector<std::string> fields;
    for (;;) {
        const std::size_t tab = entry.find('\t');
        fields.push_back(Unescaped(entry.substr(0, tab)));
        if (tab == std::string_view::npos)
            return fields;
        entry.remove_prefix(tab + 1);
    }
}

// Numbers without an entry are skipped, so an index here need not match the entry's number, but
// the order, latest first, is kept.
std::vector<std::string> Entries(const SettingsKeys& store)
{
    std::vector<std::string> entries;
    for (int n = 1; n <= kFilesKept; ++n)
        if (std::optional<std::string> entry = store.Get(EntryKey(n)))
            entries.push_back(std::move(*entry));
    return entries;
}

std::string FileOf(const std::string& entry)
{
    return Unescaped(std::string_view(entry).substr(0, entry.find('\t')));
}

} // namespace

ViewStates::ViewStates(EditorDocument& document, QObject* parent)
    : QObject(parent)
    , mDocument(document)
{
    // The elements go with the document: what was marked is kept for its file first.
    connect(&document, &EditorDocument::DocumentAboutToBeReset, this, [this] {
        // Store comes first, as it needs both the marks and the elements they resolve to. The name
        // is emptied because a later Store with a file but no marks would remove the entry just
        // written.
        Store();
        mMarks.clear();
        mFile.clear();
    });
}

ViewStates::~ViewStates() = default;

const clsElement* ViewStates::LayerOf(const clsElement& element) const
{
    if (NodeKeyKind(element.NodeKey) != 'E')
        return nullptr;
    ElementPtr layer;
    ElementPtr unused;
    PropertyPtr property;
    ResolveNodeKey(mDocument.Document(), ParentNodeKey(element.NodeKey), layer, unused, property);
    return layer.get();
}

// Compares addresses, not keys: an element that was taken out still carries its key, which may by
// now lead to nothing or to another element. Kinds other than 'L' and 'E' give null and so never
// match.
bool ViewStates::Names(const std::string& key, const clsElement& element) const
{
    ElementPtr layer;
    ElementPtr found;
    PropertyPtr property;
    ResolveNodeKey(mDocument.Document(), key, layer, found, property);
    const char kind = NodeKeyKind(key);
    return (kind == 'L' ? layer.get() : kind == 'E' ? found.get() : nullptr) == &element;
}

bool ViewStates::Applies(const clsElement& element) const
{
    switch (NodeKeyKind(element.NodeKey)) {
    case 'L':
        return !element.bExternal;
    case 'E': {
        const clsElement* layer = LayerOf(element);
        return layer && !layer->bExternal;
    }
    default:
        return false;
    }
}

bool ViewStates::Has(const clsElement& element, State state) const
{
    if (mMarks.empty())
        return false;
    auto it = mMarks.find(&element);
    return it != mMarks.end() && (it->second.states & state) != 0 && !it->second.element.expired();
}

bool ViewStates::Is(const clsElement& element, State state) const
{
    // With no marks at all, the answer comes without resolving a node key to find the layer.
    if (mMarks.empty())
        return false;
    if (Has(element, state))
        return true;
    const clsElement* layer = LayerOf(element);
    return layer && Has(*layer, state);
}

void ViewStates::Set(const ElementPtr& element, State state, bool on)
{
    if (!element || !Applies(*element) || Has(*element, state) == on)
        return;
    auto it = mMarks.find(element.get());
    if (on) {
        // A mark of an element gone from memory is not this element's.
        if (it == mMarks.end() || it->second.element.expired())
            it = mMarks.insert_or_assign(element.get(), Mark { element, 0 }).first;
        it->second.states |= state;
    } else {
        // Has was true to get here, so the iterator is valid. Unlocking an element with both
        // states leaves 3 & ~2 = 1, still hidden; at 0 the mark is erased, so that Empty can
        // become true again.
        it->second.states &= static_cast<std::uint8_t>(~state);
        if (it->second.states == 0)
            mMarks.erase(it);
    }
    Q_EMIT Changed(element);
}

std::unordered_set<const clsElement*> ViewStates::HiddenElements() const
{
    std::unordered_set<const clsElement*> hidden;
    for (const auto& [address, mark] : mMarks) {
        const ElementPtr element = mark.element.lock();
        if (!element || !(mark.states & kHidden))
            continue;
        hidden.insert(address);
        // A layer's mark is stored on the layer alone, so its direct children are added here.
        if (NodeKeyKind(element->NodeKey) == 'L' && element->HasSubElements())
            for (const ElementPtr& e : element->SubElements())
                hidden.insert(e.get());
    }
    return hidden;
}

// Drops the old marks without raising Changed for them; only restored marks are announced. Without
// a store the file name is still taken.
void ViewStates::Restore(std::string file)
{
    mMarks.clear();
    mFile = std::move(file);
    if (!mStore || mFile.empty())
        return;
    std::vector<ElementPtr> restored;
    for (const std::string& entry : Entries(*mStore)) {
        if (FileOf(entry) != mFile)
            continue;
        const std::vector<std::string> fields = Fields(entry);
        for (std::size_t i = 1; i < fields.size(); ++i) {
            const std::string& field = fields[i];
            if (field.size() < 2 || (field.front() != 'H' && field.front() != 'L'))
                continue;
            const State state = field.front() == 'H' ? kHidden : kLocked;
            const std::string key = field.substr(1);
            ElementPtr layer;
            ElementPtr element;
            PropertyPtr property;
            ResolveNodeKey(mDocument.Document(), key, layer, element, property);
            const ElementPtr target = NodeKeyKind(key) == 'L' ? layer : element;
            // A node that no longer exists, or one that cannot be marked, is left out.
            if (!target || !Names(key, *target) || !Applies(*target))
                continue;
            Mark& mark = mMarks[target.get()];
            mark.element = target;
            mark.states |= state;
            restored.push_back(target);
        }
        // Store keeps one entry per file, so the search ends at the first match.
        break;
    }
    // Announced only once all marks are in place, so that a receiver sees the whole state. An
    // element both hidden and locked is announced twice.
    for (const ElementPtr& element : restored)
        Q_EMIT Changed(element);
}

void ViewStates::Store() const
{
    if (!mStore || mFile.empty())
        return;
    // Only what the document holds now: an element an edit took out is marked for its undo,
    // not for the next run.
    std::vector<std::string> marks;
    for (const auto& [address, mark] : mMarks) {
        const ElementPtr element = mark.element.lock();
        if (!element || !Names(element->NodeKey, *element))
            continue;
        if (mark.states & kHidden)
            marks.push_back('H' + element->NodeKey);
        if (mark.states & kLocked)
            marks.push_back('L' + element->NodeKey);
    }
    // The map has no fixed order; sorting makes equal marks give an equal entry.
    std::sort(marks.begin(), marks.end());

    std::vector<std::string> entries = Entries(*mStore);
    // The file's old entry goes before the new one is put in front, so it never appears twice.
    // With no marks left, nothing replaces it.
    std::erase_if(entries, [this](const std::string& entry) { return FileOf(entry) == mFile; });
    if (!marks.empty()) {
        std::string entry = Escaped(mFile);
        for (const std::string& mark : marks)
            entry += '\t' + Escaped(mark);
        entries.insert(entries.begin(), std::move(entry));
    }
    // With 50 other files kept, the new entry makes 51 and the one stored longest ago falls out.
    if (entries.size() > static_cast<std::size_t>(kFilesKept))
        entries.resize(kFilesKept);
    // Every number is rewritten, since entries have shifted: with three left, 1 to 3 are set and 4
    // to 50 removed.
    for (int n = 1; n <= kFilesKept; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        if (i < entries.size())
            mStore->Set(EntryKey(n), entries[i]);
        else
            mStore->Remove(EntryKey(n));
    }
}
