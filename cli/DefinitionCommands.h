#pragma once
// The commands on a skin's definitions and pictures as a whole: what nothing uses
// (check --unused) and renaming a template or font everywhere (rename).

#include "paths/ApplicationValues.h"

#include <string>

namespace cli {

// check --unused FOLDER: the pictures no reference finds and the definitions no file names.
int RunCheckUnused(const std::string& target, ApplicationValues base);

} // namespace cli
