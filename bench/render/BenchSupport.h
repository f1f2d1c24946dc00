#pragma once
// What the render benchmarks share: writing generated skin files, timing a call, and the
// application object the fonts need.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QString>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace bench {

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string BmpBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

// Milliseconds per call: the fastest of several batches of calls, each batch at least
// minimumMs / batches long, after one warm-up call. Other work on the machine only slows a batch
// down, so the fastest is the closest to what the call costs.
inline double MillisecondsPer(const std::function<void()>& f, int minimumMs = 600, int batches = 6)
{
    using clock = std::chrono::steady_clock;
    f();
    double best = 1e300;
    for (int b = 0; b < batches; ++b) {
        int n = 0;
        const auto start = clock::now();
        auto now = start;
        do {
            f();
            ++n;
            now = clock::now();
        } while (now - start < std::chrono::milliseconds(minimumMs / batches));
        best = std::min(best, std::chrono::duration<double, std::milli>(now - start).count() / n);
    }
    return best;
}

// Milliseconds per call of each function, measured in turns (a short batch of one, then of the
// next, many times over) and each the fastest of its batches: a ratio of two of them is not
// thrown off by other work that slows the machine for a while.
inline std::vector<double> MillisecondsPerInTurns(
    const std::vector<std::function<void()>>& functions, int rounds = 25, int batchMs = 25)
{
    using clock = std::chrono::steady_clock;
    std::vector<double> best(functions.size(), 1e300);
    for (const auto& f : functions)
        f();
    for (int r = 0; r < rounds; ++r)
        for (std::size_t i = 0; i < functions.size(); ++i) {
            int n = 0;
            const auto start = clock::now();
            auto now = start;
            do {
                functions[i]();
                ++n;
                now = clock::now();
            } while (now - start < std::chrono::milliseconds(batchMs));
            best[i] = std::min(
                best[i], std::chrono::duration<double, std::milli>(now - start).count() / n);
        }
    return best;
}

// The process's peak resident memory in MB since the last reset (0 where the system does not
// say): the memory goals are about the worst moment, not the end.
inline double PeakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// From here on the peak counts from what is resident now.
inline void ResetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Fonts need a GUI application object; the offscreen platform needs no display.
inline void UseOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace bench
