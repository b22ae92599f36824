/*
 * Prepares a signed-in program whose window carries a settings host, and gives suites the steps to
 * drive it. SetUp layers three JSON texts into one scenario, starts the room on it, and builds the
 * host that the page helpers use, so it has to succeed before any of them is called. A page is
 * added hidden, given its width and then shown alone. The lock helpers write the store first and
 * then post the change, while the passcode helpers act on an unlock dialog that is already open.
 */
#include "DeviceSettingsFixture.h"
#include "core/QBTNotificationIds.h"

#include <fstream>
#include <sstream>

#include <jsoncpp/json/json.h>

#include "common/Util/KWNotificationCenter.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/SettingsLock.h"
#include "win/WindowGeometry.h"

namespace {

// SetUp gives the left column this width and HostWidth subtracts it, so both have to keep using
// the same constant.
constexpr int kLeftColumn = 600;

// The room's devices, screens and echo test as the device pages' suites expect them; no caller
// rings the room (an invitation would cover the pages).
constexpr const char* kDeviceScenario = R"({
  "callers": [],
  "devices": {
    "microphones": [
      {"id": "mic-ceiling", "name": "Ceiling array", "selected": true},
      {"id": "mic-table", "name": "Table microphone"},
      {"id": "mic-array", "name": "Array"}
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
      {"id": "mic-array", "combined": 3},
      {"id": "spk-soundbar", "inUse": true},
      {"id": "cam-front", "inUse": true, "serialPort": 3, "displayName": "Wide angle"},
      {"id": "cam-document", "renamable": true}
    ],
    "confirmedCombined": 2,
    "microphoneVolume": 180,
    "serialPorts": ["COM3", "COM4"],
    "capabilities": [12, 14, 23],
    "screens": 3,
    "cecScreens": 2,
    "echoTest": {"waitSeconds": 5, "progress": 40, "outcome": "rated", "level": 4, "countdownSeconds": 10}
  }
})";

// Overlays one JSON object on another, recursing only where both sides hold an object. Anything
// else, arrays included, is replaced whole: an extra text with "deviceSettings": {"screens": 2}
// changes that one member and keeps the passcode, while a new "microphones" list drops the old
// entries. A key missing from the target reads as null there and is simply assigned.
void Merge(Json::Value& into, const Json::Value& from)
{
    for (const std::string& key : from.getMemberNames()) {
        if (into[key].isObject() && from[key].isObject())
            Merge(into[key], from[key]);
        else
            into[key] = from[key];
    }
}

Json::Value ParseJson(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    (void)Json::parseFromStream(builder, in, &value, &errors);
    return value;
}

} // namespace

DeviceSettingsTest::DeviceSettingsTest() = default;

void DeviceSettingsTest::SetUp()
{
    std::ifstream file(QBT_TEST_SOURCE_DIR "/support/scenarios/baseline.json");
    std::stringstream text;
    text << file.rdbuf();
    Json::Value root = ParseJson(text.str());
    // Later merges win, so a suite's extra text can override both the baseline and the device
    // scenario.
    Merge(root, ParseJson(kDeviceScenario));
    if (!extraScenario.empty())
        Merge(root, ParseJson(extraScenario));
    // The merged text is stored before the base SetUp runs, because that call starts the program
    // on the scenario.
    scenarioJson = Json::writeString(Json::StreamWriterBuilder(), root);
    RoomAppTest::SetUp();
    // A failed sign-in returns from here, leaving m_host and m_right null.
    ASSERT_TRUE(SignInWithTestAccount());
    SettingsLock::ResetForTests();

    DuiLib::CContainerUI* pages = Window()->GetNormalPageContainer();
    m_host = new DuiLib::CHorizontalLayoutUI;
    m_host->SetName(L"TestSettingsHost");
    auto* left = new DuiLib::CVerticalLayoutUI;
    left->SetFixedWidth(kLeftColumn);
    left->SetBkColor(0xFF0F2337);
    m_right = new DuiLib::CHorizontalLayoutUI;
    m_host->Add(left);
    m_host->Add(m_right);
    pages->Add(m_host);
    Settle();
}

bool DeviceSettingsTest::HoldOn(DuiLib::CControlUI* control, uint64_t ms)
{
    if (!control || !control->GetManager())
        return false;
    // Painting first lets a pending layout run, so the position read next is the current one.
    control->GetManager()->Paint();
    const RECT r = control->GetPos();
    POINT pt{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // GetPos is relative to the window, while the touch is given in screen coordinates.
    if (const HWND hwnd = control->GetManager()->GetPaintWindow())
        (void)win::ClientToScreen(hwnd, &pt);
    // One step without moving: the finger goes down, stays for ms, and is lifted where it was.
    Drag(pt, pt, 1, ms);
    return true;
}

// The width left for a sub page: a root 1920 wide gives 1920 - 600 = 1320.
int DeviceSettingsTest::HostWidth() const
{
    const RECT rc = Window()->GetPaintManager()->GetRoot()->GetPos();
    return static_cast<int>(rc.right - rc.left) - kLeftColumn;
}

DuiLib::CPaintManagerUI* DeviceSettingsTest::PaintManager() const
{
    return Window()->GetPaintManager();
}

DuiLib::IDialogBuilderCallback* DeviceSettingsTest::Callback() const
{
    return Window();
}

// The page starts hidden so that it does not appear before Host has set its width.
void DeviceSettingsTest::AddToHost(DuiLib::CControlUI* page)
{
    page->SetVisible(false);
    m_right->Add(page);
}

// Leaves exactly one sub page visible. The host is a sibling of the program's own pages in the
// same container, so those are hidden as well.
void DeviceSettingsTest::ShowHosted(DuiLib::CControlUI* page)
{
    DuiLib::CContainerUI* pages = Window()->GetNormalPageContainer();
    for (int i = 0; i < pages->GetCount(); ++i)
        if (pages->GetItemAt(i) != m_host)
            pages->GetItemAt(i)->SetVisible(false);
    m_host->SetVisible(true);
    for (int i = 0; i < m_right->GetCount(); ++i)
        if (m_right->GetItemAt(i) != page && m_right->GetItemAt(i)->IsVisible())
            m_right->GetItemAt(i)->SetVisible(false);
    page->SetVisible(true);
    Settle();
    RunPumps(10);
}

void DeviceSettingsTest::Post(QBTNotificationId id, int a, int b)
{
    CNotificationCenter::GetInstance()->PostNotification(id, a, b);
    Settle();
}

// The value is stored before the notification goes out, so observers that read the store see the
// new state.
void DeviceSettingsTest::SetLocked(bool locked)
{
    Store()->SetBoolValue(locked, QBTKeyConstants::LockSetting);
    Post(QBTNotificationId::SettingsLockChanged);
}

// Removes the stored value instead of writing false, so the store holds no lock setting at all,
// which is a different state from SetLocked(false).
void DeviceSettingsTest::RemoveLock()
{
    Store()->RemoveBoolValue(QBTKeyConstants::LockSetting);
    Post(QBTNotificationId::SettingsLockChanged);
}

void DeviceSettingsTest::EnterPasscode(const std::wstring& passcode)
{
    CommonDialog* dialog = DialogFactory::GetInstance()->GetCommonDialog(DialogType::UnlockSettings);
    ASSERT_NE(dialog, nullptr) << "the unlock dialog is not open";
    ASSERT_TRUE(Tap(dialog->m_pPasswordBox->GetName()));
    TypeText(passcode);
    // A passcode that leaves the OK button disabled ends here with the dialog still open, so a
    // test can check that state.
    if (!dialog->m_pSecondButton->IsEnabled())
        return;
    ASSERT_TRUE(TapControl(dialog->m_pSecondButton));
    Settle();
}

void DeviceSettingsTest::CancelPasscode()
{
    CommonDialog* dialog = DialogFactory::GetInstance()->GetCommonDialog(DialogType::UnlockSettings);
    ASSERT_NE(dialog, nullptr) << "the unlock dialog is not open";
    ASSERT_TRUE(TapControl(dialog->m_pFirstButton));
    Settle();
}
