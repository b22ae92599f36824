#pragma once

// A small INI reader and writer with the profile-function behaviour the local files rely on:
// sections and keys compare without regard to ASCII case, a missing file or key reads as absent,
// removing a key drops it (and any duplicate of it) from its section, comments, blank lines and
// lines it does not understand are kept as they are on every rewrite. Values are read whole, with
// surrounding blanks trimmed and one pair of enclosing double quotes removed; the writer quotes a
// value that would otherwise lose its blanks or quotes, so every value reads back as written.
//
// Lines may end in "\r\n", "\n" or a lone "\r" (the last one may have no end at all); lines that are
// not written keep their bytes, and added lines take the file's own line end.
//
// Every write replaces the file atomically: a temporary file "<name>.XXXXXX" in the same folder is
// written, flushed to disk and renamed over the old one, then the folder is flushed. Temporary
// files of that naming that an interrupted write left behind (older than a minute, ours) are
// removed on the next write and on the first read of the file in a process.

#include <cstdint>
#include <string>
#include <sys/types.h>

class IniFile {
public:
    enum class ReadStatus {
        Found,
        KeyMissing,  // the file has no such key in that section
        FileMissing, // there is no file
        ReadError,   // the file exists but cannot be read (errorNumber tells why)
    };

    struct ReadResult {
        ReadStatus status{ReadStatus::KeyMissing};
        std::string value;
        int errorNumber{0};
    };

    // Texts are UTF-8 (any 8-bit text works; what is written reads back byte for byte).
    [[nodiscard]] static ReadResult ReadValue(const std::string& path, const std::string& section,
                                              const std::string& key);

    // Writes key=value into the section, creating the file and the section when needed. A new file
    // gets newFileMode; an existing one keeps its mode unless forceMode is set. Keys with "=",
    // line breaks or a leading "[" ";" "#", and values with line breaks or NUL, are refused
    // (errorNumber EINVAL) because they could not be read back as written.
    [[nodiscard]] static bool WriteValue(const std::string& path, const std::string& section, const std::string& key,
                                         const std::string& value, mode_t newFileMode, bool forceMode,
                                         int* errorNumber);
    // Removes the key from the section; true when it is gone afterwards (also when it never was).
    [[nodiscard]] static bool RemoveValue(const std::string& path, const std::string& section, const std::string& key,
                                          int* errorNumber);

    // The same on file contents in memory (tests and the writer itself).
    [[nodiscard]] static bool FindValue(const std::string& contents, const std::string& section, const std::string& key,
                                        std::string& value);
    // Returns the new contents; removes the key when value is null.
    [[nodiscard]] static std::string UpdateContents(const std::string& contents, const std::string& section,
                                                    const std::string& key, const std::string* value);
    // The whole file; false with errno in errorNumber when it cannot be read.
    [[nodiscard]] static bool ReadContents(const std::string& path, std::string& contents, int& errorNumber);
    // Whether the contents hold lines but not the section: something other than the file that was
    // written (random bytes, another program's file) took its place, and none of it can be read.
    [[nodiscard]] static bool HoldsLinesButNotSection(const std::string& contents, const std::string& section);
    [[nodiscard]] static bool IsWritableKey(const std::string& key);
    [[nodiscard]] static bool IsWritableValue(const std::string& value);

    // Removes "<path>.XXXXXX" files of ours older than kStaleTemporarySeconds (a younger one may be
    // another instance's write in progress); nothing else in the folder is touched.
    static void RemoveStaleTemporaries(const std::string& path);
    static constexpr long kStaleTemporarySeconds = 60;
    // The largest file read: the settings file and the store hold kilobytes.
    static constexpr uint64_t kMaxFileBytes = 8u << 20;
    // The same, the first time a path is named in this process (a file's first opening).
    static void RemoveStaleTemporariesOnce(const std::string& path);

    // Replaces path with contents atomically; false with errno in errorNumber on failure.
    [[nodiscard]] static bool ReplaceFileAtomically(const std::string& path, const std::string& contents, mode_t mode,
                                                    int* errorNumber);
};
