// The change-view, speaker-view options and thumbnail-view options dialogs and the caption
// control, on the whole program in a running meeting of the chat scenario, with the layout records
// of the store set as the room's events would set them.
#include "ChatFixture.h"
#include "bsx/BsxString.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIAccessibility.h"
#include "msaa/QAcc.h"

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "qbt_sdk/IQBTAppService.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "services/store/participants/QBTPinUserManager.h"
#include "ui/pages/meeting/InMeeting.h"
#include "ui/pages/meeting/chat/ClosedCaptionItem.h"

namespace {

enum Flag {
    GalleryAvailable = 0,
    GalleryCurrent,
    ThumbnailCurrent,
    Changeable,
    ContentInSmall,
    ContentOnlyAvailable,
    ContentOnlyCurrent,
    SpeakerAvailable,
    SwapAllowed
};

class ViewRules : public ChatAppTest {
protected:
    [[nodiscard]] bool Visible(const std::wstring& name) const
    {
        DuiLib::CControlUI* c = Hosted(name);
        return c && c->IsVisible();
    }
    [[nodiscard]] bool Enabled(const std::wstring& name) const
    {
        DuiLib::CControlUI* c = Hosted(name);
        return c && c->IsEnabled();
    }
    [[nodiscard]] std::wstring ImageOf(const std::wstring& name) const
    {
        auto* button = dynamic_cast<DuiLib::CButtonUI*>(Hosted(name));
        return button ? button->GetNormalImage() : L"<none>";
    }
    void SetShareChoice(bool three)
    {
        Store()->meetingCapabilities[22] = three ? 1 : 0;
        PinUserItem pinned;
        pinned.isPinned = three;
        pinned.userId = 4096;
        QBTPinUserManager::GetInstance()->SetPinnedUser(pinned);
        Store()->shareSourceList = three ? std::vector<int32_t>{1, 2, 3} : std::vector<int32_t>{1};
    }
};

// What the change-view dialog draws, by layout mode, current view, availability and share sources.
TEST_F(ViewRules, ChangeViewModes)
{
    ASSERT_TRUE(JoinMeeting());
    struct Case {
        const char* what;
        bool thumbnailMode;
        int current; // 1 gallery, 2 speaker, 3 thumbnail, 4 content only
        bool galleryAvailable;
        bool contentOnlyAvailable;
        bool threeSources;
        const wchar_t* currentButton;
        bool thumbnailShown, galleryShown, contentOnlyShown, changeContentShown;
    };
    const Case cases[] = {
        {"thumbnail mode, speaker", true, 2, true, false, false, L"SpeakerVideo_Button", true, true, false, false},
        {"thumbnail mode, thumbnail", true, 3, true, false, false, L"ThumbnailVideo_Button", true, true, false, false},
        {"thumbnail mode, gallery", true, 1, true, false, false, L"GalleryVideo_Button", true, true, false, false},
        {"thumbnail mode, three sources", true, 2, true, false, true, L"SpeakerVideo_Button", true, false, false, true},
        {"content mode, speaker", false, 2, true, true, false, L"SpeakerVideo_Button", false, true, true, false},
        {"content mode, content only", false, 4, true, true, false, L"ContentOnlyVideo_Button", false, true, true,
         false},
        {"content mode, three sources", false, 2, true, true, true, L"SpeakerVideo_Button", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VideoLayoutOptions v{};
        v[GalleryAvailable] = c.galleryAvailable;
        v[GalleryCurrent] = c.current == 1;
        v[ThumbnailCurrent] = c.current == 3;
        v[Changeable] = 1;
        v[ContentOnlyAvailable] = c.contentOnlyAvailable;
        v[ContentOnlyCurrent] = c.current == 4;
        v[SpeakerAvailable] = 1;
        Store()->videoLayoutOptions = v;
        Store()->layoutStatus.flag0 = c.thumbnailMode;
        SetShareChoice(c.threeSources);
        Page()->ShowChangeViewDialog();
        EXPECT_EQ(Visible(L"ThumbnailVideo_Layout"), c.thumbnailShown);
        EXPECT_EQ(Visible(L"GalleryVideo_Layout"), c.galleryShown);
        EXPECT_EQ(Visible(L"ContentOnlyVideo_Layout"), c.contentOnlyShown);
        EXPECT_EQ(Visible(L"ChangeContentVideo_Layout"), c.changeContentShown);
        const std::wstring image = ImageOf(c.currentButton);
        EXPECT_TRUE(image.find(L"_selected") != std::wstring::npos || image.find(L"Selected") != std::wstring::npos)
            << Bsx::WideToUtf8(image);
        for (const wchar_t* other : {L"SpeakerVideo_Button", L"ThumbnailVideo_Button", L"GalleryVideo_Button"}) {
            if (std::wstring(other) != c.currentButton) {
                EXPECT_EQ(ImageOf(other).find(L"_selected"), std::wstring::npos) << Bsx::WideToUtf8(other);
            }
        }
        if (c.threeSources) {
            EXPECT_EQ(Hosted(L"ChangeContentVideo_ShareSourceCnt")->GetText(), L"3");
        }
        SetShareChoice(false);
    }
}

// A view the meeting does not offer: its button is there but disabled, and a tap on it changes
// nothing (gallery in thumbnail mode, content only in content mode).
TEST_F(ViewRules, AViewThatIsNotAvailableIsDisabledAndATapChangesNothing)
{
    ASSERT_TRUE(JoinMeeting());
    struct Case {
        const char* what;
        bool thumbnailMode;
        const wchar_t* button;
    };
    for (const Case& c : {Case{"gallery, thumbnail mode", true, L"GalleryVideo_Button"},
                          Case{"gallery, content mode", false, L"GalleryVideo_Button"},
                          Case{"content only, content mode", false, L"ContentOnlyVideo_Button"}}) {
        SCOPED_TRACE(c.what);
        SetShareChoice(false);
        // Speaker view first, so that a gallery request would show.
        Page()->ShowChangeViewDialog();
        ASSERT_TRUE(TapControl(Hosted(L"SpeakerVideo_Button")));
        RunPumps(2);
        ASSERT_EQ(Room().VideoLayout(), 2);
        // Then the room reports the layout without the view.
        VideoLayoutOptions v{};
        v[Changeable] = 1;
        v[SpeakerAvailable] = 1;
        Store()->videoLayoutOptions = v;
        Store()->layoutStatus.flag0 = c.thumbnailMode;
        Page()->ShowChangeViewDialog();
        ASSERT_TRUE(Visible(c.button));
        EXPECT_FALSE(Enabled(c.button));
        EXPECT_TRUE(Enabled(L"SpeakerVideo_Button"));
        (void)TapControl(Hosted(c.button));
        RunPumps(2);
        EXPECT_EQ(Room().VideoLayout(), 2) << "no view asked for";
        if (DuiLib::CControlUI* dialog = Hosted(L"ChangeViewDialog"))
            dialog->SetVisible(false);
        Settle();
    }
}

// Change content, with several sources to choose from, opens the display choice (dialog 41) and
// closes the change-view dialog; the page's badges are told the new content was seen.
TEST_F(ViewRules, ChangeContentOpensTheDisplayChoice)
{
    ASSERT_TRUE(JoinMeeting());
    SetShareChoice(true);
    Page()->ShowChangeViewDialog();
    ASSERT_TRUE(Tap(L"ChangeContentVideo_Button"));
    EXPECT_EQ(CurrentDialog(), DialogType{41});
    EXPECT_FALSE(Visible(L"ChangeContentVideo_Button"));
    bool seen = false;
    EXPECT_TRUE(Store()->GetBoolValue(QBTKeyConstants::Key_NewShareContentCheckFlag, seen));
    EXPECT_TRUE(seen);
}

// The size buttons resize the corner buttons; a corner tap keeps the size; the swap only shows
// while the room allows it.
TEST_F(ViewRules, SpeakerSizesAndCorners)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(Tap(L"InMeeting_Options_Button"));
    struct Case {
        const wchar_t* button;
        int size;
        int width, height;
    };
    for (const Case& c : {Case{L"VideoEnlarge2x_Button", 2, 180, 120}, Case{L"VideoNormal_Button", 1, 120, 80},
                          Case{L"VideoOff_Button", 0, 0, 0}}) {
        SCOPED_TRACE(c.size);
        ASSERT_TRUE(Tap(c.button));
        RunPumps(10);
        EXPECT_EQ(Room().FloatingSize(), c.size);
        EXPECT_EQ(Visible(L"VideoOff_Layout"), c.size == 0);
        EXPECT_EQ(Visible(L"VideoNormal_Layout"), c.size != 0);
        // A reader hears the size shown as the one pressed toggle, not only a colour.
        for (const wchar_t* size : {L"VideoOff_Button", L"VideoNormal_Button", L"VideoEnlarge2x_Button"}) {
            DuiLib::CAccProxyObject* acc = Hosted(size)->GetAccProxyObject();
            EXPECT_EQ(acc->GetAccRole(), kQAccRoleToggleButton) << Bsx::WideToUtf8(size);
            EXPECT_EQ((acc->GetAccState() & kQAccStateChecked) != 0, std::wstring(size) == c.button)
                << Bsx::WideToUtf8(size);
        }
        if (c.size != 0) {
            DuiLib::CControlUI* corner = Hosted(L"Video_Accessibility_BottomLeft_Button");
            EXPECT_EQ(corner->GetFixedWidth(), c.width);
            EXPECT_EQ(corner->GetFixedHeight(), c.height);
            EXPECT_EQ(Hosted(L"Video_Accessibility_Top_Layout")->GetFixedHeight(), c.height);
        }
    }
    ASSERT_TRUE(Tap(L"VideoNormal_Button"));
    RunPumps(10);
    ASSERT_TRUE(Tap(L"Video_Accessibility_BottomLeft_Button"));
    RunPumps(10);
    EXPECT_EQ(Room().FloatingCorner(), 12);
    EXPECT_EQ(Room().FloatingSize(), 1);
    // The chosen corner shows the small window's picture; the others none.
    EXPECT_NE(ImageOf(L"Video_Accessibility_BottomLeft_Button").find(L"thumbnailVideo.png"), std::wstring::npos);
    EXPECT_EQ(ImageOf(L"Video_Accessibility_TopRight_Button"), L"");
    EXPECT_TRUE(Hosted(L"Video_Accessibility_BottomLeft_Button")->GetAccProxyObject()->GetAccState() &
                kQAccStateChecked);
    EXPECT_FALSE(Hosted(L"Video_Accessibility_TopRight_Button")->GetAccProxyObject()->GetAccState() &
                 kQAccStateChecked);
    EXPECT_TRUE(Visible(L"Swap_Content_Button")) << "the scenario's room allows the swap";
    ASSERT_TRUE(Tap(L"Swap_Content_Button"));
    RunPumps(10);
    EXPECT_TRUE(Room().ContentSwapped());
    EXPECT_NE(ImageOf(L"Video_Accessibility_BottomLeft_Button").find(L"thumbnailShareContent.png"), std::wstring::npos);
}

class ThumbnailRules : public ViewRules {
protected:
    void OpenThumbnailOptions()
    {
        ASSERT_TRUE(JoinMeeting());
        Controller()->GetService()->SetVideoLayout(3);
        RunPumps(10);
        ASSERT_TRUE(Tap(L"InMeeting_Options_Button"));
        ASSERT_TRUE(Visible(L"ThumbnailPageDown_Button"));
    }
    [[nodiscard]] int ShownTiles() const
    {
        int shown = 0;
        for (int i = 1; i <= 8; ++i)
            shown += Visible(L"Thumbnail_Min_Video" + std::to_wstring(i) + L"_Label") ? 1 : 0;
        return shown;
    }
};

// Tiles by mini-video count, with and without the content in the small window.
TEST_F(ThumbnailRules, TilesByMiniVideoCountAndSwap)
{
    OpenThumbnailOptions();
    struct Case {
        int miniVideos;
        bool swapped;
        int tiles;
    };
    for (const Case& c :
         {Case{3, false, 3}, Case{3, true, 4}, Case{0, false, 0}, Case{8, false, 8}, Case{7, true, 8}}) {
        SCOPED_TRACE(std::to_string(c.miniVideos) + (c.swapped ? " swapped" : ""));
        Store()->layoutStatus.value3 = c.miniVideos;
        Store()->videoLayoutOptions[ContentInSmall] = c.swapped;
        Post(QBTNotificationId::MeetingSharingStatus);
        EXPECT_EQ(ShownTiles(), c.tiles);
        auto* first = Hosted(L"Thumbnail_Min_Video1_Label");
        if (c.swapped) {
            EXPECT_NE(first->GetBkImage().find(L"thumbnailMinShareContent.png"), std::wstring::npos);
        }
    }
}

// The page buttons: hidden on a single page; enabled by the page's place; page options within
// 50 ms of a layout event change nothing.
TEST_F(ThumbnailRules, PageButtonsAndTheFiftyMillisecondRule)
{
    OpenThumbnailOptions();
    EXPECT_FALSE(Enabled(L"ThumbnailPageUp_Button")) << "the first page";
    EXPECT_TRUE(Enabled(L"ThumbnailPageDown_Button"));
    ASSERT_TRUE(Tap(L"ThumbnailPageDown_Button"));
    RunPumps(10);
    EXPECT_EQ(Room().ThumbnailPage(), 1);
    EXPECT_TRUE(Enabled(L"ThumbnailPageUp_Button"));
    EXPECT_FALSE(Enabled(L"ThumbnailPageDown_Button")) << "the last page";

    // A layout event, then page options within 50 ms: the buttons stay.
    Post(QBTNotificationId::VideoLayoutUpdated);
    Store()->layoutStatus.flag2 = true;
    Store()->layoutStatus.flag3 = true;
    AdvanceMs(50);
    Post(QBTNotificationId::LayoutStatusReset);
    EXPECT_TRUE(Visible(L"ThumbnailPageUp_Button"));
    // Later than 50 ms they follow: first and last page at once hides them with the prompt.
    AdvanceMs(1);
    Post(QBTNotificationId::LayoutStatusReset);
    EXPECT_FALSE(Visible(L"ThumbnailPageUp_Button"));
    EXPECT_FALSE(Visible(L"ThumbnailPageDown_Button"));
    EXPECT_FALSE(Visible(L"Thumbnail_Prompt_Label"));
}

// Options that no longer apply close the dialog, and the panel below works again.
TEST_F(ThumbnailRules, OptionsThatNoLongerApplyGiveThePanelBack)
{
    OpenThumbnailOptions();
    ASSERT_FALSE(PanelEnabled());
    Store()->layoutStatus.flag0 = false;
    Post(QBTNotificationId::LayoutStatus);
    EXPECT_FALSE(Visible(L"ThumbnailPageDown_Button"));
    EXPECT_TRUE(PanelEnabled());
}

// A show that finds the options not applicable ends hidden, with the panel usable.
TEST_F(ThumbnailRules, AShowThatDoesNotApplyEndsHidden)
{
    ASSERT_TRUE(JoinMeeting());
    Controller()->GetService()->SetVideoLayout(3);
    RunPumps(10);
    Store()->layoutStatus.flag0 = false;
    Page()->ShowThumbnailViewOptions();
    Settle();
    EXPECT_FALSE(Visible(L"ThumbnailPageDown_Button"));
    EXPECT_FALSE(Visible(L"Close_Button"));
    EXPECT_TRUE(PanelEnabled());
}

// Slider values snap to the three sizes; levels map to slider values (an unknown level to medium).
TEST(CaptionSlider, SnappingAndLevels)
{
    struct Snap {
        int value, snapped, level;
    };
    for (const Snap& s :
         {Snap{0, 0, 0}, Snap{63, 0, 0}, Snap{64, 127, 1}, Snap{191, 127, 1}, Snap{192, 255, 2}, Snap{255, 255, 2}}) {
        SCOPED_TRACE(s.value);
        EXPECT_EQ(ClosedCaptionItem::SnapValue(s.value), s.snapped);
        EXPECT_EQ(ClosedCaptionItem::LevelOfValue(ClosedCaptionItem::SnapValue(s.value)), s.level);
    }
    for (const auto& [level, value] :
         {std::pair{0, 0}, std::pair{1, 127}, std::pair{2, 255}, std::pair{5, 127}, std::pair{-1, 127}})
        EXPECT_EQ(ClosedCaptionItem::ValueOfLevel(level), value) << level;
}

class CaptionRules : public ViewRules {};

// Drawing the room's record sends nothing back unless the control shows something else: a stored
// level 5, shown as medium, sends level 1 once, and the room's answer ends it.
TEST_F(CaptionRules, ARefreshSendsOnlyWhatDiffersFromTheRecord)
{
    ASSERT_TRUE(JoinMeeting());
    ClosedCaptionItem* captions = HostCaptionControl();
    ASSERT_NE(captions, nullptr);
    const int before = Room().CaptionSettingsCallCount();
    Store()->closedCaption = ClosedCaptionState{1, 1};
    Post(QBTNotificationId::ClosedCaption);
    RunPumps(10);
    EXPECT_EQ(Room().CaptionSettingsCallCount(), before) << "the record is what the control shows";
    EXPECT_EQ(captions->GetFixedHeight(), ClosedCaptionItem::kExpandedHeight);

    Store()->closedCaption = ClosedCaptionState{1, 5};
    Post(QBTNotificationId::ClosedCaption);
    EXPECT_EQ(Room().CaptionSettingsCallCount(), before + 1);
    EXPECT_EQ(Store()->closedCaption.fontSize, 1);
    RunPumps(20);
    EXPECT_EQ(Room().CaptionSettingsCallCount(), before + 1) << "the room's answer sends nothing back";
}

// Captions off collapse the control by the font row; a meeting without captions hides it.
TEST_F(CaptionRules, OffCollapsesAndUnavailableHides)
{
    ASSERT_TRUE(JoinMeeting());
    ClosedCaptionItem* captions = HostCaptionControl();
    ASSERT_NE(captions, nullptr);
    Store()->closedCaption = ClosedCaptionState{0, 0};
    Post(QBTNotificationId::ClosedCaption);
    EXPECT_TRUE(captions->IsVisible());
    EXPECT_EQ(captions->GetFixedHeight(), 202 - 106);
    EXPECT_FALSE(Visible(L"ClosedCaption_Font_Layout"));
    Store()->closedCaption = ClosedCaptionState{-1, 0};
    Post(QBTNotificationId::ClosedCaption);
    EXPECT_FALSE(captions->IsVisible());
}

} // namespace
