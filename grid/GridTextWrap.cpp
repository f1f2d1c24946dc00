#include "grid/GridTextWrap.h"

#include <algorithm>

namespace GridTextWrap {

namespace {

const QString kBreak = QStringLiteral("\r\n");

void AppendWord(QString& line, const QString& word)
{
    if (!line.isEmpty())
        line += QLatin1Char(' ');
    line += word;
}

} // namespace

QStringList FillLines(const QString& text, double limit, int maxLines, const Measure& width)
{
    const int m = std::clamp(maxLines, 1, MaxLines);
    // One line takes every word whatever it measures: the words joined again are the text
    // without its leading blanks.
    if (m == 1 && !text.contains(kBreak)) {
        qsizetype start = 0;
        while (start < text.size() && text.at(start) == QLatin1Char(' '))
            ++start;
        return { text.mid(start) };
    }

    QString prepared = text;
    prepared.replace(kBreak, QStringLiteral(" \r\n "));
    const QStringList words = prepared.split(QLatin1Char(' '));

    QStringList lines;
    qsizetype next = 0;
    int lineNo = 1;
    while (next < words.size() && lineNo <= m) {
        lines.append(QString());
        QString& line = lines.back();
        while (next < words.size()) {
            const QString& w = words[next];
            if (w == kBreak) {
                ++next;
                break;
            }
            if (width(w + line) > limit)
                break;
            AppendWord(line, w);
            ++next;
        }
        ++lineNo;
    }
    if (next < words.size()) {
        // Out of lines: the rest joins the last one (line breaks among it are dropped).
        QString& last = lines.back();
        for (; next < words.size(); ++next)
            if (words[next] != kBreak)
                AppendWord(last, words[next]);
    }
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

QString ShortenLine(const QString& line, double limit, const Measure& width)
{
    if (line.isEmpty() || width(line) <= limit)
        return line;
    const QString dots = QStringLiteral("...");
    // The longest start that fits with "..." (text widths grow with the length).
    qsizetype lo = 0;
    qsizetype hi = line.size() - 1;
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (width(line.left(mid) + dots) <= limit)
            lo = mid;
        else
            hi = mid - 1;
    }
    if (lo > 0 && line.at(lo - 1).isHighSurrogate())
        --lo;
    return line.left(lo) + dots;
}

} // namespace GridTextWrap
