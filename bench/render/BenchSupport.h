#pragma once
// What the render benchmarks share: writing generated skin files, timing a call, and the
// application object the fonts need.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QString>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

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

// Milliseconds per call, averaged over calls for at least minimumMs after one warm-up call.
inline double MillisecondsPer(const std::function<void()>& f, int minimumMs = 400)
{
    using clock = std::chrono::steady_clock;
    f();
    int n = 0;
    const auto start = clock::now();
    auto now = start;
    do {
        f();
        ++n;
        now = clock::now();
    } while (now - start < std::chrono::milliseconds(minimumMs));
    return std::chrono::duration<double, std::milli>(now - start).count() / n;
}

// Fonts need a GUI application object; the offscreen platform needs no display.
inline void UseOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace bench
