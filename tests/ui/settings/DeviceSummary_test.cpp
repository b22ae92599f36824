// The device summary shared by the settings home page and the in-meeting settings page, and the
// store's combined-microphone checks behind their warning badge.

#include <gtest/gtest.h>

#include "core/QBTAppData.h"
#include "platform/qbt_sdk/QBTRecords.h"
#include "ui/pages/settings/SettingsDeviceSummary.h"

namespace {

// The name doubles as the id, and flag1 carries the in-use state.
DeviceItem SummaryDevice(const char* name, bool selected, bool inUse)
{
    DeviceItem device;
    device.id = name;
    device.name = name;
    device.selected = selected;
    device.flag1 = inUse;
    return device;
}

// Selected and in use, so no tip interferes with the check of the count. The warning flag marks
// the device as combined and value0 holds the count: "Desk" with 4 is shown as "Desk(4)" for a
// microphone.
DeviceItem Combined(const char* name, int count)
{
    DeviceItem device = SummaryDevice(name, true, true);
    device.warning = true;
    device.value0 = count;
    return device;
}

// value2 switches the display name in text3 on. The cases below show that both are needed: with
// the flag off or the text empty, the device's own name is shown.
DeviceItem Renamed(const char* name, const char* shown, bool flag)
{
    DeviceItem device = SummaryDevice(name, true, true);
    device.value2 = flag ? 1 : 0;
    device.text3 = shown;
    return device;
}

} // namespace

// The first selected device decides both value and tip. An unselected device that is in use does
// not suppress the tip, and an empty list differs from one without a selection: "-" with 2350
// against an empty value with 2015.
TEST(DeviceSummary, ValueAndTipByList)
{
    using settings::DeviceKind;
    struct Case {
        const char* what;
        DeviceKind kind;
        std::vector<DeviceItem> devices;
        const wchar_t* value;
        // The expected string id of the tip, where 0 means that no tip is shown.
        unsigned tip;
    };
    const Case cases[] = {
        {"empty list", DeviceKind::Speaker, {}, L"-", 2350},
        {"none selected", DeviceKind::Speaker, {SummaryDevice("A", false, true)}, L"", 2015},
        {"selected, in use",
         DeviceKind::Speaker,
         {SummaryDevice("A", false, true), SummaryDevice("B", true, true)},
         L"B",
         0},
        {"selected, not in use", DeviceKind::Speaker, {SummaryDevice("B", true, false)}, L"B", 2015},
        {"two selected: the first",
         DeviceKind::Camera,
         {SummaryDevice("A", true, true), SummaryDevice("B", true, false)},
         L"A",
         0},
        {"combined microphone", DeviceKind::Microphone, {Combined("Desk", 4)}, L"Desk(4)", 0},
        {"combined flag on a speaker", DeviceKind::Speaker, {Combined("Desk", 4)}, L"Desk", 0},
        {"camera display name", DeviceKind::Camera, {Renamed("USB cam", "Front", true)}, L"Front", 0},
        {"camera flag, empty name", DeviceKind::Camera, {Renamed("USB cam", "", true)}, L"USB cam", 0},
        {"camera name, no flag", DeviceKind::Camera, {Renamed("USB cam", "Front", false)}, L"USB cam", 0},
        {"UTF-8 name", DeviceKind::Microphone, {SummaryDevice("Mikrofon Süd", true, true)}, L"Mikrofon Süd", 0},
    };
    for (const Case& c : cases) {
        const settings::DeviceSummary summary = settings::SummariseDevices(c.kind, c.devices);
        EXPECT_EQ(summary.value, c.value) << c.what;
        EXPECT_EQ(summary.tipId, c.tip) << c.what;
    }
}

// An empty tip adds no trailing comma, so the name ends after the value.
TEST(DeviceSummary, AccessibleNameAddsTheTipWithoutABlank)
{
    EXPECT_EQ(settings::DeviceRowAccessibleName(L"Speaker", L"B", L""), L"Speaker, B");
    EXPECT_EQ(settings::DeviceRowAccessibleName(L"Speaker", L"B", L"Not in use"), L"Speaker, B, Not in use");
}

// A mismatch needs a selected combined microphone whose count differs from the confirmed one, such
// as 3 against 2. HasCombinedMicrophone ignores the selection, so the unselected array still
// counts there.
TEST(DeviceSummary, CombinedCountMismatchOnlyForASelectedCombinedMicrophone)
{
    QBTAppData* store = QBTAppData::GetInstance();
    // The store is a singleton that outlives this test, so its audio state is copied here and put
    // back at the end.
    const AudioDeviceInfo saved = store->audioDeviceInfo;
    struct Case {
        const char* what;
        std::vector<DeviceItem> microphones;
        int confirmed;
        bool mismatch;
        bool combined;
    };
    // Combined always selects its device, so the selection is cleared afterwards for the last
    // case.
    DeviceItem unselected = Combined("Array", 3);
    unselected.selected = false;
    const Case cases[] = {
        {"empty", {}, 0, false, false},
        {"plain microphone", {SummaryDevice("A", true, true)}, 2, false, false},
        {"combined, count confirmed", {Combined("Array", 3)}, 3, false, true},
        {"combined, count differs", {Combined("Array", 3)}, 2, true, true},
        {"combined but not selected", {unselected}, 2, false, true},
    };
    for (const Case& c : cases) {
        store->audioDeviceInfo.microphones = c.microphones;
        store->audioDeviceInfo.microphoneState = c.confirmed;
        // These checks do not stop the test when they fail, so the loop still reaches the restore
        // below.
        EXPECT_EQ(store->HasCombinedCountMismatch(), c.mismatch) << c.what;
        EXPECT_EQ(store->HasCombinedMicrophone(), c.combined) << c.what;
    }
    store->audioDeviceInfo = saved;
}
