#pragma once
// File paths between the widgets and the path functions: in the file system's own encoding, not
// in the templates' code page.

#include <QFile>
#include <QString>

#include <string>
#include <string_view>

inline std::string PathBytes(const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline QString PathText(std::string_view path)
{
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}
