#include "duilib/render/ImageCache.h"
#include "duilib/render/PrerenderedPictures.h"

#include "support/MappedLibrary.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using DuiLib::PictureSource;
using DuiLib::TImageData;

std::vector<uint8_t> PrerenderedTestBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Our SVG pictures by their content, whatever their names say (most are named .png).
std::vector<std::filesystem::path> PrerenderedTestOwnSvgs()
{
    std::vector<std::filesystem::path> files;
    const auto images = std::filesystem::path(QBT_TEST_SOURCE_DIR) / ".." / "resources" / "images";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(images)) {
        if (!entry.is_regular_file())
            continue;
        const std::vector<uint8_t> bytes = PrerenderedTestBytes(entry.path());
        if (DuiLib::LooksLikeSvgText(bytes.data(), bytes.size()))
            files.push_back(entry.path());
    }
    return files;
}

// The largest difference of one channel between two pictures of one size (premultiplied ARGB);
// -1 when their sizes differ.
int PrerenderedTestLargestDifference(const TImageData& a, const TImageData& b)
{
    cairo_surface_t* sa = a.Surface();
    cairo_surface_t* sb = b.Surface();
    const int width = cairo_image_surface_get_width(sa);
    const int height = cairo_image_surface_get_height(sa);
    if (width != cairo_image_surface_get_width(sb) || height != cairo_image_surface_get_height(sb))
        return -1;
    cairo_surface_flush(sa);
    cairo_surface_flush(sb);
    int largest = 0;
    for (int y = 0; y < height; ++y) {
        const auto* ra = cairo_image_surface_get_data(sa) + y * cairo_image_surface_get_stride(sa);
        const auto* rb = cairo_image_surface_get_data(sb) + y * cairo_image_surface_get_stride(sb);
        for (int x = 0; x < width * 4; ++x)
            largest = std::max(largest, std::abs(int{ra[x]} - int{rb[x]}));
    }
    return largest;
}

// Whether every pixel of a picture is opaque (a flag, say): the build's PNG of it then carries no
// alpha channel, and is read back without one.
bool PrerenderedTestOpaque(const TImageData& image)
{
    cairo_surface_t* surface = image.Surface();
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                            y * cairo_image_surface_get_stride(surface));
        for (int x = 0; x < width; ++x)
            if ((row[x] >> 24) != 0xFF)
                return false;
    }
    return true;
}

// Each case that looks at which libraries are mapped runs in a fresh process of the test program
// (a re-executed death-test child), where nothing has drawn an SVG yet.
TEST(PrerenderedPicturesTest, OwnPicturesAtTheCommonScalesNeedNoSvgSupport)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int percent : {100, 125, 150, 200})
        EXPECT_TRUE(DuiLib::HasPrerenderedPictures(percent)) << percent;
    EXPECT_FALSE(DuiLib::HasPrerenderedPictures(175));
    EXPECT_EXIT(
        {
            bool ok = !LibraryMapped("librsvg-2.so.2");
            for (const auto& file : PrerenderedTestOwnSvgs())
                for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
                    const auto image = TImageData::Decode(PrerenderedTestBytes(file), scale, PictureSource::Own);
                    ok = ok && image != nullptr && image->IsVector() && image->Density() == scale;
                }
            std::exit(ok && !LibraryMapped("librsvg-2.so.2") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The build's pictures are the SVG decoder's own: same size in units and pixels, and the same
// pixels but for the rounding of the PNG's straight alpha (one level at the edges).
TEST(PrerenderedPicturesTest, SameAsTheSvgDrawnAtRunTime)
{
    const auto files = PrerenderedTestOwnSvgs();
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        const std::vector<uint8_t> bytes = PrerenderedTestBytes(file);
        // With a line break more it is an SVG the build has not seen: the SVG library draws it.
        std::vector<uint8_t> unseen = bytes;
        unseen.push_back('\n');
        for (const double scale : {1.0, 1.5, 2.0}) {
            SCOPED_TRACE(file.filename().string() + " at " + std::to_string(scale));
            const auto built = TImageData::Decode(bytes, scale, PictureSource::Own);
            const auto drawn = TImageData::Decode(unseen, scale, PictureSource::Own);
            ASSERT_NE(built, nullptr);
            ASSERT_NE(drawn, nullptr);
            EXPECT_EQ(built->Width(), drawn->Width());
            EXPECT_EQ(built->Height(), drawn->Height());
            EXPECT_DOUBLE_EQ(built->Density(), drawn->Density());
            EXPECT_EQ(built->HasAlpha(), !PrerenderedTestOpaque(*drawn));
            const int difference = PrerenderedTestLargestDifference(*built, *drawn);
            EXPECT_GE(difference, 0);
            EXPECT_LE(difference, 1);
        }
    }
}

// An SVG the build has not seen (an edited picture, another module's), or a scale it did not
// draw at, is drawn from the SVG as before.
TEST(PrerenderedPicturesTest, AnotherSvgOrScaleIsDrawnFromTheSvg)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto files = PrerenderedTestOwnSvgs();
    ASSERT_FALSE(files.empty());
    std::vector<uint8_t> edited = PrerenderedTestBytes(files.front());
    edited.push_back('\n');
    EXPECT_EXIT(
        {
            const auto image = TImageData::Decode(edited, 1.0, PictureSource::Own);
            std::exit(image != nullptr && LibraryMapped("librsvg-2.so.2") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            const auto image = TImageData::Decode(PrerenderedTestBytes(files.front()), 1.75, PictureSource::Own);
            std::exit(image != nullptr && image->Density() == 1.75 && LibraryMapped("librsvg-2.so.2") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
