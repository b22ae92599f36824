#pragma once

// The whole program on a simulated room whose calendar is a scheduling panel's: a scenario built
// from the default one with the panel's own object, and the steps to reach the panel.

#include <fstream>
#include <sstream>
#include <string>

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "support/app/RoomAppFixture.h"
#include "ui/panel/QBVReserveMeeting.h"
#include "ui/panel/VexaZeradPanel.h"

namespace panel_test {

// The default scenario as a controller that has not chosen its working mode yet, with the panel
// object given (a JSON object text).
inline std::string PanelScenario(const std::string& panelObject, const std::string& roomName = "Boardroom")
{
    std::ifstream file(QBT_TEST_SOURCE_DIR "/support/scenarios/baseline.json");
    std::stringstream text;
    text << file.rdbuf();
    std::string json = text.str();
    const auto replace = [&json](const std::string& from, const std::string& to) {
        const size_t at = json.find(from);
        if (at != std::string::npos)
            json.replace(at, from.size(), to);
    };
    replace("\"controllerOnly\": true", "\"controllerOnly\": false");
    replace("\"name\": \"Boardroom\"", "\"name\": \"" + roomName + "\"");
    json.replace(json.find('{'), 1, "{\n  \"panel\": " + panelObject + ",");
    return json;
}

// The program on such a scenario at Friday 31 May 2024, 09:58 in Berlin.
class PanelAppTest : public RoomAppTest {
protected:
    void SetUp() override
    {
        RoomAppTest::SetUp();
        clock->SetTimeZone("Europe/Berlin");
        clock->SetWallTimeMs(1717142280000);
        QBVReserveMeeting::DestroyInstance();
    }
    void TearDown() override
    {
        QBVReserveMeeting::DestroyInstance();
        RoomAppTest::TearDown();
    }

    // Signs the account in and picks the room, as the sign-in and room-selection pages do.
    void SignInToRoom()
    {
        Store()->SetStringValue(QBTKeyConstants::Key_WorkEmail, L"room-admin@example.invalid");
        Store()->SetStringValue(QBTKeyConstants::Key_Password, L"sim-test-password");
        Controller()->LoginWithEmail();
        for (int i = 0; i < 100 && Store()->GetStringValue(QBTKeyConstants::VexaRefreshToken).empty(); ++i)
            RunPumps(2);
        ASSERT_FALSE(Store()->GetStringValue(QBTKeyConstants::VexaRefreshToken).empty()) << "no room list";
        Store()->SetStringValue(QBTKeyConstants::RoomEmail, L"boardroom@example.invalid");
        Controller()->LoginWithRefreshToken(false);
        RunPumps(40);
    }
    // Signed in, the panel chosen on the mode page, the room's calendar shown.
    void OpenPanel()
    {
        SignInToRoom();
        ASSERT_EQ(CurrentPage(), PageType{24});
        ASSERT_TRUE(Tap(L"SelectWorkMode_HPanel_Button"));
        RunPumps(80);
        ASSERT_EQ(CurrentPage(), PageType{25});
    }

    VexaZeradPanel* Panel() const
    {
        DuiLib::CControlUI* root = Find(L"VexaZeradPanel_Container");
        return root ? dynamic_cast<VexaZeradPanel*>(root->GetParent()) : nullptr;
    }
    DuiLib::CListUI* List() const { return dynamic_cast<DuiLib::CListUI*>(Find(L"VexaZeradPanel_Meeting_List")); }
    QBPanelMeetingListItem* Row(int index) const
    {
        return List() ? dynamic_cast<QBPanelMeetingListItem*>(List()->GetItemAt(index)) : nullptr;
    }
    std::vector<std::string> ShownTopics() const
    {
        std::vector<std::string> topics;
        if (VexaZeradPanel* panel = Panel())
            for (const MeetingItem& m : panel->GetShownBookings())
                topics.push_back(m.topic);
        return topics;
    }
    const MeetingItem* CalendarBooking(const std::string& topic)
    {
        for (const MeetingItem& m : Room().PanelCalendar())
            if (m.topic == topic)
                return &m;
        return nullptr;
    }
};

} // namespace panel_test
