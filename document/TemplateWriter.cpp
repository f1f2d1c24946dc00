#include "TemplateWriter.h"

#include "FileReplace.h"
#include "TemplateTokenizer.h"
#include "text/Text.h"

#include <vector>

namespace {

constexpr std::string_view kCrLf = "\r\n";

enum class ListKind {
    Headers, // containers of the header block
    Definitions, // templates and fonts
    Layers, // top-level containers and scripts
    Children, // elements of a container
    ScriptChildren, // elements written inside a top-level script's block
};

bool IsScript(const clsElement& e)
{
    return e.ElementType() == "SCRIPT";
}

bool IsScriptLine(const clsProperty& p)
{
    return p.Key() == kScriptLineKey;
}

// An element whose script lines can only read back when its tag line stands inside a script
// block (it was written inside one in the file it came from).
bool NeedsScriptBlock(const clsElement& e)
{
    return e.Properties.ScriptLineCount() > 0 && !IsScript(e) && !e.IsUseLayer();
}

bool HasWritten(const clsElements& list)
{
    for (const ElementPtr& e : list)
        if (!e->bExternal)
            return true;
    return false;
}

const clsElement* FirstWritten(const clsElements& list)
{
    for (const ElementPtr& e : list)
        if (!e->bExternal)
            return e.get();
    return nullptr;
}

// Writes a document the way the reader will take it back: it follows the reader's state (script
// flag, current container, current element) line by line, keeps a script block open while later
// elements need it, and leaves out the layout's empty lines inside one, where they would become
// script lines.
class Writer {
public:
    explicit Writer(std::string& out)
        : mOut(out)
    {
    }

    void Plan(const clsElements& list)
    {
        for (const ElementPtr& e : list) {
            if (e->bExternal)
                continue;
            mSizeGuess
                += 24 + e->strName.size() + 20 * static_cast<std::size_t>(e->Properties.Count());
            mKinds.push_back(IsScript(*e) ? kScript : NeedsScriptBlock(*e) ? kNeedsBlock : kPlain);
            if (!e->IsUseLayer() && e->HasSubElements())
                Plan(e->SubElements());
        }
    }

    // After the plan: for each element in writing order, whether an element that needs a script
    // block follows it before the next script does.
    void FinishPlan()
    {
        mOut.reserve(mOut.size() + mSizeGuess);
        bool needed = false;
        for (std::size_t i = mKinds.size(); i-- > 0;) {
            const unsigned char kind = mKinds[i];
            if (needed)
                mKinds[i] |= kKeepOpenAfter;
            if (kind == kScript)
                needed = false;
            else if (kind == kNeedsBlock)
                needed = true;
        }
    }

    void WriteDocument(const clsOvrinInterface& doc)
    {
        if (HasWritten(doc.Headers())) {
            mOut += "<header>";
            Break();
            WriteList(doc.Headers(), 1, ListKind::Headers);
            const clsElement* firstLayer = FirstWritten(doc.Layers());
            if (mContainer && firstLayer && IsScript(*firstLayer))
                CloseContainer(1); // a script after the block must not land in this container
            else
                Break();
            mOut += "</header>";
            Break();
            Break();
        }
        if (WriteList(doc.Templates(), 0, ListKind::Definitions))
            Break();
        if (WriteList(doc.Fonts(), 0, ListKind::Definitions))
            Break();
        if (WriteList(doc.Layers(), 0, ListKind::Layers))
            Break();
    }

    bool WriteList(const clsElements& list, int level, ListKind kind)
    {
        bool wrote = false;
        for (const ElementPtr& ptr : list) {
            const clsElement& e = *ptr;
            if (e.bExternal)
                continue;
            if (wrote)
                Break();
            if (kind == ListKind::Layers && IsScript(e) && mContainer)
                CloseContainer(level);
            WriteOne(e, level, kind);
            if (kind != ListKind::ScriptChildren && mScript
                && !(mKinds[mOrdinal - 1] & kKeepOpenAfter))
                CloseScriptBlock();
            wrote = true;
        }
        return wrote;
    }

private:
    enum Kind : unsigned char { kPlain, kScript, kNeedsBlock, kKindMask = 3, kKeepOpenAfter = 4 };

    bool EndsWithBreak() const
    {
        return mOut.size() >= 2 && mOut[mOut.size() - 2] == '\r' && mOut.back() == '\n';
    }

    // Ends the current line; a break that would make an empty line inside a script block is
    // left out, since the reader would take that line as a script line.
    void Break()
    {
        if (mScript && EndsWithBreak())
            return;
        mOut += kCrLf;
    }

    void EndLine()
    {
        if (!EndsWithBreak())
            mOut += kCrLf;
    }

    void Tabs(int level) { mOut.append(static_cast<std::size_t>(level), '\t'); }

    void CloseScriptBlock()
    {
        EndLine();
        Tabs(mScriptLevel);
        mOut += "</SCRIPT>";
        mOut += kCrLf;
        mScript = false;
        if (mContainer && (mCurrent == mContainer || IsScript(*mContainer)))
            mContainer = nullptr;
        mCurrent = nullptr;
    }

    // Writes the closing tag of the container the reader still has open.
    void CloseContainer(int level)
    {
        EndLine();
        Tabs(level);
        mOut += "</";
        mOut += mContainer->ElementType();
        mOut += '>';
        mOut += kCrLf;
        mContainer = nullptr;
    }

    // The tag word; an empty one is written as "#", which reads back as an empty word.
    void TypeText(const clsElement& e)
    {
        if (e.ElementType().empty())
            mOut += '#';
        else
            mOut += e.ElementType();
    }

    // The name, written so that it reads back as itself: the reader drops one trailing "/", and
    // an empty name before attributes would take the first attribute's name.
    void NameText(const clsElement& e, bool attributesFollow)
    {
        const std::string& name = e.strName;
        if (e.ElementType() == "VAR") {
            mOut += name; // no name is read on a var line
            return;
        }
        if (name.empty()) {
            if (attributesFollow)
                mOut += '#';
            return;
        }
        mOut += name;
        if (name.back() == '/' && !e.IsUseLayer())
            mOut += '/';
    }

    void ValueText(const std::string& raw, bool last)
    {
        if (raw.empty()) {
            // name= followed by another attribute would read the next one as its value.
            if (!last)
                mOut += "\"\"";
            return;
        }
        mOut += raw;
        // A quote left open at the end of the file it came from is closed, so that it does
        // not swallow the lines after it.
        bool inDouble = false;
        bool inSingle = false;
        for (char c : raw) {
            if (c == '"' && !inSingle)
                inDouble = !inDouble;
            else if (c == '\'' && !inDouble)
                inSingle = !inSingle;
        }
        if (inDouble)
            mOut += '"';
        else if (inSingle)
            mOut += '\'';
    }

    void Attributes(const clsElement& e)
    {
        const clsProperties& props = e.Properties;
        const std::size_t count = static_cast<std::size_t>(props.Count());
        const bool scriptLines = props.ScriptLineCount() > 0;
        // The last attribute written on the line; script lines are not written there.
        std::size_t last = count;
        for (std::size_t i = count; i-- > 0;)
            if (!scriptLines || !IsScriptLine(props.At(i))) {
                last = i;
                break;
            }
        for (std::size_t i = 0; i < count; ++i) {
            const clsProperty& p = props.At(i);
            if (scriptLines && IsScriptLine(p))
                continue;
            mOut += ' ';
            if (p.IsNoValue()) {
                for (char c : p.Key())
                    mOut += AsciiUpperChar(c);
                continue;
            }
            mOut += p.Key();
            mOut += '=';
            ValueText(p.value, i == last);
        }
    }

    static bool HasAttributes(const clsElement& e)
    {
        return e.Properties.Count() > e.Properties.ScriptLineCount();
    }

    // One script line as it will read back: no tabs, no line breaks, no blanks around it, and
    // never a line that reads as a tag.
    void ScriptLineText(std::string_view piece, int level)
    {
        std::string_view text = piece;
        if (piece.find('\t') != std::string_view::npos) {
            mScratch.clear();
            for (char c : piece)
                if (c != '\t')
                    mScratch += c;
            text = mScratch;
        }
        const std::string_view trimmed = TrimBlanks(text);
        for (char c : trimmed) {
            if (tokens::IsSignificant(c)) {
                if (c == '<')
                    return;
                break;
            }
        }
        Tabs(level);
        mOut += trimmed;
        mOut += kCrLf;
    }

    void ScriptLines(const clsProperty& p, int level)
    {
        if (p.IsNoValue()) {
            // A flag on a script tag line comes back as its name, as flags are written.
            Tabs(level);
            for (char c : p.Key())
                mOut += AsciiUpperChar(c);
            mOut += kCrLf;
            return;
        }
        std::string_view rest = p.value;
        for (;;) {
            const std::size_t cut = rest.find_first_of("\r\n");
            ScriptLineText(rest.substr(0, cut), level);
            if (cut == std::string_view::npos)
                break;
            rest.remove_prefix(cut + 1);
        }
    }

    void WriteOne(const clsElement& e, int level, ListKind kind)
    {
        ++mOrdinal;
        if (IsScript(e)) {
            Tabs(level);
            mOut += '<';
            mOut += e.ElementType();
            mOut += ' ';
            NameText(e, false);
            mOut += '>';
            mOut += kCrLf;
            if (!mScript)
                mScriptLevel = level;
            mScript = true;
            mCurrent = &e;
            if (kind == ListKind::Layers)
                mContainer = &e;
            for (std::int32_t i = 0; i < e.Properties.Count(); ++i)
                ScriptLines(e.Properties.At(static_cast<std::size_t>(i)), level + 1);
            if (e.HasSubElements())
                WriteList(e.SubElements(), level + 1, ListKind::ScriptChildren);
            return;
        }

        Tabs(level);
        mOut += '<';
        TypeText(e);
        mOut += ' ';
        if (e.IsUseLayer()) {
            NameText(e, false);
            mOut += "/>";
            mCurrent = &e;
            return;
        }
        const bool attributes = HasAttributes(e);
        NameText(e, attributes);
        if (attributes)
            Attributes(e);
        mOut += '>';
        mCurrent = &e;
        if (kind == ListKind::Headers || kind == ListKind::Layers)
            mContainer = &e;

        if (mScript && (mKinds[mOrdinal - 1] & kKindMask) == kNeedsBlock) {
            mOut += kCrLf;
            for (std::int32_t i = 0; i < e.Properties.Count(); ++i)
                if (IsScriptLine(e.Properties.At(static_cast<std::size_t>(i))))
                    ScriptLines(e.Properties.At(static_cast<std::size_t>(i)), level + 1);
        }
        // Script lines of an element that no script block can precede are left out.

        if (e.HasSubElements() && HasWritten(e.SubElements())) {
            EndLine();
            WriteList(e.SubElements(), level + 1, ListKind::Children);
            Break();
            Tabs(level);
            mOut += "</";
            mOut += e.ElementType();
            mOut += '>';
            mOut += kCrLf;
            mContainer = nullptr;
        }
    }

    std::string& mOut;
    std::string mScratch; // a script line without its tabs
    // Per element in writing order, its kind, and whether an element that needs a script block
    // follows it before the next script does.
    std::vector<unsigned char> mKinds;
    std::size_t mOrdinal = 0;
    std::size_t mSizeGuess = 0;
    bool mScript = false;
    int mScriptLevel = 0;
    const clsElement* mContainer = nullptr;
    const clsElement* mCurrent = nullptr;
};

} // namespace

std::string WriteTemplateText(const clsOvrinInterface& document)
{
    std::string out;
    Writer w(out);
    if (HasWritten(document.Headers()))
        w.Plan(document.Headers());
    w.Plan(document.Templates());
    w.Plan(document.Fonts());
    w.Plan(document.Layers());
    w.FinishPlan();
    w.WriteDocument(document);
    return out;
}

std::string WriteElement(const clsElements& elements, std::int16_t level)
{
    std::string out;
    Writer w(out);
    w.Plan(elements);
    w.FinishPlan();
    w.WriteList(elements, level, level > 0 ? ListKind::Children : ListKind::Layers);
    return out;
}

std::string BackupPath(const std::string& fileName)
{
    const std::size_t slash = fileName.find_last_of("\\/");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        return fileName + ".bak";
    return fileName.substr(0, dot + 1) + "bak";
}

bool SaveTemplateFile(
    const clsOvrinInterface& document, const std::string& fileName, std::string& reason)
{
    return ReplaceFileKeepingBackup(fileName, WriteTemplateText(document), BackupPath, reason);
}
