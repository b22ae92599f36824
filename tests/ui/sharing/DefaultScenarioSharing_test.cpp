// The shipped room scenario carries what the sharing and inviting pages need: a meeting with
// call-in numbers in four countries (eight in one), telephony-provider items and room systems
// allowed and content cameras offered; a view-only webinar that lets the room raise its hand.
#include "SharingFixture.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "support/LogCapture.h"
#include "support/TestResources.h"
#include "support/TextFit.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/pages/home/SelectCountryDialog.h"
#include "ui/pages/sharing/MeetingInformation.h"
#include "ui/pages/sharing/MoreCallInNumberDialog.h"
#include "ui/pages/sharing/SharingSupport.h"
#include "win/TopLevelWindow.h"
#include "win/WindowGeometry.h"

namespace {

class DefaultScenarioSharingTest : public SharingAppTest {
protected:
    DefaultScenarioSharingTest() { scenarioPath = QBT_TEST_SOURCE_DIR "/../resources/sim/default.json"; }

    // The shipped room asks for its working mode first: this one is a controller.
    bool StartAsController()
    {
        if (CurrentPage() != PageType::SelectWorkMode || !Tap(L"SelectWorkMode_HController_Button"))
            return false;
        RunPumps(80);
        DismissInvitation();
        return CurrentPage() == PageType::MainPage;
    }
    // The test clock moves on by whole seconds, the room's events delivered on the way.
    void WaitSeconds(int seconds)
    {
        for (int i = 0; i < seconds * 4; ++i)
            AdvanceMs(250);
        DismissInvitation();
    }
    // Where the light knob of a toggle lies across it: the mean column of its light pixels (white,
    // or white dimmed while the toggle is off limits), relative to the toggle's left edge; -1 when
    // it shows none (a plain box).
    static bool KnobLight(uint32_t pixel)
    {
        return ((pixel >> 16) & 0xFF) >= 0xA0 && ((pixel >> 8) & 0xFF) >= 0xA0 && (pixel & 0xFF) >= 0xA0;
    }
    static int KnobColumn(DuiLib::CControlUI* toggle)
    {
        PaintAll();
        win::TopLevelWindow* screen = MainWindow::GetInstance()->GetTopLevelWindow();
        const SIZE size = screen->GetClientSize();
        const std::vector<uint32_t> pixels = screen->ReadPresentedPixels();
        const RECT rc = toggle->GetPos();
        long sum = 0;
        long count = 0;
        for (int y = std::max<int>(0, rc.top); y < std::min<int>(size.cy, rc.bottom); ++y)
            for (int x = std::max<int>(0, rc.left); x < std::min<int>(size.cx, rc.right); ++x)
                if (KnobLight(pixels[static_cast<size_t>(y) * static_cast<size_t>(size.cx) + static_cast<size_t>(x)])) {
                    sum += x - rc.left;
                    ++count;
                }
        return count < 50 ? -1 : static_cast<int>(sum / count);
    }

    static void PaintAll()
    {
        for (DuiLib::CPaintManagerUI* each : DuiLib::CPaintManagerUI::GetPaintManagers()) {
            each->NeedUpdate();
            each->Paint();
        }
    }

    // The meeting information's country button, then a tap on that country's row of the pop-up.
    bool PickCountryByTouch(const std::wstring& code)
    {
        bool picked = false;
        SelectCountryDialog::SetLoopForTesting([&](SelectCountryDialog& picker) {
            DuiLib::CListUI* rows = picker.GetList();
            for (size_t i = 0; rows && i < picker.GetRecords().size(); ++i) {
                if (picker.GetRecords()[i].regionId != code)
                    continue;
                rows->EnsureVisible(static_cast<int>(i));
                Settle();
                picked = TapControl(rows->GetItemAt(static_cast<int>(i)));
                return;
            }
        });
        const bool tapped = Tap(L"MeetingInformation_Country_Button");
        Settle();
        return tapped && picked;
    }

    // Meeting information of the shipped meeting (eight numbers for its country) and its
    // more-numbers window, by touch, in one language: the window's row keeps its number in the
    // row's own sizes, number and mark within the window's width. The window is closed by
    // closingKey (Escape or Enter), or by a press beside it when that is 0.
    void CheckTheMoreNumbersWindow(unsigned int table, const std::string& picture, WPARAM closingKey = 0)
    {
        ASSERT_TRUE(LoadResXml(table));
        ASSERT_TRUE(JoinMeeting());
        DismissInvitation();
        ASSERT_TRUE(Tap(L"InMeeting_MeetingInfo_Button"));
        Settle();
        bool opened = false;
        MoreCallInNumberDialog::SetLoopForTesting([&](MoreCallInNumberDialog& window) {
            opened = true;
            ASSERT_NE(window.GetList(), nullptr);
            ASSERT_EQ(window.GetList()->GetCount(), 1);
            EXPECT_EQ(window.width, 330);
            EXPECT_EQ(window.height, PhoneNumberListItem::kRowHeight + 70);
            auto* row = dynamic_cast<PhoneNumberListItem*>(window.GetList()->GetItemAt(0));
            ASSERT_NE(row, nullptr);
            ASSERT_NE(row->GetNumberLabel(), nullptr);
            EXPECT_EQ(row->GetNumberLabel()->GetText(), L"+1 877 853 5247");
            EXPECT_EQ(row->GetTollFreeLabel()->GetText(), sharing::Text(str::kTollFree2579));
            const int font = row->GetNumberLabel()->GetFont();
            EXPECT_TRUE(std::find(std::begin(PhoneNumberListItem::kFitFonts), std::end(PhoneNumberListItem::kFitFonts),
                                  font) != std::end(PhoneNumberListItem::kFitFonts))
                << "font " << font << " is none of the row's number sizes";
            EXPECT_LE(row->GetTextWidth(), window.width) << "the number and its mark fit the row, font " << font;
            // Wide enough: the row's own size; too narrow for any: the smallest, never a larger one.
            EXPECT_EQ(row->FitFont(1000), PhoneNumberListItem::kFitFonts[0]);
            EXPECT_EQ(row->FitFont(100), PhoneNumberListItem::kFitFonts[3]);
            SavePicture(picture);
            // A press on the window itself leaves it open; one beside it closes it.
            const RECT shown = window.GetList()->GetPos();
            MSG press{};
            press.message = WM_POINTERDOWN;
            press.lParam = MAKELPARAM(shown.left + 10, shown.top + 10);
            EXPECT_FALSE(window.FilterMessage(press));
            EXPECT_FALSE(window.IsClosing()) << "a press inside keeps the window";
            MSG key{};
            key.message = WM_KEYDOWN;
            key.wParam = 'A';
            EXPECT_FALSE(window.FilterMessage(key));
            EXPECT_FALSE(window.IsClosing()) << "another key keeps the window";
            MSG closing = press;
            if (closingKey != 0) {
                closing = key;
                closing.wParam = closingKey;
            } else {
                closing.lParam = MAKELPARAM(shown.left > 20 ? shown.left - 20 : shown.right + 20, shown.top + 10);
            }
            EXPECT_TRUE(window.FilterMessage(closing)) << "the closing press or key is used up";
            EXPECT_TRUE(window.IsClosing()) << "and closes the window";
        });
        ASSERT_TRUE(Tap(L"MeetingInfo_JoinByPhone_More_Button"));
        EXPECT_TRUE(opened);
        EXPECT_FALSE(Shown(L"callinnumberlist")) << "the window closed";
    }
};

TEST_F(DefaultScenarioSharingTest, MeetingsCarryCallInNumbersAndTakeRoomSystems)
{
    ASSERT_TRUE(JoinMeeting());
    DismissInvitation();
    const MeetingInfo meeting = Store()->GetMeetingInfo();
    std::map<std::string, int> perCountry;
    int tollFree = 0;
    for (const MeetingCallInNumber& number : meeting.meetingCallInNumbers) {
        ++perCountry[number.text0];
        tollFree += number.text3.find("(toll-free)") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(perCountry.size(), 4u);
    EXPECT_EQ(perCountry["US"], 8);
    EXPECT_GE(tollFree, 3);
    EXPECT_EQ(sharing::TelephonyItems(meeting).size(), 2u);
    EXPECT_TRUE(Store()->TestMeetingCapabilityFlags()) << "room systems may be invited";
    EXPECT_NE(Store()->meetingCapabilities[17], 0) << "a content camera may be shared";

    // The road by touch: meeting information with its eight numbers and the more button.
    ASSERT_TRUE(Tap(L"InMeeting_MeetingInfo_Button"));
    Settle();
    auto* info = dynamic_cast<MeetingInformation*>(Find(L"MeetingInformation"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetSelectedCountry().text0, "US");
    EXPECT_EQ(info->GetMoreNumbers().size(), 1u);
    EXPECT_TRUE(Shown(L"MeetingInfo_JoinByPhone_More_Button"));
    ASSERT_TRUE(Tap(L"MeetingInfo_Done_Button"));
    Settle();
}

TEST_F(DefaultScenarioSharingTest, ViewOnlyWebinarLetsTheRoomRaiseItsHand)
{
    Controller()->JoinMeeting(L"85550001111");
    for (int i = 0; i < 10 && CurrentPage() != PageType::InWebinarMeeting; ++i)
        RunPumps(20);
    RunPumps(20);
    DismissInvitation();
    ASSERT_EQ(CurrentPage(), PageType::InWebinarMeeting);
    ASSERT_TRUE(Shown(L"InWebinarMeeting_Hand_Button"));
    ASSERT_TRUE(Tap(L"InWebinarMeeting_Hand_Button"));
    RunPumps(2);
    EXPECT_TRUE(Room().IsHandRaised());
}

// The inviting and meeting-information road of the shipped meeting, all by touch and keys: an
// e-mail invitation whose address is incomplete keeps Send off until it is whole, the country
// pop-up's row changes the numbers and the flag, a row of the more-numbers window closes it, and
// the room leaves.
TEST_F(DefaultScenarioSharingTest, InviteMeetingInformationAndLeaveByTouch)
{
    ASSERT_TRUE(JoinMeeting());
    DismissInvitation();
    ASSERT_TRUE(Tap(L"InMeeting_Invite_Button"));
    Settle();
    ASSERT_EQ(CurrentPage(), PageType::InvitePage);
    ASSERT_TRUE(Tap(L"InvitePage_Email_Option"));
    Settle();
    ASSERT_TRUE(Tap(L"InviteByEmail_To_Edit"));
    TypeText(L"guest@example");
    Settle();
    DuiLib::CControlUI* send = Find(L"InviteByEmail_Send_Button");
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(send->IsEnabled()) << "no domain yet";
    TypeText(L".com");
    Settle();
    EXPECT_TRUE(send->IsEnabled());
    EXPECT_EQ(TextOf(L"InviteByEmail_Subject_Edit"), L"Please join the Boardroom meeting")
        << "the meeting's own invitation";
    const std::wstring content = TextOf(L"InviteByEmail_Content_Edit");
    // The e-mail's join link is the one the meeting information shows, the room's web server.
    const std::wstring join(QBTController::GetInstance()->GetJoinUrl());
    ASSERT_FALSE(join.empty());
    EXPECT_NE(content.find(join + L"/87770003333"), std::wstring::npos) << "its text too: " << content;
    EXPECT_NE(content.find(L"+1 646 558 8656"), std::wstring::npos) << "to its last line";
    ASSERT_TRUE(Tap(L"InviteByEmail_Send_Button"));
    RunPumps(5);
    ASSERT_EQ(CurrentPage(), PageType::InMeeting) << "a sent invitation closes the page";
    EXPECT_TRUE(Shown(L"NormalTipsPage_TipsBK_HLayout")) << "the sent notice";
    // The notice goes by itself after its three seconds.
    AdvanceMs(3500);
    EXPECT_FALSE(Shown(L"NormalTipsPage_TipsBK_HLayout"));

    DismissInvitation();
    ASSERT_TRUE(Tap(L"InMeeting_MeetingInfo_Button"));
    Settle();
    auto* info = dynamic_cast<MeetingInformation*>(Find(L"MeetingInformation"));
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->GetSelectedCountry().text0, "US");
    ASSERT_TRUE(PickCountryByTouch(L"GB"));
    EXPECT_EQ(info->GetSelectedCountry().text0, "GB");
    ASSERT_EQ(info->GetDialNumbers().size(), 1u);
    EXPECT_NE(info->GetDialNumbers()[0].find(L"203 481 5237"), std::wstring::npos);
    EXPECT_NE(info->GetFlagImage().find(L"gb.png"), std::wstring::npos);
    EXPECT_FALSE(Shown(L"MeetingInfo_JoinByPhone_More_Button")) << "two numbers fit";

    // Back to the country of eight numbers; a tap on the more window's row closes it.
    ASSERT_TRUE(PickCountryByTouch(L"US"));
    ASSERT_EQ(info->GetSelectedCountry().text0, "US");
    bool tapped = false;
    bool closingBefore = true;
    bool closingAfter = false;
    MoreCallInNumberDialog::SetLoopForTesting([&](MoreCallInNumberDialog& window) {
        ASSERT_NE(window.GetList(), nullptr);
        ASSERT_EQ(window.GetList()->GetCount(), 1);
        closingBefore = window.IsClosing();
        tapped = TapControl(window.GetList()->GetItemAt(0));
        closingAfter = window.IsClosing();
    });
    ASSERT_TRUE(Tap(L"MeetingInfo_JoinByPhone_More_Button"));
    EXPECT_TRUE(tapped);
    EXPECT_FALSE(closingBefore);
    EXPECT_TRUE(closingAfter) << "the row's tap closed the window";
    ASSERT_TRUE(Tap(L"MeetingInfo_Done_Button"));
    Settle();

    ASSERT_TRUE(Tap(L"InMeeting_Leave_Button"));
    Settle();
    ASSERT_TRUE(Tap(L"LeaveMeeting_Button"));
    RunPumps(40);
    EXPECT_NE(CurrentPage(), PageType::InMeeting);
    EXPECT_EQ(Room().MeetingEnds(), std::vector<int32_t>{0}) << "the room only left";
}

// The room's own meeting, started from the meet-now tab with nobody chosen, mails an invitation
// that names that meeting, not the one the scenario's other meetings run.
TEST_F(DefaultScenarioSharingTest, TheInvitationNamesTheRunningMeeting)
{
    // The shipped room asks for its working mode first: this one is a controller.
    ASSERT_EQ(CurrentPage(), PageType::SelectWorkMode);
    ASSERT_TRUE(Tap(L"SelectWorkMode_HController_Button"));
    RunPumps(80);
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    DismissInvitation();
    ASSERT_TRUE(Tap(L"MainPage_MeetNow_Button"));
    Settle();
    ASSERT_TRUE(Tap(L"MeetNow_Start_Button"));
    for (int i = 0; i < 10 && CurrentPage() != PageType::InMeeting; ++i)
        RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::InMeeting);
    DismissInvitation();
    ASSERT_TRUE(Tap(L"InMeeting_Invite_Button"));
    Settle();
    ASSERT_TRUE(Tap(L"InvitePage_Email_Option"));
    Settle();
    const std::wstring content = TextOf(L"InviteByEmail_Content_Edit");
    EXPECT_NE(content.find(std::wstring(QBTController::GetInstance()->GetJoinUrl()) + L"/8000000001"),
              std::wstring::npos)
        << content;
    EXPECT_NE(content.find(L"Meeting ID: 8000000001"), std::wstring::npos) << content;
    EXPECT_EQ(content.find(L"87770003333"), std::wstring::npos) << content;
}

// The demo's presenters, from the presentation tab by touch: the laptop that types the key, the
// HDMI cable and an AirPlay sender each show on the page as they come (the volume row comes with
// a live share, the HDMI step says the cable is in), and the multi-share switch is a toggle whose
// caption shows whole.
TEST_F(DefaultScenarioSharingTest, TheDemosPresentersShowOnThePageAsTheyCome)
{
    LogCapture log("demo_presenters");
    ASSERT_TRUE(StartAsController());
    ASSERT_TRUE(OpenPresentationTab());
    ASSERT_TRUE(Tap(L"Presentation_ShareLaptopButton"));
    for (int i = 0; i < 10 && CurrentPage() != PageType::SharingPage; ++i)
        RunPumps(10);
    ASSERT_EQ(CurrentPage(), PageType::SharingPage);
    DismissInvitation();
    EXPECT_FALSE(Shown(L"LocalShareLaptop_VolumeDown_Layout")) << "nothing is shared yet";
    EXPECT_FALSE(Shown(L"LocalShareLaptop_UseHDMI_Content_Layout")) << "no cable yet";

    // The switch and its caption, whole, in the room's sharing meeting.
    ASSERT_TRUE(Shown(L"LocalShareLaptop_MultiShare_Switch_Layout"));
    auto* caption = dynamic_cast<DuiLib::CLabelUI*>(Find(L"LocalShareLaptop_MultiShare_Switch_Label"));
    ASSERT_NE(caption, nullptr);
    const auto cut = qbt_test::FindTextOverflows(caption, true);
    EXPECT_TRUE(cut.empty()) << qbt_test::DescribeOverflows(cut);
    DuiLib::CControlUI* toggle = Find(L"LocalShareLaptop_MultiShare_Switch_CheckBox");
    ASSERT_NE(toggle, nullptr);
    const int off = KnobColumn(toggle);
    ASSERT_GE(off, 0) << "the switch shows its knob";

    // Five seconds after the key showed, the demo's laptop shares.
    WaitSeconds(6);
    EXPECT_TRUE(Store()->GetSharingStatus().isDirectPresentationConnected);
    EXPECT_TRUE(Shown(L"LocalShareLaptop_VolumeDown_Layout"));

    // Twenty seconds after it, the HDMI cable is plugged in and shares.
    WaitSeconds(15);
    ASSERT_TRUE(Shown(L"LocalShareLaptop_UseHDMI_Content_Layout"));
    const std::wstring hdmi = TextOf(L"LocalShareLaptop_Share_UseHDMITitle");
    if (qbt_test::RunUiTable() == qbt_test::kEnglishTable) {
        EXPECT_EQ(hdmi, L"The HDMI cable is connected") << "the cable is in: the step does not ask for it";
    }
    EXPECT_TRUE(Store()->GetSharingStatus().isBlackMagicSharing);
    SavePicture("sharing_demo_laptop_and_hdmi_live");
    // With the room's own sharing key from its web settings, the step offers the key too, whole.
    WebSettingsInfo withKey;
    withKey.sharingKey = "551177";
    withKey.present[31] = true;
    PushWebSettings(withKey);
    auto* hdmiStep = dynamic_cast<DuiLib::CLabelUI*>(Find(L"LocalShareLaptop_Share_UseHDMITitle"));
    ASSERT_NE(hdmiStep, nullptr);
    EXPECT_NE(std::wstring(hdmiStep->GetText()).find(L"551177"), std::wstring::npos);
    const auto stepCut = qbt_test::FindTextOverflows(hdmiStep, true);
    EXPECT_TRUE(stepCut.empty()) << qbt_test::DescribeOverflows(stepCut);

    // The switch, by touch: on, the knob moves over.
    ASSERT_TRUE(toggle->IsEnabled()) << "the room hosts its sharing meeting";
    ASSERT_TRUE(Tap(L"LocalShareLaptop_MultiShare_Switch_CheckBox"));
    RunPumps(5);
    EXPECT_TRUE(Store()->shareSourceState);
    EXPECT_GT(KnobColumn(toggle), off + 10) << "the knob is at the other end";
    // Two sources on the room's screens: the change-content row beside the switch, whole.
    EXPECT_TRUE(Shown(L"LocalShareLaptop_MultiShare_Content_Layout"));
    const auto rowCut = qbt_test::FindTextOverflows(Find(L"LocalShareLaptop_Third_Layout"), true);
    EXPECT_TRUE(rowCut.empty()) << qbt_test::DescribeOverflows(rowCut);

    // The iPhone or iPad instructions; five seconds later the demo's AirPlay sender mirrors.
    ASSERT_TRUE(Tap(L"SharingPage_Iphone_Button"));
    RunPumps(5);
    ASSERT_TRUE(Shown(L"LocalShareIPad_IphoneCell_Layout"));
    EXPECT_FALSE(Store()->GetSharingStatus().isAirHostClientConnected);
    WaitSeconds(6);
    EXPECT_TRUE(Store()->GetSharingStatus().isAirHostClientConnected) << "the demo's sender mirrors";
    EXPECT_TRUE(Shown(L"LocalShareIPad_VolumeDown_Layout"));
    SavePicture("sharing_demo_ipad_live");

    // A normal road, the invitation that rang over it included, logs no error: no page registers
    // for a notification twice, and the room's calls all succeed.
    const std::string lines = log.Text();
    for (const char* fault : {"RegisterNotification fail", "get calendar list failed", "[ERROR]"})
        EXPECT_EQ(lines.find(fault), std::string::npos) << fault;

    // The phone from the sharing page: its way back names the sharing page, whole.
    ASSERT_TRUE(Tap(L"SharingPage_Phone_Button"));
    RunPumps(5);
    ASSERT_TRUE(Shown(L"Phone_SharingPage_Return_Button"));
    const auto backCut = qbt_test::FindTextOverflows(Find(L"Phone_ShareingPage_Head_Layout"), true);
    EXPECT_TRUE(backCut.empty()) << qbt_test::DescribeOverflows(backCut);
}

// The shipped meeting's information is taller than its card: a finger dragging its body up
// brings the participant ID out from under Done, and dragging down takes the body back.
TEST_F(DefaultScenarioSharingTest, TheMeetingInformationScrollsUnderAFinger)
{
    ASSERT_TRUE(JoinMeeting());
    DismissInvitation();
    ASSERT_TRUE(Tap(L"InMeeting_MeetingInfo_Button"));
    Settle();
    auto* body = dynamic_cast<DuiLib::CContainerUI*>(Find(L"MeetingInformation_Body_Layout"));
    DuiLib::CControlUI* pin = Find(L"MeetingInfo_JoinByPhone_ParticipantId_Title_Label");
    DuiLib::CControlUI* done = Find(L"MeetingInfo_Done_Button");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(pin, nullptr);
    ASSERT_NE(done, nullptr);
    PaintAll();
    ASSERT_GT(body->GetScrollRange().cy, 0) << "the body is taller than the card";
    ASSERT_GT(pin->GetPos().bottom, body->GetPos().bottom) << "the participant ID starts below the body's end";
    // A finger on the body's left column (the captions), from near its foot to near its top.
    const RECT area = body->GetPos();
    POINT from{area.left + 40, area.bottom - 30};
    POINT to{area.left + 40, area.top + 30};
    const HWND hwnd = body->GetManager()->GetPaintWindow();
    (void)win::ClientToScreen(hwnd, &from);
    (void)win::ClientToScreen(hwnd, &to);
    Drag(from, to, 12);
    PaintAll();
    EXPECT_GT(body->GetScrollPos().cy, 0) << "the body followed the finger";
    EXPECT_LE(pin->GetPos().bottom, body->GetPos().bottom) << "the participant ID is in view";
    EXPECT_LE(pin->GetPos().bottom, done->GetPos().top) << "above Done";
    SavePicture("meeting_information_dragged");
    Drag(to, from, 12);
    PaintAll();
    EXPECT_EQ(body->GetScrollPos().cy, 0) << "and back to the top";
    ASSERT_TRUE(Tap(L"MeetingInfo_Done_Button"));
    Settle();
    EXPECT_FALSE(Shown(L"MeetingInformation_Body_Layout"));
}

TEST_F(DefaultScenarioSharingTest, TheMoreNumbersWindowFitsItsNumberInEnglish)
{
    CheckTheMoreNumbersWindow(507, "more_numbers_eight");
}

TEST_F(DefaultScenarioSharingTest, TheMoreNumbersWindowFitsItsNumberInGerman)
{
    CheckTheMoreNumbersWindow(510, "more_numbers_eight_de", VK_ESCAPE);
}

TEST_F(DefaultScenarioSharingTest, TheMoreNumbersWindowFitsItsNumberInRussian)
{
    CheckTheMoreNumbersWindow(515, "more_numbers_eight_ru", VK_RETURN);
}

} // namespace
