/*
 * Fills a table of libcrypto function pointers with dlopen and dlsym and hands it out by
 * reference. The first call to Libcrypto runs the loader, and later calls return the same table. A
 * library that does not load, or a symbol it lacks, ends the process in Missing, so no caller sees
 * a null entry.
 */
#include "common/Crypto/Libcrypto.h"

#include "bsx/Logging.h"

#include <openssl/opensslv.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace qbt {

namespace {

// The run-time name of the libcrypto the program was built against.
const std::string kLibcryptoName = "libcrypto.so." + std::to_string(OPENSSL_VERSION_MAJOR);

[[noreturn]] void Missing(const std::string& what)
{
    QBT_LOG(logging::LOG_ERROR) << "[crypto] " << what << "; the program cannot seal or read its values without it";
    // abort runs no static destructors, so the log is closed by hand first.
    logging::CloseLogFile();
    std::abort();
}

LibcryptoApi LoadLibcrypto()
{
    LibcryptoApi api;
    // Kept for the rest of the process.
    void* library = ::dlopen(kLibcryptoName.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        Missing(kLibcryptoName + " cannot be loaded (" + (why != nullptr ? why : "unknown") + ")");
    }
// The parameter stands only beside # or ##, which keeps it from being macro-expanded. Otherwise
// RAND_bytes, by now a macro itself, would call Libcrypto from inside its own initialisation.
#define QBT_CRYPTO_RESOLVE(name)                                                                                       \
    api.name##_ = reinterpret_cast<decltype(api.name##_)>(::dlsym(library, #name));                                    \
    if (api.name##_ == nullptr)                                                                                        \
        Missing(kLibcryptoName + " has no " #name);
    QBT_CRYPTO_FUNCTIONS(QBT_CRYPTO_RESOLVE)
#undef QBT_CRYPTO_RESOLVE
    return api;
}

} // namespace

const LibcryptoApi& Libcrypto()
{
    static const LibcryptoApi api = LoadLibcrypto();
    return api;
}

} // namespace qbt
