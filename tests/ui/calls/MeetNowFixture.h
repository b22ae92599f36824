#pragma once

// The whole program on the simulated room with a directory of its own: two room systems and 40
// people with every presence, so the meet-now tab pages (30 a page), searches and fills its
// invitee area past its limit. A fixture may start the room without a personal meeting, so a
// start the room never answers can be tried.

#include "support/app/RoomAppFixture.h"

#include <cctype>
#include <string>
#include <vector>

#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTStateMachine.h"
#include "services/contacts/QBTContactList.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingAlertMgr.h"
#include "services/schedule/ScheduleWindow.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/pages/home/MainPage.h"
#include "ui/pages/home/MeetNowNew.h"

namespace meetnow_test {

// The people of the directory, in the room's order (after the two room systems).
inline const std::vector<std::string>& People()
{
    static const std::vector<std::string> names = {
        "Aaliyah Brooks", "Adrian Novak",    "Aiko Tanaka",   "Amara Okafor", "Anders Lindqvist", "Beatriz Santos",
        "Benjamin Clark", "Camille Laurent", "Chen Wei",      "Dana Reyes",   "Dmitri Volkov",    "Elena Rossi",
        "Emeka Obi",      "Fatima Haddad",   "Felix Wagner",  "Grace Kim",    "Hannah Schmidt",   "Hugo Moreau",
        "Ingrid Berg",    "Isaac Cohen",     "Jasmine Patel", "Jonas Weber",  "Julia Kowalska",   "Kenji Sato",
        "Lena Fischer",   "Lucas Martin",    "Maria Garcia",  "Marcus Lee",   "Mei Lin",          "Nadia Petrova",
        "Noah Williams",  "Olivia Brown",    "Omar Farouk",   "Priya Nair",   "Rafael Costa",     "Sofia Marino",
        "Tomas Horvat",   "Valentina Cruz",  "Yusuf Demir",   "Zoe Anderson"};
    return names;
}

// A contact's directory id.
inline std::string IdOf(const std::string& name)
{
    std::string id;
    for (char c : name)
        id += c == ' ' ? '.' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return id + "@example.invalid";
}

inline std::string Scenario(const std::string& personalMeetingNumber)
{
    std::string directory = R"({"id": "rs-huddle", "name": "Huddle Space", "kind": 1, "presence": 3},
    {"id": "rs-lobby", "name": "Lobby Display", "kind": 1, "presence": 0})";
    const std::vector<std::string>& people = People();
    for (size_t i = 0; i < people.size(); ++i)
        directory += ",\n    {\"id\": \"" + IdOf(people[i]) + "\", \"name\": \"" + people[i] +
                     "\", \"presence\": " + std::to_string(i % 5) + "}";
    return R"json({
  "account": {"email": "room-admin@example.invalid", "password": "sim-test-password"},
  "displayVersion": "1.0.0",
  "rooms": [{"name": "Boardroom", "address": "boardroom@example.invalid", "appAddress": "127.0.0.1"}],
  "meeting": {"personalMeetingNumber": ")json" +
           personalMeetingNumber + R"json("},
  "directory": [
    )json" +
           directory + "\n  ]\n}";
}

} // namespace meetnow_test

class MeetNowAppTest : public RoomAppTest {
protected:
    explicit MeetNowAppTest(const std::string& personalMeetingNumber = "8000000001")
    {
        startSignedOut = false;
        scenarioJson = meetnow_test::Scenario(personalMeetingNumber);
    }

    void TearDown() override
    {
        RoomAppTest::TearDown();
        // The process-wide helpers the home pages use start afresh for the next test.
        QBTContactList::DestroyInstance();
        MeetingAlertMgr::DestroyInstance();
        ReceiveRoomAndSIPMgr::DestroyInstance();
        ScheduleWindow::DestroyInstance();
        CalendarSettings::DestroyInstance();
        CurrentHomeTab = HomeTabNone;
    }

    // The account signs in, the room is chosen, its application connects and the directory's
    // first page arrives; then the meet-now tab is opened by a tap.
    MeetNowNew* OpenMeetNow()
    {
        EXPECT_TRUE(SignInWithTestAccount(80));
        EXPECT_EQ(CurrentPage(), PageType::MainPage);
        if (!Tap(L"MainPage_MeetNow_Button"))
            return nullptr;
        RunPumps(10);
        return Page();
    }

    [[nodiscard]] MeetNowNew* Page() const
    {
        auto* main = dynamic_cast<MainPage*>(PageController::GetInstance()->GetPage(PageType::MainPage));
        return main ? dynamic_cast<MeetNowNew*>(main->GetSubPage(HomeSubPage::MeetNow)) : nullptr;
    }
    [[nodiscard]] DuiLib::CListUI* Directory() const
    {
        return dynamic_cast<DuiLib::CListUI*>(Find(L"MeetNow_Contact_List"));
    }
    [[nodiscard]] DuiLib::CListUI* Invitees() const
    {
        return dynamic_cast<DuiLib::CListUI*>(Find(L"MeetNow_Candidate_List"));
    }
    // The directory row of the contact with this name; null when it has none.
    [[nodiscard]] MeetNowContactItem* RowOf(const std::string& name) const
    {
        DuiLib::CListUI* list = Directory();
        for (int i = 0; list && i < list->GetCount(); ++i) {
            auto* row = dynamic_cast<MeetNowContactItem*>(list->GetItemAt(i));
            if (row && row->GetContact().name == name)
                return row;
        }
        return nullptr;
    }
    // Brings the row into view and taps it.
    bool TapRow(const std::string& name)
    {
        MeetNowContactItem* row = RowOf(name);
        if (!row)
            return false;
        Directory()->EnsureVisible(Directory()->GetItemIndex(row));
        return TapControl(row);
    }
    // The waiting (connecting) dialog is up.
    [[nodiscard]] static bool Waiting() { return DialogFactory::GetInstance()->IsDialogShown(DialogType::Connecting); }
    [[nodiscard]] std::vector<std::string> ChosenIds() const
    {
        std::vector<std::string> ids;
        for (const ContactItem& c : QBTContactList::GetInstance()->selectedContacts)
            ids.push_back(c.id);
        return ids;
    }
};
