#pragma once
// Writes the document as a template file that reads back as the same document.

#include "clsOvrinInterface.h"

#include <cstdint>
#include <string>

// The whole file: the header block, the templates, the fonts and the layers, leaving out every
// element marked external.
std::string WriteTemplateText(const clsOvrinInterface& document);

// The text of the elements of one collection that are not external, at a nesting level; lines
// separated by CR LF, no leading line break.
std::string WriteElement(const clsElements& elements, std::int16_t level);

// Saves the document over fileName (over the final target when it is a link). An existing file
// is first copied to its backup path; the new text goes to a temporary file beside it that then
// replaces it, keeping its owner and mode, so that a failure leaves the old file as it was. A
// file that the user may not write is refused. On failure returns false and sets reason.
bool SaveTemplateFile(
    const clsOvrinInterface& document, const std::string& fileName, std::string& reason);

// The backup path of a file: its path with the extension of its file name replaced by "bak", or
// with ".bak" appended when the file name has no ".".
std::string BackupPath(const std::string& fileName);
