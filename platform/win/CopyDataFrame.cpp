/*
 * Turns one hand-over into bytes and back, without doing any input or output itself. The encoders
 * build a whole request or reply as a string, while the decoder keeps its progress between Feed
 * calls, gathering the header first and then the payload. Once its status leaves NeedMore it takes
 * nothing more, so each request needs a fresh decoder.
 */
#include "win/CopyDataFrame.h"

#include <algorithm>
#include <cstring>

namespace win {

namespace {

constexpr uint32_t kRequestMagic = 0x43544251; // "QBTC"
constexpr uint32_t kReplyMagic = 0x52544251;   // "QBTR"
constexpr uint32_t kVersion = 1;

uint64_t ReadLittle(const uint8_t* p, size_t bytes)
{
    uint64_t value = 0;
    // Starts at the highest byte, so the bytes 51 42 give 0x42, then 0x4251, whatever the host's
    // byte order.
    for (size_t i = bytes; i > 0; --i)
        value = (value << 8) | p[i - 1];
    return value;
}

void AppendLittle(std::string& out, uint64_t value, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

size_t CopyDataFrameDecoder::Feed(const uint8_t* data, size_t size)
{
    size_t taken = 0;
    if (m_status != Status::NeedMore || data == nullptr)
        return 0;
    if (!m_headerDone) {
        // The header may arrive split: after 15 bytes, a piece of 10 gives 5 here and leaves 5 for
        // the payload.
        const size_t want = std::min(size, kCopyDataHeaderBytes - m_received);
        std::memcpy(m_header + m_received, data, want);
        m_received += want;
        taken += want;
        if (m_received < kCopyDataHeaderBytes)
            return taken;
        m_headerDone = true;
        const auto magic = static_cast<uint32_t>(ReadLittle(m_header, 4));
        const auto version = static_cast<uint32_t>(ReadLittle(m_header + 4, 4));
        m_kind = ReadLittle(m_header + 8, 8);
        m_declared = static_cast<uint32_t>(ReadLittle(m_header + 16, 4));
        if (magic != kRequestMagic || version != kVersion) {
            m_status = Status::Malformed;
            return taken;
        }
        // Must come before the reserve, so that a peer's header cannot make it allocate more than
        // the limit.
        if (m_declared > kCopyDataMaxPayload) {
            m_status = Status::TooLarge;
            return taken;
        }
        m_payload.reserve(m_declared);
    }
    // With a declared size of 0 this takes nothing and the frame completes on its header alone.
    const size_t want = std::min(size - taken, static_cast<size_t>(m_declared) - m_payload.size());
    m_payload.insert(m_payload.end(), data + taken, data + taken + want);
    m_received += want;
    taken += want;
    if (m_payload.size() == m_declared)
        m_status = Status::Complete;
    return taken;
}

std::string EncodeCopyDataRequest(uint64_t kind, const void* data, uint32_t size)
{
    std::string out;
    out.reserve(kCopyDataHeaderBytes + size);
    AppendLittle(out, kRequestMagic, 4);
    AppendLittle(out, kVersion, 4);
    AppendLittle(out, kind, 8);
    AppendLittle(out, size, 4);
    if (size > 0 && data != nullptr)
        out.append(static_cast<const char*>(data), size);
    return out;
}

std::string EncodeCopyDataReply(int64_t result)
{
    std::string out;
    AppendLittle(out, kReplyMagic, 4);
    // The cast keeps the bits, so -1 travels as eight FF bytes and decodes to -1 again.
    AppendLittle(out, static_cast<uint64_t>(result), 8);
    return out;
}

bool DecodeCopyDataReply(const uint8_t* data, size_t size, int64_t& result)
{
    // The size is tested before the magic is read, and result stays untouched on failure.
    if (data == nullptr || size != kCopyDataReplyBytes || ReadLittle(data, 4) != kReplyMagic)
        return false;
    result = static_cast<int64_t>(ReadLittle(data + 4, 8));
    return true;
}

} // namespace win
