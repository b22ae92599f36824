#pragma once

// The fixed rules of each page type of the main window (the types by name: core/PageDialogTypes.h);
// each value is also the page's tag.

#include <array>
#include <cstdint>

#include "core/PageDialogTypes.h"

constexpr int32_t kFirstPageType = 1;
constexpr int32_t kLastPageType = 36;

enum class PageLayer : uint8_t {
    None,
    Normal,
    MostTop
};

// The fixed rules of one page type.
struct PageTypeInfo {
    PageType type;
    const char* name;
    int layoutId; // 0: no page
    PageLayer layer;
    bool kept;              // built once and afterwards only shown and hidden
    bool removeNeedsParent; // an old page is removed only while it still has a parent
    bool removeWithoutHide; // an old page is removed without being hidden first
};

inline constexpr std::array<PageTypeInfo, kLastPageType + 1> kPageTypeTable{{
    {PageType{0}, "PageNone", 0, PageLayer::None, false, false, false},
    {PageType{1}, "PageLoginWithEmail", 102, PageLayer::Normal, false, false, false},
    {PageType{2}, "PageSelectRoom", 103, PageLayer::Normal, false, false, false},
    {PageType{3}, "PageMainPage", 104, PageLayer::Normal, true, false, false},
    {PageType{4}, "PageNone4", 0, PageLayer::None, false, false, false},
    {PageType{5}, "PageNone5", 0, PageLayer::None, false, false, false},
    {PageType{6}, "PageNone6", 0, PageLayer::None, false, false, false},
    {PageType{7}, "PageInMeeting", 108, PageLayer::Normal, false, false, false},
    {PageType{8}, "PageInvitePage", 138, PageLayer::Normal, false, false, false},
    {PageType{9}, "PageConnectZeradFailed", 145, PageLayer::Normal, false, false, false},
    {PageType{10}, "PageMeetingAlert", 155, PageLayer::Normal, false, true, true},
    {PageType{11}, "PageNoNetwork", 146, PageLayer::MostTop, false, false, false},
    {PageType{12}, "PageSettingsMainPage", 128, PageLayer::Normal, true, false, false},
    {PageType{13}, "PageInWebinarMeeting", 160, PageLayer::Normal, false, false, false},
    {PageType{14}, "PageNone14", 0, PageLayer::None, false, false, false},
    {PageType{15}, "PageSharingPage", 118, PageLayer::Normal, false, false, false},
    {PageType{16}, "PageReceiveRoomInvitation", 156, PageLayer::MostTop, false, true, true},
    {PageType{17}, "PageScreenSequenceCalibration", 161, PageLayer::Normal, true, false, false},
    {PageType{18}, "PageAudioEchoTest", 166, PageLayer::Normal, true, false, false},
    {PageType{19}, "PageInCall", 169, PageLayer::Normal, false, false, false},
    {PageType{20}, "PageInCallSecond", 169, PageLayer::Normal, false, false, false},
    {PageType{21}, "PageSipInCall", 175, PageLayer::Normal, false, true, false},
    {PageType{22}, "PagePhone", 168, PageLayer::Normal, false, true, false},
    {PageType{23}, "PageDimScreenBlank", 181, PageLayer::Normal, true, false, false},
    {PageType{24}, "PageSelectWorkMode", 188, PageLayer::Normal, false, false, false},
    {PageType{25}, "PageVexaZeradPanel", 189, PageLayer::Normal, false, false, false},
    {PageType{26}, "PageReserveMeeting", 190, PageLayer::Normal, false, false, false},
    {PageType{27}, "PageSilentMode", 186, PageLayer::Normal, false, false, false},
    {PageType{28}, "PagePairingCode", 197, PageLayer::Normal, false, true, false},
    {PageType{29}, "PageAddNewRoom", 199, PageLayer::Normal, false, true, false},
    {PageType{30}, "PageSelectCalendar", 200, PageLayer::Normal, false, true, false},
    {PageType{31}, "PageSelectLocation", 203, PageLayer::Normal, false, true, false},
    {PageType{32}, "PageAddCalendarResource", 201, PageLayer::Normal, false, true, false},
    {PageType{33}, "PageEnterCalendarResource", 205, PageLayer::Normal, false, true, false},
    {PageType{34}, "PageSetPasscode", 206, PageLayer::Normal, false, true, false},
    {PageType{35}, "PageBlankPage", 207, PageLayer::Normal, false, true, false},
    {PageType{36}, "PageNoVexaZeradFound", 211, PageLayer::Normal, false, true, false},
}};

// Every value from the first type to the last, in order (the values without a page too).
inline constexpr auto kPageTypes = TypeRange<PageType, kFirstPageType, kLastPageType>();

// The rules of a type; null for values outside 1 to 36 and for the values without a page.
[[nodiscard]] constexpr const PageTypeInfo* GetPageTypeInfo(PageType type)
{
    const int32_t number = TypeNumber(type);
    if (number < kFirstPageType || number > kLastPageType)
        return nullptr;
    const PageTypeInfo& info = kPageTypeTable[static_cast<size_t>(number)];
    return info.layer == PageLayer::None ? nullptr : &info;
}
