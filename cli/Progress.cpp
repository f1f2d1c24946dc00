/*
 * Draws one status line over itself: mLine remembers what is on the terminal, so Erase acts only
 * when a line stands there and Print can put it back.
 */
#include "Progress.h"

#include "platform/Platform.h"

#include <cstdio>

namespace cli {

namespace {

void Write(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace

Progress::Progress()
    : mShown(StderrIsTerminal())
{
}

void Progress::Erase()
{
    if (!mLine.empty())
        Write("\r\x1b[K");
}

void Progress::Step(std::size_t step, std::size_t total, std::string_view what)
{
    if (!mShown)
        return;
    Erase();
    mLine = "[" + std::to_string(step) + "/" + std::to_string(total) + "] ";
    mLine += what;
    Write(mLine);
}

// Text should end in a newline: the returning line follows it directly, and the next Erase clears
// that whole row.
void Progress::Print(std::string_view text)
{
    Erase();
    Write(text);
    if (!mLine.empty())
        Write(mLine);
}

void Progress::Done()
{
    Erase();
    mLine.clear();
}

} // namespace cli
