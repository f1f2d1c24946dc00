// compare: the pictures of two render --all folders, pair by pair, with difference pictures and
// an index page.
#include "Command.h"
#include "Progress.h"
#include "RenderIndexPages.h"
#include "RenderPictureFiles.h"
#include "RenderSupport.h"
#include "platform/Platform.h"

#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

namespace cli {
namespace {

namespace fs = std::filesystem;

// Where two pictures differ.
struct Difference {
    // Number of differing pixels, not the area of the box. At 0 the edges still hold their
    // starting values, so check this before reading them.
    std::int64_t pixels = 0;
    int left = 0;
    int top = 0;
    int right = -1; // inclusive; -1 when nothing differs
    int bottom = -1;
};

// The pictures below a folder by their path relative to it, "/" separated: regular files only.
// Links are neither followed nor paired, each named in links; the folder leftOut (where the
// differences go, when it lies inside) is not looked into.
bool ListPictures(const std::string& folder, const fs::path& leftOut,
    std::map<std::string, fs::path>& pictures, std::vector<std::string>& links, std::string& reason)
{
    std::error_code ec;
    fs::recursive_directory_iterator it(fs::path(folder), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, so that an entry whose type cannot be read does not end the walk the
        // way a listing error does.
        std::error_code typeError;
        // Asked before the folder and file tests, since both of those look through a link at its
        // target.
        if (it->is_symlink(typeError)) {
            links.push_back(it->path().generic_string());
            continue;
        }
        if (it->is_directory(typeError)) {
            // Compares what the paths lead to, not their spelling, so "out" and "./out" match.
            // leftOut must already exist for this to succeed.
            if (fs::equivalent(it->path(), leftOut, typeError))
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(typeError))
            continue;
        const std::string name = it->path().filename().string();
        if (OutputFormat(name).empty())
            continue;
        // The key drops the folder itself, so A/sub/x.png and B/sub/x.png both become "sub/x.png"
        // and RunCompare can pair them.
        pictures[fs::relative(it->path(), fs::path(folder), typeError).generic_string()]
            = it->path();
    }
    if (ec) {
        reason = "cannot list " + folder + ": " + ec.message();
        return false;
    }
    return true;
}

// Reads a picture whatever its depth and brings it to 32-bit RGB. Compare depends on that format,
// because it reads the scan lines directly as QRgb.
bool Load(const fs::path& path, QImage& image, std::string& reason)
{
    QImageReader reader(QString::fromStdString(path.string()));
    if (!reader.read(&image)) {
        reason = "cannot read " + path.string() + ": " + reader.errorString().toStdString();
        return false;
    }
    image = image.convertToFormat(QImage::Format_RGB32);
    return true;
}

// The tolerance holds for each channel by itself, not for their sum: with 2, (10,10,10) and
// (12,12,12) are the same, while (10,10,10) and (13,10,10) differ. Alpha is not looked at.
bool Same(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Compares over the area of both; a pixel that only one picture has differs. The difference
// picture shows B faded, with every differing pixel in red.
Difference Compare(const QImage& a, const QImage& b, int tolerance, QImage& picture)
{
    const int width = std::max(a.width(), b.width());
    const int height = std::max(a.height(), b.height());
    picture = QImage(width, height, QImage::Format_RGB32);
    Difference d;
    // The box starts inside out, left and top past the last pixel and right and bottom at -1, so
    // the first differing pixel sets all four edges.
    d.left = width;
    d.top = height;
    for (int y = 0; y < height; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const QRgb* pa
            = y < a.height() ? reinterpret_cast<const QRgb*>(a.constScanLine(y)) : nullptr;
        const QRgb* pb
            = y < b.height() ? reinterpret_cast<const QRgb*>(b.constScanLine(y)) : nullptr;
        for (int x = 0; x < width; ++x) {
            const bool inA = pa && x < a.width();
            const bool inB = pb && x < b.width();
            const QRgb shown = inB ? pb[x] : inA ? pa[x] : qRgb(255, 255, 255);
            if (inA && inB && Same(pa[x], pb[x], tolerance)) {
                // One part colour to three parts white: a channel of 0 becomes 191 and 255 stays
                // 255, so the red marks stand out.
                out[x] = qRgb((qRed(shown) + 3 * 255) / 4, (qGreen(shown) + 3 * 255) / 4,
                    (qBlue(shown) + 3 * 255) / 4);
                continue;
            }
            out[x] = qRgb(255, 0, 0);
            ++d.pixels;
            d.left = std::min(d.left, x);
            d.top = std::min(d.top, y);
            d.right = std::max(d.right, x);
            d.bottom = std::max(d.bottom, y);
        }
    }
    return d;
}

// One entry of the report and of the index page, made for a picture that was added, removed or
// changed.
struct Row {
    std::string path;
    // The text printed to standard output, shown again above the pictures on the page.
    std::string line;
    std::string a; // links from the index page; "" for none
    std::string b;
    // Stays empty for an added or removed picture, and when the difference picture could not be
    // written.
    std::string difference;
};

// Gives the link as seen from the folder of the index page. Where no relative path can be formed,
// as between two Windows drives, the absolute path is used instead.
std::string Link(const fs::path& target, const fs::path& from)
{
    std::error_code ec;
    fs::path relative = fs::relative(target, from, ec);
    return UrlPath((ec || relative.empty() ? fs::absolute(target, ec) : relative).generic_string());
}

// Each entry takes two table rows, its line across all three columns and then the pictures. The
// links go in as they are because Link has percent-encoded them, while paths and lines pass
// through HtmlText.
std::string IndexPage(
    const std::vector<Row>& rows, const std::vector<std::string>& links, const std::string& title)
{
    std::string page = PageStart(title,
        "body { font-family: sans-serif; margin: 1em; }\n"
        "td { vertical-align: top; padding: 0 0.5em 1em 0; }\n"
        "img { border: 1px solid #888; max-width: 420px; }\n");
    if (!links.empty()) {
        page += "<p>Links, not compared:</p>\n<ul>\n";
        for (const std::string& link : links)
            page += "<li>" + HtmlText(link) + "</li>\n";
        page += "</ul>\n";
    }
    if (rows.empty())
        page += "<p>Every picture is the same.</p>\n";
    else
        page += "<table>\n<tr><th>A</th><th>B</th><th>difference</th></tr>\n";
    for (const Row& r : rows) {
        page += "<tr><td colspan=\"3\" id=\"" + UrlPath(r.path) + "\">" + HtmlText(r.line)
            + "</td></tr>\n<tr>";
        for (const std::string* link : { &r.a, &r.b, &r.difference }) {
            page += "<td>";
            // An empty link still gets its cell, which keeps B and the difference under their own
            // headings.
            if (!link->empty())
                page += "<a href=\"" + *link + "\"><img src=\"" + *link + "\" alt=\""
                    + HtmlText(r.path) + "\"/></a>";
            page += "</td>";
        }
        page += "</tr>\n";
    }
    if (!rows.empty())
        page += "</table>\n";
    return page + PageEnd();
}

// Lists both folders, pairs the pictures by relative path, and gathers a Row for every reported
// change. The text report and the index page are both made from what the loop gathers, so they
// come after it. Wrong arguments throw UsageError before anything is created on disk.
int RunCompare(const std::vector<std::string>& args)
{
    std::vector<std::string> folders;
    std::string output;
    int tolerance = 0;
    // The header does not advance i: a folder does so with args[i++], and TakeOption receives i by
    // reference for the options.
    for (std::size_t i = 0; i < args.size();) {
        std::string value;
        if (TakeOption(args, i, "-o", value)) {
            output = value;
            continue;
        }
        if (TakeOption(args, i, "--tolerance", value)) {
            const auto [end, ec]
                = std::from_chars(value.data(), value.data() + value.size(), tolerance);
            // The end test refuses trailing text such as "12x", and an empty value fails in
            // from_chars itself. "-1" and "300" parse well and are caught by the range.
            if (ec != std::errc() || end != value.data() + value.size() || tolerance < 0
                || tolerance > 255)
                throw UsageError { "--tolerance takes a number from 0 to 255" };
            continue;
        }
        // A lone "-" is too short to be an option and counts as a folder name.
        if (args[i].size() > 1 && args[i][0] == '-')
            UnknownOption(args[i]);
        folders.push_back(args[i++]);
    }
    if (folders.size() != 2)
        throw UsageError { "compare takes two folders" };
    if (output.empty())
        throw UsageError { "no -o DIFFDIR given" };

    GuiApplicationScope gui;
    Progress progress;
    std::string reason;
    for (const std::string& folder : folders) {
        std::error_code ec;
        // The error_code form makes a missing or unreadable folder give false instead of an
        // exception.
        if (!fs::is_directory(fs::path(folder), ec)) {
            std::fprintf(stderr, "ovrin8-cli compare: %s is not a folder\n", folder.c_str());
            return kExitUsage;
        }
    }
    // Made before the pictures are listed, so that it is left out where it lies among them.
    const std::shared_ptr<OutputFolder> root = OutputFolder::Open(output, reason);
    if (!root) {
        std::fprintf(stderr, "ovrin8-cli compare: %s\n", reason.c_str());
        return kExitUsage;
    }
    std::map<std::string, fs::path> a;
    std::map<std::string, fs::path> b;
    std::vector<std::string> links;
    if (!ListPictures(folders[0], fs::path(output), a, links, reason)
        || !ListPictures(folders[1], fs::path(output), b, links, reason)) {
        std::fprintf(stderr, "ovrin8-cli compare: %s\n", reason.c_str());
        return kExitUsage;
    }
    std::sort(links.begin(), links.end());
    // The union of both sides, each path once: x, y in A and y, z in B give x, y, z. Sorting puts
    // the added ones among the rest.
    std::vector<std::string> paths;
    for (const auto& [path, file] : a)
        paths.push_back(path);
    for (const auto& [path, file] : b)
        if (!a.count(path))
            paths.push_back(path);
    std::sort(paths.begin(), paths.end());

    bool failed = false;
    std::vector<Row> rows;
    std::string out;
    for (const std::string& link : links)
        out += link + ": a link, not compared\n";
    const fs::path diffs(output);
    // One open folder for each parent path, shared by the pictures that go there.
    std::map<std::string, std::shared_ptr<OutputFolder>> subfolders;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        progress.Step(i + 1, paths.size(), path);
        const auto inA = a.find(path);
        const auto inB = b.find(path);
        Row row { path, std::string(), std::string(), std::string(), std::string() };
        if (inA != a.end())
            row.a = Link(inA->second, diffs);
        if (inB != b.end())
            row.b = Link(inB->second, diffs);
        // A is taken as the earlier side: a picture missing from B was removed, one missing from A
        // was added. Neither is loaded.
        if (inB == b.end()) {
            row.line = path + ": removed";
        } else if (inA == a.end()) {
            row.line = path + ": added";
        } else {
            QImage pa;
            QImage pb;
            // A pair that cannot be read gets a message but no row, and the run goes on with the
            // next one.
            if (!Load(inA->second, pa, reason) || !Load(inB->second, pb, reason)) {
                progress.Print("ovrin8-cli compare: " + reason + "\n");
                failed = true;
                continue;
            }
            QImage picture;
            const Difference d = Compare(pa, pb, tolerance, picture);
            // Equal within the tolerance: no row and no difference picture.
            if (d.pixels == 0)
                continue;
            // The edges are inclusive, hence the + 1: left 3 and right 5 make a width of 3.
            row.line = path + ": " + std::to_string(d.pixels) + " pixels differ, bounding box "
                + std::to_string(d.left) + "," + std::to_string(d.top) + ","
                + std::to_string(d.right - d.left + 1) + "," + std::to_string(d.bottom - d.top + 1);
            // Always a PNG, which a browser shows.
            const fs::path file = fs::path(path).replace_extension(".png");
            const std::string parent = file.parent_path().generic_string();
            // A new key starts as null. If opening the folder fails it stays null, so the next
            // picture with this parent tries again.
            std::shared_ptr<OutputFolder>& folder = subfolders[parent];
            if (!folder)
                folder = parent.empty() ? root : root->Folder(parent, reason);
            if (folder && folder->Write(file.filename().string(), PngBytes(picture), reason)) {
                row.difference = Link(diffs / file, diffs);
            } else {
                progress.Print("ovrin8-cli compare: " + reason + "\n");
                failed = true;
            }
        }
        out += row.line + "\n";
        rows.push_back(std::move(row));
    }
    // The progress display is finished before the gathered report goes out in one piece.
    progress.Done();
    WriteStdout(out);
    if (!root->Write("index.html",
            IndexPage(rows, links, "ovrin8-cli compare " + folders[0] + " " + folders[1]),
            reason)) {
        std::fprintf(stderr, "ovrin8-cli compare: %s\n", reason.c_str());
        failed = true;
    }
    // A failure outranks differences in the exit code. Without one, any row gives kExitFile; links
    // alone do not.
    if (failed)
        return kExitUsage;
    return rows.empty() ? kExitOk : kExitFile;
}

const CommandRegistration compare(
    { "compare", "compare DIR_A DIR_B -o DIFFDIR [--tolerance N]", RunCompare });

} // namespace
} // namespace cli
