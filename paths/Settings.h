#pragma once
// Settings.ini: one line, the default skin directory, in the program's folder, or in a per-user
// configuration folder when the program's folder cannot be written.

#include "ApplicationValues.h"

#include <string>

// Sets DefaultSkinDirectory from Settings.ini (the program's folder first, else the per-user
// one), trimmed of blanks; the program's folder when there is no such line. Reports nothing.
void LoadSettings(ApplicationValues& values);

// Writes DefaultSkinDirectory as the one line of Settings.ini. Failures are ignored.
void SaveSettings(const ApplicationValues& values);

// The folder of the program's executable, without a trailing separator.
std::string ProgramFolder();
void SetProgramFolder(std::string folder);

// The per-user configuration folder of the program.
std::string UserConfigFolder();
void SetUserConfigFolder(std::string folder);
