// Pictures of the chat and view dialogs in their main states, each with what it must show: the
// dialog's card inside the screen, the controls of the state shown and those of other states not;
// each in English and in German (the pictures of the second end in "_de").
#include "ChatFixture.h"

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "qbt_sdk/IQBTAppService.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "services/store/participants/QBTPinUserManager.h"
#include "support/ExpectInside.h"
#include "support/TextFit.h"
#include "ui/framework/MainWindow.h"
#include "ui/pages/meeting/InMeeting.h"
#include "ui/pages/meeting/chat/ChatItem.h"
#include "ui/pages/meeting/chat/ChatView.h"

namespace {

// The parameter picks the language: true runs the test in German, false in English. Each test body
// therefore runs twice and must check nothing that depends on the wording.
class ChatPictures : public ChatAppTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        ChatAppTest::SetUp();
        if (GetParam()) {
            // Loaded before the test joins the meeting, so the page and its dialogs are built with
            // German captions. A failed load ends the test here, before its body.
            ASSERT_TRUE(LoadResXml(510));
        }
    }
    void TearDown() override
    {
        // Puts English back, so that the tests that follow do not inherit German.
        if (GetParam())
            (void)LoadResXml(507);
        ChatAppTest::TearDown();
    }
    // The picture under its name in the language of the run.
    std::string Shot(const std::string& name) { return SavePicture(GetParam() ? name + "_de" : name); }
    // The assertion on null leaves this helper only, not the test that called it. A caller that
    // goes on to use the control has to check it for null itself.
    void ExpectShownInside(const std::wstring& name)
    {
        SCOPED_TRACE(Bsx::WideToUtf8(name));
        DuiLib::CControlUI* control = Find(name);
        ASSERT_NE(control, nullptr) << "not shown";
        const RECT rc = control->GetPos();
        EXPECT_GT(rc.right - rc.left, 0);
        EXPECT_GT(rc.bottom - rc.top, 0);
        qbt_test::ExpectInside(rc, Window()->GetPaintManager()->GetRoot()->GetPos());
    }
    // Find gives null for a control that is hidden as well as for one that was never built, so
    // either passes.
    void ExpectNotShown(const std::wstring& name) { EXPECT_EQ(Find(name), nullptr) << Bsx::WideToUtf8(name); }
    // Every caption of the change-view dialog whole, none cut to an ellipsis.
    void ExpectChangeViewCaptionsWhole()
    {
        // The search starts from the parent, so that captions lying beside the background are
        // measured too, not just those within it.
        DuiLib::CControlUI* background = Find(L"Background_Layout");
        ASSERT_NE(background, nullptr);
        const auto cut = qbt_test::FindTextOverflows(background->GetParent(), true);
        EXPECT_TRUE(cut.empty()) << qbt_test::DescribeOverflows(cut);
    }
};

class EmptyChatPictures : public ChatPictures {
protected:
    // The inner call reads the file and empties the live messages; the outer one empties the
    // history in that changed text. Done in the constructor, so the text is ready before SetUp
    // starts the program.
    EmptyChatPictures() { scenarioJson = ChatScenarioWith(ChatScenarioWith("live", "[]"), "history", "[]"); }
};

TEST_P(EmptyChatPictures, NoChat)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(Tap(L"InMeeting_ViewChat_Button"));
    AdvanceMs(20);
    Shot("chat_no_chat");
    ExpectShownInside(L"ChatView_Content_Layout");
    ExpectShownInside(L"ChatView_NoChatTips");
    // The check above may have failed without ending the test, hence the test for null.
    if (DuiLib::CControlUI* tips = Find(L"ChatView_NoChatTips")) {
        EXPECT_FALSE(tips->GetText().empty());
    }
    ExpectNotShown(L"ChatView_List");
    ExpectNotShown(L"ChatView_Loading_Layout");
}

TEST_P(ChatPictures, LoadingEarlierAndAFile)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(Tap(L"InMeeting_ViewChat_Button"));
    // Lets the first batch arrive. It takes 20 of the 45 earlier messages, so 25 are still to be
    // fetched and the list can ask again.
    RunPumps(20);
    AdvanceMs(40);
    // At the top with more to fetch: the strip shows while the next batch is asked for.
    Chat()->GetList()->SetScrollPos(SIZE{0, 0});
    // Asks for the next batch directly, without a drag. The picture has to be taken before the
    // pumps further down, because they bring the answer that removes the strip.
    Chat()->OnUpdateChatView();
    Settle();
    Shot("chat_loading_earlier");
    ExpectShownInside(L"ChatView_Loading_Former_Layout");
    ExpectShownInside(L"ChatView_List");
    // The answer: the rows above, the file among them.
    RunPumps(20);
    AdvanceMs(40);
    ExpectNotShown(L"ChatView_Loading_Former_Layout");
    ChatItem* file = nullptr;
    DuiLib::CPaintManagerUI* pm = Window()->GetPaintManager();
    // Looks for the first file row and stops there. The layout is brought up to date before
    // scrolling, since rows just inserted have no final positions yet, and again afterwards, so
    // that GetPos tells where the row ended up.
    for (int i = 0; i < Chat()->GetRowCount() && !file; ++i) {
        if (ChatItem* row = Chat()->GetRow(i); row && row->IsFile()) {
            file = row;
            pm->UpdateLayout();
            Chat()->GetList()->EnsureVisible(i);
            pm->UpdateLayout();
        }
    }
    ASSERT_NE(file, nullptr);
    Settle();
    Shot("chat_file_row");
    qbt_test::ExpectInside(file->GetPos(), Chat()->GetList()->GetPos());
    DuiLib::CControlUI* name = file->FindSubControl(L"ChatItem_SenderFileName_Label");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->IsVisible());
    EXPECT_EQ(name->GetText(), L"[Q3-roadmap.pdf]");
}

TEST_P(ChatPictures, ChangeViewInContentModeAndWithThreeSources)
{
    ASSERT_TRUE(JoinMeeting());
    // The state is written straight into the store and the dialog opened by a direct call, so no
    // answer from the room is needed to reach it.
    Store()->layoutStatus.flag0 = false;
    Store()->videoLayoutOptions[5] = 1;
    Page()->ShowChangeViewDialog();
    Settle();
    Shot("change_view_content_mode");
    ExpectChangeViewCaptionsWhole();
    ExpectShownInside(L"ContentOnlyVideo_Button");
    ExpectShownInside(L"SpeakerVideo_Label");
    ExpectNotShown(L"ThumbnailVideo_Button");

    // The second state builds on the first: the capability, the pinned user, the three sources and
    // the flag are all set before the dialog is shown again, so that it opens on the complete
    // state.
    Store()->meetingCapabilities[22] = 1;
    PinUserItem pinned;
    pinned.isPinned = true;
    pinned.userId = 4096;
    QBTPinUserManager::GetInstance()->SetPinnedUser(pinned);
    Store()->shareSourceList = {1, 2, 3};
    Store()->layoutStatus.flag0 = true;
    Page()->ShowChangeViewDialog();
    Settle();
    Shot("change_view_three_sources");
    ExpectChangeViewCaptionsWhole();
    ExpectShownInside(L"ChangeContentVideo_Button");
    ExpectShownInside(L"ChangeContentVideo_ShareSourceCnt");
    if (DuiLib::CControlUI* count = Find(L"ChangeContentVideo_ShareSourceCnt")) {
        // The label gives the length of the source list, here {1, 2, 3}, and not one of its ids.
        EXPECT_EQ(count->GetText(), L"3");
    }
    ExpectNotShown(L"GalleryVideo_Button");
}

TEST_P(ChatPictures, ChangeViewInThumbnailMode)
{
    ASSERT_TRUE(JoinMeeting());
    // Layout 3 is the thumbnail view. The pumps let the room's answer arrive before the dialog
    // opens, so that it marks the right view as current.
    Controller()->GetService()->SetVideoLayout(3);
    RunPumps(10);
    ASSERT_TRUE(Tap(L"InMeeting_ChangeView_Button"));
    Settle();
    Shot("change_view_thumbnail_current");
    ExpectChangeViewCaptionsWhole();
    for (const wchar_t* name : {L"SpeakerVideo_Button", L"ThumbnailVideo_Button", L"GalleryVideo_Button",
                                L"SpeakerVideo_Label", L"ThumbnailVideo_Label", L"GalleryVideo_Label"})
        ExpectShownInside(name);
    // The current view is the one drawn selected.
    auto* thumbnail = dynamic_cast<DuiLib::CButtonUI*>(Find(L"ThumbnailVideo_Button"));
    auto* speaker = dynamic_cast<DuiLib::CButtonUI*>(Find(L"SpeakerVideo_Button"));
    ASSERT_NE(thumbnail, nullptr);
    ASSERT_NE(speaker, nullptr);
    // The image is looked for as part of the string, because a DuiLib image string may carry more
    // than the file name.
    EXPECT_NE(thumbnail->GetNormalImage().find(L"thumbnail_view_selected.png"), std::wstring::npos);
    EXPECT_EQ(speaker->GetNormalImage().find(L"_selected"), std::wstring::npos);
    ExpectNotShown(L"ContentOnlyVideo_Button");
}

TEST_P(ChatPictures, SpeakerOptionsEachSize)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(Tap(L"InMeeting_Options_Button"));
    // With the video off there is no corner to choose, so the corner buttons must be gone. Going
    // back to normal size in the same open dialog must bring all four back.
    ASSERT_TRUE(Tap(L"VideoOff_Button"));
    RunPumps(10);
    Shot("speaker_options_hidden");
    ExpectShownInside(L"Thumbnail_Maxshare_Content_Icon_Button");
    EXPECT_FALSE(Find(L"Thumbnail_Maxshare_Content_Icon_Button")->IsKeyboardEnabled()) << "a picture, not a Tab stop";
    ExpectNotShown(L"Video_Accessibility_TopLeft_Button");
    ASSERT_TRUE(Tap(L"VideoNormal_Button"));
    RunPumps(10);
    Shot("speaker_options_normal");
    for (const wchar_t* corner : {L"Video_Accessibility_TopLeft_Button", L"Video_Accessibility_TopRight_Button",
                                  L"Video_Accessibility_BottomLeft_Button", L"Video_Accessibility_BottomRight_Button"})
        ExpectShownInside(corner);
    ExpectShownInside(L"Video_Label");
    ExpectShownInside(L"Swap_Content_Label");
}

TEST_P(ChatPictures, ThumbnailOptionsSwapped)
{
    ASSERT_TRUE(JoinMeeting());
    // The layout is changed first, because the Options button opens the choices for the layout in
    // use; in speaker view the swap and page buttons checked here would not be the thumbnail ones.
    Controller()->GetService()->SetVideoLayout(3);
    RunPumps(10);
    ASSERT_TRUE(Tap(L"InMeeting_Options_Button"));
    ASSERT_TRUE(Tap(L"Swap_Content_Button"));
    RunPumps(10);
    Shot("thumbnail_options_swapped");
    ExpectShownInside(L"Thumbnail_Maxshare_Content_Icon_Label");
    // Checks the labels Thumbnail_Min_Video1_Label to Thumbnail_Min_Video4_Label; the fifth must
    // stay hidden.
    for (int i = 1; i <= 4; ++i)
        ExpectShownInside(L"Thumbnail_Min_Video" + std::to_wstring(i) + L"_Label");
    ExpectNotShown(L"Thumbnail_Min_Video5_Label");
    ExpectShownInside(L"ThumbnailPageDown_Button");
}

// Ends the test names in a word instead of an index, as in
// Languages/ChatPictures.SpeakerOptionsEachSize/German. GoogleTest needs these names to be unique
// within a suite.
std::string ChatPicturesLanguage(const testing::TestParamInfo<bool>& info)
{
    return info.param ? "German" : "English";
}

INSTANTIATE_TEST_SUITE_P(Languages, ChatPictures, testing::Bool(), ChatPicturesLanguage);
// Needs a line of its own: GoogleTest does not pass an instantiation on to derived fixtures, so
// without it NoChat would not run.
INSTANTIATE_TEST_SUITE_P(Languages, EmptyChatPictures, testing::Bool(), ChatPicturesLanguage);

} // namespace
