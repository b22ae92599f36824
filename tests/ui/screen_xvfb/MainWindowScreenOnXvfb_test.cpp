// The main window's pages on a real X server (Xvfb, started here, 1920x1080) through SDL's X11
// driver, the whole program on the simulated room and the test clock, driven by real pointer input
// (the XTest extension): after every partial change (a tab, digits typed on the Join pad, the
// on-screen keyboard shown and hidden, the meeting list scrolled and a row chosen, the phone and
// settings tabs, the meeting joined, its participants dialog opened and closed) the X screen read back equals the picture
// the headless back-end draws of the same state: the window painted whole in one pass with its
// pop-ups over it. Skipped, with the reason, when no X server can be started.

#include <string>
#include <vector>

#include "core/PageType.h"
#include "keyboard/OnScreenKeyboard.h"
#include "support/WholeRepaint.h"
#include "ui/framework/MainWindow.h"
#include "ui/pages/home/MainPage.h"
#include "win/TopLevelWindow.h"
// Last: it brings X's headers.
#include "support/app/RoomAppOnXvfb.h"
// Once a program: what SDL and the text engine keep for the life of the process.
#include "support/XLeakSuppressions.h"

namespace {

class MainWindowScreenOnXvfb : public RoomAppOnXvfbTest {
protected:
    void SetUp() override
    {
        StartOnX("where the screen's pixels land is the same in every language");
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(SignInWithTestAccount(60));
        ASSERT_EQ(CurrentPage(), PageType::MainPage);
    }
    void TearDown() override
    {
        if (m_running)
            kbd::OnScreenKeyboard::Get().Hide();
        RoomAppOnXvfbTest::TearDown();
    }

    // After `what` has settled (a few turns of the loop, the test clock standing still), the X
    // screen under the main window against the window's whole picture.
    void ExpectScreenIsWholePicture(const std::string& what)
    {
        (void)PumpUntil([] { return false; }, 60);
        const std::vector<uint32_t> shown = m_x.Pixels(Window()->GetWindowRect());
        const std::string stem = std::string(QBT_TEST_BINARY_DIR) + "/main_window_screen_" + std::to_string(m_step);
        // Every picture of the main window is drawn the same by a partial paint: the same pixels.
        const std::string difference =
            qbt_test::DifferenceFromWholePicture(shown, *Window()->GetPaintManager(), *Window()->GetTopLevelWindow(),
                                                 m_saved ? std::string() : stem, qbt_test::Forgiving::Nothing);
        EXPECT_EQ(difference, "") << "after " << what;
        m_saved = m_saved || !difference.empty();
        ++m_step;
    }

    bool m_saved = false;
    int m_step = 0;
};

TEST_F(MainWindowScreenOnXvfb, EveryPartialChangeShowsWhatAWholePaintDraws)
{
    ExpectScreenIsWholePicture("the first page");

    ASSERT_TRUE(ClickOn(L"MainPage_JoinMeeting_Button"));
    ASSERT_TRUE(PumpUntil([this] { return Find(L"JoinMeeting_One_Button") != nullptr; }));
    ExpectScreenIsWholePicture("the Join tab");

    // The number label and the Join button change with every digit; the pressed key with each tap.
    const struct {
        const wchar_t* key;
        const char* what;
    } digits[] = {{L"JoinMeeting_Eight_Button", "8"}, {L"JoinMeeting_Seven_Button", "7"},
                  {L"JoinMeeting_Seven_Button", "7"}, {L"JoinMeeting_Seven_Button", "7"},
                  {L"JoinMeeting_Zero_Button", "0"},  {L"JoinMeeting_Zero_Button", "0"},
                  {L"JoinMeeting_Zero_Button", "0"},  {L"JoinMeeting_Three_Button", "3"},
                  {L"JoinMeeting_Three_Button", "3"}, {L"JoinMeeting_Delete_Button", "a digit deleted"},
                  {L"JoinMeeting_Three_Button", "3"}, {L"JoinMeeting_Three_Button", "3"},
                  {L"JoinMeeting_Three_Button", "3"}};
    for (const auto& digit : digits) {
        ASSERT_TRUE(ClickOn(digit.key));
        ExpectScreenIsWholePicture(std::string("the key ") + digit.what);
    }

    // The on-screen keyboard: a pop-up over the pad's lower half, then taken away.
    kbd::OnScreenKeyboard& keyboard = kbd::OnScreenKeyboard::Get();
    ASSERT_TRUE(ClickOn(L"JoinMeeting_ShowKeyboard_Text_Button"));
    ASSERT_TRUE(PumpUntil([&] { return keyboard.IsShown(); }));
    ExpectScreenIsWholePicture("the on-screen keyboard shown");
    POINT hide{};
    ASSERT_TRUE(keyboard.GetKeyCentre(kbd::OnScreenKeyboard::kHide, hide));
    m_x.Click(hide);
    ASSERT_TRUE(PumpUntil([&] { return !keyboard.IsShown(); }));
    ExpectScreenIsWholePicture("the on-screen keyboard hidden");

    // The meeting list: a row chosen (its details beside it), the list scrolled by the wheel.
    ASSERT_TRUE(ClickOn(L"MainPage_MeetList_Button"));
    ASSERT_TRUE(PumpUntil([] { return CurrentHomeTab == HomeTabMeetingList; }));
    ExpectScreenIsWholePicture("the Meetings tab");
    POINT row{};
    ASSERT_TRUE(CentreOf(L"MeetingListItem_ListElementTopic_VerticalLayout", row));
    m_x.Click(row);
    ExpectScreenIsWholePicture("a meeting chosen");
    m_x.Wheel(row, 3);
    ExpectScreenIsWholePicture("the list scrolled down");
    m_x.Wheel(row, -1);
    ExpectScreenIsWholePicture("the list scrolled up a little");

    // The phone tab on its first view (the country's flag by the number), then the settings tab
    // with its highlight.
    ASSERT_TRUE(ClickOn(L"MainPage_Phone_Button"));
    ASSERT_TRUE(PumpUntil([] { return CurrentHomeTab == HomeTabPhone; }));
    ExpectScreenIsWholePicture("the Phone tab");
    // The flag repainted from rows inside it, as a dirty area's edge across it does.
    DuiLib::CControlUI* country = Find(L"Phone_Country_Button");
    ASSERT_NE(country, nullptr);
    const RECT flag = country->GetPos();
    for (const int row : {5, 13, 21}) {
        Window()->GetPaintManager()->Invalidate(RECT{flag.left, flag.top + row, flag.right, flag.bottom});
        ExpectScreenIsWholePicture("the flag repainted from its row " + std::to_string(row));
    }
    ASSERT_TRUE(ClickOn(L"MainPage_Settings_Button"));
    ASSERT_TRUE(PumpUntil([] { return CurrentHomeTab == HomeTabSettings; }));
    ExpectScreenIsWholePicture("the Settings tab");

    // The number typed joins the meeting; its participants dialog opens and closes.
    ASSERT_TRUE(ClickOn(L"MainPage_JoinMeeting_Button"));
    ASSERT_TRUE(PumpUntil([this] { return Find(L"JoinMeeting_Join_Button") != nullptr; }));
    ExpectScreenIsWholePicture("the Join tab again");
    ASSERT_TRUE(ClickOn(L"JoinMeeting_Join_Button"));
    ASSERT_TRUE(PumpUntil([this] {
        RunPumps(5);
        return CurrentPage() == PageType::InMeeting && Find(L"InMeeting_ManageParticipants_Button") != nullptr;
    }));
    RunPumps(40);
    ExpectScreenIsWholePicture("the meeting's page");
    ASSERT_TRUE(ClickOn(L"InMeeting_ManageParticipants_Button"));
    ASSERT_TRUE(PumpUntil([this] { return Find(L"InMeeting_Participants_Done_Button") != nullptr; }));
    ExpectScreenIsWholePicture("the participants dialog opened");
    ASSERT_TRUE(ClickOn(L"InMeeting_Participants_Done_Button"));
    ASSERT_TRUE(PumpUntil([this] { return Find(L"InMeeting_Participants_Done_Button") == nullptr; }));
    ExpectScreenIsWholePicture("the participants dialog closed");
}

} // namespace
