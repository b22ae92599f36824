#include "duilib/render/ImageCache.h"

#include "support/MappedLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using DuiLib::PictureSource;
using DuiLib::TImageData;

bool SvgLibraryMapped()
{
    return LibraryMapped("librsvg-2.so.2");
}

std::vector<uint8_t> Square()
{
    const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12\" height=\"8\">"
                             "<rect width=\"12\" height=\"8\" fill=\"#336699\"/></svg>";
    return {text.begin(), text.end()};
}

// Each case runs in a fresh process of the test program (a re-executed death-test child), where
// no earlier test has drawn an SVG yet.
TEST(SvgSupportLoadingTest, LoadedAtTheFirstSvgNotWithTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = !SvgLibraryMapped();
            const auto image = TImageData::Decode(Square(), 1.0, PictureSource::Own);
            ok = ok && image != nullptr && image->Width() == 12 && image->Height() == 8 && SvgLibraryMapped();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A preload still running when the first SVG is decoded: the decode waits for it and draws.
TEST(SvgSupportLoadingTest, FirstSvgDuringThePreloadIsDrawn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TImageData::PreloadSvgSupport();
            const auto image = TImageData::Decode(Square(), 2.0, PictureSource::Own);
            std::exit(image != nullptr && SvgLibraryMapped() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
