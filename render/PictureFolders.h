#pragma once
// The folders the skin file lookup searches for a picture, in its order: what a browser of the
// skin's pictures lists.

#include "paths/ApplicationValues.h"

#include <string>
#include <vector>

struct PictureFolder {
    std::string path; // as the lookup builds it, normalised
    // Its spelling on disk, matched as the lookup matches names (not normalised: the file system
    // resolves ".." as the lookup's tests do); "" when it is missing.
    std::string onDisk;
};

// Each folder once, at the first place the lookup tries it (two candidates may name one folder,
// as the template's "..\..\common" and the skin's "common" usually do).
std::vector<PictureFolder> PictureFolders(bool commonFirst, const ApplicationValues& values);
