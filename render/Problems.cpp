/*
 * Checks a template document for things that would not resolve: pictures, templates, fonts, layers
 * and the default background, and lists unread lines and unused definitions as well. The Find
 * functions set up a result vector and a counter, and a Finder writes to both while it walks the
 * elements. Pictures are tested with the same reference lookup that yields their paths, and its
 * file probes are shared through the caller's memo. Where a limit is given, problems past it are
 * still counted but not stored, so a caller can show a few and name the total.
 */
#include "Problems.h"

#include "ImageReference.h"
#include "RenderSink.h"
#include "SkinFileLookup.h"
#include "Uses.h"
#include "document/NodeKeys.h"
#include "paths/PathFunctions.h"

namespace {

// Holds references only, so the document, the values, the probes, the vector and the counter must
// outlive it. One Finder may walk many elements in turn; they then share one limit and one count.
class Finder {
public:
    Finder(const clsOvrinInterface& document, const ApplicationValues& values,
        ProblemProbes& probes, std::vector<Problem>& out, std::size_t keep, std::size_t& counted)
        : mDocument(document)
        , mValues(values)
        , mProbes(probes)
        , mOut(out)
        , mKeep(keep)
        , mCounted(counted)
    {
    }

    // Tries the folder beside the template's own folder, then the default skin's folder for the
    // current format, and reports one problem only when both fail. A template in "a/t" is tested
    // as "a/t/../background/default.bmp" and reported as "a/background/default.bmp".
    void Background(const std::string& file)
    {
        std::string path = GetFilePath(mValues.CurrentTemplateFile);
        path += kNativeSeparator;
        path += "..";
        for (const char* part : { "background", "default.bmp" }) {
            path += kNativeSeparator;
            path += part;
        }
        std::vector<std::string> places { path };
        if (SkinFileExists(path, nullptr, &mProbes.memo))
            return;
        // With either value empty the second path cannot be built, so it is neither tried nor
        // listed among the places.
        if (!mValues.DefaultSkinDirectory.empty() && !mValues.CurrentSkinFormat.empty()) {
            std::string other = JoinPath(
                JoinPath(JoinPath(mValues.DefaultSkinDirectory, mValues.CurrentSkinFormat),
                    "background"),
                "default.bmp");
            places.push_back(other);
            if (SkinFileExists(other, nullptr, &mProbes.memo))
                return;
        }
        // Done only after the tests, which thus see the paths as they were built; the normalised
        // form is for the report.
        for (std::string& p : places)
            NormalizePath(p);
        if (++mCounted > mKeep)
            return;
        Problem p;
        p.file = file;
        p.property = "background";
        p.reference = "background" + std::string(1, kNativeSeparator) + "default.bmp";
        p.places = std::move(places);
        mOut.push_back(std::move(p));
    }

    // An element, its properties, then its children, and theirs: a loop with its own stack.
    void Element(const clsElement& root, const std::string& rootKey, const std::string& file)
    {
        // Each entry pairs an element with its node key, because a child's key is built from its
        // parent's.
        std::vector<std::pair<const clsElement*, std::string>> pending { { &root, rootKey } };
        while (!pending.empty()) {
            // Moved out before the pop, as the pushes below may reallocate the vector and would
            // leave a reference into it dangling.
            auto [e, key] = std::move(pending.back());
            pending.pop_back();
            Properties(*e, key, file);
            if (!e->HasSubElements())
                continue;
            const clsElements& subs = e->SubElements();
            // Pushed from last to first so that the first child is popped next: children 1, 2, 3
            // go on as 3, 2, 1, and everything below 1 is visited before 2. Problems therefore
            // come out in document order. Items are numbered from 1.
            for (std::int32_t i = subs.Count(); i >= 1; --i) {
                const ElementPtr& sub = subs.Item(i);
                std::string subKey;
                // The parent's key decides the form of the child's. In the plain case a child "b"
                // of a node "a" gets "b|a"; below a key of kind 'L', and for a layer use below
                // kind 'S', the key helpers build it. Properties reads the kind again to recognise
                // a state's use of a layer, so a wrong form here would lose that check.
                if (NodeKeyKind(key) == 'L')
                    subKey = ElementNodeKey(sub->IDKey, key);
                else if (NodeKeyKind(key) == 'S' && sub->IsUseLayer())
                    subKey = UsedLayerNodeKey(sub->IDKey, key);
                else
                    subKey = sub->IDKey + "|" + key;
                pending.emplace_back(sub.get(), std::move(subKey));
            }
        }
    }

private:
    // Reports what the element itself names and cannot be found; its children are left to Element.
    // One element can give several problems, one for each property that fails.
    void Properties(const clsElement& e, const std::string& key, const std::string& file)
    {
        // A state's use of a layer, found as the drawing of the state finds it.
        if (NodeKeyKind(key) == 'U' && e.IsUseLayer() && !mDocument.Layers().ItemExist(e.strName))
            AddElementProblem(Problem::Kind::UnknownLayer, e, key, file, e.strName);
        for (const PropertyPtr& p : e.Properties) {
            const std::string_view name = p->Key();
            if (p->IsNoValue())
                continue;
            if (name == "bmp" || name == "sprind" || name == "iconspr") {
                const std::string reference = p->StringValue();
                if (reference.empty())
                    continue;
                TextRenderSink quiet;
                std::int16_t phases = 1;
                std::int32_t stripes = 0;
                bool grab = false;
                std::vector<std::string> tried;
                // Run for its result alone: the phase count, the stripe values and the sink's
                // lines are dropped, and an empty path means the picture is missing. A sprite
                // whose bitmap exists passes even when its descriptor does not. The places are
                // gathered only when the probes ask for them.
                if (ParseImageReference(reference, phases, stripes, grab, mValues, quiet, nullptr,
                        nullptr, &mProbes.memo, mProbes.places ? &tried : nullptr)
                        .empty()) {
                    for (std::string& place : tried)
                        NormalizePath(place);
                    Add(Problem::Kind::MissingPicture, e, key, file, *p, reference,
                        std::move(tried));
                }
            } else if (name == "template" || name == "fonttype") {
                // Found as the value lookup finds it: by the raw value, as a key.
                const bool font = name == "fonttype";
                const clsElements& definitions = font ? mDocument.Fonts() : mDocument.Templates();
                if (!definitions.ItemExist(p->value))
                    Add(font ? Problem::Kind::UnknownFont : Problem::Kind::UnknownTemplate, e, key,
                        file, *p, p->value, {});
            }
        }
    }

    // The problem of an element, or of one of its properties; null when more than `keep` were
    // met.
    Problem* AddElementProblem(Problem::Kind kind, const clsElement& e, const std::string& key,
        const std::string& file, const std::string& reference)
    {
        // Counts before testing, so the total includes problems that are not stored. With a limit
        // of 2, the third problem raises the count to 3 and gets null.
        if (++mCounted > mKeep)
            return nullptr;
        // The returned pointer leads into the vector and holds only until the next problem is
        // added, so the caller fills in the rest at once.
        Problem& p = mOut.emplace_back();
        p.kind = kind;
        p.file = file;
        p.nodeKey = key;
        p.element = ElementLabel(e);
        p.reference = reference;
        return &p;
    }

    // Adds the property's name and key and the places searched to the element's problem; past the
    // limit there is nothing to fill in and they are dropped.
    void Add(Problem::Kind kind, const clsElement& e, const std::string& key,
        const std::string& file, const clsProperty& property, const std::string& reference,
        std::vector<std::string> places)
    {
        if (Problem* p = AddElementProblem(kind, e, key, file, reference)) {
            p->property = std::string(property.Key());
            p->propertyKey = property.IDKey();
            p->places = std::move(places);
        }
    }

    const clsOvrinInterface& mDocument;
    const ApplicationValues& mValues;
    ProblemProbes& mProbes;
    std::vector<Problem>& mOut;
    std::size_t mKeep;
    // The caller's counter, not a copy: FindProblems goes on counting with it after the walk.
    std::size_t& mCounted;
};

} // namespace

std::string_view ProblemKindName(Problem::Kind kind)
{
    switch (kind) {
    case Problem::Kind::MissingPicture:
        return "missing-picture";
    case Problem::Kind::UnknownTemplate:
        return "unknown-template";
    case Problem::Kind::UnknownFont:
        return "unknown-font";
    case Problem::Kind::LineNotKept:
        return "line-not-kept";
    case Problem::Kind::UnknownLayer:
        return "unknown-layer";
    case Problem::Kind::UnusedDefinition:
        return "unused-definition";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new kind is left out.
    return "";
}

namespace {

// The key the tree gives a top-level element's node; a header's own key stands for it.
std::string RootKey(const clsOvrinInterface& document, const clsElement& topLevel)
{
    // Compares addresses, not just keys: a layer or header may have the same key as a template,
    // and finding some template under that key does not make this element one.
    if (document.Templates().ItemExist(topLevel.IDKey).get() == &topLevel)
        return TemplateNodeKey(topLevel.IDKey);
    if (document.Layers().ItemExist(topLevel.IDKey).get() == &topLevel)
        return TopLevelNodeKey(topLevel);
    return topLevel.IDKey;
}

} // namespace

std::vector<Problem> FindBackgroundProblems(const ApplicationValues& values, ProblemProbes& probes)
{
    std::vector<Problem> out;
    std::size_t counted = 0;
    // Background reads only the values and the probes, so an empty document serves to build the
    // Finder. The limit of -1 becomes the largest size, which means no limit.
    const clsOvrinInterface none;
    Finder(none, values, probes, out, static_cast<std::size_t>(-1), counted)
        .Background(values.CurrentTemplateFile);
    return out;
}

std::vector<Problem> FindElementProblems(const clsOvrinInterface& document,
    const ApplicationValues& values, const clsElement& topLevel, const std::string& file,
    ProblemProbes& probes, std::size_t keep, std::size_t* total)
{
    std::vector<Problem> out;
    std::size_t counted = 0;
    Finder(document, values, probes, out, keep, counted)
        .Element(topLevel, RootKey(document, topLevel), file);
    if (total)
        *total = counted;
    return out;
}

// The order of the steps is the order of the result and decides what the limit keeps: the
// background first, then templates, layers and headers, then lines not kept. External elements are
// skipped. Without a map of sources, or for an element not in it, the current template file is
// named.
std::vector<Problem> FindProblems(const clsOvrinInterface& document,
    const ApplicationValues& values,
    const std::unordered_map<const clsElement*, std::string>* sources,
    const std::vector<std::pair<std::string, ReadReport>>& notKept, ProblemProbes& probes,
    std::size_t keep, std::size_t* total)
{
    std::vector<Problem> out;
    std::size_t counted = 0;
    Finder finder(document, values, probes, out, keep, counted);
    auto fileOf = [&](const clsElement& topLevel) {
        if (sources) {
            auto it = sources->find(&topLevel);
            if (it != sources->end())
                return it->second;
        }
        return values.CurrentTemplateFile;
    };
    finder.Background(values.CurrentTemplateFile);
    for (const ElementPtr& t : document.Templates())
        if (!t->bExternal)
            finder.Element(*t, TemplateNodeKey(t->IDKey), fileOf(*t));
    for (const ElementPtr& l : document.Layers())
        if (!l->bExternal)
            finder.Element(*l, TopLevelNodeKey(*l), fileOf(*l));
    for (const ElementPtr& h : document.Headers())
        if (!h->bExternal)
            finder.Element(*h, h->IDKey, fileOf(*h));
    for (const auto& [file, report] : notKept) {
        for (std::int64_t line : report.notKept) {
            // Goes on instead of leaving the loop, so that the remaining lines still reach the
            // total.
            if (++counted > keep)
                continue;
            Problem p;
            p.kind = Problem::Kind::LineNotKept;
            p.file = file;
            // This kind has no reference of its own, so the field carries the line number as text.
            p.reference = std::to_string(line);
            out.push_back(std::move(p));
        }
    }
    if (total)
        *total = counted;
    return out;
}

// Takes no limit and no probes, since it asks only the document and never the disk. The node key
// stays empty for anything but a template that the document holds under that key.
std::vector<Problem> FindUnusedDefinitions(const clsOvrinInterface& document,
    const ApplicationValues& values,
    const std::unordered_map<const clsElement*, std::string>* sources)
{
    std::vector<Problem> out;
    for (const clsElement* d : UnusedDefinitions(document)) {
        Problem p;
        p.kind = Problem::Kind::UnusedDefinition;
        p.file = values.CurrentTemplateFile;
        if (sources)
            if (auto it = sources->find(d); it != sources->end())
                p.file = it->second;
        // A template has a node of its own; a font is shown only below the properties naming it.
        if (d->IsTemplate() && document.Templates().ItemExist(d->IDKey).get() == d)
            p.nodeKey = TemplateNodeKey(d->IDKey);
        p.element = ElementLabel(*d);
        p.reference = d->IDKey;
        out.push_back(std::move(p));
    }
    return out;
}
