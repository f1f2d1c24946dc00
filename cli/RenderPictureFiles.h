#pragma once
// PNG and PPM files of the tool's pictures, eight bits a channel, no alpha. Written here rather
// than by the toolkit's writers, which take several times as long for a screen-sized PNG: review
// runs write a picture per screen.

#include <QImage>

#include <string>

namespace cli {

// The picture as a PNG file's bytes, every row unfiltered and deflated at libdeflate's fastest
// level: with a palette when it holds at most 256 colours (a third of the bytes to deflate, as
// flat screens do), else as red, green and blue.
std::string PngBytes(const QImage& image);
// The picture as a binary PPM file's bytes (P6, maximum 255).
std::string PpmBytes(const QImage& image);

// Writes the bytes to the path, replacing the file; false with a reason that names the file.
bool WriteFileBytes(const std::string& path, const std::string& bytes, std::string& reason);

} // namespace cli
