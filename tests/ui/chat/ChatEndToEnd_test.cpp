// The meeting chat and the view dialogs end to end: the whole program on the simulated room's chat
// scenario, driven by touches on the test clock. After each dialog closes the button panel works
// again.
#include "ChatFixture.h"

#include <algorithm>
#include <vector>

#include "core/QBTNotificationIds.h"

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "duilib/UIAccessibility.h"
#include "msaa/QAcc.h"
#include "qbt_sdk/IQBTAppService.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "support/ExpectInside.h"
#include "ui/framework/MainWindow.h"
#include "ui/pages/meeting/InMeeting.h"
#include "ui/pages/meeting/chat/ChatItem.h"
#include "ui/pages/meeting/chat/ChatSettings.h"
#include "ui/pages/meeting/chat/ChatView.h"
#include "ui/pages/meeting/chat/ClosedCaptionItem.h"

namespace {

class ChatEndToEnd : public ChatAppTest {
protected:
    // Lets requests go out, answers come back and the chat's timers run.
    void Answer()
    {
        RunPumps(20);
        AdvanceMs(40);
        RunPumps(5);
    }

    // Drags the list down from near its top (the finger pulls earlier messages into view).
    void PullListDown(int distance)
    {
        const RECT rc = Chat()->GetList()->GetPos();
        const int x = (rc.left + rc.right) / 2;
        Drag(POINT{x, rc.top + 40}, POINT{x, rc.top + 40 + distance}, 12, 40);
        AdvanceMs(2000);
        Answer();
    }
};

TEST_F(ChatEndToEnd, ReadTheChatScrollBackJumpToTheLatestAndSwitchFullChat)
{
    ASSERT_TRUE(JoinMeeting());
    ChatView* chat = Chat();
    ASSERT_NE(chat, nullptr) << "the page prepares its chat when it shows";
    // The two live messages are there before anyone opens the chat.
    EXPECT_EQ(chat->GetRowCount(), 2);
    EXPECT_EQ(ChatMessageManager::GetInstance()->messageCount, 45);

    ASSERT_TRUE(Tap(L"InMeeting_ViewChat_Button"));
    EXPECT_FALSE(PanelEnabled());
    EXPECT_EQ(Room().LastHistoryRequest(), std::make_pair(25, 20));
    Answer();
    EXPECT_EQ(chat->GetPendingCount(), 0);
    EXPECT_EQ(ChatMessageManager::GetInstance()->messageCount, 25);
    // 20 earlier messages above the two live ones.
    EXPECT_EQ(chat->GetRowCount(), 22);
    SavePicture("chat_groups");

    // To the top: the next 20 come, and the view stays where it was (47 pixels of them showing).
    PullListDown(4000);
    EXPECT_EQ(Room().LastHistoryRequest(), std::make_pair(5, 20));
    EXPECT_EQ(ChatMessageManager::GetInstance()->messageCount, 5);
    // The next 20, one of them never listed.
    EXPECT_EQ(chat->GetRowCount(), 41);
    EXPECT_EQ(chat->GetList()->GetScrollPos().cy, chat->GetInsertedHeight() - ChatView::kRevealedPeek);
    SavePicture("chat_a_file");

    // A message arrives while the list is scrolled up: the jump button, the list not moved.
    const int before = chat->GetList()->GetScrollPos().cy;
    Room().SendLiveChatMessage(4096, "Dana Reyes", "Has everyone seen the new figures?", At(3600));
    Answer();
    EXPECT_TRUE(chat->IsJumpShown());
    EXPECT_EQ(chat->GetList()->GetScrollPos().cy, before);
    SavePicture("chat_jump_button");
    {
        // The whole label shows: the button is not cut by its layout and ends where the arrow begins.
        DuiLib::CControlUI* jumpButton = Find(L"ChatView_JumpButton");
        DuiLib::CControlUI* jumpButtonLayout = Find(L"ChatView_JumpButton_Layout");
        DuiLib::CControlUI* jumpArrow = Find(L"ChatView_JumpImage_Layout");
        ASSERT_NE(jumpButton, nullptr);
        ASSERT_NE(jumpButtonLayout, nullptr);
        ASSERT_NE(jumpArrow, nullptr);
        qbt_test::ExpectInside(jumpButton->GetPos(), jumpButtonLayout->GetPos());
        EXPECT_LE(jumpButton->GetPos().right, jumpArrow->GetPos().left);
        qbt_test::ExpectInside(jumpArrow->GetPos(), Find(L"ChatView_Jump_Layout")->GetPos());
    }
    ASSERT_TRUE(Tap(L"ChatView_JumpButton"));
    Settle();
    EXPECT_FALSE(chat->IsJumpShown());
    EXPECT_EQ(chat->GetList()->GetScrollPos().cy, chat->GetList()->GetScrollRange().cy);

    // The settings: full chat switched on, the room's answer sets the box.
    ASSERT_TRUE(Tap(L"ChatView_Setting_Button"));
    ASSERT_TRUE(Find(L"ChatView_ChatSettings") != nullptr);
    SavePicture("chat_settings_open");
    ASSERT_TRUE(Tap(L"ChatSettings_FullChat_CheckBox"));
    RunPumps(10);
    EXPECT_TRUE(Room().FullChatOn());
    EXPECT_TRUE(chat->GetSettingsPanel()->GetFullChatCheckBox()->GetCheck());
    EXPECT_TRUE(chat->GetSettingsPanel()->GetNotificationCheckBox()->GetCheck());

    ASSERT_TRUE(Tap(L"ChatView_CloseButton"));
    EXPECT_FALSE(chat->IsVisible());
    EXPECT_TRUE(PanelEnabled());
}

// With a screen reader, the chat's Close gives the focus back to the Chat button that opened it.
// By keys: the messages are one Tab stop whose rows the arrows walk in the order shown, Shift+Tab
// walks the same stops back, and Escape closes the chat with the focus back on Chat.
TEST_F(ChatEndToEnd, CloseGivesAReaderBackTheChatButton)
{
    DuiLib::SetAccSupportEnabled(true);
    SetScreenReaderRunning(true);
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(Tap(L"InMeeting_ViewChat_Button"));
    DuiLib::CControlUI* opener = Find(L"InMeeting_ViewChat_Button");
    Answer();
    ASSERT_TRUE(Tap(L"ChatView_CloseButton"));
    RunPumps(3);
    DuiLib::CControlUI* focus = Window()->GetPaintManager()->GetFocus();
    EXPECT_EQ(focus, opener) << "the focus is on " << (focus ? Bsx::WideToUtf8(focus->GetName()) : "nothing");

    ASSERT_TRUE(Tap(L"InMeeting_ViewChat_Button"));
    Answer();
    ChatView* chat = Chat();
    ASSERT_TRUE(chat->IsVisible());
    DuiLib::CPaintManagerUI* pm = Window()->GetPaintManager();
    const auto focused = [pm] { return pm->GetFocus(); };
    const auto isRow = [chat](DuiLib::CControlUI* c) { return c && c->GetParent() == chat->GetList(); };
    DuiLib::CControlUI* close = Find(L"ChatView_CloseButton");
    pm->SetFocus(close);
    // Tab round from Close back to Close.
    std::vector<DuiLib::CControlUI*> forward;
    for (int i = 0; i < 80; ++i) {
        TypeKey(VK_TAB);
        ASSERT_NE(focused(), nullptr);
        if (focused() == close)
            break;
        forward.push_back(focused());
    }
    std::string walked;
    for (DuiLib::CControlUI* c : forward)
        walked += Bsx::WideToUtf8(c->GetName()) +
                  (isRow(c) ? "(row " + std::to_string(chat->GetList()->GetItemIndex(c)) + ")" : "") + " ";
    ASSERT_EQ(focused(), close) << "Tab never came back to Close: " << walked;
    const auto inChat = std::count_if(forward.begin(), forward.end(),
                                      [&](DuiLib::CControlUI* c) { return isRow(c) || c == chat->GetList(); });
    EXPECT_EQ(inChat, 1) << "the messages are not one Tab stop";
    // Shift+Tab walks the same stops back.
    for (auto it = forward.rbegin(); it != forward.rend(); ++it) {
        TypeKey(VK_TAB, true);
        ASSERT_EQ(focused(), *it) << "Shift+Tab went to " << Bsx::WideToUtf8(focused()->GetName());
    }
    // The arrows walk the rows in the order shown, each row focused and named.
    const auto stop = std::find_if(forward.begin(), forward.end(),
                                   [&](DuiLib::CControlUI* c) { return isRow(c) || c == chat->GetList(); });
    ASSERT_NE(stop, forward.end());
    EXPECT_FALSE((*stop)->GetAccProxyObject()->GetAccName().empty()) << "the messages' stop has no name";
    pm->SetFocus(*stop);
    TypeKey(VK_HOME);
    ASSERT_TRUE(isRow(focused())) << "Home took no row";
    int index = chat->GetList()->GetItemIndex(focused());
    EXPECT_EQ(index, 0);
    for (int step = 0; step < 3; ++step) {
        TypeKey(VK_DOWN);
        ASSERT_TRUE(isRow(focused()));
        EXPECT_EQ(chat->GetList()->GetItemIndex(focused()), index + 1);
        EXPECT_FALSE(focused()->GetAccProxyObject()->GetAccName().empty());
        index = chat->GetList()->GetItemIndex(focused());
    }
    // From a row, Tab leaves the messages.
    TypeKey(VK_TAB);
    EXPECT_FALSE(isRow(focused()));
    EXPECT_NE(focused(), chat->GetList());

    // Escape on a message closes the chat and gives the focus back to Chat.
    pm->SetFocus(*stop);
    TypeKey(VK_END);
    ASSERT_TRUE(isRow(focused()));
    TypeKey(VK_ESCAPE);
    RunPumps(3);
    AdvanceMs(300);
    EXPECT_FALSE(chat->IsVisible()) << "Escape did not close the chat";
    EXPECT_TRUE(PanelEnabled());
    focus = focused();
    EXPECT_EQ(focus, opener) << "the focus is on " << (focus ? Bsx::WideToUtf8(focus->GetName()) : "nothing");
    DuiLib::SetAccSupportEnabled(false);
}

TEST_F(ChatEndToEnd, ChangeViewToGalleryAndBackToSpeaker)
{
    // With a reader, whose focus is sent back from what it cannot land on.
    DuiLib::SetAccSupportEnabled(true);
    struct BridgeOff {
        ~BridgeOff() { DuiLib::SetAccSupportEnabled(false); }
    } bridgeOff;
    SetScreenReaderRunning(true);
    ASSERT_TRUE(JoinMeeting());
    ASSERT_EQ(Room().VideoLayout(), 2);
    ASSERT_TRUE(Tap(L"InMeeting_ChangeView_Button"));
    ASSERT_NE(Find(L"GalleryVideo_Button"), nullptr);
    EXPECT_FALSE(PanelEnabled());
    SavePicture("change_view_speaker_current");
    // By keys, Tab and Shift+Tab go round the choice's buttons as in every dialog: past the
    // last the first comes again, and back from the first the last.
    {
        DuiLib::CControlUI* dialog = Find(L"ChangeViewDialog");
        ASSERT_NE(dialog, nullptr);
        DuiLib::CPaintManagerUI* manager = Window()->GetPaintManager();
        const auto inDialog = [dialog](DuiLib::CControlUI* c) {
            for (; c; c = c->GetParent())
                if (c == dialog)
                    return true;
            return false;
        };
        const auto nameOf = [](DuiLib::CControlUI* c) { return c ? Bsx::WideToUtf8(c->GetName()) : "nothing"; };
        DuiLib::CControlUI* start = manager->GetFocus();
        ASSERT_TRUE(inDialog(start)) << nameOf(start);
        std::vector<DuiLib::CControlUI*> seen{start};
        for (int i = 0; i < 12 && (seen.size() == 1 || seen.back() != start); ++i) {
            TypeKey(VK_TAB);
            seen.push_back(manager->GetFocus());
            ASSERT_TRUE(inDialog(seen.back())) << "Tab " << i + 1 << " left the dialog for " << nameOf(seen.back());
            ASSERT_NE(seen.back(), seen[seen.size() - 2]) << "Tab " << i + 1 << " stayed on " << nameOf(seen.back());
        }
        ASSERT_EQ(seen.back(), start) << "Tab did not come round to " << nameOf(start);
        for (size_t i = seen.size() - 1; i > 0; --i) {
            TypeKey(VK_TAB, true);
            EXPECT_EQ(manager->GetFocus(), seen[i - 1]) << "Shift+Tab from " << nameOf(seen[i]);
        }
    }
    ASSERT_TRUE(Tap(L"GalleryVideo_Button"));
    RunPumps(10);
    EXPECT_EQ(Room().VideoLayout(), 1);
    EXPECT_EQ(Find(L"GalleryVideo_Button"), nullptr);
    EXPECT_TRUE(PanelEnabled());

    ASSERT_TRUE(Tap(L"InMeeting_ChangeView_Button"));
    SavePicture("change_view_gallery_current");
    // A reader hears the view shown as the pressed one.
    for (const wchar_t* view : {L"GalleryVideo_Button", L"SpeakerVideo_Button"}) {
        DuiLib::CAccProxyObject* acc = Find(view)->GetAccProxyObject();
        EXPECT_EQ(acc->GetAccRole(), kQAccRoleToggleButton) << Bsx::WideToUtf8(view);
        EXPECT_EQ((acc->GetAccState() & kQAccStateChecked) != 0, std::wstring(view) == L"GalleryVideo_Button")
            << Bsx::WideToUtf8(view);
    }
    ASSERT_TRUE(Tap(L"SpeakerVideo_Button"));
    RunPumps(10);
    EXPECT_EQ(Room().VideoLayout(), 2);
    EXPECT_TRUE(PanelEnabled());
}

TEST_F(ChatEndToEnd, SpeakerOptionsEnlargedInAnotherCorner)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(Tap(L"InMeeting_Options_Button"));
    ASSERT_NE(Find(L"VideoEnlarge2x_Button"), nullptr);
    ASSERT_TRUE(Tap(L"VideoEnlarge2x_Button"));
    RunPumps(10);
    EXPECT_EQ(Room().FloatingSize(), 2);
    ASSERT_TRUE(Tap(L"Video_Accessibility_TopLeft_Button"));
    RunPumps(10);
    EXPECT_EQ(Room().FloatingCorner(), 9);
    EXPECT_EQ(Room().FloatingSize(), 2);
    SavePicture("speaker_options_enlarged");
    ASSERT_TRUE(Tap(L"Close_Button"));
    EXPECT_TRUE(PanelEnabled());
    EXPECT_EQ(Find(L"VideoEnlarge2x_Button"), nullptr);
}

TEST_F(ChatEndToEnd, ThumbnailOptionsPageDown)
{
    ASSERT_TRUE(JoinMeeting());
    Controller()->GetService()->SetVideoLayout(3);
    RunPumps(10);
    ASSERT_TRUE(Tap(L"InMeeting_Options_Button"));
    ASSERT_NE(Find(L"ThumbnailPageDown_Button"), nullptr);
    SavePicture("thumbnail_options");
    ASSERT_TRUE(Tap(L"ThumbnailPageDown_Button"));
    RunPumps(10);
    EXPECT_EQ(Room().ThumbnailPage(), 1);
    ASSERT_TRUE(Tap(L"Close_Button"));
    EXPECT_TRUE(PanelEnabled());
}

// The caption control in a small host: switched on, then slid to large; each change goes to the
// room once, and the room's answers send nothing back.
TEST_F(ChatEndToEnd, CaptionControlSwitchedOnAndSlidToLarge)
{
    ASSERT_TRUE(JoinMeeting());
    ClosedCaptionItem* captions = HostCaptionControl();
    ASSERT_NE(captions, nullptr) << "the main window makes the caption control by its class name";
    Post(QBTNotificationId::ClosedCaption);
    Settle();
    const int callsBefore = Room().CaptionSettingsCallCount();
    ASSERT_TRUE(Tap(L"ClosedCaption_CheckBox"));
    RunPumps(10);
    EXPECT_EQ(Room().CaptionSettingsCallCount(), callsBefore + 1);
    EXPECT_EQ(Store()->closedCaption.captionSwitch, 1);
    EXPECT_EQ(captions->GetFixedHeight(), ClosedCaptionItem::kExpandedHeight);
    DuiLib::CControlUI* slider = Find(L"ClosedCaption_Font_Slider");
    ASSERT_NE(slider, nullptr);
    const RECT rc = slider->GetPos();
    Drag(POINT{rc.left + 30, (rc.top + rc.bottom) / 2}, POINT{rc.right - 2, (rc.top + rc.bottom) / 2});
    RunPumps(10);
    EXPECT_EQ(Store()->closedCaption.fontSize, 2);
    EXPECT_EQ(Room().CaptionSettingsCallCount(), callsBefore + 2);
    SavePicture("caption_control_large");
    qbt_test::ExpectInside(captions->GetPos(), Window()->GetPaintManager()->GetRoot()->GetPos());
}

} // namespace
