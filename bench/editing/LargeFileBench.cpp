// A 50 MB template file in the editor: the time until its tree is shown, the memory the whole
// process then holds per byte of the file, and the time the window takes to close; beside the
// time of reading the same file into a document alone, measured in the same run.
#include "EditorBenchSupport.h"
#include "editing/panels/ProblemsPanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>

namespace {

// Layers of 20 buttons with nine attributes each, as skins write them, up to the size.
std::string LargeText(std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + 4096);
    for (int l = 0; text.size() < bytes; ++l)
        text += ButtonLayerText(l);
    return text;
}

double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::size_t size = argc > 1 ? std::stoul(argv[1]) * 1000000 : 50000000;
    QTemporaryDir dir;
    const std::string file = (dir.path() + QStringLiteral("/large_800_480.ui")).toStdString();
    {
        const std::string text = LargeText(size);
        std::ofstream(file, std::ios::binary)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    const double bytes = static_cast<double>(size);

    // The editor first, so that no other work has grown the process before it.
    const double before = ResidentMegabytes();
    auto window = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(window.get());
    NoDialogs dialogs;
    auto document = std::make_unique<EditorDocument>();
    ApplicationValues values;
    values.CurrentTemplateFile = file;
    auto views = std::make_unique<EditorViews>(*document, values, dialogs);
    for (QWidget* w : { static_cast<QWidget*>(views->pctTemplate),
             static_cast<QWidget*>(views->tvwObjects), static_cast<QWidget*>(views->pgrProperty),
             static_cast<QWidget*>(views->txtInfo), static_cast<QWidget*>(views->lstProblems) })
        layout->addWidget(w);
    window->resize(1400, 800);
    window->show();
    QApplication::processEvents();

    auto start = std::chrono::steady_clock::now();
    double readInOpenMs = 0;
    document->Reset([&](clsOvrinInterface& d) {
        ReadTemplateFile(d, file, false);
        readInOpenMs = Ms(start);
    });
    const double resetMs = Ms(start);
    // Usable: the first layer shown, the window drawn.
    const std::vector<std::string> roots = views->tvwObjects->RootKeys();
    document->Selected().SelectNode(roots.empty() ? std::string() : roots.front());
    const double selectedMs = Ms(start);
    QApplication::processEvents();
    const double openMs = Ms(start);
    std::printf("Open, step by step: read %.0f ms, the views told of the new document %.0f ms, "
                "the first layer drawn %.0f ms, the window painted %.0f ms\n",
        readInOpenMs, resetMs - readInOpenMs, selectedMs - resetMs, openMs - selectedMs);
    const double megabytes = ResidentMegabytes();
    // The problems list goes on in the background: what the whole of it costs.
    start = std::chrono::steady_clock::now();
    while (!views->Problems().Complete())
        QApplication::processEvents();
    const double problemsMs = Ms(start);
    const double allMegabytes = ResidentMegabytes();

    // Closing as the editor does: the window goes, and the process ends without freeing the
    // document (ovrin8-editor leaves through std::_Exit); freeing everything is measured after.
    start = std::chrono::steady_clock::now();
    window->close();
    QApplication::processEvents();
    const double closeMs = Ms(start);
    start = std::chrono::steady_clock::now();
    views.reset();
    window.reset();
    document.reset();
    const double freeMs = Ms(start);

    // The baseline: reading it into a document, nothing else.
    start = std::chrono::steady_clock::now();
    {
        clsOvrinInterface doc;
        ReadTemplateFile(doc, file, false);
    }
    const double readMs = Ms(start);

    std::printf(
        "A %.0f MB file: read alone %.0f ms; usable in the editor after %.0f ms (goal "
        "1500 ms, ratio to reading %.1f); the process holds %.0f MB, %.1f bytes per byte "
        "of the file (%.0f MB before opening); the problems list complete %.0f ms later, the "
        "process then %.0f MB, %.1f bytes per byte (goal 12); closing took %.0f ms (goal 500), "
        "and freeing it all, which the editor leaves to the end of the process, %.0f ms.\n",
        bytes / 1e6, readMs, openMs, openMs / readMs, megabytes, megabytes * 1048576.0 / bytes,
        before, problemsMs, allMegabytes, allMegabytes * 1048576.0 / bytes, closeMs, freeMs);
    return 0;
}
