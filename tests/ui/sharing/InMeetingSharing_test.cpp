// In a running meeting on the simulated room, by touch: the share dialog and its camera source,
// inviting by e-mail and by room system, meeting information with its countries and the
// more-numbers window, calling a room system, the webinar page, and the share-source row.
#include "SharingFixture.h"
#include "bsx/BsxString.h"

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/sink/QBTAppEvent.h"
#include "duilib/UIAccessibility.h"
#include "keyboard/OnScreenKeyboard.h"
#include "qbt_sdk/IQBTAppService.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "services/store/chat/ChatMessageManager.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "services/store/participants/QBTPinUserManager.h"
#include "strings/StringIds.h"
#include "support/app/FirstShown.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/pages/home/SelectCountryDialog.h"
#include "ui/pages/sharing/CallRoomSystem.h"
#include "ui/pages/sharing/InWebinarMeeting.h"
#include "ui/pages/sharing/InviteByEmail.h"
#include "ui/pages/sharing/InviteByRoomSystem.h"
#include "ui/pages/sharing/InvitePage.h"
#include "ui/pages/sharing/MeetingInformation.h"
#include "ui/pages/sharing/MoreCallInNumberDialog.h"
#include "ui/pages/sharing/ShareContentItem.h"
#include "ui/pages/sharing/ShareInMeetingCameraItem.h"
#include "ui/pages/sharing/SharingSupport.h"
#include "win/Window.h"

#include <map>
#include <tuple>
#include <utility>

namespace K = QBTKeyConstants;

namespace {

// Braced initialisation fills the record by position: country code, country name, calling code,
// number text, display text. Four of the five are strings, so two swapped arguments would still
// compile. A toll-free number has no flag of its own; it is told by the words "(toll-free)" inside
// the number text.
MeetingCallInNumber Number(const char* code, const char* country, int64_t calling, const char* number,
                           const char* display = "")
{
    return MeetingCallInNumber{code, country, calling, number, display};
}

// Four countries; the United States with eight numbers, two of them toll-free; Germany toll-free only.
std::vector<MeetingCallInNumber> FourCountries()
{
    // The order counts. With the limit of seven, the six plain US numbers and the 888 one stay in
    // the dialog, and the 877 one, last of the eight, is left for the more-numbers window. The
    // last record has the same text as code and name, which is why the country list is expected to
    // hold four entries and not five.
    return {Number("US", "United States", 1, "+1 646 558 8656"),
            Number("US", "United States", 1, "+1 669 900 6833"),
            Number("US", "United States", 1, "+1 253 215 8782"),
            Number("US", "United States", 1, "+1 301 715 8592"),
            Number("US", "United States", 1, "+1 312 626 6799"),
            Number("US", "United States", 1, "+1 346 248 7799"),
            Number("US", "United States", 1, "+1 888 475 4499 (toll-free)"),
            Number("US", "United States", 1, "+1 877 853 5247 (toll-free)"),
            Number("GB", "United Kingdom", 44, "+44 203 481 5237"),
            Number("FR", "France", 33, "+33 1 7037 2246"),
            Number("DE", "Germany", 49, "+49 800 724 3138 (toll-free)"),
            Number("Globe", "Globe", 0, "+0 000")};
}

// Counts the notifications of the given ids while it lives.
class InMeetingSharingHeard : public INotifcationHandler {
public:
    // Registers on construction, so a test creates it just before the step it wants to measure;
    // notifications posted earlier are not counted.
    explicit InMeetingSharingHeard(std::vector<QBTNotificationId> ids) : m_ids(std::move(ids))
    {
        // Walks the member and not the parameter, which has been moved from by now.
        for (QBTNotificationId id : m_ids)
            CNotificationCenter::GetInstance()->RegisterNotification(id, this);
    }
    // The centre was given the address of an object that the tests keep on the stack, so it has to
    // be told before that address goes stale. The call names the handler alone, without the ids.
    ~InMeetingSharingHeard() override { CNotificationCenter::GetInstance()->UnRegisterNotification(this); }
    void RegisterNotifications() override {}
    // The map's operator[] starts an unheard id at 0, so the first notification makes it 1. The
    // two arguments of the notification are dropped: what is measured is how often, not with what
    // values.
    void OnNotification(QBTNotificationId id, int, int) override { ++m_counts[id]; }
    [[nodiscard]] int Count(QBTNotificationId id) const
    {
        // Looks up with find, because operator[] would insert and cannot be used in a const
        // method; an id that was not heard counts as 0.
        const auto it = m_counts.find(id);
        return it == m_counts.end() ? 0 : it->second;
    }
    // Forgets the counts but stays registered, so one listener can measure the second half of a
    // test from zero.
    void Clear() { m_counts.clear(); }

private:
    std::vector<QBTNotificationId> m_ids;
    std::map<QBTNotificationId, int> m_counts;
};

// Each test starts inside a joined meeting. The helpers prepare state in two ways: what the app
// has stored is written straight to Store(), while Room() drives the simulated room, whose answers
// arrive when the pumps run. State is written before the tap that opens a page or dialog, or is
// followed by a Post of the matching notification when the dialog is already open.
class InMeetingSharingTest : public SharingAppTest {
protected:
    // The base class has to bring up the app before a meeting can be joined. A failed ASSERT here
    // is a fatal failure in SetUp, so googletest skips the test's body and it does not run outside
    // a meeting.
    void SetUp() override
    {
        SharingAppTest::SetUp();
        ASSERT_TRUE(JoinMeeting());
        DismissInvitation();
    }
    // Changes a copy of the stored meeting and writes it back, so fields not named here keep their
    // values. Passcode and default country are overwritten on each call: leaving the arguments out
    // clears what an earlier call had set. The tests call it before they open the meeting
    // information.
    void GiveMeetingNumbers(std::vector<MeetingCallInNumber> numbers, const char* passcode = "",
                            const char* defaultCountry = "")
    {
        MeetingInfo meeting = Store()->GetMeetingInfo();
        meeting.meetingCallInNumbers = std::move(numbers);
        meeting.callInCountryId = defaultCountry;
        sharing::SetMeetingPasscode(meeting, passcode);
        sharing::SetMeetingParticipantId(meeting, 4711);
        Store()->SetMeetingInfo(meeting);
    }
    void BecomeHostHere()
    {
        // Hosting comes from the room and not from a store flag, so the pumps must run before
        // anything that depends on it; the multi-share box, for one, is expected to be enabled
        // after this.
        Room().BeginMeetingServices();
        RunPumps(20);
        DismissInvitation();
    }
    // Asks the page controller afresh on each call. The result is null once the meeting page has
    // been destroyed, as the test that leaves the meeting inside the country picker shows.
    DuiLib::CControlUI* Page() const { return PageController::GetInstance()->GetPage(PageType::InMeeting); }
    // The invite page's e-mail tab for a meeting with an invitation, by touch.
    bool OpenEmailTab(const std::string& text = "Please join: https://rooms.example.invalid/j/87770003333")
    {
        // text5 is what the message box will show, with "\r" between its lines; text4 is set with
        // it. Both are stored before the Invite button is tapped, so the tab finds them when it
        // opens.
        MeetingInfo meeting = Store()->GetMeetingInfo();
        meeting.text4 = "Join the partner call";
        meeting.text5 = text;
        Store()->SetMeetingInfo(meeting);
        if (!Tap(L"InMeeting_Invite_Button"))
            return false;
        Settle();
        // The page is checked before the tap on its tab, so a page that failed to open gives false
        // here and not a confusing failure in a later step.
        if (CurrentPage() != PageType::InvitePage || !Tap(L"InvitePage_Email_Option"))
            return false;
        Settle();
        return Find(L"InviteByEmail_To_Edit") != nullptr;
    }
    // The share dialog of the meeting's host, with the multi-share option offered, by touch.
    bool OpenShareDialogAsHost()
    {
        // The host role comes first, as it needs the pumps; the capability byte is then set by
        // hand, before the tap, so that the dialog offers the multi-share option when it is shown.
        BecomeHostHere();
        Store()->meetingCapabilities[22] = 1;
        if (!Tap(L"InMeeting_ShareContent_Button"))
            return false;
        RunPumps(5);
        DismissInvitation();
        return Shown(L"ShareInMeeting_Done_Button");
    }
    // Gives null both for a name that is not found and for a control of another type, so callers
    // assert on the result before using it.
    [[nodiscard]] DuiLib::CCheckBoxUI* CheckBox(const wchar_t* name) const
    {
        return dynamic_cast<DuiLib::CCheckBoxUI*>(Find(name));
    }
    // The share dialog on its camera source with two cameras, by touch; its camera list.
    DuiLib::CListUI* OpenCameraSource()
    {
        // The camera source needs two things at once: this capability byte and at least one camera
        // in the store. With either one lacking the dialog shows no camera button, as the table in
        // ShareDialogSourceButtonsByFlags spells out.
        Store()->meetingCapabilities[17] = 1;
        DeviceItem front;
        front.id = "cam-1";
        front.name = "Front camera";
        DeviceItem whiteboard;
        whiteboard.id = "cam-2";
        whiteboard.name = "Whiteboard camera";
        // The order fixes the rows: row 0 is "cam-1" and row 1 is "cam-2", and the tests index the
        // list on that basis.
        Store()->audioDeviceInfo.meetingCameras = {front, whiteboard};
        DismissInvitation();
        if (!Tap(L"InMeeting_ShareContent_Button"))
            return nullptr;
        RunPumps(5);
        // The simulated room can ring with an invitation while pumps run, and it would lie over
        // the next button; hence a dismissal after each run of pumps.
        DismissInvitation();
        if (!Tap(L"ShareInMeeting_Camera_Button"))
            return nullptr;
        RunPumps(5);
        DismissInvitation();
        auto* list = dynamic_cast<DuiLib::CListUI*>(Find(L"ShareInMeeting_Camera_List"));
        // Exactly two rows or null, so a caller that got a list may use rows 0 and 1 without
        // checking the count.
        return list && list->GetCount() == 2 ? list : nullptr;
    }
    // One finger on the glass, in the main window's pixels, as the touch screen reports it.
    void FingerMessage(UINT message, UINT pointerId, POINT at, bool inContact)
    {
        // A pointer message carries the pointer id in the low word of wParam and the flags in the
        // high word. The in-contact flag is set for a finger on the glass and left out for the one
        // that lifts. SendMessage returns after the window has handled the message, so the effect
        // can be checked at once.
        const int flags = POINTER_MESSAGE_FLAG_PRIMARY | (inContact ? POINTER_MESSAGE_FLAG_INCONTACT : 0);
        (void)win::SendMessage(Window()->GetHWND(), message, MAKEWPARAM(static_cast<int>(pointerId), flags),
                               MAKELPARAM(at.x, at.y));
    }
    static POINT CentreOf(DuiLib::CControlUI* control)
    {
        // The rectangle is the one from the last layout, so the callers paint first. A row from
        // left 10 to right 50 and top 100 to bottom 140 gives the point (30, 120).
        const RECT r = control->GetPos();
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Looked up on each call and null while the dialog is closed. A pointer from an earlier
    // showing should not be kept: tests that close and reopen the dialog fetch it again.
    MeetingInformation* InfoDialog() const { return dynamic_cast<MeetingInformation*>(Find(L"MeetingInformation")); }
    bool OpenMeetingInformation()
    {
        DismissInvitation();
        if (!Tap(L"InMeeting_MeetingInfo_Button"))
            return false;
        Settle();
        return InfoDialog() != nullptr;
    }
};

// Walks the dialog once from end to end: the three source tabs, choosing a camera by arrow key and
// by touch, the camera control opened over the dialog, stopping the share, and Done. The later
// steps build on the state left by the earlier ones.
TEST_F(InMeetingSharingTest, ShareDialogSharesACameraAndStops)
{
    Store()->meetingCapabilities[17] = 1;
    // Cameras the scenario already provides are kept; the two made up here step in when there are
    // none, since the rest of the test needs two rows.
    if (Store()->GetCameraList().empty()) {
        DeviceItem first{"cam-1", "Front camera"};
        DeviceItem second{"cam-2", "Whiteboard camera"};
        Store()->audioDeviceInfo.meetingCameras = {first, second};
    }
    ASSERT_TRUE(Tap(L"InMeeting_ShareContent_Button"));
    RunPumps(5);
    ASSERT_TRUE(Shown(L"ShareInMeeting_Done_Button"));
    EXPECT_TRUE(Shown(L"ShareInMeeting_ShareContent_Layout")) << "each show starts on the laptop tab";
    EXPECT_TRUE(Shown(L"ShareInMeeting_Camera_Button"));
    EXPECT_EQ(TextOf(L"ShareInMeeting_Share_SharingKey"), L"730164");
    DismissInvitation();
    SavePicture("share_dialog_laptop");

    ASSERT_TRUE(Tap(L"ShareInMeeting_Iphone_Button"));
    EXPECT_TRUE(Shown(L"ShareInMeeting_IPad_ShareContent_Layout"));
    DismissInvitation();
    SavePicture("share_dialog_ipad");

    ASSERT_TRUE(Tap(L"ShareInMeeting_Camera_Button"));
    // The status follows the source in front: 3 for the camera here, 1 for the laptop steps and 0
    // after the dialog has closed, as ShareDialogClosesWhenContentSharingBegins checks.
    EXPECT_EQ(Store()->GetSharingStatus().airplayStatus, 3);
    auto* list = dynamic_cast<DuiLib::CListUI*>(Find(L"ShareInMeeting_Camera_List"));
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->GetCount(), 2);
    EXPECT_EQ(list->GetAccProxyObject()->GetAccName(), qbt_test::TableText(str::kCamera))
        << "a reader hears the list's name";
    // The arrows only move the focus over the cameras: the room is asked nothing.
    list->GetItemAt(0)->SetFocus();
    // The length of the call log before the key press. The loop below starts there, so calls made
    // while the dialog opened are not held against the arrow key, and it passes when no call was
    // added.
    const size_t asked = Room().Calls().size();
    TypeKey(VK_DOWN);
    EXPECT_EQ(Window()->GetPaintManager()->GetFocus(), list->GetItemAt(1));
    for (size_t i = asked; i < Room().Calls().size(); ++i)
        EXPECT_EQ(Room().Calls()[i].find("SelectContentCamera"), std::string::npos) << Room().Calls()[i];
    // The second camera is tapped.
    auto* second = dynamic_cast<ShareInMeetingCameraItem*>(list->GetItemAt(1));
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(TapControl(second));
    EXPECT_TRUE(Shown(L"ShareInMeeting_Done_Button")) << "a tap on a camera keeps the dialog open";
    // The tap merely sends the request; the store learns of the shared camera from the room's
    // answer, which these pumps deliver.
    RunPumps(10);
    DismissInvitation();
    EXPECT_TRUE(Store()->GetContentCameraInfo().flag0) << "the room shares the chosen camera";
    // The content camera's name member holds the camera's id, such as "cam-2", and not the caption
    // on the row. That is why it is compared with GetCameraId and not with the label.
    EXPECT_EQ(sharing::Wide(Store()->GetContentCameraInfo().name), second->GetCameraId());
    EXPECT_EQ(Store()->sharingCounters.sharingStatus, 3) << "the meeting shares the camera as content";
    EXPECT_TRUE(Shown(L"ShareInMeeting_StopShare_Button"));
    // A change of the sharing status from 0 to 3 normally closes this dialog. It stays here
    // because the content being shared is the room's own camera, which the user may still want to
    // control or stop.
    EXPECT_TRUE(Shown(L"ShareInMeeting_Done_Button")) << "a shared camera keeps the dialog open";
    // The shared camera's row is marked, the other one is not.
    second = dynamic_cast<ShareInMeetingCameraItem*>(list->GetItemAt(1));
    // Both rows are fetched from the list after the answer: had the dialog rebuilt its rows for
    // the new state, a pointer taken before the tap would no longer be valid.
    auto* first = dynamic_cast<ShareInMeetingCameraItem*>(list->GetItemAt(0));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(second->GetSelectedImage()->IsOwnVisible());
    EXPECT_FALSE(first->GetSelectedImage()->IsOwnVisible());
    EXPECT_EQ(second->GetCameraLabel()->GetFont(), ShareInMeetingCameraItem::kSelectedFont);
    EXPECT_NE(first->GetCameraLabel()->GetFont(), ShareInMeetingCameraItem::kSelectedFont);
    SavePicture("share_dialog_camera");

    // The page opens the shared camera's control over the dialog, and gives the dialog back.
    ASSERT_TRUE(Tap(L"ShareInMeeting_Camera_Control_Button"));
    Settle();
    ASSERT_TRUE(Shown(L"CameraControl_Done_Button2"));
    EXPECT_EQ(TextOf(L"CameraControl_Current_Camera_Name_Label"), second->GetCameraLabel()->GetText());
    // The dialog stays in place but disabled, so touches meant for the camera control do not reach
    // it; Done on the camera control must enable it again.
    EXPECT_FALSE(Find(L"ShareInMeetingDialog")->IsEnabled()) << "the dialog waits under the camera control";
    ASSERT_TRUE(Tap(L"CameraControl_Done_Button2"));
    Settle();
    EXPECT_TRUE(Find(L"ShareInMeetingDialog")->IsEnabled());

    ASSERT_TRUE(Tap(L"ShareInMeeting_StopShare_Button"));
    RunPumps(10);
    DismissInvitation();
    EXPECT_FALSE(Store()->GetContentCameraInfo().flag0);
    EXPECT_EQ(Store()->sharingCounters.sharingStatus, 0);
    EXPECT_FALSE(Shown(L"ShareInMeeting_StopShare_Button"));
    for (int i = 0; i < list->GetCount(); ++i)
        EXPECT_FALSE(dynamic_cast<ShareInMeetingCameraItem*>(list->GetItemAt(i))->GetSelectedImage()->IsOwnVisible());
    ASSERT_TRUE(Tap(L"ShareInMeeting_Done_Button"));
    Settle();
    EXPECT_FALSE(Shown(L"ShareInMeeting_Done_Button"));
}

// Splits one tap into its down and up messages so that a report from the room can arrive in
// between. TapControl could not show this, as it makes the whole tap in one step.
TEST_F(InMeetingSharingTest, CameraTapSurvivesTheRoomReportingDuringThePress)
{
    DuiLib::CListUI* list = OpenCameraSource();
    ASSERT_NE(list, nullptr);
    Window()->GetPaintManager()->Paint();
    auto* row = dynamic_cast<ShareInMeetingCameraItem*>(list->GetItemAt(1));
    ASSERT_NE(row, nullptr);
    const POINT at = CentreOf(row);
    // The same pointer id is used for down and up, which is what makes the two messages one press.
    FingerMessage(WM_POINTERDOWN, 901, at, true);
    // While the finger is down the room reports a changed local share: the dialog redraws.
    SharingStatus status = Store()->GetSharingStatus();
    // Just the Wi-Fi name differs from the stored status. The camera list is untouched, so the
    // redraw has no reason to rebuild its rows.
    status.wifiName = "Corvane-Lobby";
    Store()->SetSharingStatus(status);
    Post(QBTNotificationId::LocalSharingStatus);
    // Compares addresses, not contents. A new row with the same camera would look alike, but the
    // control that took the press would be gone when the finger lifts, and the tap would be lost.
    EXPECT_EQ(list->GetItemAt(1), row) << "the rows of an unchanged camera list stay";
    AdvanceMs(40);
    FingerMessage(WM_POINTERUP, 901, at, false);
    Settle();
    RunPumps(10);
    DismissInvitation();
    EXPECT_TRUE(Store()->GetContentCameraInfo().flag0) << "the tap still shares the camera";
    EXPECT_EQ(Store()->GetContentCameraInfo().name, "cam-2");
    EXPECT_TRUE(Shown(L"ShareInMeeting_Done_Button"));
}

// A press that ends in a lost capture must count as cancelled: no camera is shared and no row is
// chosen. The same row then takes an ordinary tap, which shows that the broken press left nothing
// behind to block it.
TEST_F(InMeetingSharingTest, CameraPressThatLosesItsPointerSharesNothing)
{
    DuiLib::CListUI* list = OpenCameraSource();
    ASSERT_NE(list, nullptr);
    Window()->GetPaintManager()->Paint();
    const POINT at = CentreOf(list->GetItemAt(0));
    FingerMessage(WM_POINTERDOWN, 902, at, true);
    AdvanceMs(40);
    // The system takes the pointer away (another window captured it): no tap.
    (void)win::SendMessage(Window()->GetHWND(), WM_POINTERCAPTURECHANGED, MAKEWPARAM(902, 0), MAKELPARAM(at.x, at.y));
    Settle();
    RunPumps(10);
    DismissInvitation();
    EXPECT_FALSE(Store()->GetContentCameraInfo().flag0);
    EXPECT_EQ(list->GetCurSel(), -1);
    // A plain tap afterwards is a tap again.
    ASSERT_TRUE(TapControl(list->GetItemAt(0)));
    RunPumps(10);
    DismissInvitation();
    EXPECT_EQ(Store()->GetContentCameraInfo().name, "cam-1");
}

TEST_F(InMeetingSharingTest, ShareDialogMultiShareAndOptimisedVideoAsTheRoomAnswers)
{
    // Taken before the room becomes host, so the comparison further down covers the whole test.
    // The optimised-video choice lives in participantOptionFlags[3] and must not spill into this
    // other block.
    const MeetingOptionFlags recording = Store()->meetingOptionFlags;
    ASSERT_TRUE(OpenShareDialogAsHost());
    DuiLib::CCheckBoxUI* multiShare = CheckBox(L"ShareInMeeting_MultiShare_CheckBox");
    DuiLib::CCheckBoxUI* optimize = CheckBox(L"ShareInMeeting_OptimizeVideoShare_CheckBox");
    ASSERT_NE(multiShare, nullptr);
    ASSERT_NE(optimize, nullptr);
    EXPECT_TRUE(Shown(L"ShareInMeeting_Bottom_Dividing_Line"));
    ASSERT_TRUE(multiShare->IsEnabled()) << "the room is the meeting's host";
    ASSERT_TRUE(optimize->IsEnabled()) << "the room's meetings let optimised video be changed";
    EXPECT_FALSE(multiShare->GetCheck());
    EXPECT_FALSE(optimize->GetCheck());
    SavePicture("share_dialog_meeting_options");

    // Created after the dialog is open, so the notifications of opening it and of becoming host
    // are not in the counts.
    InMeetingSharingHeard heard(
        {QBTNotificationId::SharingData, QBTNotificationId::SharingInfo, QBTNotificationId::ParticipantOptionFlags});
    // The room's answers are compared with this starting count and not with an absolute number, so
    // earlier answers do not matter.
    const int answersBefore = Room().MultiShareAnswers();
    ASSERT_TRUE(TapControl(multiShare));
    // Read before any pump has run. The store is changed at the tap itself; the room's answer
    // later confirms the choice or, as the refusing test shows, takes it back.
    EXPECT_TRUE(Store()->shareSourceState) << "the store takes the choice before the answer";
    RunPumps(10);
    DismissInvitation();
    EXPECT_EQ(Room().MultiShareAnswers(), answersBefore + 1);
    EXPECT_TRUE(Room().IsMultiShareOn());
    EXPECT_EQ(heard.Count(QBTNotificationId::SharingData), 1) << "the room's new multi-share state";
    EXPECT_EQ(heard.Count(QBTNotificationId::SharingInfo), 1) << "the room's share settings";
    EXPECT_TRUE(Store()->shareSourceState);
    EXPECT_TRUE(multiShare->GetCheck());

    ASSERT_TRUE(TapControl(optimize));
    RunPumps(10);
    DismissInvitation();
    EXPECT_TRUE(Room().IsOptimizeVideoOn());
    // At least one, not exactly one: this id may be posted for other participant options as well,
    // whereas the multi-share state above is expected exactly once.
    EXPECT_GE(heard.Count(QBTNotificationId::ParticipantOptionFlags), 1);
    EXPECT_EQ(Store()->participantOptionFlags[3], 1) << "the room's answer is stored";
    EXPECT_TRUE(optimize->GetCheck());
    EXPECT_TRUE(optimize->IsEnabled());
    EXPECT_EQ(Store()->meetingOptionFlags, recording) << "the recording flags are another block";
    SavePicture("share_dialog_meeting_options_on");

    // Nobody pinned: turning multi-share off goes out at once, as does plain video.
    heard.Clear();
    // Both boxes are tapped before the pumps run, so two requests are under way together and each
    // answer has to reach its own box.
    ASSERT_TRUE(TapControl(multiShare));
    ASSERT_TRUE(TapControl(optimize));
    RunPumps(10);
    DismissInvitation();
    EXPECT_EQ(DialogFactory::GetInstance()->GetDialog(DialogType{42}), nullptr)
        << "no confirmation without a pinned user";
    EXPECT_FALSE(Room().IsMultiShareOn());
    EXPECT_FALSE(Room().IsOptimizeVideoOn());
    EXPECT_EQ(heard.Count(QBTNotificationId::SharingData), 1);
    EXPECT_FALSE(multiShare->GetCheck());
    EXPECT_FALSE(optimize->GetCheck());
    EXPECT_EQ(Store()->participantOptionFlags[3], 0);
}

// The room's refusal still arrives as an answer. Both notifications are expected, carrying the old
// state, and the boxes must follow that state and not the user's tap.
TEST_F(InMeetingSharingTest, ShareDialogKeepsTheOldOptionsWhenTheRoomRefuses)
{
    Room().LockShareOptions(true);
    ASSERT_TRUE(OpenShareDialogAsHost());
    DuiLib::CCheckBoxUI* multiShare = CheckBox(L"ShareInMeeting_MultiShare_CheckBox");
    DuiLib::CCheckBoxUI* optimize = CheckBox(L"ShareInMeeting_OptimizeVideoShare_CheckBox");
    ASSERT_NE(multiShare, nullptr);
    ASSERT_NE(optimize, nullptr);
    InMeetingSharingHeard heard({QBTNotificationId::SharingData, QBTNotificationId::ParticipantOptionFlags});
    ASSERT_TRUE(TapControl(multiShare));
    ASSERT_TRUE(TapControl(optimize));
    // Has to be read before the pumps: this is the short time in which the box shows what was
    // tapped and the room has not yet spoken.
    EXPECT_TRUE(multiShare->GetCheck()) << "until the room answers the box shows the choice";
    RunPumps(10);
    DismissInvitation();
    EXPECT_EQ(heard.Count(QBTNotificationId::SharingData), 1);
    EXPECT_GE(heard.Count(QBTNotificationId::ParticipantOptionFlags), 1);
    EXPECT_FALSE(Room().IsMultiShareOn());
    EXPECT_FALSE(Store()->shareSourceState) << "the room's answer puts the old state back";
    EXPECT_FALSE(multiShare->GetCheck());
    EXPECT_EQ(Store()->participantOptionFlags[3], 0);
    EXPECT_FALSE(optimize->GetCheck());
    Room().LockShareOptions(false);
}

// Multi-share is first turned on without a question, then turned off twice with a user pinned:
// once cancelled, once confirmed. Comparing the room's answer count shows that the cancelled round
// sent nothing and the confirmed one sent a single request.
TEST_F(InMeetingSharingTest, ShareDialogAsksBeforeEndingMultiShareOverAPinnedUser)
{
    ASSERT_TRUE(OpenShareDialogAsHost());
    DuiLib::CCheckBoxUI* multiShare = CheckBox(L"ShareInMeeting_MultiShare_CheckBox");
    ASSERT_NE(multiShare, nullptr);
    ASSERT_TRUE(TapControl(multiShare));
    RunPumps(10);
    DismissInvitation();
    ASSERT_TRUE(Room().IsMultiShareOn());
    // Two participants share and one user is pinned to a screen.
    PinUserItem pinned;
    pinned.userId = 4096;
    pinned.isPinned = true;
    // The pinned user and the two sources are put in place after multi-share is on and before it
    // is tapped off, because the question is decided at that tap.
    QBTPinUserManager::GetInstance()->SetPinnedUser(pinned);
    Store()->shareSourceList = {4096, 6144};
    // Counted after the answer that turned multi-share on, so a cancel leaves it equal and a
    // confirmation makes it one more.
    const int answers = Room().MultiShareAnswers();

    ASSERT_TRUE(TapControl(multiShare));
    ASSERT_EQ(CurrentDialog(), DialogType{42}) << "ending multi-share over a pinned user asks first";
    EXPECT_TRUE(Store()->shareSourceState) << "nothing changes before the answer";
    SavePicture("share_dialog_multi_share_confirm");
    // Long texts stack the two buttons (in some languages): tap the ones the screen shows.
    ASSERT_TRUE(TapPastTheInvitation(
        qbt_test::FirstShown({Find(L"CommonDialog_FirstButton"), Find(L"CommonDialog_Ver_FirstButton")})));
    RunPumps(5);
    DismissInvitation();
    EXPECT_TRUE(multiShare->GetCheck()) << "a cancelled confirmation puts the mark back";
    EXPECT_EQ(Room().MultiShareAnswers(), answers) << "and sends nothing";

    ASSERT_TRUE(TapControl(multiShare));
    ASSERT_EQ(CurrentDialog(), DialogType{42});
    ASSERT_TRUE(
        TapControl(qbt_test::FirstShown({Find(L"CommonDialog_SecondButton"), Find(L"CommonDialog_Ver_SecondButton")})));
    RunPumps(10);
    DismissInvitation();
    EXPECT_EQ(Room().MultiShareAnswers(), answers + 1);
    EXPECT_FALSE(Room().IsMultiShareOn());
    EXPECT_FALSE(Store()->shareSourceState);
    EXPECT_FALSE(multiShare->GetCheck());
    // The pin manager is a shared instance that outlives this test. An empty item takes the pin
    // away, so that later tests do not meet the question.
    QBTPinUserManager::GetInstance()->SetPinnedUser(PinUserItem{});
}

TEST_F(InMeetingSharingTest, ShareDialogSourceButtonsByFlags)
{
    // The first four members are what is put into the store, the last four are which controls must
    // then be shown.
    struct Case {
        bool hidesLocalSharing;
        uint8_t byte0;
        uint8_t byte17;
        bool cameras;
        bool laptop, iphone, camera, label;
    };
    // The rows follow four rules. Laptop goes when local sharing is hidden and byte 17 is 0.
    // iPhone needs local sharing not hidden and byte 0 at 0. Camera needs byte 17 and a camera.
    // The label appears exactly when Laptop goes. So {true, 0, 1, false} still shows Laptop,
    // though there is no camera to share, while {true, 0, 0, true} shows the label alone.
    const Case cases[] = {
        {false, 0, 1, true, true, true, true, false},
        {false, 1, 1, true, true, false, true, false},
        {true, 0, 1, true, true, false, true, false},
        {true, 0, 0, true, false, false, false, true},
        {true, 1, 0, false, false, false, false, true},
        // Content cameras offered but the room has none: no camera source.
        {false, 0, 1, false, true, true, false, false},
        {true, 0, 1, false, true, false, false, false},
        // Cameras without the offer.
        {false, 0, 0, true, true, true, false, false},
    };
    DeviceItem front;
    front.id = "cam-1";
    front.name = "Front camera";
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hidesLocalSharing << int(c.byte0) << int(c.byte17) << c.cameras);
        // The login is copied, changed and stored again, so its other fields stay. As these values
        // are written without a notification, they must be in the store before the button is
        // tapped, and the dialog is closed at the end of each round so that the next one opens
        // afresh.
        LoginInfo login = Store()->GetLoginInfo();
        sharing::SetHidesLocalSharing(login, c.hidesLocalSharing);
        Store()->SetLoginInfo(login);
        Store()->meetingCapabilities[0] = c.byte0;
        Store()->meetingCapabilities[17] = c.byte17;
        Store()->audioDeviceInfo.meetingCameras =
            c.cameras ? std::vector<DeviceItem>{front} : std::vector<DeviceItem>{};
        DismissInvitation();
        ASSERT_TRUE(Tap(L"InMeeting_ShareContent_Button"));
        Settle();
        EXPECT_EQ(Shown(L"ShareInMeeting_Laptop_Button"), c.laptop);
        EXPECT_EQ(Shown(L"ShareInMeeting_Iphone_Button"), c.iphone);
        EXPECT_EQ(Shown(L"ShareInMeeting_Camera_Button"), c.camera);
        EXPECT_EQ(Shown(L"ShareInMeeting_Sharecontent_Label"), c.label);
        EXPECT_TRUE(Shown(L"ShareInMeeting_ShareContent_Layout")) << "every show starts with the laptop steps";
        ASSERT_TRUE(Tap(L"ShareInMeeting_Done_Button"));
        Settle();
    }
}

TEST_F(InMeetingSharingTest, ShareDialogClosesWhenContentSharingBegins)
{
    // (previous state, new state, the dialog closes)
    const std::tuple<int, int, bool> cases[] = {
        {0, 2, true},  {0, 3, true},  {1, 2, true},  {2, 3, true},  {3, 2, true},  {2, 2, false},
        {3, 3, false}, {0, 1, false}, {0, 4, false}, {2, 0, false}, {6, 2, false}, {0, -1, false},
    };
    // The rows amount to this: the dialog closes when the new state is 2 or 3, differs from the
    // previous one, and the previous one is a known state. So 3 to 2 closes, 2 to 2 does not, and
    // 6 to 2 does not because 6 is out of range. The states 1 and 4 and a return to 0 leave it
    // open.
    for (const auto& [previous, next, closes] : cases) {
        SCOPED_TRACE(::testing::Message() << previous << " -> " << next);
        DismissInvitation();
        ASSERT_TRUE(Tap(L"InMeeting_ShareContent_Button"));
        RunPumps(5);
        DismissInvitation();
        ASSERT_TRUE(Shown(L"ShareInMeeting_Done_Button"));
        // The laptop steps are on the room's display.
        ASSERT_EQ(Room().LocalShare().airplayStatus, 1);
        // Posts the change to the listeners without altering the store, so a row such as 6 to 2
        // can be tried although the room would not be in state 6.
        Post(QBTNotificationId::MeetingSharingStatus, previous, next);
        RunPumps(5);
        EXPECT_EQ(!Shown(L"ShareInMeeting_Done_Button"), closes);
        // Closing takes the instructions off the room's display, as Done does.
        EXPECT_EQ(Room().LocalShare().airplayStatus == 0, closes);
        // Rows that leave the dialog open close it by hand. The next round needs the Share button
        // uncovered, and the check after this block then holds for both kinds of row.
        if (Shown(L"ShareInMeeting_Done_Button")) {
            ASSERT_TRUE(Tap(L"ShareInMeeting_Done_Button"));
            RunPumps(5);
        }
        EXPECT_EQ(Room().LocalShare().airplayStatus, 0);
    }
}

// The dialog is judged by the cameras that remain, not by the fact that one went: with one of two
// left it stays and shows one row, with none left it closes itself.
TEST_F(InMeetingSharingTest, ShareDialogClosesWhenTheLastCameraGoes)
{
    DuiLib::CListUI* list = OpenCameraSource();
    ASSERT_NE(list, nullptr);
    // One camera is unplugged: the dialog stays with the other one.
    Store()->audioDeviceInfo.meetingCameras.pop_back();
    Post(QBTNotificationId::DeviceSettingsUpdated);
    ASSERT_TRUE(Shown(L"ShareInMeeting_Done_Button"));
    EXPECT_EQ(list->GetCount(), 1);
    Store()->audioDeviceInfo.meetingCameras.clear();
    Post(QBTNotificationId::DeviceSettingsUpdated);
    EXPECT_FALSE(Shown(L"ShareInMeeting_Done_Button")) << "no camera is left to share";
    // Closing from a notification must undo what opening did, just as Done would; a page left
    // disabled would take no more touches.
    EXPECT_TRUE(Page()->IsEnabled()) << "the meeting page takes touches again";
}

TEST_F(InMeetingSharingTest, ShareDialogClosesOnContentShareUnlessACameraIsShared)
{
    ASSERT_TRUE(Tap(L"InMeeting_ShareContent_Button"));
    Settle();
    Post(QBTNotificationId::MeetingSharingStatus, 0, 5);
    EXPECT_TRUE(Shown(L"ShareInMeeting_Done_Button")) << "a state above 4 is logged and ignored";
    // The store is changed first and ShareOptions posted next, so the dialog knows of the camera
    // before the sharing status arrives. In the other order, the change from 0 to 3 would meet a
    // dialog that knows of no shared camera and would close it.
    ContentCameraInfo camera;
    camera.flag0 = true;
    Store()->contentCamera = camera;
    Post(QBTNotificationId::ShareOptions);
    Post(QBTNotificationId::MeetingSharingStatus, 0, 3);
    EXPECT_TRUE(Shown(L"ShareInMeeting_Done_Button"));
    // With the camera gone the exception ends as well: the next change, from 0 to 2, closes the
    // dialog as usual.
    Store()->contentCamera = ContentCameraInfo{};
    Post(QBTNotificationId::ShareOptions);
    Post(QBTNotificationId::MeetingSharingStatus, 0, 2);
    EXPECT_FALSE(Shown(L"ShareInMeeting_Done_Button"));
    EXPECT_TRUE(Page() != nullptr);
}

TEST_F(InMeetingSharingTest, InviteByEmailKeepsSendOffForABadAddress)
{
    ASSERT_TRUE(OpenEmailTab());
    // A reader hears each box by its caption (the message by the page's title), not by its text.
    for (const auto& [box, caption] :
         {std::pair{L"InviteByEmail_To_Edit", str::kTo}, std::pair{L"InviteByEmail_Subject_Edit", str::kSubject},
          std::pair{L"InviteByEmail_Content_Edit", str::kEMail}})
        EXPECT_EQ(GetAccessibleNameOfControl(Find(box)), qbt_test::TableText(caption)) << Bsx::WideToUtf8(box);
    ASSERT_TRUE(Tap(L"InviteByEmail_To_Edit"));
    // This address has no dot after the "@" part and so is incomplete. The comma and blank begin a
    // second address, which is typed correctly next; Send must judge the whole list and not just
    // the last entry.
    TypeText(L"guest@example, ");
    Settle();
    auto* send = Find(L"InviteByEmail_Send_Button");
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(send->IsEnabled());
    TypeText(L"guest2@example.com");
    Settle();
    EXPECT_FALSE(send->IsEnabled()) << "one bad address keeps Send off";
    auto* to = dynamic_cast<DuiLib::CRichEditUI*>(Find(L"InviteByEmail_To_Edit"));
    ASSERT_NE(to, nullptr);
    // SetText replaces the whole text from code. The blank typed after it is an ordinary edit,
    // after which Send must be on; it also shows that a trailing blank does not spoil the last
    // address.
    to->SetText(L"guest@example.com, guest2@example.com");
    TypeText(L" ");
    Settle();
    EXPECT_TRUE(send->IsEnabled());
    DismissInvitation();
    SavePicture("invite_email");
    ASSERT_TRUE(Tap(L"InviteByEmail_Send_Button"));
    RunPumps(5);
    EXPECT_NE(CurrentPage(), PageType::InvitePage) << "a sent invitation closes the page";
}

TEST_F(InMeetingSharingTest, InviteByEmailWithoutAServiceStaysAndSaysSo)
{
    ASSERT_TRUE(OpenEmailTab());
    auto* to = dynamic_cast<DuiLib::CRichEditUI*>(Find(L"InviteByEmail_To_Edit"));
    ASSERT_NE(to, nullptr);
    ASSERT_TRUE(Tap(L"InviteByEmail_To_Edit"));
    TypeText(L"guest@example.com");
    Settle();
    ASSERT_TRUE(Find(L"InviteByEmail_Send_Button")->IsEnabled());
    DismissInvitation();
    // The room's service is gone (a room that lost its SDK): nothing can be sent.
    IQBTAppService* service = Controller()->SwapServiceForTesting(nullptr);
    const bool tapped = Tap(L"InviteByEmail_Send_Button");
    Settle();
    const PageType page = CurrentPage();
    // Page, tip and tip text are read while the service is still away, so they show the state the
    // failed sending produced and nothing that its return might bring.
    const bool tip = DialogFactory::GetInstance()->IsDialogShown(DialogType::NormalTip);
    const std::wstring tipText = TextOf(L"NormalTipsPage_Tips_Label");
    Controller()->SwapServiceForTesting(service);
    ASSERT_TRUE(tapped);
    EXPECT_EQ(page, PageType::InvitePage) << "the page stays with what was typed";
    EXPECT_TRUE(tip);
    EXPECT_EQ(tipText, sharing::Text(str::kTheEMailCouldNotBe));
    EXPECT_EQ(to->GetText(), L"guest@example.com");
}

TEST_F(InMeetingSharingTest, InviteByEmailTextScrollsByDragging)
{
    std::string text;
    // Forty lines are more than the box can show. Without an overflow there would be nothing to
    // scroll and the comparisons below could not hold.
    for (int line = 1; line <= 40; ++line)
        text += "Line " + std::to_string(line) + " of the invitation\r";
    ASSERT_TRUE(OpenEmailTab(text));
    auto* content = dynamic_cast<DuiLib::CRichEditUI*>(Find(L"InviteByEmail_Content_Edit"));
    ASSERT_NE(content, nullptr);
    auto* tab = dynamic_cast<InviteByEmail*>(Find(L"InviteByEmail"));
    ASSERT_NE(tab, nullptr);
    DismissInvitation();
    const RECT area = content->GetPos();
    // Starts 10 pixels above the box's foot and ends 10 below its top, so the finger stays inside
    // the box for the whole drag. The x stays the same, which makes the drag purely vertical.
    const POINT from{(area.left + area.right) / 2, area.bottom - 10};
    const POINT to{from.x, area.top + 10};
    const int before = content->GetScrollPos().cy;
    Drag(from, to);
    Settle();
    EXPECT_GT(content->GetScrollPos().cy, before) << "dragging up shows later lines";
    // Checked after the finger has been lifted: the tab still remembers that the last touch was a
    // drag. The next line checks what follows from it, since a plain touch on this text brings up
    // the keyboard.
    EXPECT_TRUE(tab->IsDragging());
    EXPECT_FALSE(kbd::OnScreenKeyboard::Get().IsShown()) << "a drag opens no keyboard";
    const int scrolled = content->GetScrollPos().cy;
    Drag(to, from);
    Settle();
    EXPECT_LT(content->GetScrollPos().cy, scrolled);
}

// The keyboard scrolls the invitation text only when it would cover the caret's line, and a line
// typed with Enter is a line of the mail.
TEST_F(InMeetingSharingTest, InviteByEmailKeyboardKeepsTheCaretInView)
{
    // Two short lines, so the caret at the end of the text sits near the top of the box, well
    // clear of the keyboard. The second half repeats the steps with forty lines, where the caret's
    // line would be covered.
    ASSERT_TRUE(OpenEmailTab("Please join\rthe call"));
    auto* content = dynamic_cast<DuiLib::CRichEditUI*>(Find(L"InviteByEmail_Content_Edit"));
    ASSERT_NE(content, nullptr);
    DismissInvitation();
    ASSERT_TRUE(Tap(L"InviteByEmail_Content_Edit_Cover"));
    Settle();
    ASSERT_TRUE(kbd::OnScreenKeyboard::Get().IsShown());
    const int keyboardTop = Store()->GetIntValue(K::Key_VirtualKeyboard_Top);
    // Makes sure that the case is a telling one: the box itself does reach into the keyboard's
    // margin of 30 pixels. A rule that looked at the box and not at the caret would scroll here,
    // and the next check would fail.
    ASSERT_GT(content->GetPos().bottom + 30, keyboardTop) << "the box's foot is within the keyboard's margin";
    EXPECT_EQ(content->GetScrollPos().cy, 0) << "the caret's second line is above the keyboard";
    ASSERT_TRUE(Tap(L"InviteByEmail_Content_Edit")); // the caret at the end of the text
    TypeText(L" now");
    PressKey(VK_RETURN);
    TypeText(L"Thanks");
    Settle();
    // The two kinds of line break stay apart in the box: "\r" from the invitation's own text and
    // "\n" from Enter. BuildBody has to turn the typed one into "<br>", so "now\nThanks" becomes
    // "now<br>Thanks".
    EXPECT_EQ(content->GetText(), L"Please join\rthe call now\nThanks");
    EXPECT_NE(InviteByEmail::BuildBody(content->GetText()).find(L"now<br>Thanks"), std::wstring::npos);
    SavePicture("invite_email_keyboard_caret");
    // Keyboard and page are both taken away, because OpenEmailTab starts from the Invite button on
    // the meeting page.
    kbd::OnScreenKeyboard::Get().Hide();
    PageController::GetInstance()->HideCurrentPage();
    Settle();

    std::string text;
    for (int line = 1; line <= 40; ++line)
        text += "Line " + std::to_string(line) + " of the invitation\r";
    ASSERT_TRUE(OpenEmailTab(text));
    content = dynamic_cast<DuiLib::CRichEditUI*>(Find(L"InviteByEmail_Content_Edit"));
    ASSERT_NE(content, nullptr);
    DismissInvitation();
    ASSERT_TRUE(Tap(L"InviteByEmail_Content_Edit_Cover"));
    Settle();
    EXPECT_GT(content->GetScrollPos().cy, 0) << "the caret at the end is brought above the keyboard";
}

// The share dialog's Wi-Fi name changes only with web settings that rename the room, and its HDMI
// line takes the sharing key those settings carry.
TEST_F(InMeetingSharingTest, ShareDialogTakesTheWebSettingsKeyAndKeepsItsNames)
{
    Store()->meetingCapabilities[17] = 1;
    ASSERT_TRUE(Tap(L"InMeeting_ShareContent_Button"));
    RunPumps(5);
    DismissInvitation();
    ASSERT_TRUE(Tap(L"ShareInMeeting_Iphone_Button"));
    Settle();
    const std::wstring wifi = TextOf(L"ShareInMeeting_IPad_Choose_WiFi_Name_Label");
    WebSettingsInfo settings;
    settings.sharingKey = "551177";
    // Set together with the key, to tell the receiver that these settings carry one. No room name
    // is given, which is why the Wi-Fi name is expected to stay as it was.
    settings.present[31] = true;
    PushWebSettings(settings);
    EXPECT_EQ(TextOf(L"ShareInMeeting_IPad_Choose_WiFi_Name_Label"), wifi);
    // The laptop tab's HDMI line, read while the iPhone tab is in front.
    DuiLib::CControlUI* root = Find(L"ShareInMeeting_Done_Button");
    // Climbs from a control that is in view to the one without a parent. The search for the HDMI
    // line then starts at the dialog's root and can reach the laptop tab while it is behind the
    // iPhone one.
    while (root && root->GetParent())
        root = root->GetParent();
    auto* dialog = dynamic_cast<DuiLib::CContainerUI*>(root);
    ASSERT_NE(dialog, nullptr);
    DuiLib::CControlUI* hdmi = dialog->FindSubControl(L"ShareInMeeting_Share_UseHDMITitle");
    ASSERT_NE(hdmi, nullptr);
    EXPECT_NE(std::wstring(hdmi->GetText()).find(L"551177"), std::wstring::npos) << Bsx::WideToUtf8(hdmi->GetText());

    PushWebSettings(RenamingTo("Cedar Hall"));
    EXPECT_EQ(TextOf(L"ShareInMeeting_IPad_Choose_WiFi_Name_Label"), L"Cedar Hall");
    ASSERT_TRUE(Tap(L"ShareInMeeting_Done_Button"));
}

TEST_F(InMeetingSharingTest, InviteTabMask)
{
    struct Case {
        bool joinOnly;
        bool callIn;
        bool roomSystem;
        int mask;
    };
    // The mask is a sum: 3 unless the room is in join-only mode, plus 4 for call-in numbers, plus
    // 8 for room systems. So {false, true, false} gives 3 + 4 = 7, {false, false, true} gives 3 +
    // 8 = 11, and {true, true, true} gives 4 + 8 = 12.
    const Case cases[] = {{false, false, false, 3},
                          {true, false, false, 0},
                          {true, true, true, 12},
                          {false, true, false, 7},
                          {false, false, true, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.joinOnly << c.callIn << c.roomSystem);
        Store()->SetBoolValue(c.joinOnly, K::Key_IsJoinOnlyMode);
        GiveMeetingNumbers(c.callIn ? FourCountries() : std::vector<MeetingCallInNumber>{});
        // Read again after GiveMeetingNumbers has stored its copy; a copy taken earlier would put
        // the old numbers back.
        MeetingInfo meeting = Store()->GetMeetingInfo();
        meeting.meetingFlags[2] = c.roomSystem ? 1 : 0;
        Store()->SetMeetingInfo(meeting);
        EXPECT_EQ(InvitePage::GetVisibleTabs(), c.mask);
    }
    // Removes the key altogether and does not just leave it at false, so the store goes on as if
    // the mode had not been set.
    Store()->RemoveBoolValue(K::Key_IsJoinOnlyMode);
}

TEST_F(InMeetingSharingTest, InviteByRoomSystemCallsConnectsAndDisconnects)
{
    MeetingInfo meeting = Store()->GetMeetingInfo();
    // This flag makes the invite page offer its room-system tab, the part of the mask worth 8 in
    // InviteTabMask. It has to be stored before the page is opened.
    meeting.meetingFlags[2] = 1;
    Store()->SetMeetingInfo(meeting);
    // The meeting takes room systems on this page (an answered call keeps it open).
    Store()->meetingCapabilities[25] = 1;
    BecomeHostHere();
    ASSERT_TRUE(Tap(L"InMeeting_Invite_Button"));
    Settle();
    ASSERT_EQ(CurrentPage(), PageType::InvitePage);
    ASSERT_TRUE(Tap(L"InvitePage_RoomSystem_Option"));
    Settle();
    ASSERT_TRUE(Tap(L"RoomSystem_Edit"));
    TypeText(L"192.0.2.44");
    FrameworkServices::CloseVirtualKeyboard();
    Settle();
    auto* tab = dynamic_cast<InviteByRoomSystem*>(Find(L"InviteByRoomSystem"));
    ASSERT_NE(tab, nullptr);
    // The call state is 1 while an address is ready to be called and 2 from the tap on Call. The 2
    // is checked before the pumps run, because the room's answer then moves the tab on to its
    // connected panel.
    EXPECT_EQ(tab->GetCallState(), 1);
    ASSERT_TRUE(Tap(L"RoomSystem_Call_Button"));
    EXPECT_EQ(tab->GetCallState(), 2);
    DismissInvitation();
    SavePicture("invite_room_system_calling");
    RunPumps(10);
    DismissInvitation();
    // Panel 1 is the connected view and 2 the keypad. Hiding the keypad has to lead back to 1,
    // since the Disconnect button tapped below belongs to that view.
    EXPECT_EQ(tab->GetPanelMode(), 1) << "the room system is in the meeting";
    EXPECT_EQ(TextOf(L"RoomSystem_Title_Label"), L"192.0.2.44");
    SavePicture("invite_room_system_connected");
    ASSERT_TRUE(Tap(L"RoomSystem_Connected_ShowKeypad_Button"));
    EXPECT_EQ(tab->GetPanelMode(), 2);
    ASSERT_TRUE(Tap(L"RoomSystem_Keyboard_Five_Button"));
    DismissInvitation();
    SavePicture("invite_room_system_keypad");
    ASSERT_TRUE(Tap(L"RoomSystem_Keyboard_Hide_Button"));
    EXPECT_EQ(tab->GetPanelMode(), 1);
    ASSERT_TRUE(Shown(L"RoomSystem_Connected_Disconnect_Button"));
    ASSERT_TRUE(Tap(L"RoomSystem_Connected_Disconnect_Button"));
    RunPumps(5);
    EXPECT_NE(CurrentPage(), PageType::InvitePage);
}

TEST_F(InMeetingSharingTest, MeetingInformationCountriesAndMoreNumbers)
{
    GiveMeetingNumbers(FourCountries());
    ASSERT_TRUE(OpenMeetingInformation());
    MeetingInformation* info = InfoDialog();
    EXPECT_EQ(info->GetCountryList().size(), 4u) << "an entry whose code is its name is left out";
    EXPECT_EQ(info->GetSelectedCountry().text0, "US");
    // The dialog takes seven of the eight: the six plain numbers first, then one toll-free. The
    // 877 number is the one left over.
    EXPECT_EQ(info->GetDialNumbers().size(), 6u);
    EXPECT_EQ(info->GetTollFreeNumbers().size(), 1u) << "the eighth number is the more window's";
    // A reader hears which numbers each list holds.
    EXPECT_EQ(Find(L"MeetingInformation_JoinByPhone_DialNumber_List")->GetAccProxyObject()->GetAccName(),
              qbt_test::TableText(str::kDial));
    EXPECT_EQ(Find(L"MeetingInformation_JoinByPhone_TollFreeNumber_List")->GetAccProxyObject()->GetAccName(),
              qbt_test::TableText(str::kTollFree));
    EXPECT_NE(info->GetFlagImage().find(L"us.png"), std::wstring::npos);
    EXPECT_FALSE(Shown(L"MeetingInfo_JoinByLabtop_MeetingPassword_Layout"));
    ASSERT_EQ(info->GetMoreNumbers().size(), 1u) << "eight numbers without a passcode: the eighth is more";
    EXPECT_NE(info->GetMoreNumbers()[0].find(L"877 853 5247"), std::wstring::npos);
    EXPECT_EQ(info->GetDialogWidth(), 768);
    SavePicture("meeting_information_us");
    // The flag keeps clear of the body's scroll bar.
    auto* body = dynamic_cast<DuiLib::CContainerUI*>(Find(L"MeetingInformation_Body_Layout"));
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->GetVerticalScrollBar(), nullptr);
    ASSERT_TRUE(body->GetVerticalScrollBar()->IsVisible()) << "the body is taller than the card";
    // At least 16 pixels must lie between the button's right edge and the scroll bar. The bar was
    // just checked to be visible, so this is not passed by a bar that is absent.
    EXPECT_LE(Find(L"MeetingInformation_Country_Button")->GetPos().right + 16,
              body->GetVerticalScrollBar()->GetPos().left);
    // Nothing is cut: the participant's row is reached inside the card.
    EXPECT_TRUE(InsideMeetingInformationCard(L"MeetingInfo_JoinByPhone_ParticipantId_Value_Label"));
    EXPECT_TRUE(InsideMeetingInformationCard(L"MeetingInfo_JoinByPhone_More_Button"));
    SavePicture("meeting_information_us_scrolled");

    bool opened = false;
    // The function given here runs in place of the window's own loop, during the tap on More. The
    // window is therefore examined inside it, and "opened" shows afterwards that it ran at all;
    // without that flag a window that did not open would pass unnoticed.
    MoreCallInNumberDialog::SetLoopForTesting([&](MoreCallInNumberDialog& window) {
        opened = true;
        ASSERT_NE(window.GetList(), nullptr);
        EXPECT_EQ(window.GetList()->GetCount(), 1);
        EXPECT_EQ(window.height, 120) << "one row: 50 and the frame";
        auto* row = dynamic_cast<PhoneNumberListItem*>(window.GetList()->GetItemAt(0));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetTollFreeLabel()->GetText(), sharing::Text(str::kTollFree2579));
        SavePicture("meeting_information_more_numbers");
        window.Close();
    });
    ASSERT_TRUE(Tap(L"MeetingInfo_JoinByPhone_More_Button"));
    EXPECT_TRUE(opened);

    // The list opens over the card's body, not past the card's right edge.
    const RECT card = Find(L"MeetingInformation_Body_Layout")->GetPos();
    // The card's rectangle is captured as a copy, taken before the picker opens. The picker's left
    // edge is its origin and its right edge is origin plus width, and both must lie within the
    // card.
    SelectCountryDialog::SetLoopForTesting([card](SelectCountryDialog& picker) {
        const POINT origin = picker.GetPopupOrigin();
        EXPECT_GE(origin.x, card.left);
        EXPECT_LE(origin.x + picker.popupWidth, card.right);
        for (size_t i = 0; i < picker.GetRecords().size(); ++i)
            if (picker.GetRecords()[i].regionId == L"DE")
                picker.ChooseRow(static_cast<int>(i), true);
    });
    ASSERT_TRUE(Tap(L"MeetingInformation_Country_Button"));
    Settle();
    EXPECT_EQ(info->GetSelectedCountry().text0, "DE");
    const std::vector<std::wstring> dial = info->GetDialNumbers();
    // Germany has a single number and it is toll-free. With no plain number to fill the dial list,
    // the toll-free one moves there and its own list stays empty; the mark is then part of the
    // text, so the caller can still tell.
    ASSERT_EQ(dial.size(), 1u) << "toll-free numbers alone go to the dial list";
    EXPECT_NE(dial[0].find(sharing::Text(str::kTollFree2579)), std::wstring::npos);
    EXPECT_TRUE(info->GetTollFreeNumbers().empty());
    EXPECT_NE(info->GetFlagImage().find(L"de.png"), std::wstring::npos);
    SavePicture("meeting_information_de");
}

TEST_F(InMeetingSharingTest, TollFreeSplitAndTheMoreLimit)
{
    // Builds distinct numbers: the last two digits are 10 + i, so three plain ones end in 8610,
    // 8611 and 8612. Plain numbers use 646 and toll-free ones 888, which the check at the end of
    // the loop relies on to tell them apart.
    const auto usNumbers = [](int dial, int tollFree) {
        std::vector<MeetingCallInNumber> numbers;
        for (int i = 0; i < dial; ++i)
            numbers.push_back(Number("US", "United States", 1, ("+1 646 558 86" + std::to_string(10 + i)).c_str()));
        for (int i = 0; i < tollFree; ++i)
            numbers.push_back(
                Number("US", "United States", 1, ("+1 888 475 44" + std::to_string(10 + i) + " (toll-free)").c_str()));
        return numbers;
    };
    // The expected counts come from a limit of seven, less one for a passcode and less one for
    // more than two telephony items. Plain numbers take their places first, toll-free ones get
    // what remains, and the rest is "more". For 5 + 2 with a passcode and three items the limit is
    // 7 - 1 - 1 = 5, so five plain ones are shown, no toll-free one, and two are more.
    struct Case {
        int dial, tollFree;
        const char* passcode;
        int telephonyItems;
        size_t dialShown, tollFreeShown, more;
    };
    // The lists hold the numbers up to the limit; the more window only the ones left out.
    const Case cases[] = {
        {7, 0, "", 0, 7, 0, 0},       // seven fit without a passcode
        {6, 2, "", 0, 6, 1, 1},       // eight: the eighth is more
        {6, 2, "", 2, 6, 1, 1},       // two provider items take no room
        {6, 2, "", 3, 6, 0, 2},       // a third one takes a row
        {6, 0, "246810", 0, 6, 0, 0}, // six fit with a passcode
        {6, 1, "246810", 0, 6, 0, 1}, // the seventh is more with a passcode
        {5, 2, "246810", 3, 5, 0, 2}, // both: five fit
        {0, 3, "", 0, 3, 0, 0},       // toll-free numbers alone are the dial list
        {0, 9, "", 0, 7, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.dial << "+" << c.tollFree << " passcode '" << c.passcode << "' items " << c.telephonyItems);
        // Stores the numbers and passcode first; the telephony items are then added to a fresh
        // copy of that meeting. The items are set in each round, even when there are none, so
        // those of the round before do not remain.
        GiveMeetingNumbers(usNumbers(c.dial, c.tollFree), c.passcode, "US");
        MeetingInfo meeting = Store()->GetMeetingInfo();
        std::vector<std::pair<std::string, std::string>> items;
        for (int i = 0; i < c.telephonyItems; ++i)
            items.emplace_back("Item " + std::to_string(i + 1), std::to_string(4711 + i));
        sharing::SetTelephonyItems(meeting, items);
        Store()->SetMeetingInfo(meeting);
        ASSERT_TRUE(OpenMeetingInformation());
        MeetingInformation* info = InfoDialog();
        EXPECT_EQ(info->GetDialNumbers().size(), c.dialShown);
        EXPECT_EQ(info->GetTollFreeNumbers().size(), c.tollFreeShown);
        EXPECT_EQ(info->GetMoreNumbers().size(), c.more);
        EXPECT_EQ(Shown(L"MeetingInfo_JoinByPhone_More_Button"), c.more > 0);
        // Puts the three lists together and compares the total with what went in: 6 + 2 numbers
        // must come back as eight, so none is dropped at the limit and none is counted in two
        // lists.
        std::vector<std::wstring> offered = info->GetDialNumbers();
        for (const std::wstring& number : info->GetTollFreeNumbers())
            offered.push_back(number);
        for (const std::wstring& number : info->GetMoreNumbers())
            offered.push_back(number);
        EXPECT_EQ(offered.size(), static_cast<size_t>(c.dial + c.tollFree)) << "each number once";
        for (const std::wstring& number : info->GetMoreNumbers())
            if (number.find(L"888") != std::wstring::npos) {
                EXPECT_NE(number.find(sharing::Text(str::kTollFree2579)), std::wstring::npos)
                    << "a toll-free number says so";
            }
        ASSERT_TRUE(Tap(L"MeetingInfo_Done_Button"));
        Settle();
    }
}

TEST_F(InMeetingSharingTest, RememberedCountryMissingFromTheMeetingFallsBackAtOnce)
{
    GiveMeetingNumbers(FourCountries());
    ASSERT_TRUE(OpenMeetingInformation());
    SelectCountryDialog::SetLoopForTesting([](SelectCountryDialog& picker) {
        for (size_t i = 0; i < picker.GetRecords().size(); ++i)
            if (picker.GetRecords()[i].regionId == L"FR")
                picker.ChooseRow(static_cast<int>(i), true);
    });
    ASSERT_TRUE(Tap(L"MeetingInformation_Country_Button"));
    Settle();
    // The choice is made in one showing of the dialog and must be remembered past its closing;
    // otherwise the next meeting would not be asked for a country that it lacks.
    ASSERT_EQ(InfoDialog()->GetSelectedCountry().text0, "FR");
    ASSERT_TRUE(Tap(L"MeetingInfo_Done_Button"));
    // The next meeting has no French numbers.
    GiveMeetingNumbers(
        {Number("GB", "United Kingdom", 44, "+44 203 481 5237"), Number("US", "United States", 1, "+1 646 558 8656")});
    ASSERT_TRUE(OpenMeetingInformation());
    MeetingInformation* info = InfoDialog();
    // Britain comes first in the new list and no default country was given, so it is the one
    // expected, although US numbers are there too. Country, numbers and flag are checked together:
    // a fallback that changed only one of them would show, say, a French flag over a British
    // number.
    EXPECT_EQ(info->GetSelectedCountry().text0, "GB");
    EXPECT_EQ(info->GetDialNumbers(), std::vector<std::wstring>{L"+44 203 481 5237"});
    EXPECT_NE(info->GetFlagImage().find(L"gb.png"), std::wstring::npos);
}

TEST_F(InMeetingSharingTest, CountryPickedWhileTheMeetingPageWentAwayChangesNothing)
{
    GiveMeetingNumbers(FourCountries());
    ASSERT_TRUE(OpenMeetingInformation());
    const std::string before = InfoDialog()->GetSelectedCountry().text0;
    ASSERT_FALSE(before.empty());
    std::string picked;
    // The captured references are to locals of this test, and the function runs while the test
    // waits in the tap on the country button, so they are valid then. It changes the page first
    // and picks afterwards, which is the order that would make a late choice reach a dialog that
    // no longer exists.
    SelectCountryDialog::SetLoopForTesting([this, &before, &picked](SelectCountryDialog& picker) {
        // Inside the picker's loop the meeting ends and its page with the dialog goes.
        PageController::GetInstance()->ShowPage(PageType::MainPage, true, Bsx::CStringT());
        Settle();
        // Stops at the first country that differs from the one shown before. Picking the same one
        // would prove nothing, because the last check could not tell a remembered choice from an
        // ignored one.
        for (size_t i = 0; i < picker.GetRecords().size() && picked.empty(); ++i) {
            if (picker.GetRecords()[i].regionId != Bsx::Utf8ToWide(before)) {
                picked = Bsx::WideToUtf8(picker.GetRecords()[i].regionId);
                picker.ChooseRow(static_cast<int>(i), true);
            }
        }
    });
    ASSERT_TRUE(Tap(L"MeetingInformation_Country_Button"));
    Settle();
    EXPECT_EQ(CurrentPage(), PageType::MainPage);
    // The choice landed nowhere: no meeting page or information dialog came back for it, no
    // dialog opened over the main page.
    EXPECT_EQ(PageController::GetInstance()->GetPage(PageType::InMeeting), nullptr);
    EXPECT_EQ(Find(L"MeetingInformation_Country_Button"), nullptr);
    EXPECT_EQ(CurrentDialog(), DialogType{0});
    // Guards the checks around it: had no row been chosen, they would hold without having tested
    // anything.
    ASSERT_FALSE(picked.empty()) << "another country was picked";
    // Nor was it remembered: the meeting's page shown again offers the country shown before.
    SelectCountryDialog::SetLoopForTesting(nullptr);
    PageController::GetInstance()->ShowPage(PageType::InMeeting, true, Bsx::CStringT());
    Settle();
    ASSERT_EQ(CurrentPage(), PageType::InMeeting);
    ASSERT_TRUE(OpenMeetingInformation());
    EXPECT_EQ(InfoDialog()->GetSelectedCountry().text0, before);
}

TEST_F(InMeetingSharingTest, CallRoomSystemNeverEndsAMeetingItDidNotStart)
{
    DialogFactory::GetInstance()->ShowDialog(CallRoomSystem::kDialogType, {.closeCurrent = true, .force = true},
                                             Bsx::CStringT());
    Settle();
    ASSERT_EQ(CurrentDialog(), CallRoomSystem::kDialogType);
    auto* dialog = dynamic_cast<CallRoomSystem*>(DialogFactory::GetInstance()->GetDialog(CallRoomSystem::kDialogType));
    ASSERT_NE(dialog, nullptr);
    // The dialog was opened over a meeting that was already running, so it must not count that
    // meeting as its own. This is what decides whether closing it may end the meeting.
    EXPECT_FALSE(dialog->StartedItsMeeting());
    DismissInvitation();
    SavePicture("call_room_system_in_meeting");
    ASSERT_TRUE(Tap(L"RoomSystem_Close_Button"));
    RunPumps(5);
    // The simulated room notes each end of a meeting it is asked for; an empty list means that no
    // request was sent, neither to leave nor to end.
    EXPECT_TRUE(Room().MeetingEnds().empty()) << "the running meeting goes on";
    EXPECT_EQ(CurrentPage(), PageType::InMeeting);
    EXPECT_NE(CurrentDialog(), CallRoomSystem::kDialogType);
}

TEST_F(InMeetingSharingTest, CallRoomSystemDisconnectClosesItsOwnType)
{
    DialogFactory::GetInstance()->ShowDialog(CallRoomSystem::kDialogType, {.closeCurrent = true, .force = true},
                                             Bsx::CStringT());
    Settle();
    auto* dialog = dynamic_cast<CallRoomSystem*>(DialogFactory::GetInstance()->GetDialog(CallRoomSystem::kDialogType));
    ASSERT_NE(dialog, nullptr);
    // Another dialog comes on top before the disconnect.
    DialogFactory::GetInstance()->ShowDialog(DialogType::UnlockMeetingToInvite, {.force = true}, Bsx::CStringT());
    Settle();
    const DialogType other = CurrentDialog();
    ASSERT_NE(other, CallRoomSystem::kDialogType);
    // The click is made by hand and given straight to the handler, since a touch would land on the
    // dialog on top. The pointer must not be used after the call, as the handler closes the dialog
    // it points to.
    DuiLib::TNotifyUI msg;
    msg.sType = DuiLib::DUI_MSGTYPE_CLICK;
    dialog->OnDisconnectClick(&msg);
    Settle();
    EXPECT_EQ(DialogFactory::GetInstance()->GetDialog(CallRoomSystem::kDialogType), nullptr);
    EXPECT_EQ(CurrentDialog(), other) << "the other dialog stays";
}

TEST_F(InMeetingSharingTest, WebinarPageDrawsCaptionsOnShow)
{
    // Both values are in the store before the page is shown and nothing is posted, so the page has
    // to read them for itself on show. A page that waited for a notification would come up without
    // the captions mark.
    Store()->closedCaption.captionSwitch = 1;
    Store()->SetBoolValue(true, K::Key_CanRaiseHand);
    PageController::GetInstance()->ShowPage(PageType::InWebinarMeeting, true, Bsx::CStringT());
    Settle();
    ASSERT_EQ(CurrentPage(), PageType::InWebinarMeeting);
    EXPECT_TRUE(Shown(L"InWebinarMeeting_CC_Image")) << "no captions notification is needed";
    EXPECT_TRUE(Shown(L"InWebinarMeeting_Hand_Button"));
    DismissInvitation();
    SavePicture("webinar_page");
    ASSERT_TRUE(Tap(L"InWebinarMeeting_Hand_Button"));
    RunPumps(2);
    EXPECT_TRUE(Room().IsHandRaised());
    // The hand button goes with its own notification. The captions mark must outlast that redraw,
    // since nothing about the captions has changed.
    Store()->SetBoolValue(false, K::Key_CanRaiseHand);
    Post(QBTNotificationId::CanRaiseHand);
    EXPECT_FALSE(Shown(L"InWebinarMeeting_Hand_Button"));
    EXPECT_TRUE(Shown(L"InWebinarMeeting_CC_Image")) << "the captions stay drawn";
}

TEST_F(InMeetingSharingTest, WebinarChatWithoutAChatSaysSo)
{
    PageController::GetInstance()->ShowPage(PageType::InWebinarMeeting, true, Bsx::CStringT());
    Settle();
    ASSERT_EQ(CurrentPage(), PageType::InWebinarMeeting);
    DismissInvitation();
    // A count of -1 stands for a meeting without a chat, and ShowChat answers it with a tip in
    // place of the chat view. The manager is a shared instance, so the count is set back to 0 at
    // the end of the test.
    ChatMessageManager::GetInstance()->messageCount = -1;
    auto* page = dynamic_cast<InWebinarMeeting*>(PageController::GetInstance()->GetPage(PageType::InWebinarMeeting));
    ASSERT_NE(page, nullptr);
    // Calls the page directly, so the test does not depend on a chat button being shown for a
    // meeting that has no chat.
    page->ShowChat();
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::NormalTip));
    EXPECT_EQ(TextOf(L"NormalTipsPage_Tips_Label"), sharing::Text(str::kChatIsNotAvailableInThis));
    Settle();
    EXPECT_FALSE(Shown(L"ChatView")) << "no chat view opens";
    AdvanceMs(3000);
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::NormalTip));
    ChatMessageManager::GetInstance()->messageCount = 0;
}

class SmallOwner : public IShareContentItemOwner {
public:
    int GetDisplayNumber() const override { return 2; }
    // Notes the request and decides nothing. The row is thus left waiting, and the test can look
    // at it in that state before giving the answer itself.
    void OnSourceItemSelected(ShareContentItem* item) override { asked.push_back(item); }
    std::vector<ShareContentItem*> asked;
};

TEST_F(InMeetingSharingTest, ShareSourceRowAsksTheOwnerHoweverItIsChosen)
{
    // Declared before the row that is given its address. The list is removed from the window at
    // the end of the test, while this object still exists, so no row is left pointing to an owner
    // that is gone.
    SmallOwner owner;
    auto* list = new DuiLib::CListUI();
    Window()->GetMostTopContainer()->Add(list);
    auto* row = new ShareContentItem(&owner, 7, "Laptop of Ana");
    list->Add(row);
    Settle();
    // Chosen by the list (a keyboard or a screen reader), not by a tap.
    list->SelectItem(0, false, true);
    // Exactly one request: choosing a row through the list must take the same way to the owner as
    // a tap, and must not ask twice.
    ASSERT_EQ(owner.asked.size(), 1u);
    EXPECT_TRUE(row->IsAwaitingOwner());
    EXPECT_FALSE(row->IsSelected()) << "nothing is sent before the owner decides";
    // Plays the owner's answer. The row then shows its mark and goes back to undecided, so the
    // next time it is chosen it asks again.
    row->Decide(ShareContentItem::kConfirmed);
    EXPECT_TRUE(row->IsSelected());
    EXPECT_TRUE(row->GetSelectedMark()->IsOwnVisible());
    EXPECT_EQ(row->GetRequestMode(), ShareContentItem::kUndecided);
    Window()->GetMostTopContainer()->Remove(list);
}

} // namespace
