#pragma once
// The one pair between template bytes and the widgets' text (Windows-1252, see Cp1252.h).

#include "Cp1252.h"

#include <QString>

#include <string>
#include <string_view>

inline QString TextFromBytes(std::string_view bytes)
{
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* d = out.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        d[i] = QChar(CharOfByte(bytes[i]));
    return out;
}
// Characters the code page cannot hold become "?".
inline std::string BytesFromText(const QString& text)
{
    std::string out(static_cast<std::size_t>(text.size()), '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        out[static_cast<std::size_t>(i)] = ByteOfChar(text[i].unicode());
    return out;
}
