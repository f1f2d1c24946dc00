#pragma once
// Who uses what in a skin, answered with the renderer's own lookups so that the answer never
// differs from what is drawn: the elements and definitions whose value lookup reads a template or
// a font (naming it, or through a chain), the properties whose picture the lookup finds in a
// given file, the definitions that nothing names, and the pictures that no reference finds.
// The editor's Find Uses, Rename and problems list and the command-line tool share it.

#include "FileStamp.h"
#include "document/clsOvrinInterface.h"
#include "paths/ApplicationValues.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

enum class DefinitionKind { Template, Font };

// "template" or "fonttype": the property that names a definition of the kind.
std::string_view ReferenceName(DefinitionKind kind);
// "TEMPLATE:btn" or "FONTTYPE:base", as the tree and the lists name elements.
std::string ElementLabel(const clsElement& element);

// One property that uses what was looked for.
struct Use {
    std::string file; // the template file the user was read from
    // The node that shows the user: its own, else that of the nearest element holding it that
    // has one ("" when none does, as for a font or a reference file's template).
    std::string nodeKey;
    std::string element; // the user's label
    std::string property; // "template", "fonttype", "bmp", ...
    std::string propertyKey; // its stored key (x[0] for a second x)
    std::string value; // its raw value
    // "" when the property names the definition itself, else the label of the definition it
    // names, through whose chain the lookup reaches the one looked for.
    std::string through;
    bool external = false; // read from a reference file: not saved with the open file
    bool ownKey = false; // nodeKey is the user's own node
    ElementPtr user;
    PropertyPtr source;

    bool operator==(const Use& other) const
    {
        return file == other.file && nodeKey == other.nodeKey && element == other.element
            && propertyKey == other.propertyKey && value == other.value && through == other.through
            && external == other.external;
    }
};

// The file each top-level element was read from: `sources` for those it names (the editor keeps
// the reference files' there), `file` for the rest.
struct UseFiles {
    const std::unordered_map<const clsElement*, std::string>* sources = nullptr;
    std::string file;
};

// The definition a raw reference value names, as the value lookup finds it; null for none.
ElementPtr NamedDefinition(
    const clsOvrinInterface& document, DefinitionKind kind, std::string_view raw);

// Every property of the document (reference files included) through which the value lookup
// reads the definition: the ones that name it, and those naming a definition whose chain leads
// to it within the lookup's link limit. In the order of the tree: templates, fonts, layers and
// states with what they hold, headers; each element's properties in order.
std::vector<Use> FindDefinitionUses(const clsOvrinInterface& document, const clsElement& definition,
    DefinitionKind kind, const UseFiles& files);

// The properties whose raw value names a definition of the kind called `name` (letter case
// ignored, as the lookup's keys are): what a rename of that definition changes.
std::vector<Use> FindNamedUses(const clsOvrinInterface& document, DefinitionKind kind,
    std::string_view name, const UseFiles& files);

// True for the properties whose value is a picture reference: bmp, sprind, iconspr, bg.
bool IsPictureProperty(std::string_view name);

// The file a picture reference finds, as the renderer finds it (quotes removed as it removes
// them; a sprite's bitmap); "" when none. Reports nothing.
std::string PictureFileOf(
    std::string_view raw, const ApplicationValues& values, ProbeMemo* memo = nullptr);

// Every picture property of the document whose reference the lookup finds in this file (a path
// that names the same file counts, however it is spelled).
std::vector<Use> FindPictureUses(const clsOvrinInterface& document, const std::string& path,
    const ApplicationValues& values, const UseFiles& files);

// The definitions that some element or other definition names (a definition naming itself does
// not count), gathered over one document or many.
class NamedDefinitions {
public:
    void Add(const clsOvrinInterface& document);
    bool Names(DefinitionKind kind, std::string_view key) const;

private:
    std::unordered_set<std::string> mTemplates; // in lower case
    std::unordered_set<std::string> mFonts;
};

// The templates and fonts of the document's own (not read from reference files) that nothing in
// it names, templates first, each in file order.
std::vector<const clsElement*> UnusedDefinitions(const clsOvrinInterface& document);

// Why `name` cannot become the definition's name ("" when it can): it is the name of another
// definition of the same kind in the document, or the file would not read it back as that name
// (in the definition's line and in a property that names it).
std::string DefinitionNameRefusal(const clsOvrinInterface& document, DefinitionKind kind,
    const clsElement& definition, std::string_view name);

// Renames, among the document's own elements (not those of reference files), every definition
// of the kind called `oldName` and every property that names one; for the command-line rename of
// a file read alone. The name is one DefinitionNameRefusal accepts.
struct RenameCount {
    int definitions = 0;
    int uses = 0;
};
RenameCount RenameDefinitions(clsOvrinInterface& document, DefinitionKind kind,
    std::string_view oldName, const std::string& newName);

// The picture files of a skin that no reference finds: the files in the folders the lookup
// searches (bitmaps, JPEG pictures, sprite descriptors) that the picture properties of every
// document looked at, under every skin format given, do not find.
class PictureCensus {
public:
    // Looks at one document opened as `values` say, once for each skin format (none: the one in
    // `values`).
    void Look(const clsOvrinInterface& document, const ApplicationValues& values,
        const std::vector<std::string>& formats);
    struct Unused {
        std::string path; // as listed in its folder
        std::uintmax_t bytes = 0;
    };
    // The pictures found in the folders looked at and never found by a reference, by path.
    std::vector<Unused> UnusedPictures() const;

private:
    void LookOnce(const clsOvrinInterface& document, const ApplicationValues& values);
    std::unordered_set<std::string> mFolders; // searched, as on disk
    std::unordered_set<std::string> mFound; // pictures found, as the file system names them
    ProbeMemo mMemo;
    FolderListings mListings;
};
