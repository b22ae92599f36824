// The audio check-up page and the screen order calibration on the simulated room and the test
// clock: the echo test through each of its reports to the rating, the countdowns, and the three
// screens numbered by taps, ending in ascending order.

#include "DeviceSettingsFixture.h"

#include <algorithm>

#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/sink/QBTAppEvent.h"
#include "msaa/QAcc.h"
#include "qbt_sdk/IQBTAppService.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/pages/settings/AudioEchoTestPage.h"
#include "ui/pages/settings/ScreenSequenceCalibrationPage.h"

namespace {

// The echo page is driven here from the room's side. A test either starts the simulated room's own
// test and steps the clock, or hands single results to the controller's event sink through Report.
// It then reads the page back by control name. The page is looked up again on each call, so the
// helpers follow whatever the page controller holds at that moment.
class EchoTestTest : public DeviceSettingsTest {
protected:
    // Null when the controller holds no echo page. TextOf and Shown allow for that, while a test
    // that calls through Page() directly needs the page to have been built first.
    AudioEchoTestPage* Page() const
    {
        return dynamic_cast<AudioEchoTestPage*>(PageController::GetInstance()->GetPage(AudioEchoTestPage::kPageType));
    }
    std::wstring TextOf(const wchar_t* name) const
    {
        auto* c = Page() ? Page()->FindSubControl(name) : nullptr;
        return c ? c->GetText() : L"<none>";
    }
    // False covers a missing page or control as well as a hidden one, so only a true result proves
    // that the name exists.
    bool Shown(const wchar_t* name) const
    {
        auto* c = Page() ? Page()->FindSubControl(name) : nullptr;
        return c && c->IsVisible();
    }
    // A report as the room sends it, with the completion time the event handler keeps.
    void Report(int status, int wait = 0, int countdown = 0, int level = 0, bool restart = false)
    {
        // value0 is the status. As these tests use it, 2 is the start, 1 waiting, 3 testing, 4 a
        // rating, 5 a failure, 6 an undetermined result and 0 the end. value2 is not set here.
        AudioEchoTestResult r;
        r.value0 = status;
        r.value1 = wait;
        r.value3 = countdown;
        r.value4 = level;
        r.flag = restart;
        // This is the entry the room's own reports take, so the store and the page are both
        // reached. Settle then lets the posted work finish before the caller looks at the page.
        Controller()->GetEventSink()->onAudioEchoTestResultNotification(r);
        Settle();
    }
    // The loaded text itself is the format string, so the expected title follows the string table.
    // The result must fit 256 characters with its terminator.
    std::wstring Format(UINT id, int n) const
    {
        wchar_t text[256];
        std::swprintf(text, 256, LoadStringFromRes(id).c_str(), n);
        return text;
    }
};

TEST_F(EchoTestTest, TheRoomsTestRunsThroughEachReportToItsRating)
{
    // The argument is not a running flag: 0 starts the test, and 1 is what the Cancel button is
    // expected to send further down.
    Controller()->GetService()->SetAudioEchoTestRunning(0);
    AdvanceMs(300);
    ASSERT_EQ(CurrentPage(), AudioEchoTestPage::kPageType) << "a report brings the page up";
    EXPECT_TRUE(Shown(L"AudioEchoTest_Running_VLayout"));
    EXPECT_TRUE(Shown(L"AudioEchoTest_Gif_Layout"));
    Picture("echo_starting");
    AdvanceMs(1000);
    AdvanceMs(1000);
    // 300 + 1000 + 1000 ms have passed since the start and 4 seconds of the wait are left, so the
    // 4000 ms step below is what carries the page into testing.
    EXPECT_EQ(TextOf(L"AudioEchoTest_Ruuning_Title"), Format(2033, 4)) << "waiting counts down";
    Picture("echo_waiting");
    AdvanceMs(4000);
    EXPECT_TRUE(Shown(L"AudioEchoTest_Progress_Layout"));
    EXPECT_EQ(TextOf(L"AudioEchoTest_Ruuning_Title"), LoadStringFromRes(str::kTestingTheRoomsAudio));
    Picture("echo_testing");
    AdvanceMs(3500);
    ASSERT_TRUE(Shown(L"AudioEchoTest_Success_VLayout"));
    EXPECT_EQ(TextOf(L"AudioEchoTest_Success_Result"), LoadStringFromRes(str::kGood));
    EXPECT_TRUE(Shown(L"AudioEchoTest_Success_BtnLayout"));
    Picture("echo_rated");
    AdvanceMs(10000);
    EXPECT_NE(CurrentPage(), AudioEchoTestPage::kPageType) << "the rated view leaves after its countdown";
}

TEST_F(EchoTestTest, WaitingTurnsToTestingByItselfAndCountdownsOutsideOneToSixtyDoNotRun)
{
    // The two values lie just outside the accepted range of 1 to 60, one at each end.
    for (int wait : {0, 61}) {
        SCOPED_TRACE(wait);
        // The start report takes the page out of waiting, so the second round does not build on
        // the state the first one left.
        Report(2);
        Report(1, wait);
        EXPECT_FALSE(Page()->IsCountdownRunning());
        AdvanceMs(2000);
        // With 0 this catches a wait that would end at once. With 61 two seconds are far from the
        // end, so there the countdown check above decides.
        EXPECT_FALSE(Shown(L"AudioEchoTest_Progress_Layout")) << "stays waiting until the room reports";
    }
    Report(1, 3);
    EXPECT_TRUE(Page()->IsCountdownRunning());
    AdvanceMs(3000);
    // No report with status 3 was sent: the last one was status 1 with a wait of 3. The 3 in the
    // store can therefore only come from the page's countdown running out.
    EXPECT_EQ(Store()->GetAudioEchoTestResult().value0, 3) << "the page moves the record on itself";
    EXPECT_TRUE(Shown(L"AudioEchoTest_Progress_Layout"));
}

TEST_F(EchoTestTest, RatingsFailuresAndTheUndeterminedView)
{
    Report(4, 0, 5, 2);
    EXPECT_EQ(TextOf(L"AudioEchoTest_Success_Result"), LoadStringFromRes(str::kPoor));
    // The text colour belongs to the label class, not to the base control. The cast is unchecked,
    // so this name has to stay a label in the layout.
    auto* result = static_cast<DuiLib::CLabelUI*>(Page()->FindSubControl(L"AudioEchoTest_Success_Result"));
    EXPECT_EQ(result->GetTextColor(), 0xFFFF742Eu);
    // The last argument sets the restart flag, which shows the restart button in place of the
    // ordinary button row.
    Report(5, 0, 5, 0, true);
    EXPECT_TRUE(Shown(L"AudioEchoTest_Failed_Restart_Button"));
    EXPECT_FALSE(Shown(L"AudioEchoTest_Failed_BtnLayout"));
    AdvanceMs(1000);
    EXPECT_EQ(TextOf(L"AudioEchoTest_Failed_Countdown_Label"), Format(2569, 4));
    Picture("echo_failed");
    // With the second above this makes 6 seconds on a countdown of 5, so the countdown has run out
    // and the page must still be there.
    AdvanceMs(5000);
    EXPECT_EQ(CurrentPage(), AudioEchoTestPage::kPageType) << "the countdown never closes the failed view";
    Report(6, 0, 0, 0);
    EXPECT_EQ(TextOf(L"AudioEchoTest_Undetermined_UnableDetermine"), LoadStringFromRes(str::kUnableToDetermine));
    EXPECT_EQ(TextOf(L"AudioEchoTest_Undetermined_UnableDetermine_Tips"),
              LoadStringFromRes(str::kTheRoomWasTooQuietOr));
    Picture("echo_undetermined");
    // Emptying the log here means that the calls found below were made by the two taps and not by
    // earlier steps.
    Room().ClearCalls();
    ASSERT_TRUE(Tap(L"AudioEchoTest_Undetermine_Retest_Button"));
    Settle();
    EXPECT_EQ(CurrentPage(), AudioEchoTestPage::kPageType) << "retest stays";
    ASSERT_TRUE(Tap(L"AudioEchoTest_Undermine_Cancel_Button"));
    Settle();
    EXPECT_NE(CurrentPage(), AudioEchoTestPage::kPageType);
    const auto& calls = Room().Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetAudioEchoTestRunning(0)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetAudioEchoTestRunning(1)"), calls.end());
}

// The room's reports of a test it started and stopped before a meeting may come once the meeting
// page lies on top: the page, built once and kept in its place, is shown under the meeting, and
// the end the stop reports takes only that page away, never the meeting page over it.
TEST_F(EchoTestTest, ReportsThatComeUnderAMeetingPageLeaveTheMeetingShown)
{
    // Start and end in turn leave the page built but no longer in use, which is the state the rest
    // of the test needs before the meeting page covers it.
    Report(2);
    Report(0);
    ASSERT_NE(Page(), nullptr);
    PageController* pages = PageController::GetInstance();
    pages->ShowPage(PageType::InMeeting, true, {});
    Settle();
    ASSERT_EQ(CurrentPage(), PageType::InMeeting);
    // Both in one delivery: the page reads the stop when it is told of the start.
    AudioEchoTestResult report;
    report.value0 = 2;
    Controller()->GetEventSink()->onAudioEchoTestResultNotification(report);
    EXPECT_EQ(CurrentPage(), PageType::InMeeting) << "the kept page lies under the meeting page";
    report.value0 = 0;
    Controller()->GetEventSink()->onAudioEchoTestResultNotification(report);
    Settle();
    EXPECT_EQ(CurrentPage(), PageType::InMeeting);
    ASSERT_NE(pages->GetPage(PageType::InMeeting), nullptr);
    EXPECT_TRUE(pages->GetPage(PageType::InMeeting)->IsVisible());
    // The stop only hides the page. It stays with the controller, so Page() can still be called
    // through here.
    EXPECT_FALSE(Page()->IsVisible());
}

TEST_F(EchoTestTest, TheLevelDialogIsBuiltAnewAtEveryOpening)
{
    DialogFactory::GetInstance()->ShowAudioEchoTestLevelInfoDialog();
    Settle();
    DuiLib::CControlUI* first = DialogFactory::GetInstance()->GetDialog(DialogType::AudioEchoTestLevelInfo);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<DuiLib::CContainerUI*>(first)->FindSubControl(L"AudioEchoInfoDialog_Excellent")->GetText(),
              LoadStringFromRes(str::kExcellent));
    Picture("echo_levels_dialog");
    ASSERT_TRUE(Tap(L"AudioEchoTestLevelInfo_CloseButton"));
    Settle();
    // Closing removes the dialog from the factory, so the pointer taken above must not be used
    // after the tap.
    EXPECT_EQ(DialogFactory::GetInstance()->GetDialog(DialogType::AudioEchoTestLevelInfo), nullptr);
}

// A column keeps its index while its place on the screen changes. Taps and controls are therefore
// addressed by column, and the resulting order is read from the columns' positions.
class ScreenOrderTest : public DeviceSettingsTest {
protected:
    ScreenSequenceCalibrationPage* Page() const
    {
        return dynamic_cast<ScreenSequenceCalibrationPage*>(
            PageController::GetInstance()->GetPage(ScreenSequenceCalibrationPage::kPageType));
    }
    // Half a second of test time passes before the first tap. Some tests call this again after
    // leaving the page, so it must also serve a page that was shown before.
    void Open()
    {
        PageController::GetInstance()->ShowPage(ScreenSequenceCalibrationPage::kPageType, false, L"");
        Settle();
        AdvanceMs(500);
    }
    // The column is used as an index without a check, so the page's constants must run left,
    // centre, right from 0. A failed assertion ends only this helper, and the calling test goes
    // on.
    void TapTv(int column)
    {
        static const wchar_t* names[] = {L"ScreenSequencePage_TVLeft_ButtonLayout",
                                         L"ScreenSequencePage_TVCenter_ButtonLayout",
                                         L"ScreenSequencePage_TVRight_ButtonLayout"};
        ASSERT_TRUE(Tap(names[column]));
        Settle();
    }
    // The numbers shown from left to right by where the columns stand now.
    std::vector<std::wstring> NumbersLeftToRight() const
    {
        std::vector<std::pair<LONG, std::wstring>> shown;
        const wchar_t* index[] = {L"ScreenSequencePage_1Index_Label", L"ScreenSequencePage_2Index_Label",
                                  L"ScreenSequencePage_3Index_Label"};
        for (int c = 0; c < 3; ++c) {
            DuiLib::CControlUI* root = Page()->GetRootLayout(c);
            // With two screens the centre column is hidden, and its number must not appear in the
            // result.
            if (!root->IsVisible())
                continue;
            shown.emplace_back(root->GetPos().left, Page()->FindSubControl(index[c])->GetText());
        }
        // Pairs sort by the left edge first. If the right TV of two is tapped first, its column
        // moves to the left and its "1" comes before the other's "2".
        std::sort(shown.begin(), shown.end());
        std::vector<std::wstring> out;
        for (const auto& [x, n] : shown)
            out.push_back(n);
        return out;
    }
    // Every TV shown, the one numbered last without a tap included, has dropped onto its shadow,
    // and the columns that changed places stand level with the others.
    void ExpectEveryTvOnItsShadow()
    {
        // Where the layout puts them, as the screen shows them.
        Window()->GetPaintManager()->NeedUpdate();
        Settle();
        // DuiLib works out pending layout when it paints, so the positions below are read only
        // after this call.
        Window()->GetPaintManager()->Paint();
        const wchar_t* shadows[] = {L"ScreenSequencePage_LeftFarNear_Image", L"ScreenSequencePage_CenterFarNear_Image",
                                    L"ScreenSequencePage_RightFarNear_Image"};
        for (int c = 0; c < 3; ++c) {
            if (!Page()->GetRootLayout(c)->IsVisible())
                continue;
            SCOPED_TRACE(testing::Message() << "column " << c);
            DuiLib::CControlUI* shadow = Page()->FindSubControl(shadows[c]);
            ASSERT_NE(shadow, nullptr);
            // Touching edges mean the TV has come all the way down, as one still dropping would
            // leave a gap.
            EXPECT_EQ(Page()->GetTvLayout(c)->GetPos().bottom, shadow->GetPos().top);
            EXPECT_NE(std::wstring(shadow->GetBkImage()).find(L"tv_shadow_near.png"), std::wstring::npos);
            // The left column serves as the measure because it is shown with two screens as well
            // as with three.
            EXPECT_EQ(Page()->GetTvLayout(c)->GetPos().top, Page()->GetTvLayout(kLeftColumn)->GetPos().top);
        }
    }
    static constexpr int kLeftColumn = ScreenSequenceCalibrationPage::kLeft;
};

TEST_F(ScreenOrderTest, ThreeScreensNumberedByTapsEndAscending)
{
    Open();
    ASSERT_EQ(CurrentPage(), ScreenSequenceCalibrationPage::kPageType);
    Picture("screen_order_three");
    TapTv(ScreenSequenceCalibrationPage::kRight);
    // A tap during a drop is ignored, so the first drop needs time to end before the second tap.
    AdvanceMs(400);
    TapTv(ScreenSequenceCalibrationPage::kLeft);
    AdvanceMs(1000);
    Picture("screen_order_numbered");
    // Right was tapped first and gets 1, left gets 2, and the centre is left with 3. The columns
    // then stand as right, left, centre, which reads 1, 2, 3.
    EXPECT_EQ(NumbersLeftToRight(), (std::vector<std::wstring>{L"1", L"2", L"3"}));
    // The entries follow the columns and not the places. The middle 0 is the centre screen, which
    // no tap numbered.
    EXPECT_EQ(Room().ScreenOrder(), (std::vector<int32_t>{2, 0, 1})) << "left 2, right 1; the room fills in 3";
    EXPECT_TRUE(Find(L"ScreenSequencePage_FinishSetup_Button") != nullptr);
    ASSERT_TRUE(Tap(L"ScreenSequencePage_FinishSetup_Button"));
    Settle();
    EXPECT_NE(CurrentPage(), ScreenSequenceCalibrationPage::kPageType);
}

TEST_F(ScreenOrderTest, EveryOrderOfTapsEndsAscending)
{
    using P = ScreenSequenceCalibrationPage;
    // Two taps settle three screens, so the ordered pairs of different columns, 3 x 2 = 6, cover
    // every case.
    const std::pair<int, int> orders[] = {{P::kLeft, P::kCentre},  {P::kLeft, P::kRight}, {P::kCentre, P::kLeft},
                                          {P::kCentre, P::kRight}, {P::kRight, P::kLeft}, {P::kRight, P::kCentre}};
    for (const auto& [first, second] : orders) {
        SCOPED_TRACE(testing::Message() << first << " then " << second);
        Open();
        TapTv(first);
        AdvanceMs(400);
        TapTv(second);
        AdvanceMs(1000);
        EXPECT_EQ(NumbersLeftToRight(), (std::vector<std::wstring>{L"1", L"2", L"3"}));
        ExpectEveryTvOnItsShadow();
        // Leaving ends this run, so the next round's Open starts with unnumbered screens.
        ASSERT_TRUE(Tap(L"ScreenSequencePage_Exit_Button"));
        Settle();
    }
}

// Every animation's end used to put the left TV at the end of its drop, whether that drop ran or
// not: after start over the left TV went down again when its way home ended.
TEST_F(ScreenOrderTest, StartOverBringsEveryTvHomeAndTheLeftOneStaysThere)
{
    Open();
    // The resting height has to be read before the first tap, as it is what the TV must return to.
    const LONG homeTop = Page()->GetTvLayout(ScreenSequenceCalibrationPage::kLeft)->GetPos().top;
    TapTv(ScreenSequenceCalibrationPage::kLeft);
    AdvanceMs(400);
    TapTv(ScreenSequenceCalibrationPage::kRight);
    AdvanceMs(1000);
    ASSERT_GT(Page()->GetTvLayout(ScreenSequenceCalibrationPage::kLeft)->GetPos().top, homeTop) << "dropped";
    ASSERT_TRUE(Tap(L"ScreenSequencePage_StartOver_Button"));
    Settle();
    // This goes past the end of the way home, because a wrong move at the animation's end would
    // not show earlier.
    AdvanceMs(1000);
    EXPECT_EQ(Page()->GetTvLayout(ScreenSequenceCalibrationPage::kLeft)->GetPos().top, homeTop);
    EXPECT_TRUE(Page()->TapsAllowed());
}

TEST_F(ScreenOrderTest, ASecondTapDuringTheDropIsIgnored)
{
    Open();
    Room().ClearCalls();
    TapTv(ScreenSequenceCalibrationPage::kLeft);
    // 100 ms falls inside the drop, whereas the other tests wait 400 ms before their second tap.
    AdvanceMs(100);
    TapTv(ScreenSequenceCalibrationPage::kCentre);
    const auto& calls = Room().Calls();
    // A call that places a screen begins with 1, and the one sent on leaving begins with 3. One
    // match means that the second tap sent nothing.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.rfind("SetScreenOrder(1", 0) == 0; }),
              1);
}

// The page lies over the home page and its settings, which stay beneath it: a reader hears only
// its own controls as Tab and Shift+Tab go round, never a control of the pages beneath (each of
// those steps spoke the window's name again on its way there and back).
TEST_F(ScreenOrderTest, TabAndShiftTabGoRoundThePageOnly)
{
    StartAReader();
    Open();
    ASSERT_EQ(CurrentPage(), ScreenSequenceCalibrationPage::kPageType);
    ASSERT_TRUE(PageController::GetInstance()->GetPage(PageType::MainPage)->IsVisible()) << "nothing lies beneath";
    // Walks up the parents from the control, so the page itself and everything nested in it count
    // as inside.
    const auto inPage = [this](const DuiLib::CControlUI* control) {
        for (const DuiLib::CControlUI* c = control; c; c = c->GetParent())
            if (c == Page())
                return true;
        return false;
    };
    std::vector<std::wstring> heard;
    for (bool back : {false, false, false, false, false, false, true, true, true, true, true, true}) {
        // The log is emptied before each key, so what is read below belongs to this one step.
        QAccClearLastEvents();
        TypeKey(VK_TAB, back);
        AdvanceMs(300);
        DuiLib::CControlUI* focus = Window()->GetPaintManager()->GetFocus();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(inPage(focus)) << (back ? "Shift+Tab" : "Tab") << " went to " << Bsx::WideToUtf8(focus->GetName());
        // One move told, to where the focus is (not through a control beneath and back).
        std::vector<std::wstring> told;
        std::string toldText;
        for (const QAccEvent& e : QAccGetLastEvents())
            if (e.kind == QAccEvent::Kind::Focus) {
                told.push_back(e.name);
                toldText += " \"" + Bsx::WideToUtf8(e.name) + "\"";
            }
        // The whole list is compared, so a second focus event fails as surely as a missing or
        // wrong one.
        EXPECT_EQ(told, std::vector<std::wstring>{focus->GetAccProxyObject()->GetAccName()})
            << (back ? "Shift+Tab" : "Tab") << " told" << toldText;
        heard.push_back(told.empty() ? std::wstring() : told.back());
    }
    // Round and back: what was heard going forward is heard again in the reverse order.
    ASSERT_EQ(heard.size(), 12u);
    // Six steps forward give heard[0] to heard[5], and the first step back returns to the stop
    // before the last, so heard[6] must equal heard[4], down to heard[10] and heard[0]. The
    // twelfth entry goes back past the first stop and is not compared.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(heard[6 + i], heard[4 - i]) << i;
}

class TwoScreensOrderTest : public ScreenOrderTest {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the scenario is already in place
    // when the base fixture prepares the room.
    TwoScreensOrderTest() { extraScenario = R"({"deviceSettings": {"screens": 2, "cecScreens": 1}})"; }
};

TEST_F(TwoScreensOrderTest, TwoScreensHideTheCentreAndSwapWhenTheRightComesFirst)
{
    Open();
    EXPECT_FALSE(Page()->GetRootLayout(ScreenSequenceCalibrationPage::kCentre)->IsVisible());
    Picture("screen_order_two");
    Room().ClearCalls();
    TapTv(ScreenSequenceCalibrationPage::kRight);
    AdvanceMs(1000);
    const auto& calls = Room().Calls();
    // One tap settles two screens: the right becomes 1 and the left takes 2 without a tap. The
    // columns then change places, so the numbers still read 1, 2.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetScreenOrder(1, 1, 2, 2)"), calls.end())
        << "the right is place 2";
    EXPECT_EQ(NumbersLeftToRight(), (std::vector<std::wstring>{L"1", L"2"}));
    ExpectEveryTvOnItsShadow();
}

} // namespace

namespace {

TEST_F(ScreenOrderTest, LeavingDuringTheLeftDropClosesAndTheNextShowAllowsTaps)
{
    Open();
    TapTv(ScreenSequenceCalibrationPage::kLeft);
    AdvanceMs(100);
    // Confirms that the drop is still running, as otherwise the exit below would not be tested in
    // the middle of it.
    ASSERT_FALSE(Page()->TapsAllowed());
    Room().ClearCalls();
    ASSERT_TRUE(Tap(L"ScreenSequencePage_Exit_Button"));
    Settle();
    EXPECT_NE(CurrentPage(), ScreenSequenceCalibrationPage::kPageType);
    const auto& calls = Room().Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetScreenOrder(3, 0, 0, 0)"), calls.end());
    Open();
    // The drop was cut short by leaving, so its block on taps must not carry over into the next
    // showing.
    EXPECT_TRUE(Page()->TapsAllowed());
}

TEST_F(ScreenOrderTest, AChangedNumberOfScreensEndsTheRunAndTheSameNumberIsIgnored)
{
    Open();
    Room().ClearCalls();
    Store()->SetIntValue(3, QBTKeyConstants::Key_QuantityOfScreens);
    Post(QBTNotificationId::ScreenCount);
    EXPECT_EQ(CurrentPage(), ScreenSequenceCalibrationPage::kPageType) << "the same number as at show";
    Store()->SetIntValue(2, QBTKeyConstants::Key_QuantityOfScreens);
    Post(QBTNotificationId::ScreenCount);
    EXPECT_NE(CurrentPage(), ScreenSequenceCalibrationPage::kPageType);
    const auto& calls = Room().Calls();
    // One call in all covers both halves: the unchanged number sent nothing, and the changed one
    // ended the run once.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetScreenOrder(3, 0, 0, 0)"), 1);
}

} // namespace
