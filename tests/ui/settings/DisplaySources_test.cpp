// The display choice in a meeting on the simulated room: one column per room screen, the share
// sources of each, the choices the room is asked for (directly or after its confirmation) and the
// content-only switch; driven by touches on the test clock.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceSettingsFixture.h"
#include "bsx/BsxString.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "services/store/participants/QBTPinUserManager.h"
#include "strings/StringIds.h"
#include "support/TextFit.h"
#include "support/app/FirstShown.h"
#include "ui/framework/DialogFactory.h"
#include "ui/pages/settings/SelectDisplayDialog.h"
#include "ui/pages/sharing/ShareContentItem.h"

namespace {

constexpr const char* kDisplaySourcesScenario = R"({
  "people": {
    "participants": [
      {"userId": 2048, "name": "Boardroom", "myself": true, "host": true, "video": true, "videoOn": true},
      {"userId": 4096, "name": "Dana Reyes", "video": true, "videoOn": true},
      {"userId": 6144, "name": "Sam Okafor", "video": true}
    ],
    "screens": [{"canPin": true}, {"canPin": true}, {"canPin": false}]
  },
  "displaySources": {
    "sources": [4096, 6144, 14336],
    "capabilities": [22],
    "pinMode": 2,
    "screens": [
      {"source": 4096, "count": 2},
      {"source": 6144},
      {"takesSource": false, "reason": 1}
    ]
  }
})";

class DisplaySourcesTest : public DeviceSettingsTest {
protected:
    static constexpr const wchar_t* kMeeting = L"87770003333";

    DisplaySourcesTest() { extraScenario = kDisplaySourcesScenario; }

    bool JoinMeeting()
    {
        Controller()->JoinMeeting(kMeeting);
        for (int i = 0; i < 10 && CurrentPage() != PageType::InMeeting; ++i)
            RunPumps(20);
        RunPumps(40);
        return CurrentPage() == PageType::InMeeting;
    }
    SelectDisplayDialog* Dialog() const
    {
        return dynamic_cast<SelectDisplayDialog*>(
            DialogFactory::GetInstance()->GetDialog(SelectDisplayDialog::kDialogType));
    }
    // Opens the choice by touch: the meeting page's change-content button, or, where the room
    // offers views to change to, the change-view dialog's change-content button.
    bool OpenByTouch()
    {
        if (Find(L"InMeeting_ChangeContent_Button")) {
            if (!Tap(L"InMeeting_ChangeContent_Button"))
                return false;
        } else {
            if (!Tap(L"InMeeting_ChangeView_Button"))
                return false;
            Settle();
            if (!Tap(L"ChangeContentVideo_Button"))
                return false;
        }
        RunPumps(20);
        return CurrentDialog() == SelectDisplayDialog::kDialogType && Dialog() != nullptr;
    }
    SelectDisplayScreenItem* Screen(std::size_t index) const
    {
        SelectDisplayDialog* dialog = Dialog();
        if (!dialog)
            return nullptr;
        const auto items = dialog->GetScreenItems();
        return index < items.size() ? items[index] : nullptr;
    }
    std::vector<std::wstring> Names(SelectDisplayScreenItem* screen) const
    {
        std::vector<std::wstring> names;
        for (int i = 0; screen && screen->GetSourceRow(i); ++i)
            names.push_back(Bsx::Utf8ToWide(screen->GetSourceRow(i)->GetSourceName()));
        return names;
    }
    std::wstring Selected(SelectDisplayScreenItem* screen) const
    {
        for (int i = 0; screen && screen->GetSourceRow(i); ++i)
            if (screen->GetSourceRow(i)->IsSelected())
                return Bsx::Utf8ToWide(screen->GetSourceRow(i)->GetSourceName());
        return L"<none>";
    }
    int CallsStartingWith(const std::string& prefix)
    {
        const auto& calls = Room().Calls();
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    std::string CallList()
    {
        std::string all;
        for (const std::string& c : Room().Calls())
            all += c + "\n";
        return all;
    }
    // Sets the store's sources, slots and screens directly (for the tables that need no room).
    void SetDisplays(const std::vector<int32_t>& sources, const std::vector<DisplaySlot>& slots, int screens,
                     bool contentOnlyOffered)
    {
        QBTAppData* store = Store();
        store->shareSourceList = sources;
        for (const DisplaySlot& slot : slots)
            QBTPinUserManager::GetInstance()->SetPinnedUser(PinItemOfDisplaySlot(slot));
        store->SetIntValue(screens, QBTKeyConstants::Key_QuantityOfScreens);
        store->meetingCapabilities[15] = contentOnlyOffered ? 1 : 0;
        store->layoutStatus.flag0 = 0;
    }
    // A confirmation's first or second button, laid side by side or, where a table's texts are
    // long, one over the other.
    bool TapAnswer(bool second)
    {
        return TapControl(
            second ? qbt_test::FirstShown({Find(L"CommonDialog_SecondButton"), Find(L"CommonDialog_Ver_SecondButton")})
                   : qbt_test::FirstShown({Find(L"CommonDialog_FirstButton"), Find(L"CommonDialog_Ver_FirstButton")}));
    }
    void Open(const std::wstring& parameter = {})
    {
        DialogFactory::GetInstance()->ShowDialog(SelectDisplayDialog::kDialogType, {.force = true}, parameter);
        Settle();
    }
};

// Three screens: a column each, numbered; the screen that takes no source says why; the pinned
// source of each screen is marked and the unlisted source gets the neutral name.
TEST_F(DisplaySourcesTest, ThreeScreensByTouchShowTheRoomsSources)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(OpenByTouch()) << "the change-content button opens the display choice";
    ASSERT_EQ(Dialog()->GetScreenItems().size(), 3u);
    EXPECT_TRUE(Find(L"SelectDisplay_Three_Screen") != nullptr);
    EXPECT_EQ(Find(L"SelectDisplay_Two_Screen"), nullptr);
    const std::wstring unlisted = LoadStringFromRes(str::kSharedContent);
    const std::vector<std::wstring> expected = {L"Dana Reyes", L"Sam Okafor", unlisted};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        SelectDisplayScreenItem* screen = Screen(i);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetIndexLabel()->GetText(), std::to_wstring(i + 1));
        EXPECT_TRUE(screen->GetIndexLabel()->IsVisible());
        EXPECT_EQ(Names(screen), expected);
        EXPECT_EQ(screen->GetSourceList()->GetFixedHeight(), 3 * 48 + 1);
        EXPECT_FALSE(screen->GetSourceRow(2)->GetSeparator()->IsVisible());
        EXPECT_TRUE(screen->GetSourceRow(1)->GetSeparator()->IsVisible());
    }
    EXPECT_EQ(Selected(Screen(0)), L"Dana Reyes");
    EXPECT_EQ(Selected(Screen(1)), L"Sam Okafor");
    EXPECT_FALSE(Screen(2)->GetSourceList()->IsVisible());
    EXPECT_TRUE(Screen(2)->GetReasonLabel()->IsVisible());
    EXPECT_EQ(Screen(2)->GetReasonLabel()->GetText(), LoadStringFromRes(str::kThisScreenIsBusyAndCant));
    EXPECT_EQ(Find(L"SelectDisplay_Title")->GetText(), LoadStringFromRes(str::kChooseWhatEachScreenShows));
    (void)Picture("display_sources_three_screens");
    // Every row's name whole in every language, the unlisted source's too.
    const auto cut = qbt_test::FindTextOverflows(Dialog(), true);
    EXPECT_TRUE(cut.empty()) << qbt_test::DescribeOverflows(cut);
    // The picture shows three screens side by side, the third with its reason instead of a list.
    for (std::size_t i = 0; i + 1 < 3; ++i)
        EXPECT_LE(Screen(i)->GetPos().right, Screen(i + 1)->GetPos().left) << "screen " << i;
    EXPECT_GT(Screen(2)->GetReasonLabel()->GetWidth(), 0);
    EXPECT_TRUE(Screen(0)->GetSourceRow(0)->IsSelected());
}

// A source the participant list does not hold is sent with its listed id; the room shows it.
TEST_F(DisplaySourcesTest, UnlistedSourceIsChosenByItsListedId)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(OpenByTouch());
    Room().ClearCalls();
    ShareContentItem* row = Screen(1)->GetSourceRow(2);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetSourceId(), 14336);
    ASSERT_TRUE(TapIn(row));
    RunPumps(20);
    EXPECT_EQ(CallsStartingWith("SelectScreenShareSource(1, 14336, false)"), 1) << CallList();
    EXPECT_EQ(CallsStartingWith("SelectScreenShareSource(1, 0"), 0);
    EXPECT_EQ(Selected(Screen(1)), LoadStringFromRes(str::kSharedContent));
    EXPECT_EQ(CurrentDialog(), SelectDisplayDialog::kDialogType);
}

// A screen the room shares among several asks first; the confirmation hides the choice, whose
// rows are built anew when it comes back, and the confirmed source is still the one sent.
TEST_F(DisplaySourcesTest, ConfirmedChoiceSurvivesTheRebuild)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(OpenByTouch());
    Room().ClearCalls();
    ShareContentItem* tapped = Screen(0)->GetSourceRow(1);
    ASSERT_NE(tapped, nullptr);
    ASSERT_TRUE(TapIn(tapped));
    Settle();
    EXPECT_EQ(CurrentDialog(), DialogType{43});
    EXPECT_EQ(CallsStartingWith("SelectScreenShareSource"), 0) << CallList();
    ASSERT_TRUE(Tap(L"CommonDialog_SecondButton"));
    RunPumps(20);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Dialog()->IsVisible()) << "shown again once the confirmation closed";
    EXPECT_EQ(CallsStartingWith("SelectScreenShareSource(0, 6144, true)"), 1) << CallList();
    EXPECT_EQ(Selected(Screen(0)), L"Sam Okafor");
    EXPECT_FALSE(Screen(0)->GetPendingSource().has_value());
}

// Cancel, and a confirmed source that stopped sharing meanwhile: nothing is sent, nothing chosen.
TEST_F(DisplaySourcesTest, CancelledOrVanishedChoiceSelectsNothing)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(OpenByTouch());
    Room().ClearCalls();
    ASSERT_TRUE(TapIn(Screen(0)->GetSourceRow(1)));
    Settle();
    ASSERT_TRUE(Tap(L"CommonDialog_FirstButton"));
    RunPumps(20);
    EXPECT_EQ(CallsStartingWith("SelectScreenShareSource"), 0) << CallList();
    EXPECT_EQ(Selected(Screen(0)), L"Dana Reyes");

    ASSERT_TRUE(TapIn(Screen(0)->GetSourceRow(1)));
    Settle();
    ASSERT_EQ(CurrentDialog(), DialogType{43});
    // The tapped source stops sharing while the confirmation is open; the choice comes back
    // rebuilt without it, and the confirmation selects nothing.
    Store()->shareSourceList = {4096, 14336};
    ASSERT_TRUE(Tap(L"CommonDialog_SecondButton"));
    RunPumps(20);
    ASSERT_NE(Screen(0), nullptr);
    EXPECT_EQ(Screen(0)->FindSourceRow(6144), nullptr);
    EXPECT_EQ(CallsStartingWith("SelectScreenShareSource"), 0) << CallList();
    EXPECT_FALSE(Screen(0)->GetPendingSource().has_value());
}

// The room's service tells the slots in another pin state, before the meeting (its first slots
// carry it) or in it (told again at once): the shared screen asks with that state's confirmation,
// and the second confirmation's answer is the choice sent.
TEST_F(DisplaySourcesTest, RoomsPinStateChoosesTheConfirmation)
{
    Room().ChangeDisplayPinMode(3);
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(OpenByTouch());
    struct Case {
        int changeTo; // 0: as it came with the meeting
        int dialog;
    };
    const Case cases[] = {{0, 44}, {2, 43}, {3, 44}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "changed to " << c.changeTo);
        if (c.changeTo != 0) {
            Room().ChangeDisplayPinMode(c.changeTo);
            RunPumps(20);
        }
        EXPECT_EQ(Store()->pinLayoutState, c.dialog == 44 ? 3 : 2);
        Room().ClearCalls();
        ASSERT_TRUE(TapIn(Screen(0)->GetSourceRow(1)));
        Settle();
        EXPECT_EQ(TypeNumber(CurrentDialog()), c.dialog);
        EXPECT_EQ(CallsStartingWith("SelectScreenShareSource"), 0) << CallList();
        ASSERT_TRUE(TapAnswer(false));
        RunPumps(20);
        ASSERT_NE(Dialog(), nullptr);
        EXPECT_TRUE(Dialog()->IsVisible()) << "shown again once the confirmation closed";
        EXPECT_EQ(Selected(Screen(0)), L"Dana Reyes");
    }
    ASSERT_TRUE(TapIn(Screen(0)->GetSourceRow(1)));
    Settle();
    ASSERT_EQ(CurrentDialog(), DialogType{44});
    ASSERT_TRUE(TapAnswer(true));
    RunPumps(20);
    EXPECT_EQ(CallsStartingWith("SelectScreenShareSource(0, 6144, true)"), 1) << CallList();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Dialog()->IsVisible());
    EXPECT_EQ(Selected(Screen(0)), L"Sam Okafor");
}

// Mode 3 asks with the second confirmation; a count of 1 chooses directly in either mode.
TEST_F(DisplaySourcesTest, ConfirmationByModeAndCount)
{
    ASSERT_TRUE(JoinMeeting());
    struct Case {
        int mode;
        int count;
        int dialog; // 0: chosen directly
    };
    const Case cases[] = {{2, 2, 43}, {3, 2, 44}, {2, 1, 0}, {3, 1, 0}, {0, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " count " << c.count);
        SetDisplays({4096, 6144}, {{0, 4096, c.count, true, 0}, {1, 6144, 1, true, 0}}, 2, false);
        Store()->pinLayoutState = c.mode;
        Open();
        ASSERT_NE(Screen(0), nullptr);
        Room().ClearCalls();
        ASSERT_TRUE(TapIn(Screen(0)->GetSourceRow(1)));
        Settle();
        if (c.dialog) {
            EXPECT_EQ(TypeNumber(CurrentDialog()), c.dialog);
            EXPECT_EQ(CallsStartingWith("SelectScreenShareSource"), 0);
            DialogFactory::GetInstance()->CloseDialog(DialogType{c.dialog});
        } else {
            EXPECT_EQ(CallsStartingWith("SelectScreenShareSource(0, 6144, false)"), 1) << CallList();
        }
        DialogFactory::GetInstance()->CloseDialog(SelectDisplayDialog::kDialogType);
        Settle();
    }
}

// Columns, numbers, list heights and the content-only option by screens, sources and mode.
TEST_F(DisplaySourcesTest, ColumnsAndHeights)
{
    ASSERT_TRUE(JoinMeeting());
    struct Case {
        const char* what;
        int slots;
        int screens;
        int sources;
        bool offered;
        bool localShare;
        std::size_t columns;
        int height;
        bool optionShown;
        bool numbered;
    };
    const Case cases[] = {
        {"one screen", 1, 1, 3, true, false, 1, 145, false, false},
        {"three slots, two screens", 3, 2, 3, true, false, 2, 145, true, true},
        {"eight sources with the option", 2, 2, 8, true, false, 2, 241, true, true},
        {"eight sources without it", 2, 2, 8, false, false, 2, 289, false, true},
        {"local sharing never offers it", 2, 2, 8, true, true, 2, 289, false, true},
        {"no screen count", 2, -1, 3, true, false, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QBTPinUserManager::DestroyInstance();
        std::vector<int32_t> sources;
        for (int i = 0; i < c.sources; ++i)
            sources.push_back(4096 + 2048 * i);
        std::vector<DisplaySlot> slots;
        for (int i = 0; i < c.slots; ++i)
            slots.push_back({i, 4096, 1, true, 0});
        SetDisplays(sources, slots, c.screens, c.offered);
        Open(c.localShare ? L"isLocalShare=true" : L"");
        ASSERT_NE(Dialog(), nullptr);
        const auto items = Dialog()->GetScreenItems();
        ASSERT_EQ(items.size(), c.columns);
        for (SelectDisplayScreenItem* item : items) {
            EXPECT_EQ(item->GetSourceList()->GetFixedHeight(), c.height);
            EXPECT_EQ(item->GetIndexLabel()->IsVisible(), c.numbered);
        }
        EXPECT_EQ(Dialog()->IsContentOnlyOptionShown(), c.optionShown);
        EXPECT_EQ(Find(L"SelectDisplay_ContentOnly_Layout") != nullptr, c.optionShown);
        DialogFactory::GetInstance()->CloseDialog(SelectDisplayDialog::kDialogType);
        Settle();
    }
}

// The pinned source below the fold is scrolled into view on the loop's next turn; another device
// of the pinned user counts as pinned.
TEST_F(DisplaySourcesTest, PinnedSourceBelowTheFoldIsScrolledIntoView)
{
    ASSERT_TRUE(JoinMeeting());
    std::vector<int32_t> sources;
    for (int i = 0; i < 8; ++i)
        sources.push_back(4096 + 2048 * i);
    // The eighth source's user, on another device (same user, other low bits).
    SetDisplays(sources, {{0, sources[7] + 3, 1, true, 0}, {1, 4096, 1, true, 0}}, 2, true);
    // Built and filled at once; the scroll waits for the loop's next turn.
    DialogFactory::GetInstance()->ShowDialog(SelectDisplayDialog::kDialogType, {.force = true}, {});
    SelectDisplayScreenItem* screen = Screen(0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetSourceList()->GetCurSel(), 7);
    EXPECT_TRUE(screen->IsScrollPending());
    EXPECT_EQ(screen->GetSourceList()->GetScrollPos().cy, 0);
    AdvanceMs(1);
    EXPECT_FALSE(screen->IsScrollPending());
    EXPECT_EQ(screen->GetSourceList()->GetScrollPos().cy, 143);
    EXPECT_EQ(Screen(1)->GetSourceList()->GetScrollPos().cy, 0);
}

// The source list emptied and another device signed in both close the choice; show and hide tell
// the room whether the screens' pictures are wanted.
TEST_F(DisplaySourcesTest, ClosesWhenNothingIsSharedAndTellsTheRoomOfItsPictures)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(OpenByTouch());
    EXPECT_GE(CallsStartingWith("PinVideo(1)"), 1) << CallList();
    Room().ClearCalls();
    Store()->shareSourceList.clear();
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::ViewDisplayData, 0, 0);
    Settle();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(CallsStartingWith("PinVideo(0)"), 1) << CallList();

    Store()->shareSourceList = {4096, 6144};
    Open();
    ASSERT_NE(Dialog(), nullptr);
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::OtherDeviceLogin, 0, 0);
    Settle();
    EXPECT_EQ(Dialog(), nullptr);
}

// The content-only switch: a touch asks the room, which answers with its layout event; the layout
// restored when it goes off follows the room's flags; the room's own change moves the switch only.
TEST_F(DisplaySourcesTest, ContentOnlySwitchFollowsTheRoom)
{
    ASSERT_TRUE(JoinMeeting());
    // Content mode: the room offers content only.
    Store()->layoutStatus.flag0 = 0;
    Controller()->GetService()->SetVideoLayout(2);
    RunPumps(20);
    ASSERT_TRUE(OpenByTouch());
    auto* box = dynamic_cast<DuiLib::CCheckBoxUI*>(Find(L"SelectDisplay_ContentOnly_CheckBox"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->IsEnabled());
    EXPECT_FALSE(box->IsSelected());
    Room().ClearCalls();
    ASSERT_TRUE(Tap(L"SelectDisplay_ContentOnly_CheckBox"));
    RunPumps(20);
    EXPECT_EQ(CallsStartingWith("SetVideoLayout(4)"), 1) << CallList();
    EXPECT_TRUE(box->IsSelected());
    EXPECT_NE(Store()->videoLayoutOptions[6], 0);
    (void)Picture("display_sources_content_only");
    EXPECT_GT(box->GetWidth(), 0);
    EXPECT_GT(box->GetHeight(), 0);
    EXPECT_TRUE(box->IsVisible() && box->IsSelected()) << "the picture shows the switch on";

    Room().ClearCalls();
    ASSERT_TRUE(Tap(L"SelectDisplay_ContentOnly_CheckBox"));
    RunPumps(20);
    EXPECT_EQ(CallsStartingWith("SetVideoLayout(2)"), 1) << CallList();
    EXPECT_FALSE(box->IsSelected());

    // The room turns it on by itself: the switch follows and nothing is asked.
    Room().ClearCalls();
    Store()->videoLayoutOptions[6] = 1;
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::VideoLayoutUpdated, 0, 0);
    Settle();
    EXPECT_TRUE(box->IsSelected());
    EXPECT_EQ(CallsStartingWith("SetVideoLayout"), 0) << CallList();

    struct Case {
        int galleryCurrent, thumbnailCurrent;
        const char* expected;
    };
    for (const Case& c :
         {Case{1, 0, "SetVideoLayout(1)"}, Case{0, 1, "SetVideoLayout(3)"}, Case{1, 1, "SetVideoLayout(1)"}}) {
        SCOPED_TRACE(c.expected);
        Store()->videoLayoutOptions[1] = static_cast<uint8_t>(c.galleryCurrent);
        Store()->videoLayoutOptions[2] = static_cast<uint8_t>(c.thumbnailCurrent);
        Store()->videoLayoutOptions[6] = 1;
        CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::VideoLayoutUpdated, 0, 0);
        Settle();
        Room().ClearCalls();
        box->Selected(false);
        Settle();
        EXPECT_EQ(CallsStartingWith(c.expected), 1) << CallList();
    }
}

class DisplaySourcesTwoScreensTest : public DisplaySourcesTest {
protected:
    DisplaySourcesTwoScreensTest()
    {
        extraScenario = R"({
  "deviceSettings": {"screens": 2, "cecScreens": 1},
  "people": {"participants": [
      {"userId": 2048, "name": "Boardroom", "myself": true, "host": true},
      {"userId": 4096, "name": "Dana Reyes"},
      {"userId": 6144, "name": "Sam Okafor"},
      {"userId": 8192, "name": "Lee Tanaka"}],
    "screens": [{"canPin": true}, {"canPin": true}]},
  "displaySources": {
    "sources": [4096, 6144, 8192],
    "capabilities": [22],
    "screens": [{"source": 4096}, {"source": 8192}]
  }
})";
    }
};

// Two screens: two columns; a tap chooses directly and the room's pin event moves the mark.
TEST_F(DisplaySourcesTwoScreensTest, TwoScreensChooseDirectly)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(OpenByTouch());
    ASSERT_EQ(Dialog()->GetScreenItems().size(), 2u);
    EXPECT_TRUE(Find(L"SelectDisplay_Two_Screen") != nullptr);
    EXPECT_EQ(Selected(Screen(1)), L"Lee Tanaka");
    Room().ClearCalls();
    ASSERT_TRUE(TapIn(Screen(1)->GetSourceRow(0)));
    RunPumps(20);
    EXPECT_EQ(CallsStartingWith("SelectScreenShareSource(1, 4096, false)"), 1) << CallList();
    EXPECT_EQ(Selected(Screen(1)), L"Dana Reyes");
    // Tapping the chosen source again asks nothing.
    Room().ClearCalls();
    ASSERT_TRUE(TapIn(Screen(1)->GetSourceRow(0)));
    RunPumps(10);
    EXPECT_EQ(CallsStartingWith("SelectScreenShareSource"), 0) << CallList();
    (void)Picture("display_sources_two_screens");
    EXPECT_LE(Screen(0)->GetPos().right, Screen(1)->GetPos().left) << "two screens side by side";
    EXPECT_TRUE(Screen(1)->GetSourceRow(0)->IsSelected()) << "the chosen source is marked";
}

// By keys: the arrows move the focus over a screen's sources and ask the room nothing; Return or
// space chooses the source that has the focus, as a tap does.
TEST_F(DisplaySourcesTwoScreensTest, ArrowsMoveTheFocusAndReturnChooses)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(OpenByTouch());
    SelectDisplayScreenItem* screen = Screen(1);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(Selected(screen), L"Lee Tanaka");
    DuiLib::CPaintManagerUI* manager = screen->GetSourceRow(2)->GetManager();
    manager->SetFocus(screen->GetSourceRow(2));
    Room().ClearCalls();
    PressKey(VK_UP);
    PressKey(VK_UP);
    EXPECT_EQ(manager->GetFocus(), screen->GetSourceRow(0)) << "the arrows move the focus";
    EXPECT_EQ(CallsStartingWith("SelectScreenShareSource"), 0) << CallList();
    EXPECT_EQ(Selected(screen), L"Lee Tanaka") << "the arrows choose nothing";
    PressKey(VK_RETURN);
    RunPumps(20);
    EXPECT_EQ(CallsStartingWith("SelectScreenShareSource(1, 4096, false)"), 1) << CallList();
    EXPECT_EQ(Selected(screen), L"Dana Reyes");
    EXPECT_EQ(manager->GetFocus(), screen->GetSourceRow(0)) << "the focus stays on the chosen source";
    PressKey(VK_DOWN);
    Room().ClearCalls();
    PressKey(VK_SPACE);
    RunPumps(20);
    EXPECT_EQ(CallsStartingWith("SelectScreenShareSource(1, 6144, false)"), 1) << CallList();
    EXPECT_EQ(Selected(screen), L"Sam Okafor");
}

// The same in German (the dialog's own texts).
TEST_F(DisplaySourcesTwoScreensTest, TwoScreensInGerman)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(LoadResXml(510));
    ASSERT_TRUE(OpenByTouch());
    EXPECT_EQ(Find(L"SelectDisplay_Title")->GetText(), L"Inhalt für jeden Bildschirm wählen");
    (void)Picture("display_sources_two_screens_de");
    DuiLib::CControlUI* title = Find(L"SelectDisplay_Title");
    ASSERT_NE(title, nullptr);
    EXPECT_GT(title->GetWidth(), 0);
    ASSERT_NE(Screen(1), nullptr);
    EXPECT_LE(Screen(0)->GetPos().right, Screen(1)->GetPos().left);
    (void)LoadResXml(507);
}

} // namespace
