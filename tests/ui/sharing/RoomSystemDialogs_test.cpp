// The two room-system pages by the room's calling-status codes, in a running meeting on the
// simulated room: the invite page's room-system tab and the call-a-room-system dialog, their
// status texts, colours and call states, the manual-invitation results, the booking mode's call,
// tone and close timers on the test clock, and closing on a later loop turn.
#include "SharingFixture.h"

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/sink/QBTAppEvent.h"
#include "duilib/UIlib.h"
#include "keyboard/OnScreenKeyboard.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "services/meetings/CalendarLoginFields.h"
#include "services/meetings/CalendarSettings.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/pages/home/RingingTapGuard.h"
#include "ui/pages/sharing/CallRoomSystem.h"
#include "ui/pages/sharing/InviteByRoomSystem.h"
#include "ui/pages/sharing/SharingSupport.h"

namespace K = QBTKeyConstants;

namespace {

constexpr DWORD kRoomSystemDialogsRed = 0xFFFF0000;

class RoomSystemDialogsTest : public SharingAppTest {
protected:
    void SetUp() override
    {
        SharingAppTest::SetUp();
        ASSERT_TRUE(JoinMeeting());
        DismissInvitation();
    }
    // The room's calling-status event as the room sends it (the event sink stores the text).
    void Status(int code)
    {
        Controller()->GetEventSink()->onRoomSystemCallingStatus(code);
        Settle();
    }
    InviteByRoomSystem* OpenInviteTab()
    {
        MeetingInfo meeting = Store()->GetMeetingInfo();
        meeting.meetingFlags[2] = 1;
        Store()->SetMeetingInfo(meeting);
        DismissInvitation();
        if (!Tap(L"InMeeting_Invite_Button"))
            return nullptr;
        Settle();
        if (!Tap(L"InvitePage_RoomSystem_Option"))
            return nullptr;
        Settle();
        return dynamic_cast<InviteByRoomSystem*>(Find(L"InviteByRoomSystem"));
    }
    // Another room rings in, alone: what the scenario's callers left listed goes first.
    void RingAnInvitation()
    {
        ReceiveRoomAndSIPMgr::GetInstance()->ClearRoomInvitation();
        RoomInvitationInfo invitation;
        invitation.callerJID = "huddle@example.invalid";
        invitation.callerName = "Huddle Space";
        invitation.meetingNumber = 84561237890;
        invitation.remainingTime = 120;
        Controller()->GetEventSink()->onIncomingCallNotification(invitation);
        Settle();
    }
    CallRoomSystem* OpenCallDialog()
    {
        DialogFactory::GetInstance()->ShowDialog(CallRoomSystem::kDialogType, {.closeCurrent = true, .force = true},
                                                 Bsx::CStringT());
        Settle();
        return dynamic_cast<CallRoomSystem*>(DialogFactory::GetInstance()->GetDialog(CallRoomSystem::kDialogType));
    }
    [[nodiscard]] DWORD StatusColour() const
    {
        auto* label = dynamic_cast<DuiLib::CLabelUI*>(Find(L"RoomSystem_Status_Label"));
        return label ? label->GetTextColor() : 0;
    }
    // The dialog for a booking of another service, as the home pages open it: the sign-in and
    // the room let such bookings be joined by their address (this fixture's room does not say so
    // in its sign-in; the shipped scenario's does, and BookingRoad_test walks that road).
    CallRoomSystem* OpenBookingDialog(const ThirdPartyMeetingInfo& booking)
    {
        AllowBookingsByRoomSystem();
        Store()->SetAlertMeeting(booking);
        CallRoomSystem* dialog = OpenCallDialog();
        return dialog && dialog->IsThirdPartyMode() ? dialog : nullptr;
    }
    // A booking of another service whose room system is called by H.323, its join text a meeting
    // number and a pound.
    static ThirdPartyMeetingInfo H323Booking()
    {
        ThirdPartyMeetingInfo booking;
        booking.provider = 1;
        booking.joinText = "26-3#";
        booking.h323Address = "192.0.2.60";
        return booking;
    }
    void AllowBookingsByRoomSystem()
    {
        LoginInfo login = Store()->GetLoginInfo();
        CalendarLoginFields::SetJoinOtherServices(login, true);
        CalendarLoginFields::SetRoomSystemJoinFlagA(login, true);
        Store()->SetLoginInfo(login);
        Store()->meetingCapabilities[MeetingCapabilityByte::kRoomSystemRoute] = 1;
        CalendarSettings::GetInstance()->thirdPartyJoinEnabled = true;
    }
};

// The keyboard that comes up for the address leaves Call in view above it, and its Enter calls.
TEST_F(RoomSystemDialogsTest, InviteTabKeepsCallAboveTheKeyboardAndEnterCalls)
{
    InviteByRoomSystem* tab = OpenInviteTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(Tap(L"RoomSystem_Edit"));
    Settle();
    ASSERT_TRUE(kbd::OnScreenKeyboard::Get().IsShown());
    TypeText(L"10.20.30.40");
    Settle();
    DuiLib::CControlUI* call = Find(L"RoomSystem_Call_Button");
    ASSERT_NE(call, nullptr);
    const int keyboardTop = Store()->GetIntValue(K::Key_VirtualKeyboard_Top);
    ASSERT_GT(keyboardTop, 0);
    EXPECT_LE(call->GetPos().bottom, keyboardTop) << "Call is not under the keyboard";
    EXPECT_TRUE(Shown(L"RoomSystem_Edit"));
    EXPECT_GE(Find(L"RoomSystem_Edit")->GetPos().top, 112) << "the address stays below the tabs";
    SavePicture("invite_room_system_keyboard");
    ASSERT_TRUE(Tap(std::wstring(L"Keyboard_Key_") + kbd::OnScreenKeyboard::kEnter));
    Settle();
    EXPECT_EQ(tab->GetCallState(), 2) << "Enter called";
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::Key_InvitedH323RoomSystemInputText)), L"10.20.30.40");
}

TEST_F(RoomSystemDialogsTest, InviteTabFollowsTheRoomsStatusCodes)
{
    // The meeting keeps room systems on this page once they answer.
    Store()->meetingCapabilities[25] = 1;
    InviteByRoomSystem* tab = OpenInviteTab();
    ASSERT_NE(tab, nullptr);
    struct Case {
        int code;
        unsigned int text; // 0: no text
        int state;
        bool red;
    };
    const Case cases[] = {
        {1, 2453, 2, false},    // ringing: in progress
        {9998, 2451, 2, false}, // still calling
        {2, 2454, 1, false},    {3, 2452, 1, true},
        {114, 2796, 1, false},  {0, 2056, 3, false}, // answered: the edit and the button rest
        {9999, 0, 1, false},                         // the status goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // From the other side, so that each code's own state shows.
        tab->SetCallState(c.state == 1 ? 2 : 1);
        Status(c.code);
        EXPECT_EQ(TextOf(L"RoomSystem_Status_Label"), c.text ? sharing::Text(c.text) : std::wstring());
        EXPECT_EQ(tab->GetCallState(), c.state);
        EXPECT_EQ(StatusColour() == kRoomSystemDialogsRed, c.red);
    }
    // A code the room does not name leaves the last text where it is.
    Status(1);
    Status(5);
    EXPECT_EQ(TextOf(L"RoomSystem_Status_Label"), sharing::Text(str::kRinging2453));
    EXPECT_EQ(tab->GetCallState(), 2);
}

TEST_F(RoomSystemDialogsTest, InviteTabClosesOnAnAnswerWhenTheMeetingTakesNoRoomSystemsHere)
{
    Store()->meetingCapabilities[25] = 0;
    ASSERT_NE(OpenInviteTab(), nullptr);
    ASSERT_EQ(CurrentPage(), PageType::InvitePage);
    Status(0);
    EXPECT_NE(CurrentPage(), PageType::InvitePage);
}

TEST_F(RoomSystemDialogsTest, InviteTabManualInvitationResults)
{
    InviteByRoomSystem* tab = OpenInviteTab();
    ASSERT_NE(tab, nullptr);
    struct Case {
        int before;
        int result;
        unsigned int text;
        int after;
        bool red; // a refused invitation reads in red
    };
    const Case cases[] = {
        {2, 1, 2451, 2, false}, {2, 0, 2452, 1, true}, {4, 1, 0, 1, false}, {4, 0, 0, 4, false}, {1, 0, 0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.before << " " << c.result);
        tab->SetStatusText(L"");
        tab->SetCallState(c.before);
        Post(QBTNotificationId::InviteRoomSystemResult, c.result);
        EXPECT_EQ(TextOf(L"RoomSystem_Status_Label"), c.text ? sharing::Text(c.text) : std::wstring());
        EXPECT_EQ(tab->GetCallState(), c.after);
        EXPECT_EQ(StatusColour() == kRoomSystemDialogsRed, c.red);
    }
}

TEST_F(RoomSystemDialogsTest, CallDialogFollowsTheRoomsStatusCodes)
{
    CallRoomSystem* dialog = OpenCallDialog();
    ASSERT_NE(dialog, nullptr);
    auto* close = Find(L"RoomSystem_Close_Button");
    ASSERT_NE(close, nullptr);
    struct Case {
        int code;
        unsigned int text;
        int state;
        bool red;
        bool closable;
    };
    const Case cases[] = {
        {0, 2746, 2, false, false}, {1, 2746, 2, false, false}, {9998, 2746, 2, false, false}, {2, 2454, 1, true, true},
        {3, 2452, 1, true, true},   {114, 2796, 1, true, true}, {9999, 2747, 1, true, true},   {7, 0, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Status(c.code);
        EXPECT_EQ(TextOf(L"RoomSystem_Status_Label"), c.text ? sharing::Text(c.text) : std::wstring());
        EXPECT_EQ(dialog->GetCallState(), c.state);
        EXPECT_EQ(StatusColour() == kRoomSystemDialogsRed, c.red);
        EXPECT_EQ(close->IsEnabled(), c.closable) << "no closing while a call is set up";
    }
}

// While a reader runs, a new status takes the focus so that it is spoken; the same status told
// again (the room repeats that it calls) leaves the focus where the user went.
TEST_F(RoomSystemDialogsTest, ARepeatedStatusLeavesAReadersFocusWhereItIs)
{
    DuiLib::SetAccSupportEnabled(true);
    struct BridgeOff {
        ~BridgeOff() { DuiLib::SetAccSupportEnabled(false); }
    } bridgeOff;
    SetScreenReaderRunning(true);
    ASSERT_NE(OpenCallDialog(), nullptr);
    DuiLib::CPaintManagerUI* manager = Window()->GetPaintManager();
    Status(0);
    EXPECT_EQ(manager->GetFocus(), Find(L"RoomSystem_Status_Label"));
    manager->SetFocus(Find(L"RoomSystem_Call_Button"));
    Status(1);
    EXPECT_EQ(manager->GetFocus(), Find(L"RoomSystem_Call_Button")) << "the same status took the focus again";
    Status(2);
    EXPECT_EQ(manager->GetFocus(), Find(L"RoomSystem_Status_Label")) << "a new status is spoken";
}

TEST_F(RoomSystemDialogsTest, CallDialogEndsACallToAnotherServicesMeetingOnAFailure)
{
    MeetingInfo meeting = Store()->GetMeetingInfo();
    meeting.scheduledMeeting.thirdParty.provider = 1;
    meeting.scheduledMeeting.thirdParty.joinText = "2634 118 9920#";
    Store()->SetMeetingInfo(meeting);
    CallRoomSystem* dialog = OpenCallDialog();
    ASSERT_NE(dialog, nullptr);
    for (int code : {2, 3, 114}) {
        SCOPED_TRACE(code);
        Status(1);
        ASSERT_EQ(dialog->GetCallState(), 2);
        Status(code);
        EXPECT_EQ(dialog->GetCallState(), 5);
        EXPECT_EQ(TextOf(L"RoomSystem_Call_Button"), sharing::Text(str::kDone));
    }
    Status(9999);
    EXPECT_EQ(dialog->GetCallState(), 1) << "a room system that left is no failed call";
}

TEST_F(RoomSystemDialogsTest, CallDialogClosesOnALaterLoopTurn)
{
    CallRoomSystem* dialog = OpenCallDialog();
    ASSERT_NE(dialog, nullptr);
    DuiLib::TNotifyUI msg;
    msg.sType = DuiLib::DUI_MSGTYPE_CLICK;
    msg.pSender = Find(L"RoomSystem_Close_Button");
    dialog->OnCloseClick(&msg);
    // The handler returns into a dialog that still exists.
    EXPECT_EQ(DialogFactory::GetInstance()->GetDialog(CallRoomSystem::kDialogType), dialog);
    EXPECT_EQ(dialog->GetPanelMode(), 0);
    Settle();
    EXPECT_EQ(DialogFactory::GetInstance()->GetDialog(CallRoomSystem::kDialogType), nullptr);
    EXPECT_TRUE(Room().MeetingEnds().empty()) << "the meeting was running before the dialog";

    // Closing twice in one turn closes once; a dialog gone before its turn is left alone.
    dialog = OpenCallDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->Close();
    dialog->Close();
    DialogFactory::GetInstance()->CloseDialog(CallRoomSystem::kDialogType);
    Settle();
    EXPECT_EQ(DialogFactory::GetInstance()->GetDialog(CallRoomSystem::kDialogType), nullptr);
    EXPECT_EQ(CurrentPage(), PageType::InMeeting);
}

TEST_F(RoomSystemDialogsTest, BookingCallWaitsForTheMeetingPageThenTonesThenCloses)
{
    CallRoomSystem* dialog = OpenBookingDialog(H323Booking());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(CallRoomSystem::kDialogType)) << "it works unseen";
    EXPECT_EQ(dialog->GetDialText(), "192.0.2.60");

    // The meeting's information arrives while another page is in front: the call waits.
    PageController::GetInstance()->ShowPage(PageType::InvitePage, false, Bsx::CStringT());
    Settle();
    ASSERT_EQ(CurrentPage(), PageType::InvitePage);
    Post(QBTNotificationId::MeetingInfoUpdated);
    ASSERT_TRUE(dialog->IsCallTimerArmed());
    AdvanceMs(CallRoomSystem::kCallTimerMs * 3);
    EXPECT_TRUE(dialog->IsCallTimerArmed());
    EXPECT_EQ(dialog->GetCallState(), 1);
    PageController::GetInstance()->HideCurrentPage();
    Settle();
    ASSERT_EQ(CurrentPage(), PageType::InMeeting);
    // The next tick of the 150 ms timer finds the meeting page and calls.
    AdvanceMs(CallRoomSystem::kCallTimerMs);
    EXPECT_FALSE(dialog->IsCallTimerArmed());
    EXPECT_EQ(dialog->GetCallState(), 2);
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(CallRoomSystem::kDialogType));

    // The room system comes in; its join text goes out as tones, one every 400 ms.
    for (int ms = 0; ms < 3000 && !dialog->IsToneTimerArmed(); ++ms)
        AdvanceMs(1);
    ASSERT_TRUE(dialog->IsToneTimerArmed());
    EXPECT_EQ(dialog->GetPanelMode(), 1);
    EXPECT_EQ(dialog->GetToneQueue(), L"263#");
    EXPECT_FALSE(Shown(L"RoomSystem_Close_Button")) << "no closing while tones go out";
    // Millisecond by millisecond: when each tone goes out, and when the dialog goes.
    const size_t before = Room().SentTones().size();
    std::vector<int> toneAt;
    int goneAt = -1;
    bool closeArmedAfterTones = false;
    for (int ms = 1; ms <= 6000 && goneAt < 0; ++ms) {
        AdvanceMs(1);
        while (before + toneAt.size() < Room().SentTones().size())
            toneAt.push_back(ms);
        if (toneAt.size() == 5 && !closeArmedAfterTones) {
            closeArmedAfterTones = dialog->IsCloseTimerArmed() && !dialog->IsToneTimerArmed();
            EXPECT_TRUE(Shown(L"RoomSystem_Close_Button")) << "closing is offered again";
        }
        if (!DialogFactory::GetInstance()->GetDialog(CallRoomSystem::kDialogType))
            goneAt = ms;
    }
    const std::vector<std::string> sent(Room().SentTones().begin() + static_cast<std::ptrdiff_t>(before),
                                        Room().SentTones().end());
    EXPECT_EQ(sent, (std::vector<std::string>{"2", "6", "3", "#", "#"})) << "the closing pound after the text";
    ASSERT_EQ(toneAt.size(), 5u);
    for (size_t i = 1; i < toneAt.size(); ++i)
        EXPECT_EQ(toneAt[i] - toneAt[i - 1], static_cast<int>(CallRoomSystem::kToneTimerMs)) << i;
    EXPECT_TRUE(closeArmedAfterTones);
    // Three seconds later (the loop's timers keep their own few milliseconds of slack).
    EXPECT_NEAR(goneAt - toneAt.back(), static_cast<int>(CallRoomSystem::kCloseTimerMs), 16);
    EXPECT_GT(goneAt - toneAt.back(), static_cast<int>(CallRoomSystem::kCloseTimerMs) - 16);
    EXPECT_EQ(CurrentPage(), PageType::InMeeting);
}

// Another room invites this one while the call dialog is open. The invitation lies over every
// dialog: a finger on the dialog's place reaches the invitation, keys no longer reach the box the
// dialog had focused and its keyboard goes; the dialog is there again as it was when the invitation
// is declined, and accepting closes it with every other dialog.
TEST_F(RoomSystemDialogsTest, AnInvitationLiesOverTheDialogWhichIsThereAgainAfterADecline)
{
    DialogFactory* dialogs = DialogFactory::GetInstance();
    ASSERT_NE(OpenCallDialog(), nullptr);
    ASSERT_TRUE(Tap(L"RoomSystem_Edit"));
    Settle();
    ASSERT_TRUE(kbd::OnScreenKeyboard::Get().IsShown());
    TypeText(L"10.0");

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "declined" : "accepted");
        RingAnInvitation();
        ASSERT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation);
        EXPECT_TRUE(dialogs->IsDialogShown(CallRoomSystem::kDialogType)) << "the dialog stays under it";
        EXPECT_FALSE(kbd::OnScreenKeyboard::Get().IsShown());
        TypeText(L"9");
        EXPECT_EQ(Find(L"RoomSystem_Edit")->GetText(), L"10.0") << "no key reaches the covered box";
        // Where the dialog's Close is, the invitation takes the touch.
        ASSERT_TRUE(Tap(L"RoomSystem_Close_Button"));
        Settle();
        EXPECT_TRUE(dialogs->IsDialogShown(CallRoomSystem::kDialogType));
        EXPECT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation);
        if (round == 0) {
            AdvanceMs(RingingTapGuard::kSettleMs);
            ASSERT_TRUE(Tap(L"ReceiveRoomInvitation_Decline_Button"));
            Settle();
            EXPECT_EQ(MostTopPage(), PageType{0});
            ASSERT_TRUE(dialogs->IsDialogShown(CallRoomSystem::kDialogType));
            EXPECT_EQ(Find(L"RoomSystem_Edit")->GetText(), L"10.0");
        } else {
            AdvanceMs(RingingTapGuard::kSettleMs);
            ASSERT_TRUE(Tap(L"ReceiveRoomInvitation_AcceptIcon_Button"));
            Settle();
            EXPECT_EQ(MostTopPage(), PageType{0});
            EXPECT_EQ(dialogs->GetDialog(CallRoomSystem::kDialogType), nullptr) << "an accept closes every dialog";
        }
    }
}

// A booking's call under a ringing invitation goes on: its tones go out, and the dialog ends
// itself three seconds after them while the invitation still rings over it.
TEST_F(RoomSystemDialogsTest, ABookingsCallSendsItsTonesUnderARingingInvitation)
{
    CallRoomSystem* dialog = OpenBookingDialog(H323Booking());
    ASSERT_NE(dialog, nullptr);
    Post(QBTNotificationId::MeetingInfoUpdated);
    AdvanceMs(CallRoomSystem::kCallTimerMs);
    ASSERT_EQ(dialog->GetCallState(), 2);
    for (int ms = 0; ms < 3000 && !dialog->IsToneTimerArmed(); ++ms)
        AdvanceMs(1);
    ASSERT_TRUE(dialog->IsToneTimerArmed());

    RingAnInvitation();
    ASSERT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation);
    const size_t before = Room().SentTones().size();
    AdvanceMs(CallRoomSystem::kToneTimerMs * 5 + CallRoomSystem::kCloseTimerMs + 100);
    EXPECT_EQ(Room().SentTones().size() - before, 5u) << "2, 6, 3, # and the closing #";
    EXPECT_EQ(DialogFactory::GetInstance()->GetDialog(CallRoomSystem::kDialogType), nullptr);
    EXPECT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation);
    ASSERT_TRUE(Tap(L"ReceiveRoomInvitation_Decline_Button"));
    Settle();
    EXPECT_EQ(MostTopPage(), PageType{0});
    EXPECT_EQ(CurrentPage(), PageType::InMeeting);
}

TEST_F(RoomSystemDialogsTest, BookingKeyPadStopsTheCloseTimer)
{
    ThirdPartyMeetingInfo booking;
    booking.provider = 4;
    booking.joinText = "https://teams.example.invalid/l/meetup-join/19";
    booking.sipAddress = "482913@sip.example.invalid";
    CallRoomSystem* dialog = OpenBookingDialog(booking);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetProtocol(), 1) << "a SIP address is dialled by SIP";
    Post(QBTNotificationId::MeetingInfoUpdated);
    AdvanceMs(CallRoomSystem::kCallTimerMs);
    ASSERT_EQ(dialog->GetCallState(), 2);
    for (int ms = 0; ms < 3000 && !dialog->IsCloseTimerArmed(); ++ms)
        AdvanceMs(1);
    ASSERT_TRUE(dialog->IsCloseTimerArmed()) << "no tones for this service: it closes after a while";
    EXPECT_FALSE(dialog->IsToneTimerArmed());
    ASSERT_TRUE(Tap(L"RoomSystem_Connected_ShowKeypad_Button"));
    EXPECT_FALSE(dialog->IsCloseTimerArmed());
    EXPECT_EQ(dialog->GetPanelMode(), 2);
    AdvanceMs(CallRoomSystem::kCloseTimerMs);
    EXPECT_EQ(DialogFactory::GetInstance()->GetDialog(CallRoomSystem::kDialogType), dialog);
}

} // namespace
