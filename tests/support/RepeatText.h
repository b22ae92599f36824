#pragma once

// A text made of one part repeated: the long and hostile texts of the text suites and benchmarks.

#include <cstddef>
#include <string>

namespace qbt_test {

inline std::string RepeatText(const std::string& part, size_t times)
{
    std::string out;
    out.reserve(part.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += part;
    return out;
}

} // namespace qbt_test
