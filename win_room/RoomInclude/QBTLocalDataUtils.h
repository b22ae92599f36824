#pragma once

// The controller's two local files and its folders: the plain settings file
// "CorvaneMeetingZerad.ini" and the encrypted store "controller.db", both INI files with the one
// section "CorvaneMeetingChat" in the data folder, and the logs folder. One key at a time; every
// read goes to the file, nothing is cached. Values of the encrypted store are sealed for the
// current user (DataProtection) and then base64-encoded, one line with "=" padding.
//
// An empty value removes the key. A missing file or key reads as the empty text. Writes replace
// the file atomically, so a crash leaves the old file or the new one, never half of either.

#include "bsx/BsxString.h"
#include "core/QBTKeyConstants.h"

#include <functional>
#include <map>
#include <set>
#include <string>

class QBTLocalDataUtils {
public:
    static QBTLocalDataUtils* GetInstance();
    // Deletes the instance (controller shutdown, tests); the next GetInstance creates a new one.
    static void DestroyInstance();

    virtual ~QBTLocalDataUtils() = default;
    QBTLocalDataUtils(const QBTLocalDataUtils&) = delete;
    QBTLocalDataUtils& operator=(const QBTLocalDataUtils&) = delete;

    // "<roaming app data>/CorvaneMeeting Dozov/data" and ".../logs"; neither is created here.
    [[nodiscard]] Bsx::CStringT GetDataFolder() const;
    [[nodiscard]] Bsx::CStringT GetLogsFolder() const;
    [[nodiscard]] Bsx::CStringT GetConfigFilePath(const Bsx::CStringT& fileName) const;

    // true when written (or, for an empty value, when the key is gone).
    bool SetValueToLocalConfig(Bsx::CStringT key, Bsx::CStringT value,
                               Bsx::CStringT fileName = QBTKeyConstants::kSettingsFileName);
    // The whole value; empty when absent or on error (with a log line).
    [[nodiscard]] Bsx::CStringT GetValueFromLocalConfig(Bsx::CStringT key,
                                                        Bsx::CStringT fileName = QBTKeyConstants::kSettingsFileName);

    bool SetValueToLocalDB(Bsx::CStringT key, Bsx::CStringT value);
    // The opened value. A value sealed for another user, or altered, reads as empty (logged at
    // level 2); a value edited by hand into plain text reads back as that text.
    [[nodiscard]] Bsx::CStringT GetValueFromLocalDB(Bsx::CStringT key);

    // Seals the bytes and encodes them in base64. Empty in, empty out (true). false on failure,
    // and the caller stores nothing.
    [[nodiscard]] bool EncryptData(const std::string& plain, std::string& encrypted);
    // Opens a stored value. Text that is not in sealed form is handed back unchanged (true).
    // A sealed value that does not open gives the empty text and false.
    [[nodiscard]] bool DecryptData(const std::string& encrypted, std::string& plain);

    // Told once per run, at the first write that fails, of the folder that takes none (start-up
    // puts it on the screen); later failures are only logged. What the program holds in memory
    // goes on working either way.
    static void SetWriteFailureHandler(std::function<void(const Bsx::CStringT& folder)> handler);

    // false for empty input.
    static bool Base64Encode(const unsigned char* bytes, size_t length, std::string& text);
    static bool Base64EncodeText(const std::string& bytes, std::string& text);
    // true when the text is base64 and decodes to at least one byte.
    static bool Base64Decode(const std::string& text, std::string& bytes);
    // Decodes into a text that ends at the first zero byte.
    static bool DecodeBase64Text(const std::string& text, std::string& decoded);

protected:
    QBTLocalDataUtils() = default;

private:
    // A settings file that holds lines but none of its section is left as it is (an administrator
    // may have written it); its keys read as absent, and the log says so once per file.
    void ReportDamagedSettingsFile(const std::string& path);
    // A file that cannot be read (a FIFO in its place, one far too large) is asked for at every
    // setting read: its error is logged once, again only when it changes or after a good read.
    void ReportReadError(const std::string& path, const Bsx::CStringT& key, int errorNumber);

    std::set<std::string> m_reportedSettingsFiles;
    std::map<std::string, int> m_reportedReadErrors;
};
