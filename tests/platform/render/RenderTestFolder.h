/*
 * Gives a rendering test its own resource folder on disk and a canvas to draw on. Building the
 * folder also loads it as a resource module and starts the resource library on it, and destruction
 * undoes this. Pictures go under Images(); drawn results are read back as raw 32-bit pixels.
 */
#pragma once

// A resource folder for one test: pictures written by the test, the shipped fonts linked in (the
// text engine reads its fonts once per process, from whichever module is started first).

#include "reslib/reslib.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <string>
#include <unistd.h>

class RenderTestFolder {
public:
    RenderTestFolder()
    {
        namespace fs = std::filesystem;
        // The process id keeps parallel test processes apart. current_test_info() is null outside
        // a running test, so construct this only within one.
        m_root = fs::temp_directory_path() / ("render_test_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers under a reused process id would make create_symlink throw.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "images" / "REVIRADAVAZ");
        fs::create_symlink(ShippedResources() / "fonts", m_root / "fonts");
        m_module = LoadResourceModuleFromFolder(m_root.wstring());
        EXPECT_TRUE(ReslibStartup(m_module, 0));
    }
    ~RenderTestFolder()
    {
        // Reverse of the constructor: the library stops before its module is freed, and the files
        // go last. remove_all deletes the fonts link itself, not the shipped fonts behind it.
        ReslibShutdown();
        FreeResourceModule(m_module);
        std::filesystem::remove_all(m_root);
    }
    RenderTestFolder(const RenderTestFolder&) = delete;
    RenderTestFolder& operator=(const RenderTestFolder&) = delete;

    static std::filesystem::path ShippedResources()
    {
        return std::filesystem::weakly_canonical(std::filesystem::path(QBT_TEST_SOURCE_DIR) / ".." / "resources");
    }

    [[nodiscard]] std::filesystem::path Images() const { return m_root / "images" / "REVIRADAVAZ"; }
    [[nodiscard]] const std::filesystem::path& Root() const { return m_root; }

private:
    std::filesystem::path m_root;
    ResModule m_module{nullptr};
};

// Pixel access on an ARGB32 image surface.
inline uint32_t PixelAt(cairo_surface_t* surface, int x, int y)
{
    // Completes pending drawing before memory is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Stride counts bytes, x whole pixels: with stride 40, (3, 2) lies at byte 80 + 12 = 92.
    // Coordinates must be inside the surface.
    return reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride)[x];
}

inline uint32_t Alpha(uint32_t pixel)
{
    // 0x80400000 gives 0x80, or 128.
    return pixel >> 24;
}

// A cleared ARGB32 surface and its context, destroyed together.
class TestCanvas {
public:
    TestCanvas(int width, int height)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), m_cr(cairo_create(m_surface))
    {}
    ~TestCanvas()
    {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    TestCanvas(const TestCanvas&) = delete;
    TestCanvas& operator=(const TestCanvas&) = delete;

    [[nodiscard]] cairo_t* cr() const { return m_cr; }
    [[nodiscard]] cairo_surface_t* surface() const { return m_surface; }
    [[nodiscard]] uint32_t At(int x, int y) const { return PixelAt(m_surface, x, y); }
    [[nodiscard]] int Width() const { return cairo_image_surface_get_width(m_surface); }
    [[nodiscard]] int Height() const { return cairo_image_surface_get_height(m_surface); }

private:
    // Must stay declared before m_cr, whose initializer uses it.
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};
