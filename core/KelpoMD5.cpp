/*
 * Wraps an OpenSSL digest context: the constructor starts it, Update feeds it, and ToHexString
 * finishes it and formats the result. If starting or finishing fails, the text is 32 zeros.
 */
#include "core/KelpoMD5.h"

#include "bsx/Logging.h"
#include "common/Crypto/Libcrypto.h"

#include <cstdio>

namespace Kelpo {

MD5::MD5() : m_context(EVP_MD_CTX_new())
{
    if (!m_context || EVP_DigestInit_ex(m_context, EVP_md5(), nullptr) != 1) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: MD5, the digest could not be started ";
        EVP_MD_CTX_free(m_context);
        // Null marks the failed start for Update and Final, and keeps the destructor from freeing
        // twice.
        m_context = nullptr;
    }
}

MD5::~MD5()
{
    EVP_MD_CTX_free(m_context);
}

void MD5::Update(const void* bytes, uint32_t length)
{
    if (m_finished || !m_context || !bytes || length == 0)
        return;
    (void)EVP_DigestUpdate(m_context, bytes, length);
}

void MD5::Final()
{
    if (m_finished)
        return;
    // Set before the work, so a failure is not retried either.
    m_finished = true;
    unsigned int size = 0;
    if (!m_context || EVP_DigestFinal_ex(m_context, m_digest, &size) != 1 || size != sizeof m_digest) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: MD5, the digest could not be finished ";
        for (unsigned char& byte : m_digest)
            byte = 0;
    }
}

std::string MD5::ToHexString()
{
    Final();
    std::string text;
    text.reserve(32);
    for (unsigned char byte : m_digest) {
        // Two digits and the terminator; byte 10 gives "0a".
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

} // namespace Kelpo
