#pragma once
// What a recovery file holds, and its bytes: the unsaved text of a template file, the file it
// belongs to, and how that file was on disk when the editor opened or last saved it.

#include <cstdint>
#include <string>
#include <string_view>

struct RecoveryRecord {
    // The template file's path in the file system's own bytes.
    std::string original;
    // The file as it was when opened or last saved: a save of the recovered text asks first when
    // it has changed since.
    bool bStampKnown = false;
    std::uint64_t stampSize = 0;
    std::int64_t stampModified = 0;
    std::uint64_t stampHash = 0;
    // When the text was taken, in seconds since 1970 (UTC).
    std::int64_t savedAt = 0;
    // The document as the writer gives it.
    std::string text;
};

// Everything of the file but the text, which follows it to the end of the file: the text can be
// written after it without being copied into one string first.
std::string RecoveryHeader(const RecoveryRecord& record);

// Reads the bytes of a whole recovery file; false for anything else, a cut one included.
bool ReadRecovery(std::string_view bytes, RecoveryRecord& record);
