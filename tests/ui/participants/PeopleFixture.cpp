/*
 * Runs the program against a scenario with a people section and works the participant list by
 * taps, as a user would. A test joins the meeting first, then opens the participants dialog, and
 * only then can rows and menu items be found. Page, dialog and row are looked up afresh on each
 * call instead of being kept, and a failed lookup comes back as null or false. Pumps after the
 * taps let the program handle them before the test goes on.
 */
#include "PeopleFixture.h"
#include "core/QBTNotificationIds.h"

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTController.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "ui/framework/DrawMenu.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/pages/controls/participants/InMeetingParticipants.h"
#include "ui/pages/meeting/InMeeting.h"

#include <fstream>
#include <sstream>

PeopleAppTest::PeopleAppTest()
{
    scenarioJson = ScenarioWithPeople(DefaultPeople());
}

// Cuts the baseline text at its last closing brace, the end of the outermost object, and adds the
// section there. So {"a": 1} becomes {"a": 1, "people": ...}. The comma requires the baseline to
// have at least one member already.
std::string PeopleAppTest::ScenarioWithPeople(const std::string& people)
{
    std::ifstream in(QBT_TEST_SOURCE_DIR "/support/scenarios/baseline.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    const size_t end = json.rfind('}');
    return json.substr(0, end) + ",\n\"people\": " + people + "\n}\n";
}

// The host mark goes either to the room (2048) or to 4096, so the meeting has one host in both
// variants. The ids must match the constants in the header.
std::string PeopleAppTest::DefaultPeople(bool roomIsHost)
{
    const std::string host = roomIsHost ? "true" : "false";
    return R"({
  "participants": [
    {"userId": 2048, "name": "Boardroom", "myself": true, "host": )" +
           host + R"(, "video": true, "videoOn": true},
    {"userId": 4096, "name": "Dana Reyes", "host": )" +
           (roomIsHost ? "false" : "true") + R"(, "video": true, "videoOn": true, "canRequestCamera": true},
    {"userId": 6144, "name": "Sam Okafor", "video": true, "videoOn": false},
    {"userId": 8192, "name": "Lee Tanaka", "kind": 2, "audioType": 2},
    {"userId": 10240, "name": "Huddle Room System", "kind": 1, "video": true, "videoOn": true},
    {"userId": 12288, "name": "Pat Waiting", "waiting": true}
  ],
  "screens": [{"canPin": true}, {"canPin": true}, {"canPin": false, "contentType": 5}],
  "capabilities": [7, 8, 9, 27],
  "waitingRoom": true,
  "optionB": 0,
  "audioParticipants": 0,
  "hideSelfSupported": true,
  "feedback": true
})";
}

bool PeopleAppTest::JoinMeeting()
{
    Controller()->JoinMeeting(kMeetingNumber);
    // Waits up to 10 rounds of 20 pumps and stops early once the meeting page is current. The loop
    // can also run out, hence the second check of the page at the end.
    for (int i = 0; i < 10 && CurrentPage() != InMeeting::kPageType; ++i)
        RunPumps(20);
    RunPumps(40);
    return CurrentPage() == InMeeting::kPageType && Page() != nullptr;
}

InMeeting* PeopleAppTest::Page() const
{
    return dynamic_cast<InMeeting*>(PageController::GetInstance()->GetPage(InMeeting::kPageType));
}

InMeetingParticipants* PeopleAppTest::Dialog() const
{
    InMeeting* page = Page();
    return page ? dynamic_cast<InMeetingParticipants*>(page->FindSubControl(L"InMeetingParticipants")) : nullptr;
}

InMeetingParticipants* PeopleAppTest::OpenParticipants()
{
    if (!Tap(L"InMeeting_ManageParticipants_Button"))
        return nullptr;
    RunPumps(4);
    return Dialog();
}

ParticipantsItem* PeopleAppTest::Row(int userId) const
{
    InMeetingParticipants* dialog = Dialog();
    return dialog ? dialog->Rows().Find(userId) : nullptr;
}

bool PeopleAppTest::TapRow(int userId)
{
    DuiLib::CControlUI* row = Row(userId);
    if (!row || !row->IsVisible())
        return false;
    // The row's name, away from the buttons at its right.
    const RECT rc = row->GetPos();
    TapAt(POINT{rc.left + 120, (rc.top + rc.bottom) / 2});
    RunPumps(2);
    return true;
}

bool PeopleAppTest::TapMenuItem(bool moreMenu, int id)
{
    InMeetingParticipants* dialog = Dialog();
    if (!dialog)
        return false;
    return TapDrawMenuItem(moreMenu ? dialog->MoreMenu().Menu() : dialog->UserMenu().Menu(), id);
}

bool PeopleAppTest::TapDrawMenuItem(CDrawMenu& menu, int id)
{
    if (!menu.IsMenuVisible())
        return false;
    RECT item{};
    menu.GetItemRect(item, id);
    // The rectangle starts zeroed, so one that is not filled in has no width and counts as an item
    // that is not there.
    if (item.right <= item.left)
        return false;
    RECT window{};
    menu.GetMenuWindowRect(window);
    // The item's centre on the screen: the menu window's origin plus the item's place in it.
    const RECT px = DuiLib::CHighDpi::ToPixel(item, menu.GetScalable());
    TapAt(POINT{window.left + (px.left + px.right) / 2, window.top + (px.top + px.bottom) / 2});
    RunPumps(4);
    return true;
}

void PeopleAppTest::Post(QBTNotificationId id, int a, int b)
{
    CNotificationCenter::GetInstance()->PostNotification(id, a, b);
    Settle();
}

// Tests each pointer before using it, so a missing page or panel reads as not enabled.
bool PeopleAppTest::PanelEnabled() const
{
    InMeeting* page = Page();
    return page && page->GetMainPanel() && page->GetMainPanel()->IsEnabled();
}
