#pragma once
// render --all: every top-level layer and state of a template file, or of every template file of
// a folder, drawn in one run as a click on its tree node draws it, with an index page.

#include "paths/ApplicationValues.h"

#include <string>

namespace cli {

struct RenderAllRequest {
    std::string target; // a template file or a folder of them
    std::string outDir;
    ApplicationValues values; // the skin options; each file sets the rest as "Open" does
    std::string format = "png"; // "png" or "ppm"
    bool quiet = false; // no missing-file reports on stderr
    int width = 800; // the picture's size when no background sets it, or when fixed
    int height = 480;
    bool fixedSize = false;
};

// Exit 0 when every picture was drawn and written, 2 on an error.
int RunRenderAll(const RenderAllRequest& request);

} // namespace cli
