#pragma once
// What the editor stores must read back as stored: the raw value a typed text becomes, and the
// names that can stand in a template file.

#include <optional>
#include <string>
#include <string_view>

// The raw value that stores `text` in place of `oldRaw` so that the file reads it back exactly:
// an unquoted value that can stay unquoted stays so, a quoted one keeps its quotes; otherwise the
// text is quoted with the old value's quote when the text does not hold it, else with the other
// kind. Nothing (and `refusal` set) when no quoting can carry the text.
std::optional<std::string> StoredValue(
    std::string_view oldRaw, std::string_view text, std::string& refusal);

// True when the text reads back unquoted: non-empty, letters, digits and _ \ + - / # . only.
bool CanStayUnquoted(std::string_view text);

// True when a name can be an element's, layer's or property's name in the file: a run of
// letters, digits and "_". Otherwise `refusal` says why.
bool IsStorableName(std::string_view name, std::string& refusal);

// True when a script line's text would be read back as a tag line: its first significant
// character, on any of its lines, is "<".
bool IsTagLikeScriptText(std::string_view text);

// The raw value of a script line that reads back as the text: script lines are taken raw, without
// quotes, their tabs dropped and their blanks trimmed. Nothing (and `refusal` set) for a text that
// would break the line or be read as a tag.
std::optional<std::string> StoredScriptLine(std::string_view text, std::string& refusal);
