/*
 * Reads a monitor's identity out of its EDID block and lists the monitors that are plugged in.
 * ParseEdid does the decoding; ReadConnectedMonitors feeds it the file of each connected output
 * below the DRM directory and adds the connector name, and ModelIdFromEdid feeds it bytes the
 * caller already holds. A block that fails a check is dropped without an error.
 */
#include "win/Edid.h"

#include "win/Display.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace win {

namespace {

constexpr uint8_t kHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
constexpr size_t kBlockSize = 128;
constexpr uint8_t kNameDescriptor = 0xFC;

// Returns the first line without its newline, so the caller can compare the whole word; a file
// that can't be opened gives an empty string.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

} // namespace

bool ParseEdid(const uint8_t* data, size_t size, EdidMonitor& out)
{
    // The size test comes before the header compare and the fixed offsets below, which all lie
    // within the first 128 bytes; further blocks are ignored.
    if (data == nullptr || size < kBlockSize || !std::equal(std::begin(kHeader), std::end(kHeader), data))
        return false;
    // The 128 bytes must add up to a multiple of 256, so the 8-bit sum wraps to 0.
    uint8_t sum = 0;
    for (size_t i = 0; i < kBlockSize; ++i)
        sum = static_cast<uint8_t>(sum + data[i]);
    if (sum != 0)
        return false;
    // Manufacturer: three letters of 5 bits each, big-endian, 1 = 'A'.
    const unsigned maker = (static_cast<unsigned>(data[8]) << 8) | data[9];
    // Bytes 0x10 0xAC make 0x10AC, which splits into 4, 5 and 12: "DEL". The values 0 and 27 to 31
    // fall outside A to Z and are rejected below.
    const char letters[3] = {static_cast<char>('A' - 1 + ((maker >> 10) & 0x1F)),
                             static_cast<char>('A' - 1 + ((maker >> 5) & 0x1F)),
                             static_cast<char>('A' - 1 + (maker & 0x1F))};
    for (char c : letters)
        if (c < 'A' || c > 'Z')
            return false;
    // Product code: little-endian.
    const unsigned product = static_cast<unsigned>(data[10]) | (static_cast<unsigned>(data[11]) << 8);
    // Bytes B7 40 give product 0x40B7, so the text is "DEL40B7": always seven characters, which
    // the assign widens one by one. Before this point out is untouched.
    char text[16];
    std::snprintf(text, sizeof(text), "%c%c%c%04X", letters[0], letters[1], letters[2], product);
    out.modelId.assign(text, text + 7);

    out.name.clear();
    // Four descriptors of 18 bytes, at 54, 72, 90 and 108. If several carry a name, the last one
    // wins.
    for (size_t offset = 54; offset + 18 <= 126; offset += 18) {
        const uint8_t* d = data + offset;
        if (d[0] == 0 && d[1] == 0 && d[3] == kNameDescriptor) {
            // The text field has 13 bytes and ends at a newline if shorter; without one, find
            // gives npos and all 13 are kept.
            std::string name(reinterpret_cast<const char*>(d + 5), 13);
            name = name.substr(0, name.find('\n'));
            while (!name.empty() && (name.back() == ' ' || name.back() == '\0'))
                name.pop_back();
            out.name = name;
        }
    }
    return true;
}

std::vector<EdidMonitor> ReadConnectedMonitors(const std::string& drmRoot)
{
    std::vector<EdidMonitor> monitors;
    std::error_code ec;
    std::filesystem::directory_iterator it(drmRoot, ec);
    if (ec)
        return monitors;
    for (const auto& entry : it) {
        const auto dir = entry.path();
        if (!std::filesystem::exists(dir / "edid", ec))
            continue;
        // A missing status file reads as empty and so counts as not connected.
        if (ReadText(dir / "status") != "connected")
            continue;
        std::ifstream in(dir / "edid", std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EdidMonitor monitor;
        if (!ParseEdid(bytes.data(), bytes.size(), monitor))
            continue;
        monitor.connector = dir.filename().string();
        monitors.push_back(std::move(monitor));
    }
    // Directory order is unspecified, so sorting makes the result repeatable. It compares text:
    // "card0-DP-10" comes before "card0-DP-2".
    std::sort(monitors.begin(), monitors.end(),
              [](const EdidMonitor& a, const EdidMonitor& b) { return a.connector < b.connector; });
    return monitors;
}

std::wstring ModelIdFromEdid(const uint8_t* data, size_t size)
{
    EdidMonitor monitor;
    return ParseEdid(data, size, monitor) ? monitor.modelId : std::wstring();
}

} // namespace win
