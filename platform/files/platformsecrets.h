#pragma once
// Secrets kept outside the defaults file: small files in the program's
// preferences folder (PlatformFolders kind 1) that only their owner may read
// or write. A secret is the file's content with one closing line feed (and a
// carriage return before it) removed.
//
// A file is refused, and the secret taken as absent, unless it is a regular
// file (not a symbolic link) owned by the effective user whose mode grants
// nothing to group or others (0600, 0400 or stricter), and holds at most
// kMaxSecretBytes bytes. Callers keep a secret in memory only as long as they
// need it and overwrite it afterwards (wipe).

#include <cstddef>
#include <string>

class PlatformSecrets
{
public:
    static constexpr size_t kMaxSecretBytes = 1024;

    // The secret stored under name (one file name, no '/'). False, out
    // empty, when the preferences folder is unknown, the file is missing,
    // unreadable, too large or refused for its owner, type or mode.
    static bool read(const char* name, std::string& out);

    // Overwrites the text's bytes with zeros (the compiler may not drop the
    // stores), then empties it.
    static void wipe(std::string& text);
    static void wipe(char* bytes, size_t count);
};
