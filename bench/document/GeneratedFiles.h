#pragma once
// The large template files the document benchmarks generate: 20 MB of varied layers with a long
// script, and 50 MB of button layers as the editor's large-file benchmark makes them.

#include <cstddef>
#include <random>
#include <string>

// About 20 MB: thousands of layers of elements with 5 to 15 attributes, quoted values, script
// blocks, and one script of 100,000 lines.
inline const std::string& GeneratedFile()
{
    static const std::string text = [] {
        std::mt19937 random(7);
        std::string s;
        s.reserve(21 << 20);
        s += "<header>\r\n<var name=skin_version value=2>\r\n</header>\r\n";
        for (int t = 0; t < 400; ++t)
            s += "<template tpl" + std::to_string(t)
                + " color=#FFFFFF font=verdanabd fontsize=14 align=center>\r\n";
        const char* types[] = { "text", "sprite", "button", "checkbox", "list", "slider" };
        const char* names[] = { "x", "y", "z", "w", "h", "bmp", "text", "align", "valign", "color",
            "template", "fontsize", "iconspr", "padding", "onclick" };
        int layer = 0;
        while (s.size() < (19u << 20)) {
            s += "<layer layer" + std::to_string(layer++) + " x=0 y=0 z=1>\r\n";
            const int elements = 10 + static_cast<int>(random() % 30);
            for (int e = 0; e < elements; ++e) {
                s += "\t<";
                s += types[random() % 6];
                s += " item" + std::to_string(e);
                const int attributes = 5 + static_cast<int>(random() % 11);
                for (int a = 0; a < attributes; ++a) {
                    s += ' ';
                    s += names[a];
                    s += '=';
                    switch (random() % 4) {
                    case 0:
                        s += "'Label " + std::to_string(random() % 1000) + "'";
                        break;
                    case 1:
                        s += "\"button_" + std::to_string(random() % 100) + ".bmp#3\"";
                        break;
                    default:
                        s += std::to_string(random() % 800);
                    }
                }
                s += ">\r\n";
            }
            if (layer % 10 == 0)
                s += "\t<script onload>\r\n\t\tcount = count + "
                     "1;\r\n\t\tshow(item1);\r\n\t</script>\r\n";
            s += "</layer>\r\n";
        }
        s += "<script big>\r\n";
        for (int i = 0; i < 100000; ++i)
            s += "\tline_" + std::to_string(i) + " = " + std::to_string(i % 97) + ";\r\n";
        s += "</script>\r\n";
        return s;
    }();
    return text;
}

// Layers of 20 buttons with nine attributes each, as skins write them.
inline std::string ButtonLayerText(int layer)
{
    std::string text = "<layer layer" + std::to_string(layer) + " z=1>\r\n";
    for (int e = 0; e < 20; ++e)
        text += "\t<button item" + std::to_string(e) + " x=" + std::to_string(e * 30)
            + " y=10 w=30 h=20 bmp=btn.bmp text='Item " + std::to_string(e)
            + "' color=#FFFFFF align=center valign=center>\r\n";
    text += "</layer>\r\n";
    return text;
}

// About 50 MB of such layers.
inline const std::string& ButtonFile()
{
    static const std::string text = [] {
        std::string s;
        s.reserve(50000000 + 4096);
        for (int l = 0; s.size() < 50000000; ++l)
            s += ButtonLayerText(l);
        return s;
    }();
    return text;
}
