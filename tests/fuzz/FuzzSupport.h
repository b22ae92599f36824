#pragma once

// Shared bits of the fuzz targets: reading typed values off the front of the input, and a check
// that reports a broken invariant as a crash, so libFuzzer keeps the input that broke it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "bsx/Logging.h"

namespace fuzz {

// The targets run millions of inputs: log lines would only slow them down.
inline void QuietLogs()
{
    logging::SetMinLogLevel(logging::LOG_FATAL + 1);
}

[[noreturn]] inline void Fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "fuzz invariant broken at %s:%d: %s\n", file, line, what);
    std::abort();
}

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::fuzz::Fail(#condition, __FILE__, __LINE__);                                                              \
    } while (false)

// Takes values off the front of the input; reads past the end give zeros and empty texts.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    [[nodiscard]] bool Empty() const { return m_pos >= m_size; }
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    template <typename T>
    T Integer()
    {
        T value{};
        uint8_t bytes[sizeof(T)] = {};
        for (uint8_t& b : bytes)
            b = Byte();
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    // Up to the next separator byte (not included) or the end.
    std::string Until(char separator)
    {
        std::string out;
        while (m_pos < m_size && m_data[m_pos] != static_cast<uint8_t>(separator))
            out.push_back(static_cast<char>(m_data[m_pos++]));
        if (m_pos < m_size)
            ++m_pos;
        return out;
    }
    std::string Rest()
    {
        std::string out(reinterpret_cast<const char*>(m_data) + std::min(m_pos, m_size),
                        m_size - std::min(m_pos, m_size));
        m_pos = m_size;
        return out;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos{0};
};

} // namespace fuzz
