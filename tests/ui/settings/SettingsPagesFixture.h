#pragma once

// The whole program on the simulated room with the settings pages' part of a scenario: a room that
// reports its meeting number, texts and the audio check-up, a SIP service with PBX detail, and a
// service that answers problem reports (refusing one recipient). Sign in, open the main page's
// settings tab, and read or tap its pages.

#include <fstream>
#include <sstream>
#include <string>

#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "support/app/RoomAppFixture.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/pages/home/MainPage.h"
#include "ui/pages/settings/SettingsMainPage.h"

namespace settings_test {

inline constexpr const char* kSettingsSection = R"json(
  "settingsInfo": {
    "domainLoginMode": true,
    "roomMeetingNumber": "8123456789",
    "roomText": "Boardroom, Level 3",
    "passcodeSubtitle": "Boardroom",
    "capabilities": [6, 18],
    "sipNumber": "+1 555 0100 1001",
    "pbx": {
      "directNumbers": ["+1 555 0100 200", "+1 555 0100 201", "+1 555 0100 202"],
      "companyNumber": "+1 555 0100",
      "extension": "123",
      "localDialingPrefix": "US",
      "localDialing": "+1",
      "areaCode": "555",
      "callerId": "Boardroom Level 3"
    },
    "refusedRecipient": "refused@example.invalid"
  },)json";

// The settings home's part: the phone and CEC flags and a call-out service, so that every row shows.
inline constexpr const char* kSettingsHomeSection = R"json(
  "settingsHome": {"capabilities": [16, 19], "callOutText": "Call out from the room"},)json";

inline constexpr const char* kSipService = R"json(
    "sipService": {"serviceType": 6, "server": "sip.example.invalid", "number": "1001"},)json";

// The tests' baseline scenario with the settings pages' part and a SIP service added.
inline std::string ScenarioWithSettings(const std::string& extra = kSettingsSection)
{
    std::ifstream in(QBT_TEST_SOURCE_DIR "/support/scenarios/baseline.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    json.insert(json.find('{') + 1, extra);
    const std::string calls = "\"calls\": {";
    const size_t at = json.find(calls);
    if (at != std::string::npos)
        json.insert(at + calls.size(), kSipService);
    return json;
}

} // namespace settings_test

class SettingsPagesTest : public RoomAppTest {
protected:
    SettingsPagesTest()
    {
        scenarioJson = settings_test::ScenarioWithSettings(std::string(settings_test::kSettingsSection) +
                                                           settings_test::kSettingsHomeSection);
    }

    [[nodiscard]] bool Shown(const std::wstring& name) const { return Find(name) != nullptr; }
    [[nodiscard]] std::wstring TextOf(const std::wstring& name) const
    {
        DuiLib::CControlUI* control = Find(name);
        return control ? std::wstring(control->GetText()) : std::wstring(L"<not shown>");
    }
    // Signs in and opens the settings tab (the room information page first).
    void OpenSettings()
    {
        ASSERT_TRUE(SignInWithTestAccount());
        ASSERT_EQ(CurrentPage(), PageType::MainPage);
        ASSERT_TRUE(Tap(L"MainPage_Settings_Button"));
        ASSERT_NE(Host(), nullptr);
    }
    [[nodiscard]] SettingsMainPage* Host() const
    {
        auto* main = dynamic_cast<MainPage*>(PageController::GetInstance()->GetPage(PageType::MainPage));
        return main ? dynamic_cast<SettingsMainPage*>(main->GetSubPage(HomeSubPage::Settings)) : nullptr;
    }
    template <class Page>
    [[nodiscard]] Page* SubPage(int section) const
    {
        return Host() ? dynamic_cast<Page*>(Host()->GetSubPage(section)) : nullptr;
    }
    static void SetFlag(const wchar_t* key, bool value) { QBTAppData::GetInstance()->SetBoolValue(value, key); }
};
