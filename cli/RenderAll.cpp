#include "RenderAll.h"

#include "Command.h"
#include "DocumentLoading.h"
#include "Progress.h"
#include "RenderIndexPages.h"
#include "RenderPictureFiles.h"
#include "RenderSupport.h"
#include "document/NodeKeys.h"
#include "paths/OpenPlan.h"
#include "paths/PathFunctions.h"
#include "platform/Platform.h"
#include "render/SkinRenderer.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace cli {

namespace {

namespace fs = std::filesystem;

// One node of one file, drawn.
struct Drawn {
    std::string node;
    std::string picture; // below the output folder, "/" separated; "" when not written
    std::string report; // what the information box received
};

struct DrawnFile {
    std::string file; // as listed
    std::string folder; // below the output folder
    std::vector<Drawn> nodes;
};

// The template files of the target: the file itself, or every .ui of the folder by name.
bool ListTargets(const std::string& target, std::vector<std::string>& files, std::string& reason)
{
    const std::string absolute = AbsolutePath(target);
    if (FileExists(absolute)) {
        files.push_back(absolute);
        return true;
    }
    std::error_code ec;
    if (!fs::is_directory(fs::path(absolute), ec)) {
        reason = CannotReadReason(target);
        return false;
    }
    for (const std::string& name : ListFolder(absolute, "*.ui"))
        files.push_back(JoinPath(absolute, name));
    if (files.empty()) {
        reason = target + " holds no .ui file";
        return false;
    }
    return true;
}

// Paints, encodes and writes pictures on other threads while the next screen is laid out: a
// screen-sized PNG takes longer to compress than to draw, and copying the background of every
// screen is most of drawing it.
class PictureWriters {
public:
    explicit PictureWriters(std::string format)
        : mFormat(std::move(format))
    {
        // As many as the cores the run may use: laying out waits for them most of the time.
        mMaxThreads = std::clamp(UsableCores(), 1u, 16u);
    }
    ~PictureWriters() { Finish(); }
    PictureWriters(const PictureWriters&) = delete;
    PictureWriters& operator=(const PictureWriters&) = delete;

    void Write(DeferredDrawing drawing, std::shared_ptr<const OutputFolder> folder,
        std::string name, std::size_t index)
    {
        std::unique_lock lock(mMutex);
        // Another thread when every one is busy, up to one a core: a short run needs one.
        if (mIdle == 0 && mThreads.size() < mMaxThreads)
            mThreads.emplace_back([this] { Work(); });
        // A few pictures wait at most: each holds a screen of pixels.
        mRoom.wait(lock, [this] { return mQueue.size() < 2 * mThreads.size(); });
        mQueue.push_back({ std::move(drawing), std::move(folder), std::move(name), index });
        mReady.notify_one();
    }

    // Waits for every picture; the reasons of those that could not be written, by index.
    std::map<std::size_t, std::string> Finish()
    {
        {
            std::lock_guard lock(mMutex);
            mDone = true;
        }
        mReady.notify_all();
        // No thread is added once done: Write is not called any more.
        for (std::thread& t : mThreads)
            t.join();
        mThreads.clear();
        return mFailures;
    }

private:
    struct Job {
        DeferredDrawing drawing;
        std::shared_ptr<const OutputFolder> folder;
        std::string name;
        std::size_t index = 0;
    };
    void Work()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mMutex);
                ++mIdle;
                mReady.wait(lock, [this] { return mDone || !mQueue.empty(); });
                --mIdle;
                if (mQueue.empty())
                    return;
                job = std::move(mQueue.front());
                mQueue.pop_front();
                mRoom.notify_one();
            }
            const QImage image = job.drawing.Draw();
            job.drawing = DeferredDrawing();
            const std::string bytes = mFormat == "png" ? PngBytes(image) : PpmBytes(image);
            std::string reason;
            if (!job.folder->Write(job.name, bytes, reason)) {
                std::lock_guard lock(mMutex);
                mFailures[job.index] = reason;
            }
        }
    }

    const std::string mFormat;
    std::mutex mMutex;
    std::condition_variable mReady;
    std::condition_variable mRoom;
    std::deque<Job> mQueue;
    bool mDone = false;
    unsigned mMaxThreads = 1;
    std::size_t mIdle = 0; // threads waiting for a picture
    std::map<std::size_t, std::string> mFailures;
    std::vector<std::thread> mThreads;
};

// A folder name per file, unique even where the file system ignores letter case.
std::string FolderFor(const std::string& file, std::set<std::string>& taken)
{
    const std::string base = SafeFileName(GetFileBaseName(file, false));
    for (int n = 1;; ++n) {
        std::string name = n == 1 ? base : base + "~" + std::to_string(n);
        std::string lowered = name;
        for (char& c : lowered)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (taken.insert(lowered).second)
            return name;
    }
}

std::string IndexPage(const std::vector<DrawnFile>& files, const std::string& target)
{
    std::string page = PageStart("ovrin8-cli render --all " + target,
        "body { font-family: sans-serif; margin: 1em; }\n"
        "figure { display: inline-block; margin: 0 1em 1em 0; vertical-align: top; }\n"
        "img { border: 1px solid #888; max-width: 100%; }\n"
        "pre { max-width: 800px; white-space: pre-wrap; color: #a00; }\n");
    page += "<ul>\n";
    for (const DrawnFile& f : files)
        page += "<li><a href=\"#" + UrlPath(f.folder) + "\">" + HtmlText(f.file) + "</a> ("
            + std::to_string(f.nodes.size()) + ")</li>\n";
    page += "</ul>\n";
    for (const DrawnFile& f : files) {
        page += "<h2 id=\"" + UrlPath(f.folder) + "\">" + HtmlText(f.file) + "</h2>\n";
        for (const Drawn& d : f.nodes) {
            page += "<figure>\n";
            if (!d.picture.empty())
                page += "<a href=\"" + UrlPath(d.picture) + "\"><img src=\"" + UrlPath(d.picture)
                    + "\" alt=\"" + HtmlText(d.node) + "\"/></a>\n";
            page += "<figcaption>" + HtmlText(d.node);
            if (!d.picture.empty())
                page += " &#8212; <a href=\"" + UrlPath(d.picture) + "\">" + HtmlText(d.picture)
                    + "</a>";
            page += "</figcaption>\n";
            if (!d.report.empty())
                page += "<pre>" + HtmlText(d.report) + "</pre>\n";
            page += "</figure>\n";
        }
    }
    return page + PageEnd();
}

} // namespace

int RunRenderAll(const RenderAllRequest& request)
{
    KeepPictureMemory();
    Progress progress;
    bool failed = false;
    auto error = [&](const std::string& reason) {
        progress.Print("ovrin8-cli render: " + reason + "\n");
        failed = true;
    };
    std::vector<std::string> files;
    std::string reason;
    if (!ListTargets(request.target, files, reason)) {
        error(reason);
        return kExitUsage;
    }
    const std::shared_ptr<OutputFolder> root = OutputFolder::Open(request.outDir, reason);
    if (!root) {
        error(reason);
        return kExitUsage;
    }

    GuiApplicationScope gui;
    clsOvrinInterface document;
    ApplicationValues values;
    TextRenderSink sink;
    // One renderer for the run: every picture is decoded and every folder listed once.
    SkinRenderer renderer(document, values, sink);
    renderer.bFitToBackground = !request.fixedSize;
    // One surface for every node, set back as a new one is before each; what is drawn on it is
    // only noted, and painted by the writers.
    DrawingSurface preview(request.width, request.height);
    OpenedFiles opened(document);
    PictureWriters writers(request.format);
    std::set<std::string> folders;
    std::vector<DrawnFile> drawn;
    std::vector<std::pair<std::size_t, std::size_t>> written; // file and node, by writer index
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        const std::string name = GetFileBaseName(file, true);
        values = request.values;
        SetOpenedFile(values, file);
        if (!opened.Open(file, reason)) {
            error(reason);
            continue;
        }
        DrawnFile out { file, FolderFor(file, folders), {} };
        std::shared_ptr<OutputFolder> folder;
        bool folderRefused = false;
        for (const ElementPtr& e : document.Layers()) {
            if (e->bExternal || (e->ElementType() != "LAYER" && e->ElementType() != "STATE"))
                continue;
            if (!folder && !folderRefused) {
                folder = root->Folder(out.folder, reason);
                folderRefused = !folder;
                if (folderRefused)
                    error(reason);
            }
            Drawn d { TopLevelNodeKey(*e), std::string(), std::string() };
            progress.Step(i + 1, files.size(), name + " " + d.node);
            sink.info.clear();
            preview.SetSize(request.width, request.height);
            preview.ResetTextStyle();
            preview.DeferDrawing();
            renderer.DrawNode(d.node, preview);
            d.report = sink.info;
            if (!request.quiet && !d.report.empty())
                progress.Print(name + " " + d.node + ":\n" + d.report);
            DeferredDrawing drawing = preview.TakeDrawing();
            if (folder) {
                const std::string picture = SafeFileName(d.node) + "." + request.format;
                d.picture = out.folder + "/" + picture;
                writers.Write(std::move(drawing), folder, picture, written.size());
                written.emplace_back(drawn.size(), out.nodes.size());
            }
            out.nodes.push_back(std::move(d));
        }
        opened.Close();
        drawn.push_back(std::move(out));
    }
    for (const auto& [index, why] : writers.Finish()) {
        drawn[written[index].first].nodes[written[index].second].picture.clear();
        error(why);
    }
    progress.Done();
    if (!root->Write("index.html", IndexPage(drawn, request.target), reason))
        error(reason);
    return failed ? kExitUsage : kExitOk;
}

} // namespace cli
