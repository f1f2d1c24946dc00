#pragma once
// The progress line of a long run on stderr, shown only when stderr is a terminal: one line that
// each step overwrites, put aside while other text is written and erased at the end.

#include <string>
#include <string_view>

namespace cli {

class Progress {
public:
    // Shown when stderr is a terminal.
    Progress();
    explicit Progress(bool shown)
        : mShown(shown)
    {
    }
    ~Progress() { Done(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // "[step/total] what".
    void Step(std::size_t step, std::size_t total, std::string_view what);
    // Writes text to stderr below the progress line, which then comes back.
    void Print(std::string_view text);
    void Done();

private:
    void Erase();
    bool mShown = false;
    std::string mLine;
};

} // namespace cli
