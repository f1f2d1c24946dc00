#pragma once
// Small skins written into a temporary folder, pictures made on the spot, and a renderer over a
// document read from text.

#include "document/TemplateReader.h"
#include "render/SkinRenderer.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fixture {

// A folder that lives for one test.
class Folder {
public:
    Folder() { EXPECT_TRUE(mDir.isValid()); }
    std::string Root() const { return mDir.path().toStdString(); }
    std::string Path(const std::string& relative) const { return Root() + "/" + relative; }
    void Write(const std::string& relative, const std::string& bytes) const
    {
        const QString path = QString::fromStdString(Path(relative));
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

private:
    QTemporaryDir mDir;
};

// A 24-bit Windows bitmap.
inline std::string Bmp(int w, int h, const std::function<QRgb(int, int)>& pixel)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, pixel(x, y));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

inline std::string SolidBmp(int w, int h, QRgb colour)
{
    return Bmp(w, h, [=](int, int) { return colour; });
}

inline void PutWord(std::string& out, int v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// An RL file: header, palette (entry 0 included), optional extra bytes, row table and codes.
inline std::string RL(int width, int height, const std::vector<int>& palette,
    const std::vector<std::vector<int>>& rows, bool extraBytes = false, int rowCount = -1,
    bool threeByteLengths = false)
{
    std::string out = "RL";
    PutWord(out, extraBytes ? 1 : 0);
    PutWord(out, width);
    PutWord(out, height);
    PutWord(out, static_cast<int>(palette.size()));
    PutWord(out, rowCount < 0 ? static_cast<int>(rows.size()) : rowCount);
    for (int v : palette)
        PutWord(out, v);
    if (extraBytes)
        out.append(palette.size(), '\x7F');
    for (const auto& row : rows) {
        const int n = static_cast<int>(row.size());
        if (n > 254 || threeByteLengths) {
            out += '\xFF';
            out += static_cast<char>(n >> 8);
            out += static_cast<char>(n & 0xFF);
        } else {
            out += static_cast<char>(n);
        }
    }
    for (const auto& row : rows)
        for (int b : row)
            out += static_cast<char>(b);
    return out;
}

// The pixel of an RGB32 image as a colour value (red + 256 green + 65536 blue).
inline ColorValue At(const QImage& image, int x, int y)
{
    return FromQRgb(image.pixel(x, y));
}

// A document read from text, with the application values and a renderer over it.
struct Scene {
    clsOvrinInterface document;
    ApplicationValues values;
    TextRenderSink sink;
    SkinRenderer renderer { document, values, sink };
    DrawingSurface preview { 200, 100 };

    explicit Scene(const std::string& templateText = std::string(),
        const std::string& templateFile = std::string())
    {
        values.CurrentTemplateFile = templateFile;
        ReadTemplateText(document, templateText, false);
    }
    ElementPtr Layer(const std::string& key) { return document.Layers().ItemExist(key); }
    ElementPtr Element(const std::string& layer, const std::string& key)
    {
        return Layer(layer)->SubElements().ItemExist(key);
    }
};

} // namespace fixture
