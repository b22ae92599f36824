#pragma once

// Which displays are attached, whether one is a certified touch monitor, and which monitor the
// main window covers. Empty until the first RefreshMonitors.

#include <functional>
#include <vector>

#include "bsx/BsxString.h"
#include "win/Display.h"
#include "win/WinTypes.h"
#include "win_room/RoomInclude/CertifiedTouchMonitorHelper.h"

struct MonitorRecord {
    Bsx::CStringT deviceName;
    RECT rect{0, 0, 0, 0};
    int primary = 0;
    int displayIndex = 0; // index of the windowing layer's display
    float scale = 1.0f;
};

class MonitorData {
public:
    using DisplaySource = std::function<std::vector<win::DisplayInfo>()>;
    using TextSource = std::function<Bsx::CStringT()>;

    static MonitorData* GetInstance();
    virtual ~MonitorData();
    MonitorData(const MonitorData&) = delete;
    MonitorData& operator=(const MonitorData&) = delete;

    // Answers QBTAppData's touch-monitor question from this object (start-up calls it once).
    static void InstallTouchMonitorQuery();

    void RefreshMonitors();
    // Index of the chosen monitor in the sorted list (-1 none); rect gets its rectangle.
    int GetTouchMonitorRect(RECT& rect) const;
    // The windowing layer's display index of the chosen monitor, -1 when none.
    [[nodiscard]] int GetTouchMonitorDisplayIndex() const;
    [[nodiscard]] bool HasTouchMonitor() const;
    [[nodiscard]] int GetScalePercent() const;
    [[nodiscard]] int GetConfiguredMonitorIndex() const;
    [[nodiscard]] bool IsRefreshed() const { return m_refreshed != 0; }
    [[nodiscard]] const CertifiedTouchMonitorHelper& GetHelper() const { return m_helper; }

    // Where displays, the configured index ("monitor.qbt") and the stored white list come from;
    // empty functions restore the real sources (tests replace them).
    void SetSources(DisplaySource displays, TextSource configuredIndex, TextSource storedWhiteList);

private:
    MonitorData();
    [[nodiscard]] int CertifiedMonitorPosition() const;

    int m_refreshed = 0;
    std::vector<MonitorRecord> m_monitors;
    std::vector<MonitorRecord> m_monitorsCopy;
    CertifiedTouchMonitorHelper m_helper;
    DisplaySource m_displaySource;
    TextSource m_configuredIndexSource;
    TextSource m_whiteListSource;
};
