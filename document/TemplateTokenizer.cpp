#include "TemplateTokenizer.h"

#include "clsProperty.h"

#include <cstring>

using namespace tokens;

std::string_view TemplateTokenizer::TakeLine()
{
    const char* data = mText.data();
    const std::size_t n = mText.size();
    const std::size_t start = mNext;
    ++mLinesTaken;
    const char* lf = static_cast<const char*>(std::memchr(data + start, '\n', n - start));
    std::size_t end = lf ? static_cast<std::size_t>(lf - data) : n;
    // A lone CR before the LF ends the line earlier.
    if (const void* cr = std::memchr(data + start, '\r', end - start))
        end = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
    if (end >= n)
        mNext = n;
    else
        mNext = end + ((data[end] == '\r' && end + 1 < n && data[end + 1] == '\n') ? 2 : 1);
    return mText.substr(start, end - start);
}

bool TemplateTokenizer::NextLine()
{
    if (mNext >= mText.size())
        return false;
    mLine = TakeLine();
    mLineNumber = mLinesTaken;
    return true;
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

std::string_view TemplateTokenizer::ReadAttribute(std::int64_t& p, std::string_view& value)
{
    const std::string_view name = ReadWord(p);
    if (p == 0) {
        value = {};
        return name;
    }
    // The name views the current line; keep it valid if the line is joined below.
    const std::int64_t nameStart = p - static_cast<std::int64_t>(name.size());
    const std::size_t nameLength = name.size();

    p = FindSignificantChar(p);
    if (p == 0 || At(p) != '=') {
        value = kNoValue;
        return name;
    }
    ++p;
    std::int64_t j = FindSignificantChar(p);
    p = j;
    if (j == 0) {
        value = {};
        return name;
    }

    bool inDouble = false;
    bool inSingle = false;
    const std::int64_t lineEnd = static_cast<std::int64_t>(mLine.size());
    for (;;) {
        // Runs of plain value characters outside quotes are the common case.
        if (!inDouble && !inSingle) {
            while (j <= lineEnd && IsValueChar(mLine[j - 1]))
                ++j;
        }
        const char c = At(j);
        bool ended = false;
        if ((c == '"' || c == '\'') && !inDouble && !inSingle) {
            // A quote closed on the same line ends the value right after it.
            const std::size_t open = static_cast<std::size_t>(j - 1);
            const std::size_t close = mLine.find(c, open + 1);
            if (close != std::string_view::npos) {
                j = static_cast<std::int64_t>(close) + 2;
                break;
            }
        }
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
            if (mNext >= mText.size())
                break; // a quote left open at the end of the file ends at the end of the text
            // The open value goes on in the next line, with one CR between the two parts.
            if (mLine.data() != mJoined.data())
                mJoined.assign(mLine);
            mJoined += '\r';
            mJoined += TakeLine();
            mLine = mJoined;
        }
    }
    value = mLine.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(j - p));
    p = j;
    return mLine.substr(static_cast<std::size_t>(nameStart - 1), nameLength);
}
