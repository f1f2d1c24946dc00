#pragma once
// Generators of hostile skin files for tests and benchmarks: long template and font chains, and
// pictures whose headers declare huge sizes. Made on the fly so that no big file is checked in.

#include <cstdint>
#include <string>

// A template file whose templates t0 -> t1 -> ... -> t(links-1) form one chain (each names the
// next), with `elements` texts in a layer "main" that use t0. With `fonts`, the same chain of
// font types f0 -> f1 ... is used too. The last template holds color=#FF0000.
inline std::string TemplateChainText(int links, int elements = 1, bool fonts = false)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(links) * (fonts ? 48 : 24) + 64);
    for (int i = 0; i < links; ++i) {
        text += "<template t" + std::to_string(i);
        if (i + 1 < links)
            text += " template=t" + std::to_string(i + 1);
        else
            text += " color=#FF0000";
        text += ">\r\n";
    }
    if (fonts) {
        for (int i = 0; i < links; ++i) {
            text += "<fonttype f" + std::to_string(i);
            if (i + 1 < links)
                text += " fonttype=f" + std::to_string(i + 1);
            text += ">\r\n";
        }
    }
    text += "<layer main>\r\n";
    for (int i = 0; i < elements; ++i) {
        text += "\t<text e" + std::to_string(i) + " x=" + std::to_string(10 + (i % 40) * 18)
            + " y=" + std::to_string(10 + (i / 40) * 14) + " text=e template=t0";
        if (fonts)
            text += " fonttype=f0";
        text += ">\r\n";
    }
    text += "</layer>\r\n";
    return text;
}

// The 12 bytes of an RL picture header that declares width x height pixels and nothing else.
inline std::string HugeRLHeader(std::uint16_t width, std::uint16_t height)
{
    std::string bytes = "RL";
    auto put16 = [&bytes](std::uint16_t v) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>(v >> 8);
    };
    put16(0); // flags
    put16(width);
    put16(height);
    put16(0); // palette count
    put16(0); // row count
    return bytes;
}
