/*
 * Builds file and folder names for cached pictures and checks from a file's first bytes that it is
 * a picture with a size. PNG, GIF and BMP hold the size at fixed offsets, while a JPEG has to be
 * walked segment by segment. The number readers put bytes together one by one, so the machine's
 * byte order does not matter, but they check no bounds: callers test the length first.
 */
#include "services/store/participants/AvatarFiles.h"

#include "common/Crypto/Libcrypto.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace AvatarFiles {

namespace {

constexpr std::size_t kMaxFolderName = 64;
// JPEG frame headers may sit behind large metadata blocks.
constexpr std::size_t kJpegScanBytes = 256 * 1024;

uint32_t Be16(const unsigned char* p)
{
    return (static_cast<uint32_t>(p[0]) << 8) | p[1];
}

uint32_t Be32(const unsigned char* p)
{
    return (Be16(p) << 16) | Be16(p + 2);
}

uint32_t Le16(const unsigned char* p)
{
    return (static_cast<uint32_t>(p[1]) << 8) | p[0];
}

int32_t Le32(const unsigned char* p)
{
    return static_cast<int32_t>((Le16(p + 2) << 16) | Le16(p));
}

// Starts behind the two-byte start marker and stops at the first frame header, which holds the
// size. False when the data ends before one is found.
bool JpegHasSize(const std::vector<unsigned char>& data)
{
    std::size_t i = 2;
    // Keeps the farthest byte read below, i + 8, inside the data.
    while (i + 9 < data.size()) {
        if (data[i] != 0xFF) {
            ++i;
            continue;
        }
        const unsigned char marker = data[i + 1];
        // Fill bytes of 0xFF may precede a marker; one step leaves the last of them as its start.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        // These markers stand alone without a length, so the next bytes already belong to another
        // segment.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        const uint32_t length = Be16(&data[i + 2]);
        // C4, C8 and CC lie within the range of frame markers but do not start a frame.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
            return Be16(&data[i + 5]) != 0 && Be16(&data[i + 7]) != 0;
        if (length < 2)
            return false;
        // The length counts its own two bytes but not the marker: a length of 16 moves on by 18.
        i += 2 + length;
    }
    return false;
}

} // namespace

std::string Md5Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return hex;
}

std::string SafeFolderName(const std::string& text)
{
    std::string name;
    bool replaced = false;
    for (const char c : text) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '@';
        name += kept ? c : '_';
        replaced = replaced || !kept;
    }
    // A cut counts as a replacement, so long texts with the same first 64 characters get different
    // digests. The longest result is 64 + 1 + 8 = 73 characters.
    if (name.size() > kMaxFolderName) {
        name.resize(kMaxFolderName);
        replaced = true;
    }
    if (name.empty())
        return "avatars";
    if (replaced)
        name += "_" + Md5Hex(text).substr(0, 8);
    return name;
}

bool HasPictureSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::vector<unsigned char> data(kJpegScanBytes);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // A file shorter than the buffer ends the read early; the size tests below rely on the real
    // count.
    data.resize(static_cast<std::size_t>(in.gcount()));
    const auto starts = [&data](std::initializer_list<unsigned char> magic) {
        if (data.size() < magic.size())
            return false;
        std::size_t i = 0;
        for (const unsigned char byte : magic) {
            if (data[i++] != byte)
                return false;
        }
        return true;
    };
    // Eight signature bytes, then the length and type of the first chunk, put the width at 16 and
    // the height at 20.
    if (starts({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}))
        return data.size() >= 24 && Be32(&data[16]) != 0 && Be32(&data[20]) != 0;
    if (starts({'G', 'I', 'F', '8'}))
        return data.size() >= 10 && Le16(&data[6]) != 0 && Le16(&data[8]) != 0;
    // Read as signed because a BMP stored top-down has a negative height, which is still a valid
    // size.
    if (starts({'B', 'M'}))
        return data.size() >= 26 && Le32(&data[18]) != 0 && Le32(&data[22]) != 0;
    if (starts({0xFF, 0xD8}))
        return JpegHasSize(data);
    return false;
}

} // namespace AvatarFiles
