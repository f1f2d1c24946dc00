#pragma once
// The line filling and last-line shortening of the grid's wrapped text printer, kept apart from
// painting so that the rules can be checked with any text measure.

#include <QString>
#include <QStringList>

#include <functional>

namespace GridTextWrap {

// The most lines a wrapped text ever fills, whatever the line limit asked for.
constexpr int MaxLines = 5;

using Measure = std::function<double(const QString&)>;

// Splits the text into at most maxLines lines (clamped to 1 .. MaxLines) that each measure at
// most limit, breaking at single spaces and at CR LF; words left over join the last line.
QStringList FillLines(const QString& text, double limit, int maxLines, const Measure& width);

// The line unchanged when it fits within limit; else its longest fitting start followed by "...".
QString ShortenLine(const QString& line, double limit, const Measure& width);

} // namespace GridTextWrap
