// The in-meeting page's own rules, on the whole program in a running meeting: the dialogs it
// hosts and how its panel comes back, the notifications it ignores while hidden, the badges and
// arrows, the recording choices and the volume steps, and pictures of its main states.
#include "MeetingFixture.h"
#include "core/QBTNotificationIds.h"

#include <cstdlib>

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "services/store/chat/ChatMessageManager.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/controls/camera/CameraControl.h"
#include "ui/pages/meeting/InMeeting.h"
#include "ui/pages/meeting/LeaveMeeting.h"

namespace {

namespace K = QBTKeyConstants;

// Gives -1 when the page has no dialog container, which keeps that case apart from a container
// that is there but empty (0).
int ChildCount(InMeeting* page)
{
    return page->GetDialogContainer() ? page->GetDialogContainer()->GetCount() : -1;
}

// Adds one lookup to the meeting fixture. The tests mostly write a state into the store, then post
// a notification or call the page's update directly, and read the result from the controls.
class InMeetingPage : public MeetingAppTest {
protected:
    // Searches only below the current page. No page or no such control counts as not enabled, so a
    // false result alone does not prove that the control exists.
    [[nodiscard]] bool Enabled(const std::wstring& name) const
    {
        DuiLib::CControlUI* control = Page() ? Page()->FindSubControl(name) : nullptr;
        return control && control->IsEnabled();
    }
};

// Every way a hosted dialog goes away gives the button panel back, also when the dialog itself
// would not (the page hides it from outside).
TEST_F(InMeetingPage, EveryWayAHostedDialogClosesGivesThePanelBack)
{
    ASSERT_TRUE(JoinMeeting());
    // The actions are std::function because some of the lambdas capture the fixture to tap, type
    // or post, while others need only the page.
    struct Case {
        const char* what;
        std::function<void(InMeeting*)> open;
        std::function<void(InMeeting*)> close;
    };
    const Case cases[] = {
        {"its own Done button", [](InMeeting* p) { p->ShowParticipantsDialog(); },
         [this](InMeeting* p) {
             // The dialog is fetched when the case closes, after open has built it. A failed
             // ASSERT here leaves only this lambda; the loop goes on and its own checks then
             // report the dialog as still shown.
             auto* dialog = dynamic_cast<DuiLib::CContainerUI*>(p->GetParticipantsDialog());
             ASSERT_NE(dialog, nullptr);
             TapControl(dialog->FindSubControl(L"InMeeting_Participants_Done_Button"));
         }},
        {"a SIP call page action (111)", [](InMeeting* p) { p->ShowMeetingInformation(); },
         [this](InMeeting*) { Post(QBTNotificationId::SipCallPageAction); }},
        {"the call page hanging up (112, a = 21)", [](InMeeting* p) { p->ShowSettingsDialog(); },
         [this](InMeeting*) { Post(QBTNotificationId::CallHungUp, 21); }},
        {"far-end camera control starting over it (90)", [](InMeeting* p) { p->ShowChangeViewDialog(); },
         [this](InMeeting*) {
             // Two steps: the 1 starts far-end control for user 4096, which hides the change-view
             // dialog, and the 0 ends it. Without the second post the camera control would still
             // be up and the panel rightly off.
             Post(QBTNotificationId::FarEndCameraChanged, 4096, 1);
             Post(QBTNotificationId::FarEndCameraChanged, 4096, 0);
         }},
        // The thumbnail options show only while they apply (thumbnail mode, thumbnail view).
        {"the options button going away",
         [this](InMeeting* p) {
             // The state must be in the store before the options are asked for, since they apply
             // only with the flag set, option 1 at 0 and option 2 at 1.
             Store()->layoutStatus.flag0 = true;
             Store()->videoLayoutOptions[1] = 0;
             Store()->videoLayoutOptions[2] = 1;
             p->ShowThumbnailViewOptions();
         },
         [this](InMeeting* p) {
             // Takes back what open put into the store and lets the button's update notice it. It
             // also leaves the cases after this one with the plain layout they start from.
             Store()->layoutStatus = LayoutOptionsInfo{};
             Store()->videoLayoutOptions[2] = 0;
             p->UpdateOptionsButton();
         }},
        {"the change-view button switching off", [](InMeeting* p) { p->ShowChangeViewDialog(); },
         [](InMeeting* p) { p->UpdateChangeViewButtons(); }},
        {"the page being hidden", [](InMeeting* p) { p->ShowParticipantsDialog(); },
         [](InMeeting* p) {
             // The page is shown again at once because the loop's last checks look at a visible
             // page: hiding must have closed the dialog, and showing must not bring it back.
             p->SetVisible(false);
             p->SetVisible(true);
         }},
        {"the leave dialog's back button", [](InMeeting* p) { p->ShowLeaveDialog(); },
         [this](InMeeting*) { Tap(L"BackToMeeting_Button"); }},
        // Escape on the control that has the focus in it.
        {"Escape in meeting information", [](InMeeting* p) { p->ShowMeetingInformation(); },
         [this](InMeeting*) { TypeKey(VK_ESCAPE); }},
        {"Escape in the leave dialog", [](InMeeting* p) { p->ShowLeaveDialog(); },
         [this](InMeeting*) { TypeKey(VK_ESCAPE); }},
        {"Escape in the participants dialog", [](InMeeting* p) { p->ShowParticipantsDialog(); },
         [this](InMeeting*) { TypeKey(VK_ESCAPE); }},
        {"Escape in the settings dialog", [](InMeeting* p) { p->ShowSettingsDialog(); },
         [this](InMeeting*) { TypeKey(VK_ESCAPE); }},
    };
    // Layout status without options or a layout choice: both buttons switch off on their update.
    Store()->layoutStatus = LayoutOptionsInfo{};
    // All cases run in one meeting, one after the other, so a case that left a dialog open or the
    // panel off would also upset the next one.
    for (const Case& c : cases) {
        InMeeting* page = Page();
        ASSERT_NE(page, nullptr);
        c.open(page);
        Settle();
        // Checked before closing, so that a case whose dialog never opened cannot pass as one that
        // closed well.
        EXPECT_FALSE(PanelEnabled()) << c.what;
        EXPECT_TRUE(page->IsAnyHostedDialogShown()) << c.what;
        c.close(page);
        Settle();
        // The page is asked for anew here, so the result is that of the page current after the
        // close and not of a pointer taken before it.
        EXPECT_FALSE(Page()->IsAnyHostedDialogShown()) << c.what;
        EXPECT_TRUE(PanelEnabled()) << c.what;
    }
}

// The invite page over the meeting takes the panel and gives it back when it goes: a pane that
// goes meanwhile (its dialogs hidden as a call page's hang-up hides them, the call over the invite
// page or gone) leaves the panel to it.
TEST_F(InMeetingPage, APaneThatGoesUnderTheInvitePageLeavesThePanelToIt)
{
    ASSERT_TRUE(JoinMeeting());
    InMeeting* page = Page();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetMainPanel(), nullptr);
    PageController* pages = PageController::GetInstance();
    // The second round repeats the first with a call page on top, so the stack is then meeting,
    // invite page, call.
    for (const bool call : {false, true}) {
        SCOPED_TRACE(call ? "a call over the invite page" : "the invite page on top");
        // The order matters: the dialog takes the panel first and the invite page comes over it,
        // so the panel has two reasons to be off when the dialog goes.
        page->ShowMeetingInformation();
        pages->ShowPage(PageType::InvitePage, false, {});
        if (call)
            pages->ShowPage(PageType::SipInCall, false, {});
        Settle();
        // Removes the first of the two reasons while the page is covered. Giving the panel back
        // here without looking at the invite page would make a covered meeting page usable.
        page->HideMeetingDialogs();
        Settle();
        EXPECT_FALSE(page->IsAnyHostedDialogShown());
        EXPECT_FALSE(page->GetMainPanel()->IsOwnEnabled()) << "the invite page keeps the panel";
        if (call) {
            // Only the call goes; the invite page below it is on top again, so the panel must
            // still be off.
            pages->HideCurrentPage();
            EXPECT_FALSE(page->GetMainPanel()->IsOwnEnabled());
        }
        ASSERT_EQ(CurrentPage(), PageType::InvitePage);
        // Now the last page over the meeting goes, and only this may turn the panel on again. It
        // also leaves the stack as the next round expects it.
        pages->HideCurrentPage();
        Settle();
        EXPECT_EQ(CurrentPage(), PageType::InMeeting);
        EXPECT_TRUE(PanelEnabled());
    }
}

TEST_F(InMeetingPage, DialogsBuiltAnewLeaveOneInTheContainerAndReusedOnesStay)
{
    ASSERT_TRUE(JoinMeeting());
    InMeeting* page = Page();
    // The checks count from here, so it does not matter what the container already holds. Starting
    // from 0, the counts would be 1, 2 and 3.
    const int before = ChildCount(page);
    page->ShowChangeViewDialog();
    page->ShowChangeViewDialog();
    Settle();
    // Two shows add one child, not two: the second show must take the first dialog out of the
    // container before it puts its own in.
    EXPECT_EQ(ChildCount(page), before + 1);
    page->ShowThumbnailViewOptions();
    page->ShowThumbnailViewOptions();
    Settle();
    EXPECT_EQ(ChildCount(page), before + 2);
    // The comma operator runs the show first and then yields the pointer, so the dialog exists by
    // the time it is fetched.
    DuiLib::CControlUI* participants = (page->ShowParticipantsDialog(), page->GetParticipantsDialog());
    page->HideMeetingDialogs();
    page->ShowParticipantsDialog();
    // The same pointer after hiding and showing means that the participants dialog was kept,
    // unlike the two above, which are built anew.
    EXPECT_EQ(page->GetParticipantsDialog(), participants);
    // One change-view dialog, one set of thumbnail options and one participants dialog. The last
    // was shown twice but adds a single child.
    EXPECT_EQ(ChildCount(page), before + 3);
}

TEST_F(InMeetingPage, FarEndCameraControlHidesTheOthersAndEndsCleanly)
{
    ASSERT_TRUE(JoinMeeting());
    InMeeting* page = Page();
    page->ShowParticipantsDialog();
    // The first argument is the user whose camera is controlled, the second starts (1) or ends (0)
    // the control.
    Post(QBTNotificationId::FarEndCameraChanged, 4096, 1);
    auto* camera = dynamic_cast<CameraControl*>(page->GetFarEndCameraControl());
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->IsOwnVisible());
    EXPECT_EQ(camera->GetMode(), CameraControl::kModeFarEnd);
    EXPECT_EQ(camera->GetCameraUserId(), 4096);
    // The participants dialog is hidden but still held by the page, otherwise this call would go
    // through a null pointer.
    EXPECT_FALSE(page->GetParticipantsDialog()->IsOwnVisible());
    SavePicture("meeting_page_far_end_camera");
    Post(QBTNotificationId::FarEndCameraChanged, 4096, 0);
    // The pointer from before is used again, so ending the control may hide it but must not
    // destroy it.
    EXPECT_FALSE(camera->IsOwnVisible());
    // The participants dialog was open when the control began. It does not come back afterwards,
    // so nothing holds the panel any more.
    EXPECT_TRUE(PanelEnabled());
}

TEST_F(InMeetingPage, ShowingThePageAgainGivesNewSettingsAndCameraDialogs)
{
    ASSERT_TRUE(JoinMeeting());
    InMeeting* page = Page();
    page->ShowSettingsDialog();
    page->ShowCameraControl();
    // Both pointers are kept for comparison only; they are not followed once the page has been
    // shown again.
    DuiLib::CControlUI* settings = page->GetSettingsDialog();
    DuiLib::CControlUI* camera = page->GetCameraControl();
    page->HideMeetingDialogs();
    page->SetVisible(false);
    page->SetVisible(true);
    // Showing the page drops the settings dialog at once; a new one is built only when it is next
    // asked for.
    EXPECT_EQ(page->GetSettingsDialog(), nullptr);
    page->ShowSettingsDialog();
    page->ShowCameraControl();
    EXPECT_NE(page->GetSettingsDialog(), settings);
    EXPECT_NE(page->GetCameraControl(), camera);
    auto* fresh = dynamic_cast<CameraControl*>(page->GetCameraControl());
    ASSERT_NE(fresh, nullptr);
    // The new control has to start in near-end mode, whatever the page used its camera controls
    // for before.
    EXPECT_EQ(fresh->GetMode(), CameraControl::kModeNearEnd);
}

// A page whose layout lacks every control still takes every notification, update and action.
TEST_F(InMeetingPage, EveryControlIsOptional)
{
    ASSERT_TRUE(JoinMeeting());
    InMeeting* page = Page();
    // Hosted dialogs go first, while the controls they belong to still exist.
    page->HideMeetingDialogs();
    page->RemoveAll();
    // RemoveAll destroys the page's children, so DoInit has to look them up again. It finds none
    // and leaves null pointers, as the panel check shows; without it the page would go on using
    // destroyed controls.
    page->DoInit();
    EXPECT_EQ(page->GetMainPanel(), nullptr);
    // Handed straight to the page instead of posted, with 0 and 1 as arguments. The loop has no
    // checks of its own: it passes if every handler gets through without its controls.
    for (QBTNotificationId id : {QBTNotificationId::MeetingAudioStatus,    QBTNotificationId::MeetingVideoStatus,
                                 QBTNotificationId::DeviceSettingsUpdated, QBTNotificationId::MeetingOptionsUpdated,
                                 QBTNotificationId::RecordingEmailResult,  QBTNotificationId::RecordingEmailChanged,
                                 QBTNotificationId::LayoutStatusReset,     QBTNotificationId::LayoutStatus,
                                 QBTNotificationId::VideoLayoutUpdated,    QBTNotificationId::InitialParticipants,
                                 QBTNotificationId::ParticipantsChanged,   QBTNotificationId::WebSettingsUpdated,
                                 QBTNotificationId::SettingsLockChanged,   QBTNotificationId::SpeakerVolume,
                                 QBTNotificationId::HostAsksStartVideo,    QBTNotificationId::HostAsksUnmute,
                                 QBTNotificationId::ShareInMeetingAction,  QBTNotificationId::CameraControlHidden,
                                 QBTNotificationId::ClosedCaption,         QBTNotificationId::SipServiceUpdated,
                                 QBTNotificationId::SipCallTerminated,     QBTNotificationId::SipCallPageAction,
                                 QBTNotificationId::SipCallStatus,         QBTNotificationId::FarEndCameraChanged,
                                 QBTNotificationId::CameraControlButton,   QBTNotificationId::CallHungUp,
                                 QBTNotificationId::ViewChangeRequested,   QBTNotificationId::ViewDisplayData,
                                 QBTNotificationId::ChatMeetingState,      QBTNotificationId::ChatMessagesReceived,
                                 QBTNotificationId::SendEmailResult,       QBTNotificationId::MeetingInfoUpdated})
        page->OnNotification(id, 0, 1);
    page->RefreshAll();
    page->PlaceCornerButtons();
    page->OnChangeViewClicked();
    page->OnSwitchCameraClicked();
    page->OnRecordingClicked();
    page->ShowChat();
    page->ShowLeaveDialog();
    page->ShowParticipantsDialog();
    page->HideMeetingDialogs();
    page->SetVisible(false);
    page->SetVisible(true);
    EXPECT_EQ(page->GetLeaveDialog(), nullptr); // no container: nothing is built
    // The notifications and actions above may have opened dialogs outside the page, so all of them
    // are closed before the fixture ends.
    DialogFactory::GetInstance()->CloseAllDialogs(true);
}

TEST_F(InMeetingPage, NotificationsWhileHiddenChangeNothingUntilTheNextShow)
{
    ASSERT_TRUE(JoinMeeting());
    InMeeting* page = Page();
    page->SetVisible(false);
    // Written while the page is hidden, so the store and the label disagree until the page is next
    // shown.
    Store()->meetingAudioStatus.muted = true;
    Post(QBTNotificationId::MeetingAudioStatus);
    // The label names what a press would do: Mute while the microphone is live. That it still says
    // so shows that the hidden page left the notification alone.
    EXPECT_EQ(TextOf(L"InMeeting_MuteUnmuteMicrophone_Label"), LoadStringFromRes(str::kMute));
    page->SetVisible(true);
    // No second notification is sent; showing the page must read the store by itself, or
    // everything that changed meanwhile would stay out of date.
    EXPECT_EQ(TextOf(L"InMeeting_MuteUnmuteMicrophone_Label"), LoadStringFromRes(str::kUnmute));
}

TEST_F(InMeetingPage, ParticipantCountAndChatBadge)
{
    ASSERT_TRUE(JoinMeeting());
    BecomeHost();
    // The button's text is the bare number and the caption stands in a label of its own, which is
    // why the spoken name has to be put together from both.
    const std::wstring count = TextOf(L"InMeeting_ManageParticipants_Button");
    EXPECT_NE(count, L"");
    EXPECT_EQ(TextOf(L"InMeeting_ManageParticipants_Label"), LoadStringFromRes(str::kManageParticipants));
    // A reader hears the count after the caption, and so each change of it.
    EXPECT_EQ(std::wstring(GetAccessibleNameOfControl(Find(L"InMeeting_ManageParticipants_Button"))),
              page_kit::SpokenName({LoadStringFromRes(str::kManageParticipants), count}));

    // A message count the store already holds hides the badge; a larger one shows it.
    const int held = static_cast<int>(ChatMessageManager::GetInstance()->GetMessages().size());
    // The number posted is the meeting's message count. If the store held 3, then 5 would mean two
    // unread messages and show the badge, and 3 would mean none and hide it.
    Post(QBTNotificationId::ChatMeetingState, held + 2);
    EXPECT_TRUE(Shown(L"InMeeting_ChatNotify_Image"));
    Post(QBTNotificationId::ChatMeetingState, held);
    EXPECT_FALSE(Shown(L"InMeeting_ChatNotify_Image"));
    // New messages raise the badge on their own, without a comparison with the held count.
    Post(QBTNotificationId::ChatMessagesReceived, 1);
    EXPECT_TRUE(Shown(L"InMeeting_ChatNotify_Image"));
    // The badge is only a picture, so the button's accessible name has to carry the news as well.
    EXPECT_EQ(Page()->FindSubControl(L"InMeeting_ViewChat_Button")->GetAccessibleName(),
              LoadStringFromRes(str::kChatNewMessages));
}

TEST_F(InMeetingPage, ALayoutPageUpdateQuietsTheNextResetFor50Ms)
{
    ASSERT_TRUE(JoinMeeting());
    Store()->videoLayoutOptions[1] = 1; // gallery, on the first of several pages
    Store()->layoutExtra.flag0 = true;
    Store()->layoutExtra.flag1 = false;
    // This update shows the arrows and also starts the quiet time that the next step relies on.
    Post(QBTNotificationId::LayoutStatus);
    EXPECT_TRUE(Shown(L"InMeeting_GalleryView_Layout"));
    // The video-position option would hide the arrows, but not this soon after the page update.
    Store()->layoutExtra.flag1 = true;
    // Arrives inside the 50 ms, so the arrows stay although the store already says otherwise.
    Post(QBTNotificationId::LayoutStatusReset);
    EXPECT_TRUE(Shown(L"InMeeting_GalleryView_Layout"));
    // 60 ms is past the 50 ms limit. The store is the same for both resets, so time alone makes
    // the second one count.
    AdvanceMs(60);
    Post(QBTNotificationId::LayoutStatusReset);
    EXPECT_FALSE(Shown(L"InMeeting_GalleryView_Layout"));
}

TEST_F(InMeetingPage, TheGalleryArrowsTurnTheRoomsPages)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_TRUE(Shown(L"InMeeting_GalleryViewRightArrow_Button"));
    // The room starts on its first gallery page, where there is nothing to the left.
    EXPECT_FALSE(Page()->FindSubControl(L"InMeeting_GalleryViewLeftArrow_Button")->IsEnabled());
    ASSERT_TRUE(Tap(L"InMeeting_GalleryViewRightArrow_Button"));
    RunPumps(10);
    // Pages count from 0, so 1 is the second page. It is also the last one here, which is why the
    // arrows swap their states below.
    EXPECT_EQ(Room().GalleryPage(), 1);
    EXPECT_TRUE(Page()->FindSubControl(L"InMeeting_GalleryViewLeftArrow_Button")->IsEnabled());
    EXPECT_FALSE(Page()->FindSubControl(L"InMeeting_GalleryViewRightArrow_Button")->IsEnabled());
}

TEST_F(InMeetingPage, ChangeViewTogglesGalleryAndSpeaker)
{
    ASSERT_TRUE(JoinMeeting());
    // Without the room's display choice the button switches between the two layouts.
    Store()->meetingCapabilities[15] = 0;
    // The first press then starts from a cleared layout and asks for layout 2, and the second goes
    // back to 1. The pumps let each request reach the room and its answer come back.
    Store()->layoutStatus = LayoutOptionsInfo{};
    Page()->OnChangeViewClicked();
    RunPumps(10);
    EXPECT_EQ(Room().VideoLayout(), 2);
    Page()->OnChangeViewClicked();
    RunPumps(10);
    EXPECT_EQ(Room().VideoLayout(), 1);
    // With it, the change-view dialog opens.
    Store()->meetingCapabilities[15] = 1;
    // No pumps are needed here, since the dialog is built within the call and does not wait for
    // the room.
    Page()->OnChangeViewClicked();
    EXPECT_NE(Page()->GetChangeViewDialog(), nullptr);
}

TEST_F(InMeetingPage, TheHostsRequestsFollowTheirRules)
{
    ASSERT_TRUE(JoinMeeting());
    DialogFactory* factory = DialogFactory::GetInstance();
    // A participant who is neither host nor co-host asks nothing of the room.
    Post(QBTNotificationId::HostAsksStartVideo, 6144);
    // DialogType{0} stands for no dialog at all.
    EXPECT_EQ(CurrentDialog(), DialogType{0});
    // A withdrawn second-kind request closes only its own dialog.
    Store()->meetingAudioStatus.muted = true;
    // Of the two arguments, the second opens the request (1) or withdraws it (0). The first must
    // match for a withdrawal to count: 1, 0 leaves this dialog open and 0, 0 closes it.
    Post(QBTNotificationId::HostAsksUnmute, 0, 1);
    EXPECT_TRUE(factory->IsDialogShown(DialogType::HostAskUnmute));
    Post(QBTNotificationId::HostAsksUnmute, 1, 0);
    EXPECT_TRUE(factory->IsDialogShown(DialogType::HostAskUnmute));
    Post(QBTNotificationId::HostAsksUnmute, 0, 0);
    EXPECT_FALSE(factory->IsDialogShown(DialogType::HostAskUnmute));
}

TEST_F(InMeetingPage, RecordingChoices)
{
    ASSERT_TRUE(JoinMeeting());
    InMeeting* page = Page();
    DialogFactory* factory = DialogFactory::GetInstance();

    // The first flag is what allows recording. At 0 the click does nothing, even though the second
    // is set; the next step changes only the first to 1 and gets the question.
    Store()->meetingOptionFlags = {0, 1, 0, 0, 0, 1};
    page->OnRecordingClicked(); // not allowed: nothing
    EXPECT_EQ(CurrentDialog(), DialogType{0});

    Store()->meetingOptionFlags = {1, 1, 0, 0, 0, 1};
    page->OnRecordingClicked(); // recording runs: the room asks before it stops
    EXPECT_EQ(CurrentDialog(), DialogType::RecordingConfirm);
    CommonDialog* confirm = factory->GetCommonDialog(DialogType::RecordingConfirm);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->m_pTitle->GetText(), LoadStringFromRes(str::kStopRecordingThisMeetingEveryoneIn));
    // With the variable set, the texts come from another table, so the English words are looked
    // for only without it. The comparison by string id above holds for either.
    if (std::getenv("QBT_TEST_UI_TABLE") == nullptr) { // the English table: its wording is known here
        EXPECT_NE(confirm->m_pTitle->GetText().find(L"Stop recording"), std::wstring::npos)
            << "its second button stops the recording";
    }
    // Each dialog is closed before the next step, so that CurrentDialog() cannot report one left
    // from an earlier choice.
    factory->CloseDialog(DialogType::RecordingConfirm);

    // Allowed but not recording, as the second flag is 0 now. The click therefore leads towards a
    // start, and asks for an e-mail address first.
    Store()->meetingOptionFlags = {1, 0, 0, 0, 0, 1};
    Store()->meetingInfo.meetingFlags[0] = 1; // unset options, a flagged meeting of another kind
    page->OnRecordingClicked();
    EXPECT_EQ(CurrentDialog(), DialogType::RecordingEmailInput);
    factory->CloseDialog(DialogType::RecordingEmailInput);

    // A failed address result forgets the address; a good one starts the recording.
    Store()->SetStringValue(K::Key_RecordingNotificationEmail, L"room@example.invalid");
    // A result other than 0 is a failure; 5 serves as an example of one.
    Store()->SetIntValue(5, K::Key_SetCloudRecordingNotificationEmailResult);
    Post(QBTNotificationId::RecordingEmailResult);
    EXPECT_TRUE(Store()->GetStringValue(K::Key_RecordingNotificationEmail).empty());
    // The address is already forgotten at this point, so the start below follows from the result 0
    // alone.
    Store()->SetIntValue(0, K::Key_SetCloudRecordingNotificationEmailResult);
    Post(QBTNotificationId::RecordingEmailResult);
    RunPumps(10);
    EXPECT_TRUE(Room().IsRecording());

    // The notice tells how the address fared, with the number in place.
    Store()->SetIntValue(7, K::Key_SetCloudRecordingNotificationEmailResult);
    // Reads the same stored result as the notification above, but only opens a notice: 7 neither
    // starts nor stops the recording.
    Post(QBTNotificationId::RecordingEmailChanged);
    EXPECT_EQ(CurrentDialog(), DialogType::RecordingEmailNotice);
}

TEST_F(InMeetingPage, VolumeStepsStopAtTheEnds)
{
    ASSERT_TRUE(JoinMeeting());
    RunPumps(40); // the room's device report is in before the test sets its own
    QBTAppData* store = Store();
    // A speaker in the list, its flag and unlocked settings are all in the store before the volume
    // controls are updated, so that the taps below find buttons that work.
    store->audioDeviceInfo.speakers = {DeviceItem{"spk", "Room speaker", "", true}};
    store->audioDeviceInfo.flags[4] = 1;
    store->SetBoolValue(false, K::LockSetting);
    Page()->UpdateVolumeControls();
    // One step is 10, as 100 to 110 shows. 7 - 10 would fall below 0 and 250 + 10 would pass 255,
    // so both stop at the end; 10 - 10 lands on it exactly.
    struct Case {
        float stored;
        const wchar_t* button;
        float expected;
    } cases[] = {{7, L"InMeeting_Volume_Decrease_Button", 0},
                 {250, L"InMeeting_Volume_Increase_Button", 255},
                 {10, L"InMeeting_Volume_Decrease_Button", 0},
                 {100, L"InMeeting_Volume_Increase_Button", 110}};
    for (const Case& c : cases) {
        RunPumps(2);
        // Set in the store without moving the slider, so the step has to start from the stored
        // value. In the second case the slider still stands at 0, and a step from there would give
        // 10, not 255.
        store->audioDeviceInfo.speakerVolume = c.stored;
        ASSERT_TRUE(Tap(c.button));
        RunPumps(2);
        EXPECT_FLOAT_EQ(store->audioDeviceInfo.speakerVolume, c.expected) << c.stored;
        auto* slider = dynamic_cast<DuiLib::CSliderUI*>(Page()->FindSubControl(L"InMeeting_Volume_Slider"));
        ASSERT_NE(slider, nullptr);
        // The slider holds whole numbers, hence the cast; it has to follow the store after each
        // tap.
        EXPECT_EQ(slider->GetValue(), static_cast<int>(c.expected));
    }
}

TEST_F(InMeetingPage, LockedMeetingInvitesThroughTheUnlockDialog)
{
    ASSERT_TRUE(JoinMeeting());
    Store()->SetBoolValue(true, K::Key_MeetingLockStatus);
    ASSERT_TRUE(Tap(L"InMeeting_Invite_Button"));
    EXPECT_EQ(CurrentDialog(), DialogType::UnlockMeetingToInvite);
    // The meeting page is still current, so the invite page waits for the answer in the unlock
    // dialog.
    EXPECT_EQ(CurrentPage(), InMeeting::kPageType);
}

TEST_F(InMeetingPage, ChangeContentAlwaysMarksTheBadgeSeen)
{
    ASSERT_TRUE(JoinMeeting());
    // Removed rather than set to false, so the flag found at the end can only come from the click.
    Store()->RemoveBoolValue(K::Key_NewShareContentCheckFlag);
    DuiLib::CControlUI* button = Page()->FindSubControl(L"InMeeting_ChangeContent_Button");
    ASSERT_NE(button, nullptr);
    DuiLib::TNotifyUI msg;
    msg.sType = DuiLib::DUI_MSGTYPE_CLICK;
    msg.pSender = button;
    // The click is built by hand and given to the page directly, so the result does not depend on
    // whether the button could be tapped in this state.
    Page()->OnButtonClicked(&msg);
    bool seen = false;
    // GetBoolValue tells whether the key exists and puts its value into seen. The left side of &&
    // runs first, so seen is filled before it is read.
    EXPECT_TRUE(Store()->GetBoolValue(K::Key_NewShareContentCheckFlag, seen) && seen);
}

TEST_F(InMeetingPage, SharesAndCaptionsFromTheRoomShowOnThePage)
{
    ASSERT_TRUE(JoinMeeting());
    // Unlike the tests that write the store, this one changes the simulated room, so the news
    // takes the full way to the page and needs the pumps to arrive.
    Room().SetClosedCaptions(true, 1);
    Room().SetShareSources({1, 2, 3});
    RunPumps(10);
    EXPECT_TRUE(Shown(L"InMeeting_CC_Image"));
    // The badge shows the number of sources, three here, not the id of one of them.
    EXPECT_EQ(TextOf(L"InMeeting_ChangeContent_ShareSourceCnt"), L"3");
    Room().SetClosedCaptions(false, 1);
    RunPumps(10);
    EXPECT_FALSE(Shown(L"InMeeting_CC_Image"));
}

TEST_F(InMeetingPage, PicturesOfItsMainStates)
{
    // The name is stored before the meeting is joined, so the page has it from its first show.
    Store()->SetRoomName("Boardroom");
    ASSERT_TRUE(JoinMeeting());
    // Empty: no audio or video yet, nothing recorded, nobody counted.
    Store()->meetingAudioStatus = MeetingAudioStatus{};
    Store()->meetingVideoStatus = MeetingVideoStatus{};
    Store()->meetingOptionFlags = {};
    // The store was changed without any notification, so the page has to be told to read it again.
    Page()->RefreshAll();
    SavePicture("meeting_page_empty");
    // What the picture must show: the room and the meeting named, microphone, video and
    // recording greyed out with their plain labels, no badge.
    EXPECT_EQ(TextOf(L"InMeeting_RoomName_Label"), L"Boardroom");
    // The label groups the eleven digits as 3-3-5.
    EXPECT_EQ(TextOf(L"InMeeting_MeetingNumber_Label"), L"877-700-03333");
    EXPECT_FALSE(Enabled(L"InMeeting_MuteUnmuteMicrophone_Button"));
    EXPECT_FALSE(Enabled(L"InMeeting_StartStopVideo_Button"));
    EXPECT_FALSE(Enabled(L"InMeeting_StartRecording_Button"));
    EXPECT_EQ(TextOf(L"InMeeting_StartRecording_Label"), LoadStringFromRes(str::kRecord));
    EXPECT_FALSE(Shown(L"InMeeting_ChatNotify_Image"));
    EXPECT_FALSE(Shown(L"InMeeting_SwitchCamera_Layout"));
    ExpectInsideTheWindow(L"InMeeting_Main_Panel");

    // Full: every button and mark of the page.
    BecomeHost();
    QBTAppData* store = Store();
    // With a status present the microphone button counts as connected, and the second value marks
    // it as muted, so the label must offer Unmute.
    store->meetingAudioStatus = MeetingAudioStatus{1, true};
    store->meetingVideoStatus = MeetingVideoStatus{1, 0, 0};
    store->meetingOptionFlags = {1, 0, 1, 0, 1, 1};
    // Two cameras give the switch button something to switch between; the empty state above had it
    // hidden.
    store->audioDeviceInfo.meetingCameras = {DeviceItem{"c1", "Front"}, DeviceItem{"c2", "Side"}};
    store->audioDeviceInfo.flags[3] = 1;
    store->audioDeviceInfo.speakers = {DeviceItem{"spk", "Room speaker", "", true}};
    store->audioDeviceInfo.flags[4] = 1;
    store->audioDeviceInfo.speakerVolume = 160;
    store->SetBoolValue(false, K::LockSetting);
    store->layoutStatus.flag0 = true;
    store->closedCaption.captionSwitch = 1;
    Page()->RefreshAll();
    Page()->UpdateClosedCaptionIndicator();
    // The unread badge comes from this notification and not from the fields set above, so
    // refreshing the page would not be enough.
    Post(QBTNotificationId::ChatMessagesReceived, 1);
    SavePicture("meeting_page_full");
    // Muted, video stopped, recording with the stop look, the second camera's button, the
    // caption mark and the unread badge, all on the screen.
    EXPECT_EQ(TextOf(L"InMeeting_MuteUnmuteMicrophone_Label"), LoadStringFromRes(str::kUnmute));
    EXPECT_EQ(TextOf(L"InMeeting_StartStopVideo_Label"), LoadStringFromRes(str::kStartVideo));
    EXPECT_TRUE(Enabled(L"InMeeting_StartRecording_Button"));
    EXPECT_EQ(TextOf(L"InMeeting_StartRecording_Label"), LoadStringFromRes(str::kStopRecording));
    EXPECT_TRUE(Shown(L"InMeeting_SwitchCamera_Layout"));
    EXPECT_TRUE(Shown(L"InMeeting_CC_Image"));
    EXPECT_TRUE(Shown(L"InMeeting_ChatNotify_Image"));
    // The controls nearest to being pushed out are checked one by one, since a visible control can
    // still lie beyond the window's edge.
    for (const wchar_t* name : {L"InMeeting_Main_Panel", L"InMeeting_SwitchCamera_Button", L"InMeeting_Leave_Button",
                                L"InMeeting_StartRecording_Button", L"InMeeting_ChatNotify_Image"})
        ExpectInsideTheWindow(name);
}

TEST_F(InMeetingPage, PictureWithLongTexts)
{
    Store()->SetRoomName("The Large Boardroom on the Third Floor of the East Wing, next to the Kitchen and the Lifts");
    ASSERT_TRUE(JoinMeeting());
    // Seventeen digits, written past the room; the two updates below then redraw the labels
    // without a notification.
    Store()->meetingInfo.meetingNumber = "98765432109876543";
    Page()->UpdateMeetingNumber();
    Page()->UpdateParticipantsButton();
    SavePicture("meeting_page_long_texts");
    // The long name and number are shown whole in their labels, which stay inside the window.
    EXPECT_EQ(TextOf(L"InMeeting_RoomName_Label"),
              L"The Large Boardroom on the Third Floor of the East Wing, next to the Kitchen and the Lifts");
    // The hyphens are taken out before comparing, so the check is that no digit is lost, whatever
    // the grouping of so long a number.
    std::wstring digits = TextOf(L"InMeeting_MeetingNumber_Label");
    std::erase(digits, L'-');
    EXPECT_EQ(digits, L"98765432109876543");
    for (const wchar_t* name : {L"InMeeting_RoomName_Label", L"InMeeting_MeetingNumber_Label", L"InMeeting_Main_Panel"})
        ExpectInsideTheWindow(name);
    // A reader Tabs to the number while there is one; a meeting without one leaves no silent stop.
    DuiLib::CControlUI* number = Find(L"InMeeting_MeetingNumber_Label");
    EXPECT_TRUE(number->IsTabStop());
    // An emptied number has to take the label out of the Tab order on the same update that clears
    // its text.
    Store()->meetingInfo.meetingNumber.clear();
    Page()->UpdateMeetingNumber();
    EXPECT_FALSE(number->IsTabStop());
}

} // namespace
