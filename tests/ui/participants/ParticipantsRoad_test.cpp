// The participants of a meeting as the host in the room manages them, by touch on the simulated
// room: open the list, mute someone, pin one to a screen, send key tones to a room system, lock
// the meeting from the more menu, admit a waiting participant; and every way the dialog goes
// gives the meeting page its panel back.
#include "PeopleFixture.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIAccessibility.h"
#include "support/LogCapture.h"
#include "support/TestResources.h"

#include "bsx/BsxString.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "keyboard/OnScreenKeyboard.h"
#include "msaa/QAcc.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "services/store/participants/QBTPinUserManager.h"
#include "strings/StringIds.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/DrawMenu.h"
#include "ui/framework/PageController.h"
#include "ui/pages/controls/participants/InMeetingParticipants.h"
#include "ui/pages/controls/participants/ParticipantsItem.h"
#include "ui/pages/controls/participants/ParticipantsPanels.h"
#include "ui/pages/meeting/InMeeting.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

class ParticipantsRoad : public PeopleAppTest {
protected:
    [[nodiscard]] bool HasAction(const std::string& action) const
    {
        const auto& actions = const_cast<ParticipantsRoad*>(this)->Room().People().actions;
        return std::find(actions.begin(), actions.end(), action) != actions.end();
    }
    // Opens the list, taps the participant's row and its Pin item: the screen choice shown, or null.
    InMeetingParticipantsPinVideoDialog* OpenPinDialog(int userId)
    {
        InMeetingParticipants* dialog = OpenParticipants();
        if (!dialog || !TapRow(userId) || !TapMenuItem(false, kActPin))
            return nullptr;
        RunPumps(4);
        InMeetingParticipantsPinVideoDialog* pin = dialog->GetPinDialog();
        return pin && pin->IsVisible() ? pin : nullptr;
    }
    void ConfirmDialog()
    {
        CommonDialog* confirm = DialogFactory::GetInstance()->GetCommonDialog(DialogType::ParticipantActionConfirm);
        ASSERT_NE(confirm, nullptr);
        // The answer's button where it shows: side by side, stacked when the texts do not fit, or alone.
        DuiLib::CControlUI* answer = confirm->m_pSecondButton;
        if (!answer || !answer->IsVisible())
            answer = confirm->m_pVerSecondButton && confirm->m_pVerSecondButton->IsVisible()
                         ? confirm->m_pVerSecondButton
                         : confirm->m_pSingleButton;
        ASSERT_TRUE(TapControl(answer));
        RunPumps(10);
    }
};

TEST_F(ParticipantsRoad, HostOpensTheListAndMutesAParticipant)
{
    ASSERT_TRUE(JoinMeeting());
    InMeetingParticipants* dialog = OpenParticipants();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_FALSE(PanelEnabled());
    // The host sees every participant, the waiting one counted.
    EXPECT_EQ(Find(L"InMeeting_Participants_Title_Label")->GetText(), qbt_test::TableText(str::kParticipants2384, 6));
    EXPECT_EQ(Find(L"InMeeting_Participants_List")->GetAccProxyObject()->GetAccName(),
              qbt_test::TableText(str::kParticipants))
        << "a reader hears the list's name";
    EXPECT_NE(Find(L"InMeeting_Participants_MuteAll_Button"), nullptr);
    EXPECT_NE(Find(L"InMeeting_Participants_More_Button"), nullptr);
    SavePicture("participants_host");

    ASSERT_TRUE(TapRow(kDana));
    ASSERT_TRUE(dialog->UserMenu().IsVisible());
    SavePicture("participants_action_menu");
    ASSERT_TRUE(TapMenuItem(false, kActMute));
    RunPumps(10);
    EXPECT_TRUE(HasAction("MuteUserAudio:4096:1"));
    EXPECT_NE(QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(kDana).isAudioMuted, 0);
    EXPECT_FALSE(dialog->UserMenu().IsVisible());
}

TEST_F(ParticipantsRoad, PinsAParticipantToTheSecondOfThreeScreens)
{
    ASSERT_TRUE(JoinMeeting());
    InMeetingParticipantsPinVideoDialog* pin = OpenPinDialog(kDana);
    ASSERT_NE(pin, nullptr);
    EXPECT_TRUE(Room().People().pinScreensShown);
    EXPECT_EQ(Find(L"Pinvideo_Container")->GetFixedWidth(), 1090);
    EXPECT_EQ(Find(L"Pinvideo_Indicator3_PinStatus_Label")->GetText(), LoadStringFromRes(str::kNotAvailable));
    EXPECT_EQ(Find(L"Pinvideo_Indicator3_PinnedUserName_Label")->GetText(), LoadStringFromRes(str::kShowingTheGallery));
    SavePicture("participants_pin_three_screens");

    ASSERT_TRUE(Tap(L"Pinvideo_Indicator2_PinStatus_ButtonLayout"));
    RunPumps(10);
    EXPECT_TRUE(HasAction("Pin:4096:1"));
    EXPECT_FALSE(pin->IsVisible());
    EXPECT_FALSE(Room().People().pinScreensShown);
    EXPECT_TRUE(Dialog()->Rows().GetRows().size() > 0);
}

// Someone the room pinned (as the demonstration's script does) is unpinned from their menu.
TEST_F(ParticipantsRoad, UnpinVideoTakesAPinTheRoomMade)
{
    ASSERT_TRUE(JoinMeeting());
    Room().PlayServicesScript(2, 1); // the script's pin of Dana to the first screen
    RunPumps(4);
    ASSERT_TRUE(QBTPinUserManager::GetInstance()->IsUserPinned(kDana));
    ASSERT_NE(OpenParticipants(), nullptr);
    ASSERT_TRUE(TapRow(kDana));
    ASSERT_TRUE(TapMenuItem(false, kActUnpin));
    RunPumps(10);
    EXPECT_FALSE(QBTPinUserManager::GetInstance()->IsUserPinned(kDana)) << "the pin is gone";
    EXPECT_FALSE(Dialog()->UserMenu().IsVisible());
}

// A call that rings while a finger is on a participant's row, or while the row's menu is open:
// the release opens no menu, and an open one goes, so nothing lies over the call's Decline.
TEST_F(ParticipantsRoad, NoParticipantsMenuLiesOverARingingCall)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_NE(OpenParticipants(), nullptr);
    ParticipantsItem* entry = Row(kDana);
    ASSERT_NE(entry, nullptr);
    const RECT rc = entry->GetControl()->GetPos();
    const POINT name{rc.left + 120, (rc.top + rc.bottom) / 2};
    const UINT finger = FingerDown(name);
    // The ringing page comes as the controller shows it for a call or an invitation.
    PageController::GetInstance()->ShowMostTopPage(PageType::ReceiveRoomInvitation);
    RunPumps(4);
    ASSERT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation);
    FingerUp(finger, name);
    RunPumps(4);
    EXPECT_FALSE(Dialog()->UserMenu().IsVisible()) << "a press from before the ring opened a menu over it";

    PageController::GetInstance()->HideMostTopPage();
    RunPumps(4);
    ASSERT_TRUE(TapRow(kDana));
    ASSERT_TRUE(Dialog()->UserMenu().IsVisible());
    PageController::GetInstance()->ShowMostTopPage(PageType::ReceiveRoomInvitation);
    RunPumps(4);
    EXPECT_FALSE(Dialog()->UserMenu().IsVisible()) << "the menu lies over the ringing call";
}

TEST_F(ParticipantsRoad, EachPinRequestCreatesAPinDialogThatStaysWhenItsParticipantLeaves)
{
    ASSERT_TRUE(JoinMeeting());
    InMeetingParticipants* dialog = OpenParticipants();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(TapRow(kDana));
    ASSERT_TRUE(TapMenuItem(false, kActPin));
    InMeetingParticipantsPinVideoDialog* first = dialog->GetPinDialog();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->IsVisible());
    // A tap on the dimmed card beside the screens closes them.
    const RECT body = Find(L"Pinvideo_Container")->GetPos();
    TapAt(POINT{body.left - 40, body.top + 20});
    RunPumps(2);
    ASSERT_FALSE(first->IsVisible());
    first->SetUserData(L"the first request's");
    ASSERT_TRUE(TapRow(kRoomSystem));
    ASSERT_TRUE(TapMenuItem(false, kActPin));
    // A new dialog, for the participant tapped last; the one it replaced is gone from the container.
    InMeetingParticipantsPinVideoDialog* second = dialog->GetPinDialog();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(std::wstring(second->GetUserData()), L"the first request's");
    ASSERT_TRUE(second->IsVisible());
    EXPECT_EQ(second->GetUserId(), kRoomSystem);
    int pinDialogs = 0;
    auto* container = static_cast<DuiLib::CContainerUI*>(dialog->FindSubControl(L"InMeetingParticipants_Container"));
    for (int i = 0; i < container->GetCount(); ++i)
        pinDialogs += dynamic_cast<InMeetingParticipantsPinVideoDialog*>(container->GetItemAt(i)) != nullptr;
    EXPECT_EQ(pinDialogs, 1);
    // Its participant leaves: the screen choice stays until the user closes it.
    Room().PersonLeaves(kRoomSystem);
    RunPumps(10);
    ASSERT_FALSE(QBTParticipantsUtil::GetInstance()->HasParticipant(kRoomSystem));
    EXPECT_TRUE(second->IsVisible());
}

// The pin dialog's participant is sent to the waiting room: the screen choice closes when the
// waiting room is hidden from attendees, and stays when it is not.
TEST_F(ParticipantsRoad, APinDialogClosesForAWaitingRoomHiddenFromAttendees)
{
    ASSERT_TRUE(JoinMeeting());
    const struct {
        const char* what;
        bool hidden;
        bool stays;
    } cases[] = {{"waiting room hidden from attendees", true, false}, {"waiting room not hidden", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeetingInfo info = Store()->GetMeetingInfo();
        info.flag1 = c.hidden;
        info.flag2 = false;
        Store()->SetMeetingInfo(info);
        ASSERT_EQ(QBTParticipantsUtil::IsHiddenFromAttendees(), c.hidden);
        if (!Dialog() || !Dialog()->IsVisible()) {
            ASSERT_NE(OpenParticipants(), nullptr);
        }
        ASSERT_TRUE(TapRow(kDana));
        ASSERT_TRUE(TapMenuItem(false, kActPin));
        RunPumps(4);
        InMeetingParticipantsPinVideoDialog* pin = Dialog()->GetPinDialog();
        ASSERT_NE(pin, nullptr);
        ASSERT_TRUE(pin->IsVisible());
        ParticipantRecord dana = QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(kDana);
        dana.isInWaitingRoom = true;
        Room().PersonChanges(dana);
        RunPumps(10);
        ASSERT_TRUE(QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(kDana).isInWaitingRoom);
        EXPECT_EQ(pin->IsVisible(), c.stays);
        dana.isInWaitingRoom = false;
        Room().PersonChanges(dana);
        RunPumps(10);
        pin->SetVisible(false);
        RunPumps(2);
    }
}

// Switching mute on entry on asks whether participants may unmute themselves: its first button
// allows it, its second stops it, and the more menu's unmute item then offers the other way.
TEST_F(ParticipantsRoad, TheMuteOnEntryQuestionAllowsOrStopsUnmuting)
{
    ASSERT_TRUE(JoinMeeting());
    InMeetingParticipants* dialog = OpenParticipants();
    ASSERT_NE(dialog, nullptr);
    const struct {
        const char* what;
        bool first;
        int32_t optionB;
        unsigned int unmuteItem;
    } cases[] = {{"allowed", true, 1, 2783}, {"not allowed", false, 0, 2782}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(Room().People().muteOnEntry);
        ASSERT_TRUE(Tap(L"InMeeting_Participants_More_Button"));
        RunPumps(2);
        ASSERT_TRUE(TapMenuItem(true, kMoreMuteOnEntry));
        RunPumps(10);
        CommonDialog* question = DialogFactory::GetInstance()->GetCommonDialog(DialogType::ParticipantsMenuConfirm);
        ASSERT_NE(question, nullptr);
        ASSERT_TRUE(question->IsVisible());
        EXPECT_EQ(question->m_pTitle->GetText(), LoadStringFromRes(str::kLetParticipantsUnmuteThemselves));
        DuiLib::CControlUI* side = c.first ? question->m_pFirstButton : question->m_pSecondButton;
        DuiLib::CControlUI* stacked = c.first ? question->m_pVerFirstButton : question->m_pVerSecondButton;
        ASSERT_TRUE(TapControl(side && side->IsVisible() ? side : stacked));
        RunPumps(10);
        EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::ParticipantsMenuConfirm));
        EXPECT_EQ(Room().People().optionB, c.optionB);
        ASSERT_TRUE(Tap(L"InMeeting_Participants_More_Button"));
        RunPumps(2);
        CDrawMenuItem* unmute = dialog->MoreMenu().Menu().FindItem(kMoreOptionB);
        ASSERT_NE(unmute, nullptr);
        EXPECT_EQ(unmute->m_text, LoadStringFromRes(c.unmuteItem));
        // Mute on entry off again (no question on the way off).
        ASSERT_TRUE(TapMenuItem(true, kMoreMuteOnEntry));
        RunPumps(10);
        EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::ParticipantsMenuConfirm));
    }
}

TEST_F(ParticipantsRoad, SendsKeyTonesFromARoomSystemsKeypad)
{
    ASSERT_TRUE(JoinMeeting());
    InMeetingParticipants* dialog = OpenParticipants();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(TapRow(kRoomSystem));
    ASSERT_TRUE(TapMenuItem(false, kActKeypad));
    RunPumps(4);
    ASSERT_NE(dialog->GetKeypad(), nullptr);
    ASSERT_TRUE(dialog->GetKeypad()->IsVisible());
    EXPECT_EQ(Find(L"ParticipantsKeypads_Title_Label")->GetText(), L"Huddle Room System");
    SavePicture("participants_keypad");
    const size_t before = Room().SentTones().size();
    ASSERT_TRUE(Tap(L"ParticipantsKeypad_One_Button"));
    ASSERT_TRUE(Tap(L"ParticipantsKeypad_Pound_Button"));
    RunPumps(4);
    ASSERT_EQ(Room().SentTones().size(), before + 2);
    EXPECT_EQ(Room().SentTones()[before], "1");
    EXPECT_EQ(Room().SentTones()[before + 1], "#");
    // Done closes the key pad and the dialog, and the meeting page is usable again.
    ASSERT_TRUE(Tap(L"ParticipantsKeypad_Done_Button"));
    RunPumps(4);
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_TRUE(PanelEnabled());
}

// A reader opens the more menu by keys and closes it with Escape: the focus is back on More and
// is told again (the reader was in the menu), and the participants stay open. The keys go to the
// main window, which keeps the keyboard and hands them to the menu while it shows.
TEST_F(ParticipantsRoad, EscapeOnTheMoreMenuGivesAReaderBackMore)
{
    ASSERT_TRUE(JoinMeeting());
    StartAReader();
    InMeetingParticipants* dialog = OpenParticipants();
    ASSERT_NE(dialog, nullptr);
    AdvanceMs(300);
    DuiLib::CPaintManagerUI* pm = Window()->GetPaintManager();
    const auto focusName = [pm] { return pm->GetFocus() ? Bsx::WideToUtf8(pm->GetFocus()->GetName()) : "nothing"; };
    // Tab walks from the title past Admit to More, as a reader goes.
    for (int i = 0; i < 12 && focusName() != "InMeeting_Participants_More_Button"; ++i) {
        TypeKey(VK_TAB);
        AdvanceMs(300);
    }
    ASSERT_EQ(focusName(), "InMeeting_Participants_More_Button");
    DuiLib::CControlUI* more = pm->GetFocus();
    TypeKey(VK_RETURN);
    AdvanceMs(300);
    ASSERT_TRUE(dialog->MoreMenu().IsVisible());
    TypeKey(VK_DOWN);
    AdvanceMs(300);
    QAccClearLastEvents();
    TypeKey(VK_ESCAPE);
    AdvanceMs(300);
    EXPECT_FALSE(dialog->MoreMenu().IsVisible());
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_EQ(focusName(), "InMeeting_Participants_More_Button");
    std::wstring told;
    for (const QAccEvent& e : QAccGetLastEvents())
        if (e.kind == QAccEvent::Kind::Focus)
            told = e.name;
    EXPECT_EQ(told, more->GetAccProxyObject()->GetAccName()) << "the reader, left in the closed menu, hears nothing";
}

TEST_F(ParticipantsRoad, LocksTheMeetingFromTheMoreMenu)
{
    ASSERT_TRUE(JoinMeeting());
    InMeetingParticipants* dialog = OpenParticipants();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Tap(L"InMeeting_Participants_More_Button"));
    RunPumps(2);
    ASSERT_TRUE(dialog->MoreMenu().IsVisible());
    SavePicture("participants_more_menu");
    ASSERT_TRUE(TapMenuItem(true, kMoreLock));
    ASSERT_EQ(CurrentDialog(), DialogType::ParticipantActionConfirm);
    EXPECT_EQ(Store()->GetIntValue(QBTKeyConstants::Key_DialogActionType), 0);
    ConfirmDialog();
    bool locked = false;
    EXPECT_TRUE(Store()->GetBoolValue(QBTKeyConstants::Key_MeetingLockStatus, locked) && locked);
    // The more menu's lock item now unlocks.
    ASSERT_TRUE(Tap(L"InMeeting_Participants_More_Button"));
    RunPumps(2);
    CDrawMenuItem* item = dialog->MoreMenu().Menu().FindItem(kMoreLock);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_text, LoadStringFromRes(str::kUnlock));
}

TEST_F(ParticipantsRoad, MuteOnEntryAsksAboutUnmutingAndTheOpenMenuFollows)
{
    ASSERT_TRUE(JoinMeeting());
    InMeetingParticipants* dialog = OpenParticipants();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Tap(L"InMeeting_Participants_More_Button"));
    RunPumps(2);
    ASSERT_TRUE(TapMenuItem(true, kMoreMuteOnEntry));
    RunPumps(10);
    // Switched on while the room reports its unmute option: the question about it comes up.
    EXPECT_TRUE(Room().People().muteOnEntry);
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::ParticipantsMenuConfirm));
    DialogFactory::GetInstance()->CloseDialog(DialogType::ParticipantsMenuConfirm);
    RunPumps(2);
    // Opened again, the item offers to switch it off; a change from the room rewrites it in place.
    ASSERT_TRUE(Tap(L"InMeeting_Participants_More_Button"));
    RunPumps(2);
    ASSERT_TRUE(dialog->MoreMenu().IsVisible());
    ASSERT_NE(dialog->MoreMenu().Menu().FindItem(kMoreMuteOnEntry), nullptr);
    EXPECT_EQ(dialog->MoreMenu().Menu().FindItem(kMoreMuteOnEntry)->m_text,
              LoadStringFromRes(str::kTurnOffMuteOnEntry));
    Store()->SetBoolValue(false, QBTKeyConstants::Key_isOnEntryMuted);
    Post(QBTNotificationId::MuteOnEntry);
    EXPECT_EQ(dialog->MoreMenu().Menu().FindItem(kMoreMuteOnEntry)->m_text,
              LoadStringFromRes(str::kMuteParticipantsOnEntry));
    // A raised hand adds the lower-all item to the open menu.
    ParticipantRecord sam = QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(kSam);
    sam.isHandRaised = 1;
    sam.isHandRaiseVisible = 1;
    Room().PersonChanges(sam);
    RunPumps(6);
    EXPECT_NE(dialog->MoreMenu().Menu().FindItem(kMoreLowerHands), nullptr);
}

TEST_F(ParticipantsRoad, AdmitsAWaitingParticipant)
{
    ASSERT_TRUE(JoinMeeting());
    InMeetingParticipants* dialog = OpenParticipants();
    ASSERT_NE(dialog, nullptr);
    ParticipantsItem* row = Row(kWaiting);
    ASSERT_NE(row, nullptr);
    auto* admit =
        row->GetControl()
            ? static_cast<DuiLib::CContainerUI*>(row->GetControl())->FindSubControl(L"InMeeting_ParticipantItem_Admit")
            : nullptr;
    ASSERT_NE(admit, nullptr);
    ASSERT_TRUE(admit->IsVisible());
    EXPECT_EQ(admit->GetText(), LoadStringFromRes(str::kAdmit));
    SavePicture("participants_waiting_room");
    ASSERT_TRUE(TapControl(admit));
    RunPumps(10);
    EXPECT_TRUE(HasAction("Admit:12288"));
    EXPECT_FALSE(QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(kWaiting).isInWaitingRoom);
    // A tap on a waiting participant's row opens no menu; after the admission it does.
    ASSERT_TRUE(TapRow(kWaiting));
    EXPECT_TRUE(dialog->UserMenu().IsVisible());
}

// A list whose rows all fit does not move under a finger: dragged up, the waiting room and its
// Admit stay where they were.
TEST_F(ParticipantsRoad, AListThatFitsStaysPutUnderADrag)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_NE(OpenParticipants(), nullptr);
    auto* list = static_cast<DuiLib::CListUI*>(Find(L"InMeeting_Participants_List"));
    ASSERT_NE(list, nullptr);
    ParticipantsItem* row = Row(kWaiting);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->GetControl(), nullptr);
    DuiLib::CControlUI* admit =
        static_cast<DuiLib::CContainerUI*>(row->GetControl())->FindSubControl(L"InMeeting_ParticipantItem_Admit");
    ASSERT_NE(admit, nullptr);
    const RECT view = list->GetPos();
    const RECT before = admit->GetPos();
    ASSERT_LE(before.bottom, view.bottom) << "the rows fit";
    const int x = view.left + 120;
    for (const uint64_t stepMs : {100, 16}) {
        SCOPED_TRACE(stepMs);
        Drag(POINT{x, view.bottom - 40}, POINT{x, view.top + 40}, 8, stepMs);
        AdvanceMs(3000); // a glide would come to rest
        EXPECT_EQ(list->GetScrollPos().cy, 0);
        EXPECT_EQ(admit->GetPos().top, before.top);
    }
    SavePicture("participants_fit_after_drag");
    ASSERT_TRUE(TapControl(admit));
    RunPumps(10);
    EXPECT_TRUE(HasAction("Admit:12288"));
}

// The action menu ends on its last action, its divider taken away; the more menu keeps the divider
// after its last item.
TEST_F(ParticipantsRoad, TheActionMenuEndsOnAnItemAndTheMoreMenuOnADivider)
{
    ASSERT_TRUE(JoinMeeting());
    InMeetingParticipants* dialog = OpenParticipants();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(TapRow(kDana));
    const std::vector<int> actions = dialog->UserMenu().ItemIds();
    ASSERT_GE(actions.size(), 3U);
    EXPECT_EQ(actions.back(), kActRemove) << "the last action, without its divider";
    EXPECT_EQ(actions[actions.size() - 2], kActToWaitingRoom + 1000);
    dialog->UserMenu().Close();
    RunPumps(2);
    ASSERT_TRUE(Tap(L"InMeeting_Participants_More_Button"));
    RunPumps(2);
    ASSERT_TRUE(dialog->MoreMenu().IsVisible());
    const std::vector<int> more = dialog->MoreMenu().ItemIds();
    ASSERT_GE(more.size(), 2U);
    EXPECT_GE(more.back(), 1000) << "the divider after the last item stays";
    EXPECT_LT(more[more.size() - 2], 1000);
    EXPECT_EQ(more.back(), more[more.size() - 2] + 1000);
}

// Make Co-host asks just that, by name, and its answer makes the participant a co-host.
TEST_F(ParticipantsRoad, MakeCoHostAsksToMakeThemCoHostAndDoesIt)
{
    ASSERT_TRUE(JoinMeeting());
    InMeetingParticipants* dialog = OpenParticipants();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(TapRow(kDana));
    CDrawMenu& menu = dialog->UserMenu().Menu();
    std::wstring itemText;
    for (int i = 0; i < menu.GetItemCount(); ++i) {
        if (auto* item = static_cast<CDrawMenuItem*>(menu.GetItem(i)); item->m_id == kActMakeCoHost)
            itemText = item->m_text;
    }
    EXPECT_EQ(itemText, LoadStringFromRes(str::kMakeCoHost));
    ASSERT_TRUE(TapMenuItem(false, kActMakeCoHost));
    CommonDialog* confirm = DialogFactory::GetInstance()->GetCommonDialog(DialogType::ParticipantActionConfirm);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->m_pTitle->GetText(), qbt_test::TableText(str::kMakeACoHost, L"Dana Reyes"));
    if (std::getenv("QBT_TEST_UI_TABLE") == nullptr) { // the English table: its wording is known here
        EXPECT_NE(confirm->m_pTitle->GetText().find(L"co-host"), std::wstring::npos) << "asks about the co-host role";
        EXPECT_EQ(confirm->m_pTitle->GetText().find(L"record"), std::wstring::npos);
    }
    SavePicture("participants_make_cohost_confirm");
    ConfirmDialog();
    EXPECT_TRUE(HasAction("SetParticipantOptionC:4096"));
    EXPECT_TRUE(QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(kDana).isCoHost);
}

// Make Host asks (action 2 of dialog 12); confirmed, the participant is the host and the room no
// longer is: its host actions go, and Claim Host is offered.
TEST_F(ParticipantsRoad, MakeHostAsksAndHandsTheHostRoleOver)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_NE(OpenParticipants(), nullptr);
    ASSERT_TRUE(TapRow(kDana));
    ASSERT_TRUE(TapMenuItem(false, kActMakeHost));
    ASSERT_EQ(CurrentDialog(), DialogType::ParticipantActionConfirm);
    EXPECT_EQ(Store()->GetIntValue(QBTKeyConstants::Key_DialogActionType), 2);
    ConfirmDialog();
    EXPECT_TRUE(HasAction("ConfirmedParticipantAction:4096"));
    QBTParticipantsUtil* people = QBTParticipantsUtil::GetInstance();
    EXPECT_TRUE(people->GetParticipantByUserId(kDana).isHost);
    bool roomIsHost = true;
    for (const ParticipantRecord& person : Room().MeetingPeople())
        if (person.isMyself)
            roomIsHost = person.isHost;
    EXPECT_FALSE(roomIsHost);
}

// Remove on a participant asks the removal question (action 3 of dialog 12) and removes them.
TEST_F(ParticipantsRoad, RemoveAsksAndTakesTheParticipantOut)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_NE(OpenParticipants(), nullptr);
    ASSERT_TRUE(TapRow(kSam));
    ASSERT_TRUE(TapMenuItem(false, kActRemove));
    EXPECT_EQ(CurrentDialog(), DialogType::ParticipantActionConfirm);
    EXPECT_EQ(Store()->GetIntValue(QBTKeyConstants::Key_DialogActionType), 3);
    EXPECT_EQ(Store()->GetIntValue(QBTKeyConstants::Key_DialogActionData), kSam);
    CommonDialog* confirm = DialogFactory::GetInstance()->GetCommonDialog(DialogType::ParticipantActionConfirm);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->m_pTitle->GetText(), qbt_test::TableText(str::kRemoveFromTheMeeting, L"Sam Okafor"));
    ConfirmDialog();
    EXPECT_TRUE(HasAction("RemoveUser:6144"));
    EXPECT_FALSE(QBTParticipantsUtil::GetInstance()->HasParticipant(kSam));
}

// A waiting participant's row: Remove asks the removal question; in a meeting with a lobby instead
// of a waiting room the row offers Let In alone.
TEST_F(ParticipantsRoad, AWaitingRowRemovesOrLetsInWithoutRemove)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_NE(OpenParticipants(), nullptr);
    auto button = [this](int userId, const wchar_t* name) -> DuiLib::CControlUI* {
        ParticipantsItem* row = Row(userId);
        return row && row->GetControl() ? static_cast<DuiLib::CContainerUI*>(row->GetControl())->FindSubControl(name)
                                        : nullptr;
    };
    DuiLib::CControlUI* remove = button(kWaiting, L"InMeeting_ParticipantItem_Remove");
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->IsVisible());
    EXPECT_EQ(remove->GetText(), LoadStringFromRes(str::kRemove));
    ASSERT_TRUE(TapControl(remove));
    RunPumps(2);
    EXPECT_EQ(CurrentDialog(), DialogType::ParticipantActionConfirm);
    EXPECT_EQ(Store()->GetIntValue(QBTKeyConstants::Key_DialogActionType), 3);
    EXPECT_EQ(Store()->GetIntValue(QBTKeyConstants::Key_DialogActionData), kWaiting);
    ASSERT_TRUE(TapControl(
        DialogFactory::GetInstance()->GetCommonDialog(DialogType::ParticipantActionConfirm)->m_pFirstButton));
    RunPumps(2);

    MeetingInfo lobby = Store()->GetMeetingInfo();
    lobby.flag1 = false;
    lobby.flag2 = true;
    Store()->SetMeetingInfo(lobby);
    Dialog()->Rows().Update(true, true);
    DuiLib::CControlUI* admit = button(kWaiting, L"InMeeting_ParticipantItem_Admit");
    ASSERT_NE(admit, nullptr);
    EXPECT_TRUE(admit->IsVisible());
    EXPECT_EQ(admit->GetText(), LoadStringFromRes(str::kLetIn));
    EXPECT_FALSE(button(kWaiting, L"InMeeting_ParticipantItem_Remove")->IsVisible());
}

TEST_F(ParticipantsRoad, EveryWayTheDialogGoesGivesThePanelBack)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_NE(OpenParticipants(), nullptr);
    EXPECT_FALSE(PanelEnabled());
    ASSERT_TRUE(Tap(L"InMeeting_Participants_Done_Button"));
    RunPumps(2);
    EXPECT_TRUE(PanelEnabled());

    // Hidden by the page (as a far-end camera start or a call hides every hosted dialog).
    ASSERT_NE(OpenParticipants(), nullptr);
    EXPECT_FALSE(PanelEnabled());
    Dialog()->SetVisible(false);
    EXPECT_TRUE(PanelEnabled());
}

// The screen choice closed by the page hiding the participants dialog still tells the room.
TEST_F(ParticipantsRoad, APinDialogGoneWithTheParticipantsDialogTellsTheRoom)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_NE(OpenPinDialog(kDana), nullptr);
    InMeetingParticipants* dialog = Dialog();
    ASSERT_TRUE(Room().People().pinScreensShown);
    dialog->SetVisible(false);
    RunPumps(4);
    EXPECT_FALSE(Room().People().pinScreensShown);
    EXPECT_FALSE(dialog->GetPinDialog()->IsOwnVisible());
}

class TwoScreenRoad : public ParticipantsRoad {
protected:
    TwoScreenRoad()
    {
        std::string people = DefaultPeople();
        const std::string three =
            R"("screens": [{"canPin": true}, {"canPin": true}, {"canPin": false, "contentType": 5}])";
        people.replace(people.find(three), three.size(), R"("screens": [{"canPin": true}, {"canPin": true}])");
        scenarioJson = ScenarioWithPeople(people);
    }
};

// Two screens: two indicators on a 763 wide card, and the screen that already shows the participant
// is not offered again.
TEST_F(TwoScreenRoad, TheScreenAlreadyShowingTheParticipantIsNotOffered)
{
    ASSERT_TRUE(JoinMeeting());
    InMeetingParticipantsPinVideoDialog* pin = OpenPinDialog(kDana);
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(Find(L"Pinvideo_Container")->GetFixedWidth(), 763);
    EXPECT_EQ(Find(L"Pinvideo_Indicator3_PinStatus_ButtonLayout"), nullptr) << "no third screen";
    ASSERT_TRUE(Tap(L"Pinvideo_Indicator1_PinStatus_ButtonLayout"));
    RunPumps(10);
    ASSERT_TRUE(HasAction("Pin:4096:0"));

    // A second pin request builds a fresh screen choice.
    pin = OpenPinDialog(kDana);
    ASSERT_NE(pin, nullptr);
    EXPECT_FALSE(pin->IsScreenAvailable(0));
    EXPECT_TRUE(pin->IsScreenAvailable(1));
    EXPECT_FALSE(Find(L"Pinvideo_Indicator1_PinStatus_ButtonLayout")->IsEnabled());
    EXPECT_EQ(Find(L"Pinvideo_Indicator1_PinStatus_Label")->GetText(), LoadStringFromRes(str::kNotAvailable));
    EXPECT_TRUE(Find(L"Pinvideo_Indicator2_PinStatus_ButtonLayout")->IsEnabled());
    SavePicture("participants_pin_two_screens");
}

class AttendeeRoad : public ParticipantsRoad {
protected:
    AttendeeRoad() { scenarioJson = ScenarioWithPeople(DefaultPeople(false)); }
};

TEST_F(AttendeeRoad, AnAttendeeSeesNoHostActions)
{
    ASSERT_TRUE(JoinMeeting());
    InMeetingParticipants* dialog = OpenParticipants();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Find(L"InMeeting_Participants_MuteAll_Button"), nullptr);
    EXPECT_EQ(Find(L"InMeeting_Participants_More_Button"), nullptr);
    EXPECT_EQ(Find(L"InMeeting_Participants_LockMeeting_Button"), nullptr);
    EXPECT_NE(Find(L"InMeeting_Participants_ClaimHost_Button"), nullptr);
    // The waiting participant is not shown to an attendee.
    EXPECT_EQ(Find(L"InMeeting_Participants_Title_Label")->GetText(), qbt_test::TableText(str::kParticipants2384, 5));
    SavePicture("participants_attendee");
    ASSERT_TRUE(TapRow(kDana));
    ASSERT_TRUE(dialog->UserMenu().IsVisible());
    const std::vector<int> ids = dialog->UserMenu().ItemIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kActMute), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kActRemove), 0);
}

// Claim Host with the meeting's host key: the key is typed on the keyboard's digits, and the room
// becomes the host, with the host's actions in the list.
TEST_F(AttendeeRoad, TheHostKeyMakesTheRoomTheHost)
{
    ASSERT_TRUE(JoinMeeting());
    ASSERT_NE(OpenParticipants(), nullptr);
    ASSERT_TRUE(Tap(L"InMeeting_Participants_ClaimHost_Button"));
    Settle();
    CommonDialog* claim = DialogFactory::GetInstance()->GetCommonDialog(DialogType::ClaimHost);
    ASSERT_NE(claim, nullptr);
    ASSERT_TRUE(TapControl(claim->m_pInputBox));
    Settle();
    ASSERT_TRUE(kbd::OnScreenKeyboard::Get().IsShown());
    EXPECT_EQ(kbd::OnScreenKeyboard::Get().GetPage(), kbd::OnScreenKeyboard::Page::Digits);
    TypeText(L"246810");
    ASSERT_TRUE(TapControl(claim->m_pSecondButton));
    RunPumps(10);
    EXPECT_EQ(DialogFactory::GetInstance()->GetDialog(DialogType::ClaimHost), nullptr);
    EXPECT_TRUE(QBTParticipantsUtil::GetInstance()->GetMyParticipantInfo().isHost);
    EXPECT_FALSE(QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(kDana).isHost);
    EXPECT_NE(Find(L"InMeeting_Participants_MuteAll_Button"), nullptr) << "the host's actions";
    EXPECT_EQ(Find(L"InMeeting_Participants_ClaimHost_Button"), nullptr);
}

} // namespace

namespace {

// A key pad whose layout lacks keys and its title still works with the keys it has.
TEST_F(ParticipantsRoad, AKeypadMissingSomeOfItsControlsStillSendsTheOthers)
{
    ASSERT_TRUE(JoinMeeting());
    auto* keypad = new ParticipantsKeypad(800, 600);
    for (const wchar_t* name : {L"ParticipantsKeypad_Star_Button", L"ParticipantsKeypads_Title_Label",
                                L"ParticipantsKeypad_Return_ButtonLayout"}) {
        DuiLib::CControlUI* control = keypad->FindSubControl(name);
        ASSERT_NE(control, nullptr) << Bsx::WideToUtf8(name);
        auto* parent = dynamic_cast<DuiLib::CContainerUI*>(control->GetParent());
        ASSERT_NE(parent, nullptr);
        parent->Remove(control);
    }
    DuiLib::CContainerUI* container = Page()->GetDialogContainer();
    ASSERT_NE(container, nullptr);
    container->Add(keypad);
    keypad->SetUserId(kRoomSystem);
    keypad->SetVisible(true);
    RunPumps(2);
    const size_t before = Room().SentTones().size();
    ASSERT_TRUE(Tap(L"ParticipantsKeypad_Nine_Button"));
    RunPumps(2);
    ASSERT_EQ(Room().SentTones().size(), before + 1);
    EXPECT_EQ(Room().SentTones().back(), "9");
    ASSERT_TRUE(Tap(L"ParticipantsKeypad_Done_Button"));
    RunPumps(2);
    EXPECT_FALSE(keypad->IsVisible());
}

// Pin screens whose layout lacks a part of one indicator leave that one as it is and work with the others.
TEST_F(ParticipantsRoad, PinScreensMissingAPartOfAnIndicatorStillPinToTheOthers)
{
    ASSERT_TRUE(JoinMeeting());
    InMeetingParticipants* dialog = OpenParticipants();
    ASSERT_NE(dialog, nullptr);
    auto* pin = new InMeetingParticipantsPinVideoDialog();
    DuiLib::CControlUI* label = pin->FindSubControl(L"Pinvideo_Indicator1_PinStatus_Label");
    ASSERT_NE(label, nullptr);
    static_cast<DuiLib::CContainerUI*>(label->GetParent())->Remove(label);
    auto* container = static_cast<DuiLib::CContainerUI*>(dialog->FindSubControl(L"InMeetingParticipants_Container"));
    ASSERT_NE(container, nullptr);
    container->Add(pin);
    pin->SetUserId(kDana);
    pin->SetVisible(true);
    RunPumps(2);
    ASSERT_TRUE(Tap(L"Pinvideo_Indicator2_PinStatus_ButtonLayout"));
    RunPumps(10);
    EXPECT_TRUE(HasAction("Pin:4096:1"));
    EXPECT_FALSE(pin->IsVisible());
}

} // namespace

namespace {

// Thirty-one people besides nobody waiting: the room and thirty without video, named so that they
// sort "Person 01" to "Person 30".
std::string ThirtyOnePeople()
{
    std::string people = R"({"participants": [
    {"userId": 2048, "name": "Boardroom", "myself": true, "host": true, "video": true, "videoOn": true})";
    for (int i = 1; i <= 30; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Person %02d", i);
        people += ",\n    {\"userId\": " + std::to_string(4096 + 1024 * i) + ", \"name\": \"" + name + "\"}";
    }
    return people + R"(],
  "screens": [{"canPin": true}],
  "capabilities": [7, 8, 9]
})";
}

class BigMeetingRoad : public ParticipantsRoad {
protected:
    BigMeetingRoad() { scenarioJson = ScenarioWithPeople(ThirtyOnePeople()); }

    // The names of the filled rows that show in the list, top to bottom.
    [[nodiscard]] std::vector<std::wstring> ShownNames() const
    {
        auto* list = static_cast<DuiLib::CListUI*>(Find(L"InMeeting_Participants_List"));
        std::vector<std::wstring> names;
        if (!list)
            return names;
        const RECT view = list->GetPos();
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* row = dynamic_cast<ParticipantsItem*>(list->GetItemAt(i));
            if (!row || !row->IsVisible())
                continue;
            const RECT rc = row->GetPos();
            if (rc.bottom > view.top && rc.top < view.bottom && !row->GetNameText().empty())
                names.push_back(row->GetNameText());
        }
        return names;
    }
};

// In a big meeting someone joins at the top of the list, then the host drags the list to its end
// with a finger: every row that comes into view shows its own participant, each name once, and
// each movement's end is reported.
TEST_F(BigMeetingRoad, DraggedByAFingerAfterAJoinEveryNameShowsOnce)
{
    LogCapture log("big_meeting");
    ASSERT_TRUE(JoinMeeting());
    ASSERT_NE(OpenParticipants(), nullptr);
    ASSERT_EQ(QBTParticipantsUtil::GetInstance()->GetTotalCount(), 31);
    qbt_sdk::sim::SimPerson first;
    first.userId = 4096;
    first.name = "Person 00";
    Room().PersonJoins(first);
    RunPumps(10);
    ASSERT_EQ(QBTParticipantsUtil::GetInstance()->GetTotalCount(), 32);

    auto* list = static_cast<DuiLib::CListUI*>(Find(L"InMeeting_Participants_List"));
    ASSERT_NE(list, nullptr);
    const RECT view = list->GetPos();
    const int x = view.left + 120;
    std::set<std::wstring> seen;
    {
        const std::vector<std::wstring> shown = ShownNames();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), L"Boardroom");
        seen.insert(shown.begin(), shown.end());
    }
    // Half a view at a time, slowly enough not to glide, so that no row is passed unseen; then a
    // flick that glides to the end.
    const int half = (view.bottom - view.top) / 2;
    for (int drag = 0; drag < 20 && list->GetScrollPos().cy < list->GetScrollRange().cy; ++drag) {
        if (drag < 6)
            Drag(POINT{x, view.bottom - 20}, POINT{x, view.bottom - 20 - half}, 20, 100);
        else
            Drag(POINT{x, view.bottom - 20}, POINT{x, view.top + 20}, 8, 16);
        AdvanceMs(3000); // a glide comes to rest
        const std::vector<std::wstring> shown = ShownNames();
        ASSERT_FALSE(shown.empty());
        const std::set<std::wstring> distinct(shown.begin(), shown.end());
        EXPECT_EQ(distinct.size(), shown.size()) << "a name twice in one view, drag " << drag;
        seen.insert(shown.begin(), shown.end());
    }
    EXPECT_EQ(list->GetScrollPos().cy, list->GetScrollRange().cy);
    EXPECT_EQ(ShownNames().back(), L"Person 30");
    EXPECT_EQ(seen.count(L"Person 00"), 1U);
    for (int i = 1; i <= 30; ++i) {
        wchar_t name[16];
        std::swprintf(name, 16, L"Person %02d", i);
        EXPECT_EQ(seen.count(name), 1U) << "never shown: Person " << i;
    }
    EXPECT_NE(log.Text().find("ReportUIEvent(2, 16, 107"), std::string::npos);
}

} // namespace
