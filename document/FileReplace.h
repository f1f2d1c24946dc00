#pragma once
// Replacing a file's content so that a failure, a crash or a hostile folder never loses the old
// content: the new bytes go to a fresh temporary file beside the target that then takes its
// place, and the old content is copied to a backup first.

#include <string>
#include <string_view>

// Writes bytes over path, which may be a link: the link's final target (resolved now) gets the
// bytes, and the link stays. When the target exists it must be a regular file that the user may
// write; its content is first copied to backupPath(target) (its whole name plus ".bak" when that
// would be the target itself), and the new file keeps the target's owner, group and mode where
// the system allows it. False, with the reason, when anything fails; the target is then as it was.
bool ReplaceFileKeepingBackup(const std::string& path, std::string_view bytes,
    std::string (*backupPath)(const std::string&), std::string& reason);

// The final target of a path that may be a link (or a chain of them); the path itself when it is
// no link. Empty, with the reason, for a loop of links.
std::string ResolveLinks(const std::string& path, std::string& reason);

// The name of a temporary file for a target name: a hidden name that starts with the prefix of
// TemporaryPrefix, fits the file system's 255-byte limit whatever the target's length, and ends
// in the given unique part.
std::string TemporaryName(std::string_view targetName, std::string_view unique);
std::string TemporaryPrefix(std::string_view targetName);
