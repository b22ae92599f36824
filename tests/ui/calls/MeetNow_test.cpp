// The meet-now tab in the whole program, headless on the simulated room and the test clock, driven
// by touches: the directory pages in as it is scrolled, a search narrows it, invitees are picked
// and the meeting starts with them; the invitee area's limit, the rows, the room-system button
// and the waiting dialog of a start that goes out, or cannot.

#include "MeetNowFixture.h"

#include <algorithm>

#include "core/QBTNotificationIds.h"
#include "services/store/participants/QBTParticipantsUtil.h"

#include <string>
#include <vector>

#include "common/Util/KWNotificationCenter.h"
#include "core/DialogType.h"
#include "core/QBTAppUtils.h"
#include "platform/qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "support/FrameworkTearDown.h"
#include "support/TempHome.h"
#include "support/TestResources.h"
#include "ui/framework/DialogFactory.h"
#include "ui/pages/home/MeetNowFields.h"

namespace {

using meetnow_test::IdOf;

// ----- Rules of the page -------------------------------------------------------------------------

TEST(MeetNowRules, InviteeAreaGrowsToItsLimitThenScrolls)
{
    struct Case {
        int chosen;
        int rowsPerScreen;
        int rows;
    };
    const Case cases[] = {
        {0, 8, 0},    {1, 8, 1},    {10, 8, 10}, {12, 8, 10}, // at least ten rows before it scrolls
        {12, 14, 12}, {16, 14, 14}, {3, 0, 3},   {40, 0, 10}, // a window too small for a row
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeetNowNew::CandidateAreaRows(c.chosen, c.rowsPerScreen), c.rows)
            << c.chosen << " chosen, " << c.rowsPerScreen << " rows per screen";
    EXPECT_EQ(MeetNowNew::RowsPerScreen(1080), 14);
    EXPECT_EQ(MeetNowNew::RowsPerScreen(680), 8);
}

TEST(MeetNowRules, PresenceIsAskedForAroundTheVisibleRows)
{
    struct Case {
        int first, last, contacts, front;
        int offset, count;
    };
    const Case cases[] = {
        {0, 13, 2, 0, 0, 39},   // the top of the list
        {40, 53, 2, 0, 27, 39}, // further down: the window starts one screen above
        {40, 53, 2, 5, 17, 54}, // rows below the front list stand for contacts five places up
        {4, 17, 2, 5, 0, 45},   // a first row inside the front list counts from its start
        {20, 20, 2, 0, 0, 90},  // one visible row still asks for a window, not for nothing
        {50, 40, 2, 0, 20, 90}, // rows out of order: the default window
    };
    for (const Case& c : cases) {
        const MeetNowNew::QueryWindow window = MeetNowNew::VisibleContactsWindow(c.first, c.last, c.contacts, c.front);
        EXPECT_EQ(window.offset, c.offset) << c.first << ".." << c.last;
        EXPECT_EQ(window.count, c.count) << c.first << ".." << c.last;
    }
}

TEST(MeetNowRules, RoomSystemButton)
{
    struct Case {
        bool crcOnlySupported, crcOnlyEnabled, h323Enabled, h323DtmfSupported;
        bool shown;
    };
    const Case cases[] = {
        {true, true, false, false, true},    {true, false, true, false, true}, {true, false, false, true, false},
        {false, true, false, true, false},   {false, false, true, true, true}, {false, false, true, false, false},
        {false, false, false, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            MeetNowNew::ShowsRoomSystemButton(c.crcOnlySupported, c.crcOnlyEnabled, c.h323Enabled, c.h323DtmfSupported),
            c.shown)
            << c.crcOnlySupported << c.crcOnlyEnabled << c.h323Enabled << c.h323DtmfSupported;
}

TEST(MeetNowRules, TapIsAPressThatMovedAtMostTenPixels)
{
    struct Case {
        POINT up;
        bool tap;
    };
    const Case cases[] = {{{100, 100}, true},  {{110, 100}, true},  {{100, 90}, true}, {{110, 110}, true},
                          {{111, 100}, false}, {{100, 111}, false}, {{89, 100}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(meetnow_rows::IsTap(POINT{100, 100}, c.up), c.tap) << c.up.x << "," << c.up.y;
}

// ----- End to end --------------------------------------------------------------------------------

// Open the tab, search the directory, pick two people and start: the room starts the meeting with
// both of them, and the program follows it into the meeting.
TEST_F(MeetNowAppTest, SearchPickTwoAndStart)
{
    MeetNowNew* page = OpenMeetNow();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(Directory(), nullptr);
    // The first page: the two room systems, then 28 people.
    EXPECT_EQ(Directory()->GetCount(), QBTContactList::kPageCount);
    EXPECT_NE(Find(L"MeetNow_NoOneInvite_Label"), nullptr);
    EXPECT_EQ(Find(L"MeetNow_Candidate_Layout"), nullptr);
    EXPECT_EQ(Find(L"MeetNow_Search_Clear_Button"), nullptr);
    SavePicture("meetnow_directory");

    ASSERT_TRUE(Tap(L"MeetNow_Search_Edit"));
    EXPECT_NE(Find(L"MeetNow_Search_Cancel_Button"), nullptr);
    TypeText(L"mar");
    RunPumps(10);
    // Every name holding "mar", whatever its case; results of "m" and "ma" were dropped.
    const std::vector<std::string> matches = {"Amara Okafor", "Lucas Martin", "Maria Garcia",
                                              "Marcus Lee",   "Omar Farouk",  "Sofia Marino"};
    ASSERT_EQ(Directory()->GetCount(), static_cast<int>(matches.size()));
    for (const std::string& name : matches)
        EXPECT_NE(RowOf(name), nullptr) << name;
    EXPECT_NE(Find(L"MeetNow_Search_Clear_Button"), nullptr);
    SavePicture("meetnow_search_results");

    ASSERT_TRUE(TapRow("Maria Garcia"));
    ASSERT_TRUE(TapRow("Sofia Marino"));
    EXPECT_EQ(ChosenIds(), (std::vector<std::string>{IdOf("Maria Garcia"), IdOf("Sofia Marino")}));
    EXPECT_TRUE(RowOf("Maria Garcia")->IsChecked());
    ASSERT_NE(Invitees(), nullptr);
    EXPECT_EQ(Invitees()->GetCount(), 2);
    EXPECT_EQ(Find(L"MeetNow_NoOneInvite_Label"), nullptr);
    // A second tap on a chosen row takes it out again, and a third puts it back.
    ASSERT_TRUE(TapRow("Lucas Martin"));
    ASSERT_TRUE(TapRow("Lucas Martin"));
    EXPECT_EQ(ChosenIds().size(), 2u);
    SavePicture("meetnow_invitees");

    // Emptying the search shows the whole directory again at once, the choices kept.
    ASSERT_TRUE(Tap(L"MeetNow_Search_Clear_Button"));
    EXPECT_EQ(Directory()->GetCount(), QBTContactList::kPageCount);
    EXPECT_TRUE(RowOf("Maria Garcia")->IsChecked());
    EXPECT_EQ(Find(L"MeetNow_Search_Clear_Button"), nullptr);

    ASSERT_TRUE(Tap(L"MeetNow_Start_Button"));
    EXPECT_TRUE(Waiting());
    const auto& starts = Room().MeetNow().starts;
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], (std::vector<std::string>{IdOf("Maria Garcia"), IdOf("Sofia Marino")}));
    RunPumps(40);
    EXPECT_TRUE(Controller()->IsInMeeting());
    EXPECT_FALSE(Waiting());
    // The two people chosen are in the meeting's participants list.
    ASSERT_TRUE(Tap(L"InMeeting_ManageParticipants_Button"));
    RunPumps(4);
    std::vector<ParticipantRecord> participants;
    for (int c = 0; c < QBTParticipantsUtil::kCategoryCount; ++c) {
        const std::vector<ParticipantRecord> section =
            QBTParticipantsUtil::GetInstance()->GetCategory(static_cast<QBTParticipantsUtil::Category>(c));
        participants.insert(participants.end(), section.begin(), section.end());
    }
    for (const char* name : {"Maria Garcia", "Sofia Marino"})
        EXPECT_EQ(std::count_if(participants.begin(), participants.end(),
                                [name](const ParticipantRecord& p) { return p.userName == name; }),
                  1)
            << name;
}

// Scrolling the directory to its end asks for the next page once, however often the finger lets
// go before the page arrives; the rows of the page are appended, none twice. A flick that glides
// to the end asks for the page when the rows come to rest there.
// The start button and the room-system bar sit inside the right panel's margins, side by side,
// the start button 48 px short of the screen's right edge as the page's other content is.
TEST_F(MeetNowAppTest, TheButtonsKeepThePageMargin)
{
    ASSERT_NE(OpenMeetNow(), nullptr);
    DuiLib::CControlUI* start = Find(L"MeetNow_Start_Button");
    DuiLib::CControlUI* bar = Find(L"MeetNow_BottomBar_Layout");
    DuiLib::CControlUI* panel = Find(L"MeetNow_Right_Layout");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(panel, nullptr);
    const RECT screen = Window()->GetPaintManager()->GetRoot()->GetPos();
    EXPECT_LE(start->GetPos().right, screen.right - 48) << start->GetPos().right;
    EXPECT_LE(start->GetPos().right, panel->GetPos().right - 48);
    EXPECT_GE(bar->GetPos().left, panel->GetPos().left + 40);
    EXPECT_LE(bar->GetPos().right + 16, start->GetPos().left) << "side by side, 16 px apart at least";
    EXPECT_GE(start->GetPos().right - start->GetPos().left, 160);
    SavePicture("meetnow_buttons_margin");
}

TEST_F(MeetNowAppTest, ScrollingToTheEndPagesInOnce)
{
    MeetNowNew* page = OpenMeetNow();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(Directory()->GetCount(), QBTContactList::kPageCount);
    const RECT list = Directory()->GetPos();
    const LONG x = (list.left + list.right) / 2;
    const POINT low{x, list.bottom - 20};
    const POINT high{x, list.top + 10};
    Drag(low, POINT{x, list.top + 200}, 16);
    // Let go short of the end: nothing asked yet; the glide then carries the rows to the end, and
    // the end of the movement there asks for the page.
    EXPECT_FALSE(page->IsPaging());
    const int end = Directory()->GetScrollRange().cy;
    for (int i = 0; i < 200 && Directory()->IsGliding(); ++i)
        AdvanceMs(16);
    ASSERT_EQ(Directory()->GetScrollPos().cy, end);
    EXPECT_TRUE(page->IsPaging());
    // Pushes at the end while the page comes ask for nothing more: its rows come in once.
    Drag(low, high, 16);
    Drag(low, high, 16);
    RunPumps(20);
    EXPECT_FALSE(page->IsPaging());
    const int all = static_cast<int>(meetnow_test::People().size()) + 2;
    ASSERT_EQ(Directory()->GetCount(), all);
    ASSERT_EQ(QBTContactList::GetInstance()->GetContacts().size(), static_cast<size_t>(all));
    EXPECT_EQ(RowOf("Zoe Anderson"), Directory()->GetItemAt(all - 1));

    // At the end of a directory that is all in, a release asks for nothing and waits for nothing.
    AdvanceMs(2000);
    Drag(low, high, 16);
    AdvanceMs(2000);
    Drag(low, high, 16);
    EXPECT_FALSE(page->IsPaging());
    RunPumps(10);
    EXPECT_EQ(Directory()->GetCount(), all);

    // Dragging the rows down (scrolling up) asks for nothing.
    Drag(high, low, 16);
    EXPECT_FALSE(page->IsPaging());
}

// A page that arrives while the tab is hidden still ends the wait for it: shown again, the tab
// pages on when scrolled to the end.
TEST_F(MeetNowAppTest, APageArrivingWhileHiddenEndsTheWait)
{
    MeetNowNew* page = OpenMeetNow();
    ASSERT_NE(page, nullptr);
    Directory()->SetScrollPos(SIZE{0, Directory()->GetScrollRange().cy});
    const RECT list = Directory()->GetPos();
    const LONG x = (list.left + list.right) / 2;
    Drag(POINT{x, list.bottom - 20}, POINT{x, list.top + 200}, 16);
    ASSERT_TRUE(page->IsPaging());
    ASSERT_TRUE(Tap(L"MainPage_JoinMeeting_Button"));
    RunPumps(20);
    EXPECT_FALSE(page->IsPaging());
    ASSERT_TRUE(Tap(L"MainPage_MeetNow_Button"));
    EXPECT_EQ(Directory()->GetCount(), static_cast<int>(meetnow_test::People().size()) + 2);
}

// Sixteen invitees fill the invitee area to its limit of fourteen rows (1080 px high screen);
// it scrolls to the last one after each addition. Room systems cannot be picked.
TEST_F(MeetNowAppTest, InviteeAreaLimitAndRoomSystems)
{
    MeetNowNew* page = OpenMeetNow();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetRowsPerScreen(), 14);

    ASSERT_TRUE(TapRow("Huddle Space"));
    EXPECT_TRUE(ChosenIds().empty());
    EXPECT_FALSE(RowOf("Huddle Space")->IsChecked());

    const std::vector<std::string>& people = meetnow_test::People();
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(TapRow(people[static_cast<size_t>(i)])) << people[static_cast<size_t>(i)];
        ASSERT_NE(Find(L"MeetNow_Candidate_Layout"), nullptr);
        const int rows = std::min(i + 1, 14);
        EXPECT_EQ(Find(L"MeetNow_Candidate_Layout")->GetFixedHeight(), rows * 60) << i + 1 << " chosen";
        EXPECT_EQ(Invitees()->GetCount(), i + 1);
    }
    RunPumps(2);
    Window()->GetPaintManager()->Paint();
    RunPumps(2);
    const SIZE range = Invitees()->GetScrollRange();
    EXPECT_EQ(range.cy, 2 * 60);
    EXPECT_EQ(Invitees()->GetScrollPos().cy, range.cy);
    SavePicture("meetnow_limit_reached");

    // A tap on an invitee takes it out and unchecks its directory row.
    auto* last = dynamic_cast<MeetNowCandidateItem*>(Invitees()->GetItemAt(15));
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(TapControl(last));
    EXPECT_EQ(ChosenIds().size(), 15u);
    EXPECT_FALSE(RowOf(people[15])->IsChecked());
}

// With nobody chosen, Start starts the room's personal meeting.
TEST_F(MeetNowAppTest, StartWithNobodyChosenStartsThePersonalMeeting)
{
    ASSERT_NE(OpenMeetNow(), nullptr);
    ASSERT_TRUE(Tap(L"MeetNow_Start_Button"));
    EXPECT_TRUE(Waiting());
    EXPECT_TRUE(Room().MeetNow().starts.empty());
    RunPumps(40);
    EXPECT_TRUE(Controller()->IsInMeeting());
    EXPECT_EQ(Store()->GetMeetingInfo().meetingNumber, "8000000001");
    EXPECT_FALSE(Waiting());
}

// A legacy room system among the chosen (its id is its dial address) is invited into the meeting
// that starts with the people; with only room systems chosen the personal meeting starts.
TEST_F(MeetNowAppTest, LegacyRoomSystemsAreInvitedBesideTheStart)
{
    ASSERT_NE(OpenMeetNow(), nullptr);
    ContactItem legacy;
    legacy.id = legacy.name = "192.0.2.10";
    QBTContactList::GetInstance()->ToggleSelectedContact(legacy, true);
    ASSERT_TRUE(TapRow(meetnow_test::People()[2]));
    ASSERT_TRUE(Tap(L"MeetNow_Start_Button"));
    const auto& record = Room().MeetNow();
    ASSERT_EQ(record.starts.size(), 1u);
    EXPECT_EQ(record.starts[0], (std::vector<std::string>{IdOf(meetnow_test::People()[2])}));
    ASSERT_EQ(record.invitedRoomSystems.size(), 1u);
    EXPECT_EQ(record.invitedRoomSystems[0], (std::vector<std::string>{"192.0.2.10"}));
    RunPumps(40);
    EXPECT_TRUE(Controller()->IsInMeeting());
}

// Leaving the home page empties the choice; the next showing starts from an empty invitee area.
TEST_F(MeetNowAppTest, LeavingTheHomePageForgetsTheChoice)
{
    ASSERT_NE(OpenMeetNow(), nullptr);
    ASSERT_TRUE(TapRow(meetnow_test::People()[0]));
    ASSERT_EQ(ChosenIds().size(), 1u);
    PageController::GetInstance()->ShowPage(PageType::Phone, true, Bsx::CStringT());
    Settle();
    EXPECT_TRUE(ChosenIds().empty());
}

// A contact's presence changes: its rows follow, and the invitee area shows the new point.
TEST_F(MeetNowAppTest, PresenceReachesBothRows)
{
    ASSERT_NE(OpenMeetNow(), nullptr);
    const std::string name = meetnow_test::People()[3]; // presence 1, offline
    ASSERT_TRUE(TapRow(name));
    ContactItem changed = RowOf(name)->GetContact();
    changed.presence = 3;
    QBTContactList::GetInstance()->UpdatePresence({changed});
    RunPumps(2);
    EXPECT_EQ(RowOf(name)->GetContact().presence, 3);
    auto* invitee = dynamic_cast<MeetNowCandidateItem*>(Invitees()->GetItemAt(0));
    ASSERT_NE(invitee, nullptr);
    EXPECT_EQ(invitee->GetContact().presence, 3);
    EXPECT_EQ(invitee->FindSubControl(L"MeetNow_Candidate_Status_Point")->GetBkImage(),
              MeetNowCandidateItem::StatusPointImage(3));

    // A chosen contact that the directory now reports as a room system leaves the invitees.
    changed.kind = 1;
    QBTContactList::GetInstance()->UpdatePresence({changed});
    RunPumps(2);
    EXPECT_TRUE(ChosenIds().empty());
    EXPECT_EQ(Find(L"MeetNow_Candidate_Layout"), nullptr);
}

// The rows draw a contact as the directory gives it: names, presence texts and points, the
// faded check box of a room system, and a box already ticked for a chosen contact.
TEST_F(MeetNowAppTest, RowsDrawTheirContact)
{
    ASSERT_NE(OpenMeetNow(), nullptr);
    struct Case {
        std::string name;
        DWORD nameColor;
        DWORD statusColor;
        bool point;
    };
    const std::vector<std::string>& people = meetnow_test::People();
    const Case cases[] = {
        {"Huddle Space", MeetNowContactItem::kRoomSystemNameColor, 0x664B96CD, false},
        {people[0], MeetNowContactItem::kNameColor, 0xFF808080, true}, // presence 0
        {people[2], MeetNowContactItem::kNameColor, 0xFFFF1E5A, true}, // presence 2
        {people[3], MeetNowContactItem::kNameColor, 0xFF4BC800, true}, // presence 3
    };
    for (const Case& c : cases) {
        MeetNowContactItem* row = RowOf(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        auto* name = dynamic_cast<DuiLib::CLabelUI*>(row->FindSubControl(L"MeetNow_Contact_DisplayName_Label"));
        auto* status = dynamic_cast<DuiLib::CLabelUI*>(row->FindSubControl(L"MeetNow_Contact_Status_Label"));
        ASSERT_NE(name, nullptr);
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(name->GetText(), Bsx::Utf8ToWide(c.name));
        EXPECT_EQ(name->GetTextColor(), c.nameColor) << c.name;
        EXPECT_EQ(status->GetTextColor(), c.statusColor) << c.name;
        EXPECT_EQ(status->GetText(), std::wstring(QBTContactList::GetPresenceText(row->GetContact())));
        EXPECT_GT(row->FindSubControl(L"MeetNow_Contact_Status_Layout")->GetFixedWidth(), 1) << c.name;
        EXPECT_EQ(row->FindSubControl(L"MeetNow_Contact_Status_Point_Label")->IsVisible(), c.point) << c.name;
        // Spoken with a pause between the name and the presence, not as one word.
        EXPECT_EQ(row->GetAccessibleName(),
                  status->GetText().empty() ? name->GetText() : name->GetText() + L", " + status->GetText());
        EXPECT_EQ(row->FindSubControl(L"MeetNow_Contact_CheckBox")->GetBkImage(),
                  MeetNowContactItem::CheckBoxImage(false, c.point == false));
        EXPECT_EQ(row->GetFixedHeight(), 60);
    }

    // An invitee whose presence is outside 0 to 4 shows no point.
    for (int presence : {-1, 5}) {
        EXPECT_EQ(std::wstring(MeetNowCandidateItem::StatusPointImage(presence)), L"") << presence;
    }

    // A contact chosen before its row is built shows the ticked box at once.
    ContactItem chosen = RowOf(people[5])->GetContact();
    QBTContactList::GetInstance()->ToggleSelectedContact(chosen, true);
    auto* fresh = new MeetNowContactItem(Window()->GetPaintManager(), nullptr, nullptr);
    fresh->SetContact(chosen);
    ASSERT_TRUE(Directory()->Add(fresh));
    EXPECT_TRUE(fresh->IsChecked());
    EXPECT_EQ(fresh->FindSubControl(L"MeetNow_Contact_CheckBox")->GetBkImage(),
              MeetNowContactItem::CheckBoxImage(true, false));
    // A room system asked to be checked stays unchecked.
    MeetNowContactItem* room = RowOf("Lobby Display");
    room->SetChecked(true);
    EXPECT_FALSE(room->IsChecked());
}

// A finger that moves up to 10 pixels on a row picks the contact; one that moves 11 does not.
TEST_F(MeetNowAppTest, RowTapTolerance)
{
    ASSERT_NE(OpenMeetNow(), nullptr);
    MeetNowContactItem* row = RowOf(meetnow_test::People()[0]);
    ASSERT_NE(row, nullptr);
    Window()->GetPaintManager()->Paint();
    const RECT rc = row->GetPos();
    const POINT at{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    struct Case {
        int dx, dy;
        bool picked;
    };
    const Case cases[] = {{11, 0, false}, {0, 11, false}, {10, 10, true}, {-10, 0, true}};
    for (const Case& c : cases) {
        const bool before = row->IsChecked();
        DuiLib::TEventUI down{};
        down.Type = DuiLib::UIEVENT_BUTTONDOWN;
        down.ptMouse = at;
        down.pSender = row;
        row->DoEvent(down);
        DuiLib::TEventUI up = down;
        up.Type = DuiLib::UIEVENT_BUTTONUP;
        up.ptMouse = POINT{at.x + c.dx, at.y + c.dy};
        row->DoEvent(up);
        EXPECT_EQ(row->IsChecked() != before, c.picked) << c.dx << "," << c.dy;
    }
}

// The room-system button appears with the capabilities and switches that allow it and opens the
// room-system dialog.
TEST_F(MeetNowAppTest, RoomSystemButtonOpensItsDialog)
{
    ASSERT_NE(OpenMeetNow(), nullptr);
    EXPECT_EQ(Find(L"MeetNow_RoomSystem_Button"), nullptr);
    LoginInfo login = Store()->GetLoginInfo();
    MeetNowFields::SetRoomSystemSwitches(login, true, false);
    Store()->SetLoginInfo(login);
    Store()->meetingCapabilities[MeetingCapabilityByte::kRoomSystemTones] = 1;
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::MeetingCapability, 0, 0);
    RunPumps(2);
    ASSERT_NE(Find(L"MeetNow_RoomSystem_Button"), nullptr);
    SavePicture("meetnow_room_system_button");
    ASSERT_TRUE(Tap(L"MeetNow_RoomSystem_Button"));
    EXPECT_EQ(CurrentDialog(), DialogType::CallRoomSystem);
}

// The account's directory is off: the directory panel is hidden and nobody stays chosen.
TEST_F(MeetNowAppTest, DirectoryOffHidesThePanel)
{
    ASSERT_NE(OpenMeetNow(), nullptr);
    ASSERT_TRUE(TapRow(meetnow_test::People()[1]));
    LoginInfo login = Store()->GetLoginInfo();
    MeetNowFields::SetDirectoryOff(login, true);
    Store()->SetLoginInfo(login);
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::ReleaseNote, 0, 0);
    RunPumps(2);
    EXPECT_EQ(Find(L"MeetNow_Left_Layout"), nullptr);
    EXPECT_TRUE(ChosenIds().empty());
    EXPECT_NE(Find(L"MeetNow_Start_Button"), nullptr);
}

// Pictures in German: the directory and a search with two invitees.
TEST_F(MeetNowAppTest, PicturesInGerman)
{
    ASSERT_TRUE(LoadResXml(510));
    ASSERT_NE(OpenMeetNow(), nullptr);
    EXPECT_EQ(Find(L"MeetNow_NoOneInvite_Label")->GetText(), L"Noch niemand eingeladen");
    SavePicture("meetnow_directory_de");
    ASSERT_TRUE(Tap(L"MeetNow_Search_Edit"));
    TypeText(L"an");
    RunPumps(10);
    ASSERT_GT(Directory()->GetCount(), 2);
    ASSERT_TRUE(TapControl(Directory()->GetItemAt(0)));
    ASSERT_TRUE(TapControl(Directory()->GetItemAt(1)));
    SavePicture("meetnow_search_invitees_de");
    LoadResXml(507);
}

// ----- The waiting dialog of a start ----------------------------------------------------------------

class MeetNowUnansweredTest : public MeetNowAppTest {
protected:
    // A room without a meeting of its own: it refuses the personal meeting and lets an instant
    // meeting go unanswered.
    MeetNowUnansweredTest() : MeetNowAppTest("") {}
};

// A start the room refuses at once sends nothing it would answer: no waiting dialog. A start the
// room takes but never answers leaves the waiting dialog for 60 seconds, then it goes.
TEST_F(MeetNowUnansweredTest, WaitingDialogOnlyForASentStartAndNeverForever)
{
    ASSERT_NE(OpenMeetNow(), nullptr);
    ASSERT_TRUE(Tap(L"MeetNow_Start_Button")); // nobody chosen: the personal meeting
    EXPECT_FALSE(Waiting());

    ASSERT_TRUE(TapRow(meetnow_test::People()[0]));
    ASSERT_TRUE(Tap(L"MeetNow_Start_Button"));
    EXPECT_TRUE(Waiting());
    EXPECT_EQ(Room().MeetNow().starts.size(), 1u);
    AdvanceMs(59000);
    EXPECT_TRUE(Waiting());
    AdvanceMs(1500);
    EXPECT_FALSE(Waiting());
    EXPECT_FALSE(Controller()->IsInMeeting());
}

// Without a room service nothing can be sent: no waiting dialog that nothing would close.
TEST(MeetNowWithoutAService, NoWaitingDialogForAStartNotSent)
{
    TempHome home;
    qbt_test::StartTestResources();
    CNotificationCenter::GetInstance()->CreateNotificationWindow();
    ASSERT_EQ(QBTController::GetInstance()->GetService(), nullptr);
    {
        DuiLib::CPaintManagerUI pm;
        pm.Init(nullptr);
        auto* page = new MeetNowNew(&pm, nullptr, false);
        pm.AttachDialog(page);
        page->SetVisible(true);
        DuiLib::CControlUI* start = page->FindSubControl(L"MeetNow_Start_Button");
        ASSERT_NE(start, nullptr);
        pm.SendNotify(start, DuiLib::DUI_MSGTYPE_CLICK);
        EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::Connecting));
        EXPECT_EQ(DialogFactory::GetInstance()->GetShownCount(), 0);
    }
    qbt_test::TearDownFramework();
    QBTContactList::DestroyInstance();
    QBTAppData::DestroyInstance();
    ReslibShutdown();
}

// In invite mode Start invites the chosen people into the meeting; it is offered only once
// someone is chosen, and the page has no bottom bar.
TEST_F(MeetNowAppTest, InviteModeInvitesTheChosen)
{
    ASSERT_NE(OpenMeetNow(), nullptr);
    ASSERT_EQ(Controller()->StartPmiMeeting(30, 0), 0);
    RunPumps(40);
    ASSERT_TRUE(Controller()->IsInMeeting());
    auto* page = new MeetNowNew(Window()->GetPaintManager(), nullptr, true);
    page->SetVisible(false);
    DuiLib::CContainerUI* host = Window()->GetPaintManager()->GetRoot()
                                     ? dynamic_cast<DuiLib::CContainerUI*>(Window()->GetPaintManager()->GetRoot())
                                     : nullptr;
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(host->Add(page));
    page->SetVisible(true);
    auto* start = dynamic_cast<DuiLib::CButtonUI*>(page->FindSubControl(L"MeetNow_Start_Button"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetText(), std::wstring(QBTAppUtils::LoadStringFromRes(str::kInvite)));
    EXPECT_FALSE(start->IsEnabled());
    EXPECT_FALSE(page->FindSubControl(L"MeetNow_BottomBar_Layout")->IsVisible());
    auto* list = dynamic_cast<DuiLib::CListUI*>(page->FindSubControl(L"MeetNow_Contact_List"));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->GetCount(), 3);
    page->OnContactItemCheck(dynamic_cast<MeetNowContactItem*>(list->GetItemAt(2)));
    page->OnContactItemCheck(dynamic_cast<MeetNowContactItem*>(list->GetItemAt(3)));
    EXPECT_TRUE(start->IsEnabled());
    Window()->GetPaintManager()->SendNotify(start, DuiLib::DUI_MSGTYPE_CLICK);
    const auto& invited = Room().MeetNow().invitedPeople;
    ASSERT_EQ(invited.size(), 1u);
    EXPECT_EQ(invited[0], (std::vector<std::string>{IdOf(meetnow_test::People()[0]), IdOf(meetnow_test::People()[1])}));
    EXPECT_TRUE(ChosenIds().empty());
    host->Remove(page);
}

} // namespace
