/*
 * Works out how a typed text can stand in the file, or why it cannot. Values go through
 * StoredValue, which picks the quoting from the old raw value and the characters of the text;
 * script lines have no quotes and go through StoredScriptLine. No state is kept, and refusal is
 * written only when the answer is no.
 */
#include "StoredText.h"

#include "document/TemplateTokenizer.h"

#include <string>

namespace {

bool IsLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string Quoted(char quote, std::string_view text)
{
    std::string raw;
    raw.reserve(text.size() + 2);
    raw += quote;
    raw += text;
    raw += quote;
    return raw;
}

// The quote of a raw value that the file wrote quoted, or 0.
char QuoteOf(std::string_view raw)
{
    if (raw.empty())
        return 0;
    const char first = raw.front();
    if ((first == '\'' || first == '"') && raw.back() == first)
        return first;
    return 0;
}

} // namespace

bool CanStayUnquoted(std::string_view text)
{
    // With no characters and no quotes there would be no value to read, so an empty text is always
    // quoted.
    if (text.empty())
        return false;
    for (char c : text)
        if (!IsLetterOrDigit(c) && std::string_view("_\\+-/#.").find(c) == std::string_view::npos)
            return false;
    return true;
}

std::optional<std::string> StoredValue(
    std::string_view oldRaw, std::string_view text, std::string& refusal)
{
    // A line feed would be read back as a line break of the file, and so as a CR.
    if (text.find('\n') != std::string_view::npos) {
        refusal = "A value cannot hold a line break.";
        return std::nullopt;
    }
    // Old red with new dark blue gives 'dark blue', as the blank needs quotes. Old 'Bob' with new
    // it's changes to double quotes, because the text holds the old kind.
    const char oldQuote = QuoteOf(oldRaw);
    if (oldQuote == 0 && CanStayUnquoted(text))
        return std::string(text);
    const char preferred = oldQuote ? oldQuote : '\'';
    const char other = preferred == '\'' ? '"' : '\'';
    if (text.find(preferred) == std::string_view::npos)
        return Quoted(preferred, text);
    if (text.find(other) == std::string_view::npos)
        return Quoted(other, text);
    refusal = "A value cannot hold both kinds of quotes (' and \").";
    return std::nullopt;
}

bool IsStorableName(std::string_view name, std::string& refusal)
{
    for (char c : name) {
        if (!IsLetterOrDigit(c) && c != '_') {
            refusal = "A name can hold only letters, digits and \"_\".";
            return false;
        }
    }
    if (name.empty()) {
        refusal = "A name cannot be empty.";
        return false;
    }
    return true;
}

bool IsTagLikeScriptText(std::string_view text)
{
    bool lineStart = true;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            // Characters that are not significant leave lineStart set, so a "<" after them still
            // counts as the first of its line.
            lineStart = true;
        } else if (lineStart && tokens::IsSignificant(c)) {
            if (c == '<')
                return true;
            lineStart = false;
        }
    }
    return false;
}

std::optional<std::string> StoredScriptLine(std::string_view text, std::string& refusal)
{
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        refusal = "A script line cannot hold a line break.";
        return std::nullopt;
    }
    if (IsTagLikeScriptText(text)) {
        refusal = "A script line cannot start with \"<\": it would be read as a tag.";
        return std::nullopt;
    }
    // Tabs go before the trim, so blanks next to them are trimmed too: tab, two blanks, "go",
    // blank, tab becomes "go" (start 2, length 2).
    std::string line;
    for (char c : text)
        if (c != '\t')
            line += c;
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos)
        return std::string();
    return line.substr(start, line.find_last_not_of(' ') - start + 1);
}
