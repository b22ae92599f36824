#pragma once

// The bytes of one hand-over on the copy-data socket. A request is a 20-byte header (magic "QBTC",
// version, 64-bit kind, 32-bit payload size; little-endian, packed) and the payload; the answer is
// a 12-byte reply (magic "QBTR", the window's 64-bit result). One request per connection.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace win {

constexpr uint32_t kCopyDataMaxPayload = 64 * 1024;
constexpr size_t kCopyDataHeaderBytes = 20;
constexpr size_t kCopyDataReplyBytes = 12;

// Reads a request as its bytes arrive, in pieces of any size. It never takes more than the one
// frame: bytes after it are left to the caller.
class CopyDataFrameDecoder {
public:
    enum class Status {
        NeedMore,  // the frame is not complete yet
        Complete,  // Kind() and Payload() hold the frame
        Malformed, // wrong magic or version
        TooLarge,  // the header asks for more than kCopyDataMaxPayload bytes
    };

    // Takes what it can of the bytes; returns how many it took (0 once it is no longer NeedMore).
    size_t Feed(const uint8_t* data, size_t size);

    [[nodiscard]] Status GetStatus() const { return m_status; }
    // True once any byte arrived: a connection that sent nothing is merely idle.
    [[nodiscard]] bool Started() const { return m_received > 0; }
    [[nodiscard]] uint64_t Kind() const { return m_kind; }
    // The size the header names (valid once the header is complete).
    [[nodiscard]] uint32_t DeclaredSize() const { return m_declared; }
    [[nodiscard]] const std::vector<uint8_t>& Payload() const { return m_payload; }

private:
    Status m_status{Status::NeedMore};
    uint8_t m_header[kCopyDataHeaderBytes]{};
    size_t m_received{0};
    uint64_t m_kind{0};
    uint32_t m_declared{0};
    bool m_headerDone{false};
    std::vector<uint8_t> m_payload;
};

[[nodiscard]] std::string EncodeCopyDataRequest(uint64_t kind, const void* data, uint32_t size);
[[nodiscard]] std::string EncodeCopyDataReply(int64_t result);
// False unless the bytes are exactly one reply.
[[nodiscard]] bool DecodeCopyDataReply(const uint8_t* data, size_t size, int64_t& result);

} // namespace win
