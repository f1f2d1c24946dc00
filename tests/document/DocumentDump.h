/*
 * Turns a whole document into one string, so that a test can check all of it with a single
 * comparison. DumpDocument appends the headers, templates, fonts and layers in that fixed order,
 * and DumpElements walks each list depth first, a parent before its children. Property values pass
 * through ShowBytes, so a line break in a value cannot split an element's line.
 */
#pragma once
// A compact text form of a document for comparisons in tests: one line per element,
//   <collection>/<indent>TYPE 'name' [key] ext: key=value | key=value
// with CR shown as \r.

#include "document/clsOvrinInterface.h"

#include <string>

inline std::string ShowBytes(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

// Appends to the caller's string and keeps the collection letter at every depth; only the indent
// grows, by two spaces a level.
inline void DumpElements(std::string& out, const char* block, const clsElements& list, int depth)
{
    for (const ElementPtr& e : list) {
        out += block;
        out += '/';
        out.append(static_cast<std::size_t>(depth * 2), ' ');
        out += e->ElementType() + " '" + e->strName + "' [" + e->IDKey + "]";
        if (e->bExternal)
            out += " ext";
        out += ':';
        bool first = true;
        for (const PropertyPtr& p : e->Properties) {
            out += first ? " " : " | ";
            first = false;
            out += p->IDKey() + "=" + ShowBytes(p->value);
        }
        out += '\n';
        DumpElements(out, block, e->SubElements(), depth + 1);
    }
}

inline std::string DumpDocument(const clsOvrinInterface& doc)
{
    std::string out;
    DumpElements(out, "H", doc.Headers(), 0);
    DumpElements(out, "T", doc.Templates(), 0);
    DumpElements(out, "F", doc.Fonts(), 0);
    DumpElements(out, "L", doc.Layers(), 0);
    return out;
}
