// Values of the encrypted store as they come back from the file: base64 text that may be
// anything. Opening never crashes and never passes garbage off as a value; what is sealed opens
// to the same bytes; base64 round trips.

#include "FuzzSupport.h"
#include "win_room/RoomInclude/DataProtection.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::QuietLogs();
    // A key of its own in a fresh folder, never the user's.
    char folder[] = "/tmp/qbt_fuzz_store_XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        std::abort();
    ::setenv("XDG_DATA_HOME", folder, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    const uint8_t mode = in.Byte();
    const std::string bytes = in.Rest();
    QBTLocalDataUtils* utils = QBTLocalDataUtils::GetInstance();

    // The stored text as the file holds it.
    std::string plain;
    if (utils->DecryptData(bytes, plain)) {
        // Either a sealed value that opened, or text that is not sealed at all and reads as it stands.
        std::string sealed;
        const bool looksSealed = QBTLocalDataUtils::Base64Decode(bytes, sealed) && DataProtection::LooksSealed(sealed);
        FUZZ_CHECK(looksSealed || plain == bytes);
    } else {
        FUZZ_CHECK(plain.empty());
    }

    // The raw sealed form, altered anywhere.
    std::string opened;
    const DataProtection::OpenStatus status = DataProtection::Open(bytes, opened);
    FUZZ_CHECK(status == DataProtection::OpenStatus::Opened || opened.empty());

    std::string text;
    if (QBTLocalDataUtils::Base64EncodeText(bytes, text)) {
        std::string back;
        FUZZ_CHECK(QBTLocalDataUtils::Base64Decode(text, back) && back == bytes);
    }

    // Sealing is slower: only some inputs go all the way round.
    if ((mode & 7) == 0 && !bytes.empty()) {
        std::string encrypted;
        FUZZ_CHECK(utils->EncryptData(bytes, encrypted));
        std::string round;
        FUZZ_CHECK(utils->DecryptData(encrypted, round) && round == bytes);
        // One flipped bit anywhere in the sealed bytes: nothing opens.
        std::string sealed;
        FUZZ_CHECK(QBTLocalDataUtils::Base64Decode(encrypted, sealed));
        const size_t at = static_cast<size_t>(mode >> 3) % sealed.size();
        sealed[at] = static_cast<char>(sealed[at] ^ 0x01);
        std::string altered;
        FUZZ_CHECK(DataProtection::Open(sealed, altered) != DataProtection::OpenStatus::Opened);
    }
    return 0;
}
