#pragma once
// What is wrong with a template file, as the editor's problems list and the command-line check
// both list it: pictures that cannot be found, template, font and layer names that nothing
// defines, and lines the reader did not keep; and, as notes, the definitions nothing uses. Found
// with the renderer's own lookups.

#include "FileStamp.h"
#include "document/TemplateReader.h"
#include "document/clsOvrinInterface.h"
#include "paths/ApplicationValues.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct Problem {
    enum class Kind {
        MissingPicture,
        UnknownTemplate,
        UnknownFont,
        LineNotKept,
        UnknownLayer,
        UnusedDefinition, // a note: the file is not wrong for it
    };
    Kind kind = Kind::MissingPicture;
    std::string file; // the template file the element (or line) is in
    std::string nodeKey; // of the element's node ("" for the background and for lines)
    std::string element; // "TEXT:title" ("" when there is none)
    std::string property; // "bmp", "template", "background"; "" for a line, a layer, a definition
    std::string propertyKey; // the property's stored key (x[0] for a second x)
    std::string reference; // the picture, the name, or the line number
    std::vector<std::string> places; // where a picture was looked for

    bool operator==(const Problem&) const = default;
};

// "missing-picture", "unknown-template", "unknown-font", "line-not-kept", "unknown-layer",
// "unused-definition".
std::string_view ProblemKindName(Problem::Kind kind);

// The file system's answers kept while many files are checked: a skin names the same folders
// again and again, and a folder of many pictures is listed once.
struct ProblemProbes {
    FolderListings listings;
    ProbeMemo memo;
    // Whether each missing picture's problem lists the places searched (the list shows them; the
    // command line does not print them).
    bool places = true;
    ProblemProbes() { memo.listings = &listings; }
};

// The problem of a skin without its background picture (none or one).
std::vector<Problem> FindBackgroundProblems(const ApplicationValues& values, ProblemProbes& probes);

// The problems of one top-level element (template, layer, state or header) and everything in
// it, in file order, with the node keys the tree gives them. At most `keep` are kept; `total`,
// when given, counts them all.
std::vector<Problem> FindElementProblems(const clsOvrinInterface& document,
    const ApplicationValues& values, const clsElement& topLevel, const std::string& file,
    ProblemProbes& probes, std::size_t keep = static_cast<std::size_t>(-1),
    std::size_t* total = nullptr);

// The problems of the document's own elements (those read from reference files are not its
// own), in file order: the background, then templates, layers and headers with their children
// and properties in order, then the lines not kept. `values` give the template file the lookups
// start from; `sources` name the file of each top-level element when the document holds several
// (the file in `values` otherwise); `notKept` gives each file's lines that were not kept.
// At most `keep` are kept; `total`, when given, counts them all.
std::vector<Problem> FindProblems(const clsOvrinInterface& document,
    const ApplicationValues& values,
    const std::unordered_map<const clsElement*, std::string>* sources,
    const std::vector<std::pair<std::string, ReadReport>>& notKept, ProblemProbes& probes,
    std::size_t keep = static_cast<std::size_t>(-1), std::size_t* total = nullptr);

// The notes on the document's own templates and fonts that nothing in it uses (its reference
// files' elements included), templates first, each in file order; `sources` and the file in
// `values` name their files as for FindProblems.
std::vector<Problem> FindUnusedDefinitions(const clsOvrinInterface& document,
    const ApplicationValues& values,
    const std::unordered_map<const clsElement*, std::string>* sources = nullptr);
