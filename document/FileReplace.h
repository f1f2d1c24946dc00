#pragma once
// Replacing a file's content so that a failure, a crash or a hostile folder never loses the old
// content: the new bytes go to a fresh temporary file beside the target that then takes its
// place, and the old content is copied to a backup first.

#include <string>
#include <string_view>

// Where the backup copy went.
struct ReplaceResult {
    std::string backup; // "" when there was no file to back up
    bool bBackupShortened = false; // its usual name was too long
};

// Writes bytes over path, which may be a link: the link's final target (resolved now) gets the
// bytes, and the link stays. When the target exists it must be a regular file that the user may
// write; its content is first copied to backupPath(target) (its whole name plus ".bak" when that
// would be the target itself; BackupThatFits when that name is too long). The new file keeps the
// target's owner, group and mode where the system allows it. A target with more than one hard
// link gets the bytes written into itself after the backup is made, so that every name sees
// them. False, with the reason, when anything fails; the target is then as it was (for a file
// with several names, as far as its old bytes could be written back; the backup holds them).
bool ReplaceFileKeepingBackup(const std::string& path, std::string_view bytes,
    std::string (*backupPath)(const std::string&), std::string& reason,
    ReplaceResult* result = nullptr);

// The backup path itself when its file name fits the file system's 255 bytes; otherwise the
// same folder and a name made of the start of fileName (the name of the file backed up), "~", 8
// hexadecimal digits of a hash of the whole fileName, and ".bak", 255 bytes at most.
std::string BackupThatFits(const std::string& backup, std::string_view fileName);

// The final target of a path that may be a link (or a chain of them); the path itself when it is
// no link. Empty, with the reason, for a loop of links.
std::string ResolveLinks(const std::string& path, std::string& reason);

// The name of a temporary file for a target name: a hidden name that starts with the prefix of
// TemporaryPrefix, fits the file system's 255-byte limit whatever the target's length, and ends
// in "-" and the given unique part. Only names of exactly this form, with 8 characters of 0-9
// and a-z as the unique part, are ever taken for stale temporaries and removed.
std::string TemporaryName(std::string_view targetName, std::string_view unique);
std::string TemporaryPrefix(std::string_view targetName);
