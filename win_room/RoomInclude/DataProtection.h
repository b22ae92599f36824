#pragma once

// Per-user sealing of stored values: AES-256-GCM under a 32-byte key that lives in a file only the
// user can read, "$XDG_DATA_HOME/CorvaneMeeting Dozov/controller.key" (default ~/.local/share),
// created on first use (a creation killed half-way leaves "controller.key.XXXXXX", removed the
// next time the key is first read in a process once it is over a minute old). A sealed value is:
// one format byte, a random 12-byte nonce, the cipher text and the 16-byte tag. A value sealed under another key, or altered in any byte, does not open.

#include <string>

class DataProtection {
public:
    enum class OpenStatus {
        Opened,
        NotSealed, // the bytes are not in sealed form (too short, or another format byte)
        Failed,    // sealed form, but it does not open: another key, or altered
        NoKey,     // the key file cannot be read or created
    };

    // false when no key is available or the cipher fails.
    [[nodiscard]] static bool Seal(const std::string& plain, std::string& sealed);
    [[nodiscard]] static OpenStatus Open(const std::string& sealed, std::string& plain);
    [[nodiscard]] static bool LooksSealed(const std::string& bytes);

    [[nodiscard]] static std::string KeyFolder();
    [[nodiscard]] static std::string KeyFilePath();

    static constexpr unsigned char kFormatByte = 0x01;
    static constexpr size_t kKeyBytes = 32;
    static constexpr size_t kNonceBytes = 12;
    static constexpr size_t kTagBytes = 16;
};
