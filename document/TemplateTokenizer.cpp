#include "TemplateTokenizer.h"

#include "clsProperty.h"

using namespace tokens;

TemplateTokenizer::TemplateTokenizer(std::string_view text)
{
    // Lines end at CR LF, a lone CR or a lone LF; a break at the very end starts no more line.
    mLines.reserve(text.size() / 32 + 1);
    const char* data = text.data();
    const std::size_t n = text.size();
    std::size_t start = 0;
    while (start < n) {
        std::size_t end = start;
        while (end < n && data[end] != '\r' && data[end] != '\n')
            ++end;
        mLines.emplace_back(data + start, end - start);
        if (end >= n)
            break;
        start = end + ((data[end] == '\r' && end + 1 < n && data[end + 1] == '\n') ? 2 : 1);
    }
}

void TemplateTokenizer::SetLine(std::size_t index)
{
    mIndex = index;
    mLine = mLines[index];
}

std::int64_t TemplateTokenizer::FindSignificantChar(std::int64_t p) const
{
    if (p < 1)
        p = 1;
    const std::int64_t n = static_cast<std::int64_t>(mLine.size());
    for (; p <= n; ++p)
        if (IsSignificant(mLine[p - 1]))
            return p;
    return 0;
}

std::string_view TemplateTokenizer::ReadWord(std::int64_t& p) const
{
    p = FindSignificantChar(p);
    if (p == 0 || At(p) == '>') {
        p = 0;
        return {};
    }
    const std::int64_t start = p;
    const std::int64_t n = static_cast<std::int64_t>(mLine.size());
    while (p <= n && IsWordChar(mLine[p - 1]))
        ++p;
    return mLine.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(p - start));
}

std::string_view TemplateTokenizer::ReadAttribute(std::int64_t& p, std::string& value)
{
    const std::string_view name = ReadWord(p);
    if (p == 0) {
        value.clear();
        return name;
    }
    // The name views the current line; keep it valid if the line is joined below.
    const std::int64_t nameStart = p - static_cast<std::int64_t>(name.size());
    const std::size_t nameLength = name.size();

    p = FindSignificantChar(p);
    if (p == 0 || At(p) != '=') {
        value.assign(kNoValue);
        return name;
    }
    ++p;
    std::int64_t j = FindSignificantChar(p);
    p = j;
    if (j == 0) {
        value.clear();
        return name;
    }

    bool inDouble = false;
    bool inSingle = false;
    for (;;) {
        const char c = At(j);
        bool ended = false;
        if (j <= static_cast<std::int64_t>(mLine.size()) && IsValueChar(c)) {
            // part of the value
        } else if (c == '"' && j <= static_cast<std::int64_t>(mLine.size())) {
            if (!inSingle) {
                inDouble = !inDouble;
                if (!inDouble) {
                    ++j;
                    ended = true;
                }
            }
        } else if (c == '\'' && j <= static_cast<std::int64_t>(mLine.size())) {
            if (!inDouble) {
                inSingle = !inSingle;
                if (!inSingle) {
                    ++j;
                    ended = true;
                }
            }
        } else if (!inDouble && !inSingle) {
            ended = true;
        }
        if (ended)
            break;
        ++j;
        if (j > static_cast<std::int64_t>(mLine.size()) && (inDouble || inSingle)) {
            if (mIndex + 1 >= mLines.size())
                break; // a quote left open at the end of the file ends at the end of the text
            // The open value goes on in the next line, with one CR between the two parts.
            if (mLine.data() != mJoined.data())
                mJoined.assign(mLine);
            mJoined += '\r';
            mJoined += mLines[++mIndex];
            mLine = mJoined;
        }
    }
    value.assign(mLine.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(j - p)));
    p = j;
    return mLine.substr(static_cast<std::size_t>(nameStart - 1), nameLength);
}
