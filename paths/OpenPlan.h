#pragma once
// Which files the open commands read, and in which order.

#include <string>
#include <vector>

struct PlannedFile {
    std::string path;
    // Read with its templates and fonts marked external (a reference file).
    bool bExternal = false;
    // Listed in the opened folder itself (its name may carry the skin format).
    bool bListed = false;
};

// Opening one template file: every templates*.ui of its folder (not the file itself) and
// ..\main_scheme.ui as reference files, then the file. A reference file that is there but is no
// regular file (a pipe, a device) is never read; notRegular, when given, gets its path, so that
// it can be said instead of passed over.
std::vector<PlannedFile> PlanOpenFile(
    const std::string& templateFile, std::vector<std::string>* notRegular = nullptr);

// Opening a folder for viewing: its *.ui files, ..\main_scheme.ui and ..\..\common\ui\*.ui, each
// file once, none of them a reference file.
std::vector<PlannedFile> PlanOpenFolder(const std::string& folder);
