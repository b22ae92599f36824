#pragma once

// What a whole-window paint of a window's present state draws, to hold a screen's picture against:
// the window's tree painted afresh in one pass over all of it (as a window drawn in one surface,
// the headless one, paints it) with its visible pop-ups blended over it, and where a screen's
// picture differs from that.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "win/WinTypes.h"

namespace DuiLib {
class CPaintManagerUI;
}
namespace win {
class TopLevelWindow;
}

namespace qbt_test {

// The window's picture (client width * height, 0xRRGGBB: a screen of 24 bits keeps no alpha);
// empty when the manager has nothing to paint. With `stretched`, the areas where the paint drew a
// picture stretched or shrunk are added to it.
[[nodiscard]] std::vector<uint32_t> WholeWindowPicture(DuiLib::CPaintManagerUI& manager,
                                                       const win::TopLevelWindow& window,
                                                       std::vector<RECT>* stretched = nullptr);

struct PictureDifference {
    size_t pixels = 0; // pixels whose colour differs by more than the tolerance in any channel
    RECT box{};        // the box around them
    [[nodiscard]] std::string Describe() const;
};

// Where two pictures of `width` pixels a row differ (0xRRGGBB each; alpha is ignored). A pixel
// differs when a channel is more than `tolerance` levels off the whole picture's pixel at its place
// and, with `neighbours`, off each of that pixel's eight neighbours too. With `forgivenIn`, the
// tolerance and the neighbours count only inside those areas (and a pixel around them): everywhere
// else a pixel must be the same.
[[nodiscard]] PictureDifference ComparePictures(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& whole,
                                                int width, int tolerance = 0, bool neighbours = false,
                                                const std::vector<RECT>* forgivenIn = nullptr);

// The tolerance of a partial repaint against the whole picture where a stretched picture is drawn.
// Such a picture is sampled at positions pixman steps in fixed point from where the drawn piece
// begins: drawn from another first row or column (a dirty rectangle's edge) its pixels may differ in
// the last bits, a few levels of a channel, or take a neighbour's colour where two colours meet.
// Everything else (colours, texts, pictures at their own size) is drawn the same whatever the dirty
// area, so there a band's offset by a single row shows.
constexpr int kRepaintTolerance = 6;

// Where the tolerance holds: where the paint drew a picture stretched from a box of fractions of a
// pixel (its samples depend on where the drawing began), or nowhere.
enum class Forgiving {
    StretchedPictures,
    Nothing
};

// What the screen shows of a window (`shown`, its client area) against the window's whole picture:
// empty when they are the same (to kRepaintTolerance where forgiven), else where they differ, with
// both pictures saved as <stem>_screen.png and <stem>_whole.png (stem empty: none saved).
[[nodiscard]] std::string DifferenceFromWholePicture(const std::vector<uint32_t>& shown,
                                                     DuiLib::CPaintManagerUI& manager,
                                                     const win::TopLevelWindow& window, const std::string& stem,
                                                     Forgiving forgiving = Forgiving::StretchedPictures);

// Saves a 0xRRGGBB picture as a PNG; false when it cannot.
bool SaveRgbPicture(const std::vector<uint32_t>& pixels, int width, int height, const std::string& path);

} // namespace qbt_test
