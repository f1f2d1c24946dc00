// Arbitrary bytes into the template reader: it returns, and what the writer makes of the document
// reads back into a document that writes the same bytes again.
#include "document/TemplateReader.h"
#include "document/TemplateWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    clsOvrinInterface first;
    ReadTemplateText(first, text, false);
    const std::string written = WriteTemplateText(first);

    clsOvrinInterface second;
    ReadTemplateText(second, written, false);
    if (WriteTemplateText(second) != written) {
        std::fprintf(stderr, "the second save differs from the first\n");
        std::abort();
    }
    return 0;
}
