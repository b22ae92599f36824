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

// The page beneath a page that lies over it: enabled again when the page is rebuilt, and disabled
// while it shows.
enum class PageBeneath : uint8_t {
    None,
    TopPage,  // the page on top when it is shown
    FirstPage // the first visible page of the container
};

// When a page's `disables` page is disabled while it shows (and enabled again when it goes).
enum class DisableWhen : uint8_t {
    Always,
    WhileThatPageShows, // only while that page is visible
    OpenedOverThatPage  // only when it was opened over that page
};

// The page's build flag (PageBuildContext::marked).
enum class PageMark : uint8_t {
    Never,
    Always,
    OverSharingPage // when it is opened over the sharing page
};

// How a page stacks on the others as PageController::SwitchPage shows and hides it.
struct PageStacking {
    PageType disables = PageType::None;    // the page it disables while it shows
    const wchar_t* disablesPart = nullptr; // only this part of that page (null: the whole page)
    DisableWhen disableWhen = DisableWhen::Always;
    PageBeneath liesOver = PageBeneath::None;
    PageMark marked = PageMark::Never;
    bool takesParameter = false;        // receives the show parameter after every show
    bool closesSettingsDialogs = false; // the settings pages' dialogs close when it shows
    bool endsRingingInvitation = false; // a ringing invitation goes when it shows
    bool endsMeetingAlert = false;      // the meeting's reminder goes when it shows over it
    bool ownOperations = false;         // shown and hidden only by its own two operations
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
    PageStacking stacking;
};

inline constexpr std::array<PageTypeInfo, kLastPageType + 1> kPageTypeTable{{
    {PageType{0}, "PageNone", 0, PageLayer::None, false, false, false, {}},
    {PageType{1}, "PageLoginWithEmail", 102, PageLayer::Normal, false, false, false, {.takesParameter = true}},
    {PageType{2}, "PageSelectRoom", 103, PageLayer::Normal, false, false, false, {}},
    {PageType{3}, "PageMainPage", 104, PageLayer::Normal, true, false, false, {}},
    {PageType{4}, "PageNone4", 0, PageLayer::None, false, false, false, {}},
    {PageType{5}, "PageNone5", 0, PageLayer::None, false, false, false, {}},
    {PageType{6}, "PageNone6", 0, PageLayer::None, false, false, false, {}},
    {PageType{7}, "PageInMeeting", 108, PageLayer::Normal, false, false, false, {}},
    {PageType{8},
     "PageInvitePage",
     138,
     PageLayer::Normal,
     false,
     false,
     false,
     {.disables = PageType::InMeeting, .disablesPart = L"InMeeting_Main_Panel"}},
    {PageType{9},
     "PageConnectZeradFailed",
     145,
     PageLayer::Normal,
     false,
     false,
     false,
     {.endsRingingInvitation = true}},
    {PageType{10},
     "PageMeetingAlert",
     155,
     PageLayer::Normal,
     false,
     true,
     true,
     {.disables = PageType::MainPage, .closesSettingsDialogs = true}},
    {PageType{11}, "PageNoNetwork", 146, PageLayer::MostTop, false, false, false, {}},
    {PageType{12}, "PageSettingsMainPage", 128, PageLayer::Normal, true, false, false, {}},
    {PageType{13}, "PageInWebinarMeeting", 160, PageLayer::Normal, false, false, false, {}},
    {PageType{14}, "PageNone14", 0, PageLayer::None, false, false, false, {}},
    {PageType{15}, "PageSharingPage", 118, PageLayer::Normal, false, false, false, {}},
    {PageType{16}, "PageReceiveRoomInvitation", 156, PageLayer::MostTop, false, true, true, {}},
    {PageType{17}, "PageScreenSequenceCalibration", 161, PageLayer::Normal, true, false, false, {}},
    {PageType{18},
     "PageAudioEchoTest",
     166,
     PageLayer::Normal,
     true,
     false,
     false,
     {.disables = PageType::MainPage, .disableWhen = DisableWhen::OpenedOverThatPage, .endsMeetingAlert = true}},
    {PageType{19},
     "PageInCall",
     169,
     PageLayer::Normal,
     false,
     false,
     false,
     {.disables = PageType::MainPage,
      .disableWhen = DisableWhen::WhileThatPageShows,
      .liesOver = PageBeneath::TopPage}},
    {PageType{20},
     "PageInCallSecond",
     169,
     PageLayer::Normal,
     false,
     false,
     false,
     {.liesOver = PageBeneath::TopPage, .marked = PageMark::Always}},
    {PageType{21}, "PageSipInCall", 175, PageLayer::Normal, false, true, false, {.liesOver = PageBeneath::TopPage}},
    {PageType{22},
     "PagePhone",
     168,
     PageLayer::Normal,
     false,
     true,
     false,
     {.disables = PageType::SharingPage,
      .disableWhen = DisableWhen::WhileThatPageShows,
      .marked = PageMark::OverSharingPage}},
    {PageType{23}, "PageDimScreenBlank", 181, PageLayer::Normal, true, false, false, {.ownOperations = true}},
    {PageType{24}, "PageSelectWorkMode", 188, PageLayer::Normal, false, false, false, {}},
    {PageType{25}, "PageVexaZeradPanel", 189, PageLayer::Normal, false, false, false, {}},
    {PageType{26}, "PageReserveMeeting", 190, PageLayer::Normal, false, false, false, {}},
    {PageType{27}, "PageSilentMode", 186, PageLayer::Normal, false, false, false, {}},
    {PageType{28}, "PagePairingCode", 197, PageLayer::Normal, false, true, false, {}},
    {PageType{29}, "PageAddNewRoom", 199, PageLayer::Normal, false, true, false, {}},
    {PageType{30}, "PageSelectCalendar", 200, PageLayer::Normal, false, true, false, {}},
    {PageType{31}, "PageSelectLocation", 203, PageLayer::Normal, false, true, false, {}},
    {PageType{32}, "PageAddCalendarResource", 201, PageLayer::Normal, false, true, false, {}},
    {PageType{33},
     "PageEnterCalendarResource",
     205,
     PageLayer::Normal,
     false,
     true,
     false,
     {.disables = PageType::AddCalendarResource}},
    {PageType{34}, "PageSetPasscode", 206, PageLayer::Normal, false, true, false, {.liesOver = PageBeneath::FirstPage}},
    {PageType{35}, "PageBlankPage", 207, PageLayer::Normal, false, true, false, {}},
    {PageType{36}, "PageNoVexaZeradFound", 211, PageLayer::Normal, false, true, false, {}},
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

// The stacking column only says what SwitchPage can do: each row is its type's, a page that lies
// over the one beneath it is rebuilt at each show (a kept page never lies over another), and the
// page it disables is a page of the normal layer.
[[nodiscard]] constexpr bool StackingRulesHold()
{
    for (size_t number = 0; number < kPageTypeTable.size(); ++number) {
        const PageTypeInfo& info = kPageTypeTable[number];
        const PageStacking& stacking = info.stacking;
        if (TypeNumber(info.type) != static_cast<int32_t>(number))
            return false;
        if (stacking.liesOver != PageBeneath::None && info.kept)
            return false;
        if (stacking.disablesPart && stacking.disables == PageType::None)
            return false;
        if (stacking.disables != PageType::None) {
            const PageTypeInfo* other = GetPageTypeInfo(stacking.disables);
            if (!other || other->layer != PageLayer::Normal || other == &info)
                return false;
        }
    }
    return true;
}
static_assert(StackingRulesHold(), "a row of kPageTypeTable asks SwitchPage for what it cannot do");
