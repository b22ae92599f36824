#pragma once

// The screens a whole-program test walks at: a display's size in pixels and the scale it
// reports, with a name for the test's instance and its pictures.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace qbt_test {

struct ScreenSize {
    int width, height;
    float scale;
    const char* name;
};

inline void PrintTo(const ScreenSize& screen, std::ostream* out)
{
    *out << screen.name;
}

inline std::string ScreenSizeName(const ::testing::TestParamInfo<ScreenSize>& info)
{
    return info.param.name;
}

} // namespace qbt_test
