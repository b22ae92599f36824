#pragma once

// The whole program on the simulated room, taken into a running meeting, with the in-meeting
// settings at hand: the room's devices, and what the room reports in a meeting for these settings
// (troubleshooting, captions, the top banner). A suite may change the room's in-meeting part
// before SetUp.

#include <jsoncpp/json/json.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "common/Util/KWNotificationCenter.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "qbt_sdk/sim/SimScenario.h"
#include "support/app/RoomAppFixture.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/SettingsLock.h"
#include "ui/pages/meeting/InMeeting.h"
#include "ui/pages/settings/SettingsInMeetingDialog.h"
#include "ui/pages/settings/SettingsInMeetingMainPage.h"

namespace settings_in_meeting_test {

// The room's lock passcode in the scenario (a test value).
inline constexpr const wchar_t* kPasscode = L"246810";
// A meeting of the scenario that needs no password.
inline constexpr const wchar_t* kMeetingNumber = L"87770003333";

inline constexpr const char* kRoomPart = R"({
  "callers": [],
  "devices": {
    "microphones": [
      {"id": "mic-ceiling", "name": "Ceiling array", "selected": true},
      {"id": "mic-table", "name": "Table microphone"}
    ],
    "speakers": [
      {"id": "spk-soundbar", "name": "Soundbar", "selected": true},
      {"id": "spk-display", "name": "Display speakers"}
    ],
    "cameras": [
      {"id": "cam-front", "name": "Front camera", "selected": true},
      {"id": "cam-document", "name": "Document camera"}
    ],
    "speakerVolume": 100
  },
  "deviceSettings": {
    "lockPasscode": "246810",
    "devices": [
      {"id": "mic-ceiling", "inUse": true},
      {"id": "spk-soundbar", "inUse": true},
      {"id": "cam-front", "inUse": true, "displayName": "Wide angle"}
    ],
    "microphoneVolume": 180
  },
  "settingsInMeeting": {
    "troubleShooting": {"supported": true, "on": false},
    "captions": {"switch": 0, "fontSize": 1},
    "topBanner": {"on": true, "afterMs": 0}
  }
})";

inline Json::Value SettingsInMeetingParse(const std::string& text)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string error;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &error)) << error;
    return value;
}

// Objects merge key by key; anything else replaces.
inline void SettingsInMeetingMerge(Json::Value& into, const Json::Value& from)
{
    for (const std::string& key : from.getMemberNames()) {
        if (into.isMember(key) && into[key].isObject() && from[key].isObject())
            SettingsInMeetingMerge(into[key], from[key]);
        else
            into[key] = from[key];
    }
}

// The tests' baseline with the room part above and then `extra` merged in.
inline std::string SettingsInMeetingScenario(const std::string& extra)
{
    std::ifstream in(QBT_TEST_SOURCE_DIR "/support/scenarios/baseline.json");
    std::stringstream text;
    text << in.rdbuf();
    Json::Value root = SettingsInMeetingParse(text.str());
    SettingsInMeetingMerge(root, SettingsInMeetingParse(kRoomPart));
    if (!extra.empty())
        SettingsInMeetingMerge(root, SettingsInMeetingParse(extra));
    return Json::writeString(Json::StreamWriterBuilder(), root);
}

} // namespace settings_in_meeting_test

class SettingsInMeetingTest : public RoomAppTest {
protected:
    void SetUp() override
    {
        scenarioJson = settings_in_meeting_test::SettingsInMeetingScenario(extraScenario);
        RoomAppTest::SetUp();
        SettingsLock::ResetForTests();
    }

    // Signs in and joins the meeting; false when the in-meeting page did not come.
    bool JoinMeeting(const wchar_t* number = settings_in_meeting_test::kMeetingNumber)
    {
        if (!SignInWithTestAccount())
            return false;
        Controller()->JoinMeeting(number);
        for (int i = 0; i < 10 && CurrentPage() != InMeeting::kPageType; ++i)
            RunPumps(20);
        RunPumps(20);
        return CurrentPage() == InMeeting::kPageType && MeetingPage() != nullptr;
    }
    [[nodiscard]] InMeeting* MeetingPage() const
    {
        return dynamic_cast<InMeeting*>(PageController::GetInstance()->GetPage(InMeeting::kPageType));
    }
    // Opens the settings by tapping the in-meeting page's settings button.
    SettingsInMeetingDialog* OpenSettings()
    {
        EXPECT_TRUE(Tap(L"InMeeting_Setting_Button"));
        Settle();
        return Dialog();
    }
    [[nodiscard]] SettingsInMeetingDialog* Dialog() const
    {
        return MeetingPage() ? dynamic_cast<SettingsInMeetingDialog*>(MeetingPage()->GetSettingsDialog()) : nullptr;
    }
    [[nodiscard]] SettingsInMeetingMainPage* MainPage() const
    {
        return Dialog() ? dynamic_cast<SettingsInMeetingMainPage*>(
                              Dialog()->GetSubPage(SettingsInMeetingDialog::InMeetingMain))
                        : nullptr;
    }
    [[nodiscard]] bool MeetingPanelEnabled() const
    {
        InMeeting* page = MeetingPage();
        return page && page->GetMainPanel() && page->GetMainPanel()->IsEnabled();
    }
    [[nodiscard]] bool Shown(const std::wstring& name) const { return Find(name) != nullptr; }
    [[nodiscard]] std::wstring TextOf(const std::wstring& name) const
    {
        DuiLib::CControlUI* control = Find(name);
        return control ? std::wstring(control->GetText()) : std::wstring(L"<not shown>");
    }
    [[nodiscard]] DuiLib::CCheckBoxUI* Box(const std::wstring& name) const
    {
        auto* page = MainPage();
        return page ? dynamic_cast<DuiLib::CCheckBoxUI*>(page->FindSubControl(name)) : nullptr;
    }
    void Post(QBTNotificationId id, int a = 0, int b = 0)
    {
        CNotificationCenter::GetInstance()->PostNotification(id, a, b);
        Settle();
    }
    // Types into the open unlock dialog and presses OK.
    void EnterPasscode(const std::wstring& passcode)
    {
        CommonDialog* dialog = DialogFactory::GetInstance()->GetCommonDialog(DialogType::UnlockSettings);
        ASSERT_NE(dialog, nullptr) << "the unlock dialog is not open";
        ASSERT_TRUE(Tap(dialog->m_pPasswordBox->GetName()));
        TypeText(passcode);
        ASSERT_TRUE(TapControl(dialog->m_pSecondButton));
        Settle();
    }
    std::string Picture(const std::string& name) { return SavePicture("settings_in_meeting_" + name); }

    // The room's in-meeting part changed by a suite (merged over the one above) before SetUp.
    std::string extraScenario;
};
