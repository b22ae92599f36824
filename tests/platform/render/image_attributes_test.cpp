/*
 * Feeds attribute strings to ParseImageAttributes and compares the return value and the parsed
 * fields with expected ones. A table covers spelling, order, quoting, clamping and refusal, one
 * fresh TImageAttributes per row. A separate test parses twice into the same object to show that
 * nothing carries over from one string to the next.
 */
#include "duilib/render/UIRender.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

using DuiLib::ImageScaleType;
using DuiLib::ParseImageAttributes;
using DuiLib::TImageAttributes;

// RECT is a plain struct without an equality operator, so its four edges are compared one by one.
bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// One row: the input text, the expected return value and the expected fields. The fields are
// checked even when ok is false, so a refused string has a defined outcome too.
struct Case {
    const wchar_t* text;
    bool ok;
    // Expected exactly as written in the text, with its case and folder kept: 'DE.PNG' is not
    // lowered and "Assets/hangUpCall.png" keeps its prefix.
    const wchar_t* name;
    const wchar_t* type;
    RECT source;
    RECT dest;
    // Tells a dest that was given from one that was not, which an all-zero rectangle could not do
    // alone.
    bool hasDest;
    RECT corner;
    // Runs from 0 to 255, with 255 when the key is absent. '999' is clamped to 255 and '-4' to 0.
    int fade;
    ImageScaleType scale;
};

// Expected both for a rectangle that is absent and for one written as '0,0,0,0', so the two look
// alike to whoever reads the field.
constexpr RECT kNone{0, 0, 0, 0};

// A short number list fills from the left and leaves zeros: corner='3' gives 3,0,0,0. A refused
// text can still fill other fields: with restype but no res the result is false, yet the type is
// REVIRADAVAZ. When adding a row, give the defaults for keys it leaves out: fade 255, Stretch,
// empty type and no dest.
const Case kCases[] = {
    {L"res='muteMic.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0'", true, L"muteMic.png", L"REVIRADAVAZ",
     kNone, kNone, false, kNone, 255, ImageScaleType::Stretch},
    {L"res='muteMic.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0' fade='125'", true, L"muteMic.png",
     L"REVIRADAVAZ", kNone, kNone, false, kNone, 125, ImageScaleType::Stretch},
    // A blank before the equals sign.
    {L"res='a.png' restype='REVIRADAVAZ' source='0,0,26,26' corner='5,12,5,13' fade ='125'",
     true,
     L"a.png",
     L"REVIRADAVAZ",
     {0, 0, 26, 26},
     kNone,
     false,
     {5, 12, 5, 13},
     125,
     ImageScaleType::Stretch},
    // Keys in other orders.
    {L"res='b.png' restype='REVIRADAVAZ' dest='26,0,70,44' corner='10,10,10,10' source='30,30,75,75' fade='76'",
     true,
     L"b.png",
     L"REVIRADAVAZ",
     {30, 30, 75, 75},
     {26, 0, 70, 44},
     true,
     {10, 10, 10, 10},
     76,
     ImageScaleType::Stretch},
    {L"res='settings_volume_handler.png' source='1,1,23,23' restype='REVIRADAVAZ'",
     true,
     L"settings_volume_handler.png",
     L"REVIRADAVAZ",
     {1, 1, 23, 23},
     kNone,
     false,
     kNone,
     255,
     ImageScaleType::Stretch},
    {L"corner='5,12,0,13' source='0,0,80,26' restype='QMIMGRES' res='SWITCHCAMERA_SELECTED.PNG'",
     true,
     L"SWITCHCAMERA_SELECTED.PNG",
     L"QMIMGRES",
     {0, 0, 80, 26},
     kNone,
     false,
     {5, 12, 0, 13},
     255,
     ImageScaleType::Stretch},
    // Two blanks before a key, and a trailing blank.
    {L"res='settings_volume_handler_disabled.png'  restype='REVIRADAVAZ' ", true,
     L"settings_volume_handler_disabled.png", L"REVIRADAVAZ", kNone, kNone, false, kNone, 255, ImageScaleType::Stretch},
    // The last value without its closing quote.
    {L"res='DE.PNG' restype='REVIRADAVAZ' source='0,0,0,0", true, L"DE.PNG", L"REVIRADAVAZ", kNone, kNone, false, kNone,
     255, ImageScaleType::Stretch},
    {L"res='de.png' restype='REVIRADAVAZ' scaletype='fitcenter'", true, L"de.png", L"REVIRADAVAZ", kNone, kNone, false,
     kNone, 255, ImageScaleType::FitCenter},
    {L"res='WARNINGBADGE.PNG' restype='REVIRADAVAZ' dest='4,25,12,33' ",
     true,
     L"WARNINGBADGE.PNG",
     L"REVIRADAVAZ",
     kNone,
     {4, 25, 12, 33},
     true,
     kNone,
     255,
     ImageScaleType::Stretch},
    // Double quotes, upper-case keys, file= for res=, unknown keys, values without quotes.
    {L"FILE=\"x.png\" RESTYPE=\"PNG\" mask='#FFFF00FF' xtiled='true' fade=200", true, L"x.png", L"PNG", kNone, kNone,
     false, kNone, 200, ImageScaleType::Stretch},
    // A bare picture name stands for the whole string.
    {L"thumbnailMaxVideo.png", true, L"thumbnailMaxVideo.png", L"", kNone, kNone, false, kNone, 255,
     ImageScaleType::Stretch},
    {L"  'speaker_view_selected.png'  ", true, L"speaker_view_selected.png", L"", kNone, kNone, false, kNone, 255,
     ImageScaleType::Stretch},
    {L"Assets/hangUpCall.png", true, L"Assets/hangUpCall.png", L"", kNone, kNone, false, kNone, 255,
     ImageScaleType::Stretch},
    // Out-of-range and garbage numbers are clamped or ignored.
    {L"res='f.png' fade='999' source='a,b,c,d' corner='3'",
     true,
     L"f.png",
     L"",
     kNone,
     kNone,
     false,
     {3, 0, 0, 0},
     255,
     ImageScaleType::Stretch},
    {L"res='f.png' fade='-4'", true, L"f.png", L"", kNone, kNone, false, kNone, 0, ImageScaleType::Stretch},
    // No image name: refused.
    {L"", false, L"", L"", kNone, kNone, false, kNone, 255, ImageScaleType::Stretch},
    {L"   ", false, L"", L"", kNone, kNone, false, kNone, 255, ImageScaleType::Stretch},
    {L"restype='REVIRADAVAZ' source='0,0,0,0'", false, L"", L"REVIRADAVAZ", kNone, kNone, false, kNone, 255,
     ImageScaleType::Stretch},
    {L"res='' restype='REVIRADAVAZ'", false, L"", L"REVIRADAVAZ", kNone, kNone, false, kNone, 255,
     ImageScaleType::Stretch},
    {L"=== '' ='x'", false, L"", L"", kNone, kNone, false, kNone, 255, ImageScaleType::Stretch},
    {L"res=", false, L"", L"", kNone, kNone, false, kNone, 255, ImageScaleType::Stretch},
    {L"res='", false, L"", L"", kNone, kNone, false, kNone, 255, ImageScaleType::Stretch},
};

TEST(ImageAttributesTest, ParsesEveryFormTheLayoutsUse)
{
    for (const auto& c : kCases) {
        // Identifies the failing row. The name is narrowed character by character, which works
        // because the names in the table are plain ASCII.
        SCOPED_TRACE(testing::Message() << "text: " << std::wstring(c.text).size() << " chars, case name "
                                        << std::string(c.name, c.name + wcslen(c.name)));
        // Created anew for each row, so a field the parser failed to set cannot pass on a value
        // left by the row before.
        TImageAttributes attr;
        EXPECT_EQ(ParseImageAttributes(c.text, attr), c.ok);
        EXPECT_EQ(attr.name, c.name);
        EXPECT_EQ(attr.type, c.type);
        EXPECT_TRUE(Same(attr.source, c.source));
        EXPECT_TRUE(Same(attr.dest, c.dest));
        EXPECT_EQ(attr.hasDest, c.hasDest);
        EXPECT_TRUE(Same(attr.corner, c.corner));
        EXPECT_EQ(int(attr.fade), c.fade);
        EXPECT_EQ(attr.scaleType, c.scale);
    }
}

TEST(ImageAttributesTest, ParsingResetsEarlierValues)
{
    TImageAttributes attr;
    // Sets values that differ from the defaults. Both parses must succeed, or the checks below
    // would say nothing about resetting.
    ASSERT_TRUE(ParseImageAttributes(L"res='a.png' fade='10' dest='1,2,3,4'", attr));
    ASSERT_TRUE(ParseImageAttributes(L"res='b.png'", attr));
    EXPECT_EQ(attr.name, L"b.png");
    // The second text has neither fade nor dest, so the 10 and the rectangle 1,2,3,4 must be gone.
    // If they stayed, the next picture would be drawn faint and in the wrong place.
    EXPECT_EQ(attr.fade, 255);
    EXPECT_FALSE(attr.hasDest);
}

} // namespace
