// The participants of a meeting as the host in the room manages them, by touch on the simulated
// room: open the list, mute someone, pin one to a screen, send key tones to a room system, lock
// the meeting from the more menu, admit a waiting participant; and every way the dialog goes
// gives the meeting page its panel back.
#include "PeopleFixture.h"
#include "support/TestResources.h"

#include "bsx/BsxString.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "services/participants/QBTParticipantsUtil.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/DialogType.h"
#include "ui/pages/controls/participants/InMeetingParticipants.h"
#include "ui/pages/controls/participants/ParticipantsPanels.h"
#include "ui/pages/meeting/InMeeting.h"

#include <algorithm>

namespace {

class ParticipantsRoad : public PeopleAppTest {
protected:
    [[nodiscard]] bool HasAction(const std::string& action) const
    {
        const auto& actions = const_cast<ParticipantsRoad*>(this)->Room().People().actions;
        return std::find(actions.begin(), actions.end(), action) != actions.end();
    }
    void ConfirmDialog()
    {
        CommonDialog* confirm = DialogFactory::GetInstance()->GetCommonDialog(DialogParticipantActionConfirm);
        ASSERT_NE(confirm, nullptr);
        ASSERT_TRUE(TapControl(confirm->m_pSecondButton ? confirm->m_pSecondButton : confirm->m_pSingleButton));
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
    EXPECT_EQ(Find(L"InMeeting_Participants_Title_Label")->GetText(), qbt_test::TableText(2384, 6));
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
    InMeetingParticipants* dialog = OpenParticipants();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(TapRow(kDana));
    ASSERT_TRUE(TapMenuItem(false, kActPin));
    RunPumps(4);
    InMeetingParticipantsPinVideoDialog* pin = dialog->GetPinDialog();
    ASSERT_NE(pin, nullptr);
    ASSERT_TRUE(pin->IsVisible());
    EXPECT_TRUE(Room().People().pinScreensShown);
    EXPECT_EQ(Find(L"Pinvideo_Container")->GetFixedWidth(), 1090);
    EXPECT_EQ(Find(L"Pinvideo_Indicator3_PinStatus_Label")->GetText(), LoadStringFromRes(2393));
    EXPECT_EQ(Find(L"Pinvideo_Indicator3_PinnedUserName_Label")->GetText(), LoadStringFromRes(2068));
    SavePicture("participants_pin_three_screens");

    ASSERT_TRUE(Tap(L"Pinvideo_Indicator2_PinStatus_ButtonLayout"));
    RunPumps(10);
    EXPECT_TRUE(HasAction("Pin:4096:1"));
    EXPECT_FALSE(pin->IsVisible());
    EXPECT_FALSE(Room().People().pinScreensShown);
    EXPECT_TRUE(QBTParticipantsUtil::GetInstance()->GetRows().size() > 0);
}

TEST_F(ParticipantsRoad, OnePinDialogServesEveryRequestAndGoesWithItsParticipant)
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
    ASSERT_TRUE(TapRow(kRoomSystem));
    ASSERT_TRUE(TapMenuItem(false, kActPin));
    ASSERT_TRUE(first->IsVisible());
    // The same dialog, now for the participant tapped last; nothing else left in the container.
    EXPECT_EQ(dialog->GetPinDialog(), first);
    EXPECT_EQ(first->GetUserId(), kRoomSystem);
    int pinDialogs = 0;
    auto* container = static_cast<DuiLib::CContainerUI*>(dialog->FindSubControl(L"InMeetingParticipants_Container"));
    for (int i = 0; i < container->GetCount(); ++i)
        pinDialogs += dynamic_cast<InMeetingParticipantsPinVideoDialog*>(container->GetItemAt(i)) != nullptr;
    EXPECT_EQ(pinDialogs, 1);
    // Its participant leaves: the screens close rather than pin somebody who is gone.
    Room().PersonLeaves(kRoomSystem);
    RunPumps(10);
    EXPECT_FALSE(first->IsVisible());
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
    ASSERT_EQ(CurrentDialog(), DialogParticipantActionConfirm);
    EXPECT_EQ(Store()->GetIntValue(QBTKeyConstants::Key_DialogActionType), 0);
    ConfirmDialog();
    bool locked = false;
    EXPECT_TRUE(Store()->GetBoolValue(QBTKeyConstants::Key_MeetingLockStatus, locked) && locked);
    // The more menu's lock item now unlocks.
    ASSERT_TRUE(Tap(L"InMeeting_Participants_More_Button"));
    RunPumps(2);
    CDrawMenuItem* item = dialog->MoreMenu().Menu().FindItem(kMoreLock);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_text, LoadStringFromRes(2585));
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
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogParticipantsMenuConfirm));
    DialogFactory::GetInstance()->CloseDialog(DialogParticipantsMenuConfirm);
    RunPumps(2);
    // Opened again, the item offers to switch it off; a change from the room rewrites it in place.
    ASSERT_TRUE(Tap(L"InMeeting_Participants_More_Button"));
    RunPumps(2);
    ASSERT_TRUE(dialog->MoreMenu().IsVisible());
    ASSERT_NE(dialog->MoreMenu().Menu().FindItem(kMoreMuteOnEntry), nullptr);
    EXPECT_EQ(dialog->MoreMenu().Menu().FindItem(kMoreMuteOnEntry)->m_text, LoadStringFromRes(2592));
    Store()->SetBoolValue(false, QBTKeyConstants::Key_isOnEntryMuted);
    Post(62);
    EXPECT_EQ(dialog->MoreMenu().Menu().FindItem(kMoreMuteOnEntry)->m_text, LoadStringFromRes(2331));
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
    IParticipantRow* row = QBTParticipantsUtil::GetInstance()->LookupUserGroupEntry(kWaiting);
    ASSERT_NE(row, nullptr);
    auto* admit =
        row->GetControl()
            ? static_cast<DuiLib::CContainerUI*>(row->GetControl())->FindSubControl(L"InMeeting_ParticipantItem_Admit")
            : nullptr;
    ASSERT_NE(admit, nullptr);
    ASSERT_TRUE(admit->IsVisible());
    EXPECT_EQ(admit->GetText(), LoadStringFromRes(2711));
    SavePicture("participants_waiting_room");
    ASSERT_TRUE(TapControl(admit));
    RunPumps(10);
    EXPECT_TRUE(HasAction("Admit:12288"));
    EXPECT_FALSE(QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(kWaiting).isInWaitingRoom);
    // A tap on a waiting participant's row opens no menu; after the admission it does.
    ASSERT_TRUE(TapRow(kWaiting));
    EXPECT_TRUE(dialog->UserMenu().IsVisible());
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
    EXPECT_EQ(Find(L"InMeeting_Participants_Title_Label")->GetText(), qbt_test::TableText(2384, 5));
    SavePicture("participants_attendee");
    ASSERT_TRUE(TapRow(kDana));
    ASSERT_TRUE(dialog->UserMenu().IsVisible());
    const std::vector<int> ids = dialog->UserMenu().ItemIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kActMute), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kActRemove), 0);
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
