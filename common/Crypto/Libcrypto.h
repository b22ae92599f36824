#pragma once

// OpenSSL's libcrypto, loaded at its first use (internal). A start shows its first page without
// sealing, hashing or encoding anything, so the library (3.3 MB, thousands of relocations) is not
// mapped and bound before the first frame; it is loaded when a value is first sealed or read, a
// file first hashed or a text first encoded. Include this instead of <openssl/evp.h>: the calls
// below then go through the table under their usual names. The program needs the library as it
// always did: without it, the first use logs why and ends the program.

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace qbt {

// The libcrypto functions the program calls.
#define QBT_CRYPTO_FUNCTIONS(X)                                                                                        \
    X(OPENSSL_cleanse)                                                                                                 \
    X(RAND_bytes)                                                                                                      \
    X(EVP_md5)                                                                                                         \
    X(EVP_aes_256_gcm)                                                                                                 \
    X(EVP_Digest)                                                                                                      \
    X(EVP_MD_CTX_new)                                                                                                  \
    X(EVP_MD_CTX_free)                                                                                                 \
    X(EVP_DigestInit_ex)                                                                                               \
    X(EVP_DigestUpdate)                                                                                                \
    X(EVP_DigestFinal_ex)                                                                                              \
    X(EVP_CIPHER_CTX_new)                                                                                              \
    X(EVP_CIPHER_CTX_free)                                                                                             \
    X(EVP_CIPHER_CTX_ctrl)                                                                                             \
    X(EVP_EncryptInit_ex)                                                                                              \
    X(EVP_EncryptUpdate)                                                                                               \
    X(EVP_EncryptFinal_ex)                                                                                             \
    X(EVP_DecryptInit_ex)                                                                                              \
    X(EVP_DecryptUpdate)                                                                                               \
    X(EVP_DecryptFinal_ex)                                                                                             \
    X(EVP_EncodeBlock)                                                                                                 \
    X(EVP_DecodeBlock)

struct LibcryptoApi {
#define QBT_CRYPTO_MEMBER(name) decltype(&::name) name##_{nullptr};
    QBT_CRYPTO_FUNCTIONS(QBT_CRYPTO_MEMBER)
#undef QBT_CRYPTO_MEMBER
};

// The table, loaded at the first call (thread-safe); every entry is set.
const LibcryptoApi& Libcrypto();

} // namespace qbt

// The usual names, from here on, call through the table.
#define OPENSSL_cleanse (::qbt::Libcrypto().OPENSSL_cleanse_)
#define RAND_bytes (::qbt::Libcrypto().RAND_bytes_)
#define EVP_md5 (::qbt::Libcrypto().EVP_md5_)
#define EVP_aes_256_gcm (::qbt::Libcrypto().EVP_aes_256_gcm_)
#define EVP_Digest (::qbt::Libcrypto().EVP_Digest_)
#define EVP_MD_CTX_new (::qbt::Libcrypto().EVP_MD_CTX_new_)
#define EVP_MD_CTX_free (::qbt::Libcrypto().EVP_MD_CTX_free_)
#define EVP_DigestInit_ex (::qbt::Libcrypto().EVP_DigestInit_ex_)
#define EVP_DigestUpdate (::qbt::Libcrypto().EVP_DigestUpdate_)
#define EVP_DigestFinal_ex (::qbt::Libcrypto().EVP_DigestFinal_ex_)
#define EVP_CIPHER_CTX_new (::qbt::Libcrypto().EVP_CIPHER_CTX_new_)
#define EVP_CIPHER_CTX_free (::qbt::Libcrypto().EVP_CIPHER_CTX_free_)
#define EVP_CIPHER_CTX_ctrl (::qbt::Libcrypto().EVP_CIPHER_CTX_ctrl_)
#define EVP_EncryptInit_ex (::qbt::Libcrypto().EVP_EncryptInit_ex_)
#define EVP_EncryptUpdate (::qbt::Libcrypto().EVP_EncryptUpdate_)
#define EVP_EncryptFinal_ex (::qbt::Libcrypto().EVP_EncryptFinal_ex_)
#define EVP_DecryptInit_ex (::qbt::Libcrypto().EVP_DecryptInit_ex_)
#define EVP_DecryptUpdate (::qbt::Libcrypto().EVP_DecryptUpdate_)
#define EVP_DecryptFinal_ex (::qbt::Libcrypto().EVP_DecryptFinal_ex_)
#define EVP_EncodeBlock (::qbt::Libcrypto().EVP_EncodeBlock_)
#define EVP_DecodeBlock (::qbt::Libcrypto().EVP_DecodeBlock_)
