#include "TemplateReader.h"

#include "PropertyArena.h"
#include "TemplateTokenizer.h"
#include "platform/Platform.h"
#include "text/Text.h"

#include <cstdio>
#include <vector>

namespace {

enum class Tag {
    Header,
    HeaderEnd,
    Var,
    Container, // layer, element_template, observer, state
    ContainerEnd, // their closing words
    VarEnd, // closes a var container (the writer emits it for a var with children), else an element
    Script,
    ScriptEnd,
    Template,
    FontType,
    Other,
};

Tag Classify(std::string_view lower)
{
    switch (lower.size()) {
    case 3:
        if (lower == "var")
            return Tag::Var;
        break;
    case 4:
        if (lower == "/var")
            return Tag::VarEnd;
        break;
    case 5:
        if (lower == "layer" || lower == "state")
            return Tag::Container;
        break;
    case 6:
        if (lower == "header")
            return Tag::Header;
        if (lower == "/layer" || lower == "/state")
            return Tag::ContainerEnd;
        if (lower == "script")
            return Tag::Script;
        break;
    case 7:
        if (lower == "/header")
            return Tag::HeaderEnd;
        if (lower == "/script")
            return Tag::ScriptEnd;
        break;
    case 8:
        if (lower == "observer")
            return Tag::Container;
        if (lower == "template")
            return Tag::Template;
        if (lower == "fonttype")
            return Tag::FontType;
        break;
    case 9:
        if (lower == "/observer")
            return Tag::ContainerEnd;
        break;
    case 16:
        if (lower == "element_template")
            return Tag::Container;
        break;
    case 17:
        if (lower == "/element_template")
            return Tag::ContainerEnd;
        break;
    default:
        break;
    }
    return Tag::Other;
}

struct ReaderState {
    bool header = false;
    bool script = false;
    // Elements of the document, which holds them for the whole read.
    clsElement* container = nullptr;
    clsElement* current = nullptr;
};

void LowerInto(std::string& out, std::string_view text)
{
    out.assign(text);
    for (char& c : out)
        c = AsciiLowerChar(c);
}

// True when a line that is not a tag line holds anything but blanks and tabs.
bool HasContent(std::string_view line)
{
    for (char c : line)
        if (c != ' ' && c != '\t')
            return true;
    return false;
}

} // namespace

namespace {

// The line with every tab and CR removed and its blanks trimmed, in a buffer that is reused.
std::string_view ScriptLineText(std::string& buffer, std::string_view line)
{
    buffer.resize(line.size());
    char* out = buffer.data();
    for (char c : line)
        if (c != '\t' && c != '\r')
            *out++ = c;
    buffer.resize(static_cast<std::size_t>(out - buffer.data()));
    return TrimBlanks(buffer);
}

// The attributes of one tag line, gathered so that their element takes them in one step; the
// names in lower case.
class PendingAttributes {
public:
    void Add(std::string_view name, std::string_view value)
    {
        mEntries.push_back({ mBytes.size(), name.size(), value.size() });
        const std::size_t at = mBytes.size();
        mBytes += name;
        char* lowered = mBytes.data() + at;
        for (std::size_t i = 0; i < name.size(); ++i)
            lowered[i] = AsciiLowerChar(lowered[i]);
        mBytes += value;
    }
    void MoveTo(clsProperties& properties, const std::shared_ptr<PropertyArena>& arena)
    {
        if (mEntries.empty())
            return;
        const std::string_view bytes = mBytes;
        mList.clear();
        for (const Entry& e : mEntries)
            mList.push_back(
                { bytes.substr(e.at, e.nameSize), bytes.substr(e.at + e.nameSize, e.valueSize) });
        properties.AddAll(arena, mList);
        mEntries.clear();
        mBytes.clear();
    }

private:
    struct Entry {
        std::size_t at;
        std::size_t nameSize;
        std::size_t valueSize;
    };
    std::vector<Entry> mEntries;
    std::vector<clsProperties::Attribute> mList;
    std::string mBytes;

public:
    void Clear()
    {
        mEntries.clear();
        mBytes.clear();
    }
};

// The working buffers of one read.
struct ReaderBuffers {
    std::string lowerTag;
    std::string scriptLine;
    PendingAttributes pending;
    std::vector<clsElements*> grownChildren;
    std::vector<clsProperties*> grownLines;

    void Clear()
    {
        pending.Clear();
        grownChildren.clear();
        grownLines.clear();
    }
};

} // namespace

std::string NotKeptMessage(std::string_view fileName, const ReadReport& report)
{
    const std::size_t n = report.notKept.size();
    if (n == 0)
        return {};
    std::string text = std::to_string(n) + (n == 1 ? " line of " : " lines of ");
    text += fileName;
    text += n == 1 ? " is not kept: line " : " are not kept: lines ";
    constexpr std::size_t kShown = 10;
    for (std::size_t i = 0; i < n && i < kShown; ++i) {
        if (i > 0)
            text += ", ";
        text += std::to_string(report.notKept[i]);
    }
    if (n > kShown)
        text += ", \u2026";
    return text;
}

void ReadTemplateText(
    clsOvrinInterface& document, std::string_view text, bool bExternal, ReadReport* report)
{
    TemplateTokenizer tok(text);
    ReaderState st;
    auto notKept = [&] {
        if (report && (report->notKept.empty() || report->notKept.back() != tok.LineNumber()))
            report->notKept.push_back(tok.LineNumber());
    };
    // Kept by each thread between reads: reading many small files (a folder, a fuzz run) then
    // allocates nothing for the working buffers.
    thread_local ReaderBuffers buffers;
    buffers.Clear();
    std::string& lowerTag = buffers.lowerTag;
    std::string& scriptLine = buffers.scriptLine;
    PendingAttributes& pending = buffers.pending;
    std::vector<clsElements*>& grownChildren = buffers.grownChildren;
    std::vector<clsProperties*>& grownLines = buffers.grownLines;
    std::string_view value;
    // What this read makes: its properties share one arena, and the lists that grew one by one
    // (children of containers, script lines) are trimmed at the end.
    const auto arena = std::make_shared<PropertyArena>();
    auto addChild = [&](std::string_view name, std::string_view type) {
        clsElements& children = st.container->SubElements();
        clsElement& e = children.Append(name, type);
        if (children.Count() == 1)
            grownChildren.push_back(&children);
        return &e;
    };

    while (tok.NextLine()) {
        std::int64_t p = tok.FindSignificantChar(1);
        if (p == 0)
            p = 1;
        if (tok.At(p) != '<') {
            if (st.script && st.current) {
                clsProperties& lines = st.current->Properties;
                lines.Add(arena, kScriptLineKey, ScriptLineText(scriptLine, tok.Line()));
                if (lines.ScriptLineCount() == 1)
                    grownLines.push_back(&lines);
            } else if (HasContent(tok.Line())) {
                notKept();
            }
            continue;
        }

        ++p;
        const std::string_view tagWord = tok.ReadWord(p);
        ++p; // the character right after the tag word is passed over
        LowerInto(lowerTag, tagWord);
        const Tag tag = Classify(lowerTag);

        std::string_view name;
        if (tag != Tag::Var) {
            name = tok.ReadWord(p);
            if (!name.empty() && name.back() == '/')
                name.remove_suffix(1);
        }
        // Both views stay valid until the attributes below take in a continuation line.
        const std::string_view tagText = tagWord;
        const std::string_view nameText = name;

        auto topLevel
            = [&]() -> clsElements& { return st.header ? document.Headers() : document.Layers(); };
        // An element outside every container has no place to go: it is dropped with its
        // attributes and script lines.
        auto addToContainer = [&] {
            st.current = st.container ? addChild(nameText, tagText) : nullptr;
            if (!st.current)
                notKept();
        };

        switch (tag) {
        case Tag::Header:
            st.header = true;
            break;
        case Tag::HeaderEnd:
            st.header = false;
            break;
        case Tag::Var:
        case Tag::Container: {
            clsElement& e
                = topLevel().Append(tag == Tag::Var ? std::string_view() : nameText, tagText);
            e.bExternal = bExternal;
            st.container = st.current = &e;
            break;
        }
        case Tag::ContainerEnd:
            st.container = nullptr;
            break;
        case Tag::VarEnd:
            if (st.container && st.container->ElementType() == "VAR") {
                st.container = nullptr;
                break;
            }
            addToContainer();
            break;
        case Tag::Script:
            st.script = true;
            if (!st.container) {
                clsElement& e = document.Layers().Append(nameText, tagText);
                e.bExternal = bExternal;
                st.container = st.current = &e;
            } else {
                st.current = addChild(nameText, tagText);
            }
            break;
        case Tag::ScriptEnd:
            st.script = false;
            // Closes a top-level script, also when tag lines inside it made children.
            if (st.container
                && (st.current == st.container || st.container->ElementType() == "SCRIPT"))
                st.container = nullptr;
            st.current = nullptr;
            break;
        case Tag::Template:
        case Tag::FontType: {
            clsElements& definitions
                = tag == Tag::Template ? document.Templates() : document.Fonts();
            clsElement& e = definitions.Append(nameText, tagText);
            e.bExternal = bExternal;
            st.current = &e;
            break;
        }
        case Tag::Other:
            addToContainer();
            break;
        }

        if (tag == Tag::Var)
            --p;
        if (p <= 0)
            continue;
        ++p; // the character right after the name is passed over
        for (;;) {
            const std::int64_t before = p;
            const char* lineBefore = tok.Line().data();
            const std::string_view read = tok.ReadAttribute(p, value);
            if (!read.empty() && read != "/") {
                if (st.current)
                    pending.Add(read, value);
                else
                    notKept();
            }
            if (p <= 0 || tok.At(p) == '<')
                break;
            // A significant character that starts nothing (a stray quote, "#", "+", "-", "\"
            // or ";") is skipped, so that reading goes on with what follows it.
            if (p == before && tok.Line().data() == lineBefore && read.empty())
                ++p;
        }
        if (st.current)
            pending.MoveTo(st.current->Properties, arena);
    }
    // The lists this read filled grow no more: the room kept for more items goes back. The
    // document's own lists keep theirs, for the files read after this one.
    for (clsElements* children : grownChildren)
        children->ShrinkToFit();
    for (clsProperties* lines : grownLines)
        lines->ShrinkToFit();
}

bool ReadFileBytes(const std::string& fileName, std::string& bytes)
{
    std::FILE* f = OpenRegularFileForReading(fileName);
    if (!f)
        return false;
    bytes.clear();
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size > 0)
            bytes.reserve(static_cast<std::size_t>(size));
        std::rewind(f);
    }
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
        bytes.append(buffer, n);
        if (n < sizeof buffer) {
            ok = std::ferror(f) == 0;
            break;
        }
    }
    std::fclose(f);
    return ok;
}

bool ReadTemplateFile(
    clsOvrinInterface& document, const std::string& fileName, bool bExternal, ReadReport* report)
{
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes))
        return false;
    ReadTemplateText(document, bytes, bExternal, report);
    return true;
}
