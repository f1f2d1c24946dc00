#pragma once
// What the renderer tells the window around it: the information-box text, the layer name of the
// status bar and the busy pointer. The shell implements it with widgets; the CLI collects text.

#include <string>
#include <string_view>

class RenderSink {
public:
    virtual ~RenderSink() = default;
    // Appends text to the information box (txtInfo); the text carries its own line breaks.
    virtual void AppendInfo(std::string_view text) = 0;
    // Sets the second panel of the status bar.
    virtual void SetStatusPanel(std::string_view text) { (void)text; }
    // Shows the busy pointer (true) or restores the default one (false).
    virtual void SetBusy(bool busy) { (void)busy; }
};

// Keeps what the renderer reports as plain text: for the CLI, tests and benchmarks.
class TextRenderSink : public RenderSink {
public:
    void AppendInfo(std::string_view text) override { info.append(text); }
    void SetStatusPanel(std::string_view text) override { statusPanel.assign(text); }
    void SetBusy(bool busy) override { busyDepth += busy ? 1 : -1; }

    std::string info;
    std::string statusPanel;
    int busyDepth = 0;
};

// Shows the busy pointer for one scope.
class BusyScope {
public:
    explicit BusyScope(RenderSink& sink);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    RenderSink& mSink;
};
