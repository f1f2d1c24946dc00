#pragma once
// The character classes and token readers of template file lines. Positions are 1-based
// character positions in the current line; 0 means nothing more on this line.

#include <cstdint>
#include <string>
#include <string_view>

namespace tokens {

enum : std::uint8_t {
    kSignificant = 1, // letters, digits and _ \ + - " # ' / = > < ;
    kWord = 2, // letters, digits, _ and /
    kValue = 4, // letters, digits and _ \ + - / # .
};

struct CharTable {
    std::uint8_t flags[256] = {};
    constexpr CharTable()
    {
        for (int c = 'a'; c <= 'z'; ++c)
            flags[c] = kSignificant | kWord | kValue;
        for (int c = 'A'; c <= 'Z'; ++c)
            flags[c] = kSignificant | kWord | kValue;
        for (int c = '0'; c <= '9'; ++c)
            flags[c] = kSignificant | kWord | kValue;
        for (unsigned char c : std::string_view("_\\+-\"#'/=><;"))
            flags[c] |= kSignificant;
        flags[static_cast<unsigned char>('_')] |= kWord;
        flags[static_cast<unsigned char>('/')] |= kWord;
        for (unsigned char c : std::string_view("_\\+-/#."))
            flags[c] |= kValue;
    }
};

inline constexpr CharTable kChars {};

inline bool IsSignificant(char c)
{
    return kChars.flags[static_cast<unsigned char>(c)] & kSignificant;
}
inline bool IsWordChar(char c)
{
    return kChars.flags[static_cast<unsigned char>(c)] & kWord;
}
inline bool IsValueChar(char c)
{
    return kChars.flags[static_cast<unsigned char>(c)] & kValue;
}

} // namespace tokens

// Reads tag lines of one file; holds the file's lines so that a quoted value left open at the
// end of a line can take in the lines that follow.
class TemplateTokenizer {
public:
    explicit TemplateTokenizer(std::string_view text)
        : mText(text)
    {
    }

    // Makes the next line of the file the current line; false after the last one.
    bool NextLine();
    std::string_view Line() const { return mLine; }
    // The 1-based number of the current line in the file (its first line when continued).
    std::int64_t LineNumber() const { return mLineNumber; }

    // Character at a 1-based position; '\0' beyond the line.
    char At(std::int64_t p) const
    {
        return (p >= 1 && p <= static_cast<std::int64_t>(mLine.size())) ? mLine[p - 1] : '\0';
    }

    std::int64_t FindSignificantChar(std::int64_t p) const;
    std::string_view ReadWord(std::int64_t& p) const;
    // Reads one attribute: returns its name as written and sets `value` to its raw value. Both
    // views stay valid until the next attribute or line is read.
    std::string_view ReadAttribute(std::int64_t& p, std::string_view& value);

private:
    // Cuts the line that starts at mNext: lines end at CR LF, a lone CR or a lone LF, and a break
    // at the very end of the text starts no further line.
    std::string_view TakeLine();

    std::string_view mText;
    std::size_t mNext = 0;
    std::int64_t mLinesTaken = 0;
    std::int64_t mLineNumber = 0;
    std::string_view mLine;
    std::string mJoined; // the current line with continuation lines appended
};
