#pragma once
// The few questions the command-line tool asks the operating system directly.

namespace cli {

// True when stderr is a terminal (a person watches the run).
bool StderrIsTerminal();

// Lets the memory of freed pictures serve the next ones instead of going back to the system:
// a run that draws a screen after another would otherwise have every new screen's pages
// cleared by the system first.
void KeepPictureMemory();

} // namespace cli
