#include "Uses.h"

#include "ElementValues.h"
#include "ImageReference.h"
#include "PictureFolders.h"
#include "RenderSink.h"
#include "SkinFileLookup.h"
#include "document/NodeKeys.h"
#include "document/TemplateReader.h"
#include "document/TemplateWriter.h"
#include "paths/PathFunctions.h"
#include "text/Text.h"

#include <algorithm>
#include <filesystem>
#include <functional>

std::string_view ReferenceName(DefinitionKind kind)
{
    return kind == DefinitionKind::Font ? "fonttype" : "template";
}

std::string ElementLabel(const clsElement& element)
{
    return element.ElementType() + ":" + element.strName;
}

namespace {

const clsElements& DefinitionsOf(const clsOvrinInterface& document, DefinitionKind kind)
{
    return kind == DefinitionKind::Font ? document.Fonts() : document.Templates();
}

// One element met by the walk, with what a use of it records.
struct Visit {
    const clsElement* element = nullptr;
    const ElementPtr* pointer = nullptr;
    const std::string* nodeKey = nullptr; // its own key or its nearest keyed holder's
    bool ownKey = false;
    const std::string* file = nullptr;
    bool external = false;
};

// Every element of the document in the tree's order: templates, fonts, layers and states with
// everything they hold, headers. A loop with its own stack: elements may nest as deep as a
// document holds them.
void ForEachElement(const clsOvrinInterface& document, const UseFiles& files,
    const std::function<void(const Visit&)>& visit)
{
    const std::string none;
    auto fileOf = [&](const clsElement& topLevel) -> const std::string& {
        if (files.sources) {
            auto it = files.sources->find(&topLevel);
            if (it != files.sources->end())
                return it->second;
        }
        return files.file;
    };
    struct Pending {
        const ElementPtr* element;
        std::string key;
        bool own;
    };
    auto walk = [&](const ElementPtr& topPointer, std::string topKey) {
        const clsElement& top = *topPointer;
        const std::string& file = fileOf(top);
        const bool topOwn = !topKey.empty();
        std::vector<Pending> pending { { &topPointer, std::move(topKey), topOwn } };
        while (!pending.empty()) {
            Pending at = std::move(pending.back());
            pending.pop_back();
            const clsElement* e = at.element->get();
            const std::string& key = at.key;
            visit({ e, at.element, &key, at.own, &file, top.bExternal });
            if (!e->HasSubElements())
                continue;
            const clsElements& subs = e->SubElements();
            const char kind = NodeKeyKind(key);
            // Only the direct children of a keyed layer or state have keys of their own.
            const bool keyed = !key.empty() && e == &top;
            // From the last child down, so that the first is visited first.
            for (auto it = subs.end(); it != subs.begin();) {
                const ElementPtr& sub = *--it;
                if (keyed && kind == 'L')
                    pending.push_back({ &sub, ElementNodeKey(sub->IDKey, key), true });
                else if (keyed && kind == 'S' && sub->IsUseLayer())
                    pending.push_back({ &sub, UsedLayerNodeKey(sub->IDKey, key), true });
                else
                    pending.push_back({ &sub, key, false });
            }
        }
    };
    for (const ElementPtr& t : document.Templates())
        walk(t, t->bExternal ? none : TemplateNodeKey(t->IDKey));
    for (const ElementPtr& f : document.Fonts())
        walk(f, none);
    for (const ElementPtr& l : document.Layers())
        walk(l, TopLevelNodeKey(*l));
    for (const ElementPtr& h : document.Headers())
        walk(h, none);
}

Use MakeUse(const Visit& v, const PropertyPtr& property)
{
    const clsProperty& p = *property;
    Use use;
    use.file = *v.file;
    use.nodeKey = *v.nodeKey;
    use.element = ElementLabel(*v.element);
    use.property = std::string(p.Key());
    use.propertyKey = p.IDKey();
    use.value = p.value;
    use.external = v.external;
    use.ownKey = v.ownKey;
    use.user = *v.pointer;
    use.source = property;
    return use;
}

// How many links after a definition the value lookup's walk from it reads the one looked for
// (0: it is that one), or -1 when it never does. The walk is the lookup's: each link is the
// first reference property of the definition before, looked up by its raw value; it ends at a
// definition read before. Each definition's answer is kept, so that every walk of a document
// costs each definition once.
class ChainReach {
public:
    ChainReach(const clsOvrinInterface& document, DefinitionKind kind, const clsElement& target)
        : mDefinitions(DefinitionsOf(document, kind))
        , mReferenceName(ReferenceName(kind))
        , mTarget(&target)
    {
    }

    int From(const clsElement* start)
    {
        std::vector<const clsElement*> path;
        std::unordered_set<const clsElement*> onPath;
        const clsElement* at = start;
        int tail = -1; // the answer of where the walk stopped
        while (at) {
            if (auto it = mKnown.find(at); it != mKnown.end()) {
                tail = it->second < 0 ? -1 : it->second;
                break;
            }
            if (at == mTarget) {
                tail = 0;
                break;
            }
            if (!onPath.insert(at).second)
                break; // came back: the target is not on this loop
            path.push_back(at);
            const PropertyPtr next = at->Properties.PropertyExist(mReferenceName);
            at = next ? mDefinitions.ItemExist(next->value).get() : nullptr;
        }
        if (tail == 0 && at == mTarget)
            mKnown[mTarget] = 0;
        // Known backwards from where the walk stopped; a definition on a loop that does not lead
        // to the target answers -1, as its walk would.
        for (std::size_t i = path.size(); i-- > 0;) {
            const int d = tail < 0 ? -1 : tail + static_cast<int>(path.size() - i);
            mKnown[path[i]] = d;
        }
        auto it = mKnown.find(start);
        return it == mKnown.end() ? -1 : it->second;
    }

private:
    const clsElements& mDefinitions;
    std::string_view mReferenceName;
    const clsElement* mTarget;
    std::unordered_map<const clsElement*, int> mKnown;
};

} // namespace

ElementPtr NamedDefinition(
    const clsOvrinInterface& document, DefinitionKind kind, std::string_view raw)
{
    return DefinitionsOf(document, kind).ItemExist(raw);
}

std::vector<Use> FindDefinitionUses(const clsOvrinInterface& document, const clsElement& definition,
    DefinitionKind kind, const UseFiles& files)
{
    std::vector<Use> uses;
    const clsElements& definitions = DefinitionsOf(document, kind);
    const std::string_view referenceName = ReferenceName(kind);
    ChainReach reach(document, kind, definition);
    ForEachElement(document, files, [&](const Visit& v) {
        for (const PropertyPtr& p : v.element->Properties) {
            if (p->Key() != referenceName)
                continue;
            const ElementPtr named = definitions.ItemExist(p->value);
            if (!named || named.get() == v.element)
                continue;
            if (named.get() == &definition) {
                uses.push_back(MakeUse(v, p));
                continue;
            }
            // The lookup reads the named definition as its first link, and stops at its limit.
            const int links = reach.From(named.get());
            if (links > 0 && links < clsOvrinInterface::kChainLinkLimit
                && v.element != &definition) {
                Use use = MakeUse(v, p);
                use.through = ElementLabel(*named);
                uses.push_back(std::move(use));
            }
        }
    });
    return uses;
}

std::vector<Use> FindNamedUses(const clsOvrinInterface& document, DefinitionKind kind,
    std::string_view name, const UseFiles& files)
{
    std::vector<Use> uses;
    const std::string_view referenceName = ReferenceName(kind);
    ForEachElement(document, files, [&](const Visit& v) {
        for (const PropertyPtr& p : v.element->Properties)
            if (p->Key() == referenceName && EqualsIgnoreCase(p->value, name))
                uses.push_back(MakeUse(v, p));
    });
    return uses;
}

bool IsPictureProperty(std::string_view name)
{
    return name == "bmp" || name == "sprind" || name == "iconspr" || name == "bg";
}

namespace {

class QuietSink : public RenderSink {
public:
    void AppendInfo(std::string_view) override { }
};

// The spelling of a path that names a file however it was reached: "..", "." and links
// resolved as far as the file system knows them.
std::string CanonicalPath(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path canonical
        = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
    return ec ? NormalizedPath(path) : canonical.string();
}

} // namespace

std::string PictureFileOf(std::string_view raw, const ApplicationValues& values, ProbeMemo* memo)
{
    if (raw == kNoValue)
        return {};
    const std::string reference = UnquoteValue(raw, "");
    if (reference.empty())
        return {};
    std::int16_t phases = 1;
    std::int32_t stripes = 0;
    bool grab = false;
    QuietSink quiet;
    return ParseImageReference(
        reference, phases, stripes, grab, values, quiet, nullptr, nullptr, memo);
}

std::vector<Use> FindPictureUses(const clsOvrinInterface& document, const std::string& path,
    const ApplicationValues& values, const UseFiles& files)
{
    std::vector<Use> uses;
    if (path.empty())
        return uses;
    const std::string target = CanonicalPath(path);
    FolderListings listings;
    ProbeMemo memo;
    memo.listings = &listings;
    // A layer names the same few pictures many times: each reference is looked up once.
    std::unordered_map<std::string, bool> answers;
    ForEachElement(document, files, [&](const Visit& v) {
        for (const PropertyPtr& p : v.element->Properties) {
            if (!IsPictureProperty(p->Key()))
                continue;
            auto [it, fresh] = answers.try_emplace(p->value, false);
            if (fresh) {
                const std::string found = PictureFileOf(p->value, values, &memo);
                it->second = !found.empty() && (found == path || CanonicalPath(found) == target);
            }
            if (it->second)
                uses.push_back(MakeUse(v, p));
        }
    });
    return uses;
}

void NamedDefinitions::Add(const clsOvrinInterface& document)
{
    ForEachElement(document, {}, [&](const Visit& v) {
        const bool isTemplate = document.Templates().ItemExist(v.element->IDKey).get() == v.element;
        const bool isFont = document.Fonts().ItemExist(v.element->IDKey).get() == v.element;
        for (const PropertyPtr& p : v.element->Properties) {
            const std::string_view key = p->Key();
            const bool font = key == "fonttype";
            if (!font && key != "template")
                continue;
            // A definition that names itself is not used by that.
            if ((font ? isFont : isTemplate) && EqualsIgnoreCase(p->value, v.element->IDKey))
                continue;
            (font ? mFonts : mTemplates).insert(AsciiLower(p->value));
        }
    });
}

bool NamedDefinitions::Names(DefinitionKind kind, std::string_view key) const
{
    const auto& names = kind == DefinitionKind::Font ? mFonts : mTemplates;
    return names.count(AsciiLower(key)) > 0;
}

std::vector<const clsElement*> UnusedDefinitions(const clsOvrinInterface& document)
{
    // Most documents define nothing of their own: then nothing need be walked.
    const auto own = [](const clsElements& list) {
        return std::any_of(
            list.begin(), list.end(), [](const ElementPtr& d) { return !d->bExternal; });
    };
    if (!own(document.Templates()) && !own(document.Fonts()))
        return {};
    NamedDefinitions named;
    named.Add(document);
    std::vector<const clsElement*> unused;
    for (const DefinitionKind kind : { DefinitionKind::Template, DefinitionKind::Font })
        for (const ElementPtr& d : DefinitionsOf(document, kind))
            if (!d->bExternal && !named.Names(kind, d->IDKey))
                unused.push_back(d.get());
    return unused;
}

std::string DefinitionNameRefusal(const clsOvrinInterface& document, DefinitionKind kind,
    const clsElement& definition, std::string_view name)
{
    const bool font = kind == DefinitionKind::Font;
    const char* what = font ? "font" : "template";
    if (name.empty())
        return "A name cannot be empty.";
    // The lookup finds a definition by its key without regard to letter case.
    if (const ElementPtr other = NamedDefinition(document, kind, name);
        other && other.get() != &definition)
        return std::string("Another ") + what + " is named " + other->strName + ".";
    // Written and read again as a definition and as a use of it: both must come back as typed.
    clsOvrinInterface probe;
    const ElementPtr written
        = (font ? probe.Fonts() : probe.Templates()).Add(name, font ? "FONTTYPE" : "TEMPLATE");
    const ElementPtr layer = probe.Layers().Add("probe", "LAYER");
    layer->SubElements().Add("use", "TEXT")->Properties.Add(ReferenceName(kind), name);
    clsOvrinInterface read;
    ReadTemplateText(read, WriteTemplateText(probe), false);
    const clsElements& back = font ? read.Fonts() : read.Templates();
    const ElementPtr readLayer = read.Layers().ItemExist(1);
    const ElementPtr readUse = readLayer && readLayer->HasSubElements()
        ? readLayer->SubElements().ItemExist(1)
        : nullptr;
    const PropertyPtr readValue
        = readUse ? readUse->Properties.PropertyExist(ReferenceName(kind)) : nullptr;
    if (back.Count() != 1 || back.Item(1)->strName != name || back.Item(1)->IDKey != name
        || !readValue || readValue->value != name || read.Layers().Count() != 1)
        return "The file would not read \"" + std::string(name) + "\" back as the " + what
            + "'s name.";
    // A node key segment ends at "|".
    if (name.find('|') != std::string_view::npos)
        return "A name cannot hold \"|\".";
    return {};
}

RenameCount RenameDefinitions(clsOvrinInterface& document, DefinitionKind kind,
    std::string_view oldName, const std::string& newName)
{
    RenameCount count;
    clsElements& definitions
        = kind == DefinitionKind::Font ? document.Fonts() : document.Templates();
    // Uses first, while the names still match what they named.
    for (const Use& use : FindNamedUses(document, kind, oldName, {})) {
        if (use.external)
            continue;
        use.source->value = newName;
        ++count.uses;
    }
    for (std::int32_t i = 1; i <= definitions.Count(); ++i) {
        const ElementPtr d = definitions.Item(i);
        if (d->bExternal || !EqualsIgnoreCase(d->IDKey, oldName))
            continue;
        // Out under the old key, in under the new one, at the same place.
        definitions.Remove(i);
        d->strName = newName;
        d->IDKey = newName;
        definitions.Insert(d, i);
        ++count.definitions;
    }
    return count;
}

void PictureCensus::Look(const clsOvrinInterface& document, const ApplicationValues& values,
    const std::vector<std::string>& formats)
{
    if (formats.empty()) {
        LookOnce(document, values);
        return;
    }
    for (const std::string& format : formats) {
        ApplicationValues each = values;
        each.CurrentSkinFormat = format;
        LookOnce(document, each);
    }
}

namespace {

bool IsPictureFile(const std::string& name)
{
    const std::string ext = AsciiLower(GetFileExtension(name));
    return ext == "bmp" || ext == "jpg" || ext == "spr";
}

} // namespace

void PictureCensus::LookOnce(const clsOvrinInterface& document, const ApplicationValues& values)
{
    mMemo.listings = &mListings;
    for (const bool commonFirst : { false, true })
        for (const PictureFolder& folder : PictureFolders(commonFirst, values))
            if (!folder.onDisk.empty())
                mFolders.insert(CanonicalPath(folder.onDisk));
    std::unordered_set<std::string> asked;
    QuietSink quiet;
    ForEachElement(document, {}, [&](const Visit& v) {
        for (const PropertyPtr& p : v.element->Properties) {
            if (!IsPictureProperty(p->Key()) || !asked.insert(p->value).second)
                continue;
            const std::string found = PictureFileOf(p->value, values, &mMemo);
            if (!found.empty())
                mFound.insert(CanonicalPath(found));
            // A sprite's descriptor is read too, beside its bitmap.
            const std::string reference = UnquoteValue(p->value, "");
            if (GetFileExtension(GetFileBaseName(reference, true)) == "spr") {
                bool exists = false;
                const std::string descriptor
                    = FindSkinFile(reference, reference.find('$') != std::string::npos, values,
                        quiet, nullptr, &exists, &mMemo);
                if (exists)
                    mFound.insert(CanonicalPath(descriptor));
            }
        }
    });
}

std::vector<PictureCensus::Unused> PictureCensus::UnusedPictures() const
{
    std::vector<Unused> unused;
    std::vector<std::string> folders(mFolders.begin(), mFolders.end());
    std::sort(folders.begin(), folders.end());
    for (const std::string& folder : folders) {
        for (const std::string& name : ListFolder(folder, "*")) {
            if (!IsPictureFile(name))
                continue;
            const std::string path = JoinPath(folder, name);
            if (mFound.count(CanonicalPath(path)))
                continue;
            std::error_code ec;
            const std::uintmax_t bytes
                = std::filesystem::file_size(std::filesystem::path(path), ec);
            unused.push_back({ path, ec ? 0 : bytes });
        }
    }
    return unused;
}
