#pragma once

// MD5 digest (RFC 1321) of a byte string, written as 32 lower-case hex digits. Used only to derive
// stable file names from download addresses, never for security. The transform is OpenSSL's.

#include <cstdint>
#include <string>

struct evp_md_ctx_st;

namespace Kelpo {

class MD5 {
public:
    MD5();
    virtual ~MD5();

    MD5(const MD5&) = delete;
    MD5& operator=(const MD5&) = delete;

    // Adds bytes to the message; ignored once the digest is finished.
    void Update(const void* bytes, uint32_t length);
    // Adds the padding and the length; a second call does nothing.
    void Final();
    // The digest (finishing it first when needed) as 32 characters 0-9, a-f.
    [[nodiscard]] std::string ToHexString();

private:
    evp_md_ctx_st* m_context{nullptr};
    unsigned char m_digest[16]{};
    bool m_finished{false};
};

} // namespace Kelpo
