/*
 * Feeds faked display lists to the shared monitor data and checks which one it takes as the touch
 * monitor. The choice can come from a configured index, from a list of certified models, or from
 * the primary display as a fallback. The tests replace the displays, and where needed the setting
 * or the stored list, before they call RefreshMonitors, and read the getters afterwards. One test
 * parses a list into a helper of its own instead.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "win_room/RoomInclude/MonitorData.h"

namespace {

class MonitorDataTest : public FrameworkFixture {
protected:
    MonitorData* data = MonitorData::GetInstance();
    // Gives back the position that GetTouchMonitorRect returns and fills rect with that monitor's
    // bounds. The displays have to be in place before the refresh, which is what the getters are
    // then checked against.
    int Refresh(std::vector<win::DisplayInfo> displays, RECT& rect)
    {
        UseDisplays(std::move(displays));
        data->RefreshMonitors();
        return data->GetTouchMonitorRect(rect);
    }
};

TEST_F(MonitorDataTest, OnePlainMonitorIsStandaloneOnThePrimary)
{
    RECT rect;
    EXPECT_EQ(Refresh({Display(0, {0, 0, 1920, 1080}, true, L"DEL40B7")}, rect), 0);
    EXPECT_EQ(rect.right, 1920);
    EXPECT_FALSE(data->HasTouchMonitor());
    EXPECT_EQ(data->GetScalePercent(), 100);
}

TEST_F(MonitorDataTest, MonitorsAreOrderedByTheirCentres)
{
    // The configured index counts from 0 in the sorted order. Side by side, the centres lie at x =
    // 960, 2880 and 4800 for displays 2, 0 and 1, so index 2 means display 1. Stacked, display 1
    // has its centre at y = 540 and display 0 at 1620, so index 1 means display 0.
    const struct {
        const char* name;
        std::vector<win::DisplayInfo> displays;
        const wchar_t* configured;
        // The number given to Display(), not the sorted position: in the fallback rows the primary
        // is display 1 although it sorts first.
        int expectDisplay;
    } cases[] = {
        {"side by side, index 2",
         {Display(0, {1920, 0, 3840, 1080}, true), Display(1, {3840, 0, 5760, 1080}, false),
          Display(2, {0, 0, 1920, 1080}, false)},
         L"2",
         1},
        {"stacked, index 1", {Display(0, {0, 1080, 1920, 2160}, true), Display(1, {0, 0, 1920, 1080}, false)}, L"1", 0},
        {"index out of range falls back to the primary",
         {Display(0, {1920, 0, 3840, 1080}, false), Display(1, {0, 0, 1920, 1080}, true)},
         L"5",
         1},
        {"not a number falls back to the primary",
         {Display(0, {1920, 0, 3840, 1080}, false), Display(1, {0, 0, 1920, 1080}, true)},
         L"abc",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetConfiguredMonitor(c.configured);
        UseDisplays(c.displays);
        data->RefreshMonitors();
        EXPECT_EQ(data->GetTouchMonitorDisplayIndex(), c.expectDisplay);
    }
    // A valid index makes a monitor the touch monitor even though neither display is given a model
    // here.
    SetConfiguredMonitor(L"1");
    UseDisplays({Display(0, {0, 0, 1920, 1080}, true), Display(1, {1920, 0, 3840, 1080}, false)});
    data->RefreshMonitors();
    EXPECT_TRUE(data->HasTouchMonitor());
}

TEST_F(MonitorDataTest, CertifiedMonitorOnANonPrimaryDisplayIsChosen)
{
    RECT rect;
    const int position = Refresh(
        {Display(0, {0, 0, 1920, 1080}, true, L"DEL40B7"), Display(1, {1920, 0, 3840, 1080}, false, L"hpn3567")}, rect);
    EXPECT_TRUE(data->HasTouchMonitor());
    EXPECT_EQ(position, 1);
    EXPECT_EQ(rect.left, 1920);
    EXPECT_EQ(data->GetHelper().GetCertifiedModelName(), L"HP Slice 2.0");
}

TEST_F(MonitorDataTest, WhiteListStoredValidInvalidOrMissing)
{
    // The model need not equal the listed id: xxABC1234 is certified by ABC1234. A record with an
    // empty hardwareId is dropped, so two stored records leave one entry.
    const struct {
        const char* name;
        const wchar_t* stored;
        const wchar_t* model;
        bool certified;
        size_t entries;
    } cases[] = {
        {"missing: built-in list", L"", L"AUO505D", true, 3},
        {"valid stored list replaces the built-in one",
         LR"({"Models_v1":[{"name":"Room Panel","hardwareId":"ABC1234"},{"name":"No id","hardwareId":""}]})",
         L"xxABC1234", true, 1},
        {"valid stored list without the model", LR"({"Models_v1":[{"name":"Room Panel","hardwareId":"ABC1234"}]})",
         L"AUO505D", false, 1},
        {"invalid stored list: built-in list", L"{}", L"AUO505D", true, 3},
        {"not JSON at all: built-in list", L"{{{", L"AUO505D", true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetStoredWhiteList(c.stored);
        UseDisplays({Display(0, {0, 0, 1920, 1080}, true, c.model)});
        data->RefreshMonitors();
        EXPECT_EQ(data->HasTouchMonitor(), c.certified);
        EXPECT_EQ(data->GetHelper().GetWhiteList().size(), c.entries);
    }
}

// A record missing either of its two ids is not certified, even when the other one matches.
TEST_F(MonitorDataTest, CertifiedOnlyWithBothIds)
{
    const struct {
        const wchar_t* adapterId;
        const wchar_t* monitorId;
        bool certified;
    } cases[] = {
        {L"DISPLAY1", L"HPN3567", true},
        {L"", L"HPN3567", false},
        {L"HPN3567", L"", false},
        {L"", L"", false},
    };
    CertifiedTouchMonitorHelper helper;
    helper.ParseWhiteList(LR"({"Models_v1":[{"name":"HP Slice 2.0","hardwareId":"HPN3567"}]})");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "adapter '" << c.adapterId << "' monitor '" << c.monitorId << "'");
        EXPECT_EQ(helper.IsCertifiedDevice(c.adapterId, c.monitorId), c.certified);
    }
}

TEST_F(MonitorDataTest, ScalePercentFromTheDisplayScale)
{
    RECT rect;
    Refresh({Display(0, {0, 0, 1920, 1080}, true, L"", 2.0f)}, rect);
    EXPECT_EQ(data->GetScalePercent(), 200);
}

} // namespace
