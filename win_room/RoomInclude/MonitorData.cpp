/*
 * Keeps a snapshot of the attached displays, sorted by position, and picks the one the main window
 * goes on. RefreshMonitors fills the snapshot and the certified-monitor helper from one
 * enumeration; the getters then work on it and return nothing useful before that first call. The
 * configured index is different: its source is asked again on each query, so a changed setting
 * counts without a refresh. Positions in the sorted list and display indexes of the windowing
 * layer are two numberings, and displayIndex in each record links them.
 */
#include "win_room/RoomInclude/MonitorData.h"

#include <algorithm>
#include <cwchar>

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "duilib/UIHighDpi.h"

namespace {

// Halving the width before adding the left edge also suits displays left of the origin: -1920 to 0
// gives 960 - 1920 = -960.
int CentreX(const RECT& r)
{
    return (r.right - r.left) / 2 + r.left;
}
int CentreY(const RECT& r)
{
    return (r.bottom - r.top) / 2 + r.top;
}

// Takes 0 to 1000 and leaves out untouched on failure. Parsing stops at the first non-digit, so
// "2x" reads as 2, while "x2" has no digits and is refused.
bool ParseIndex(const Bsx::CStringT& text, int& out)
{
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    const long value = std::wcstol(text.c_str(), &end, 10);
    if (end == text.c_str() || value < 0 || value > 1000)
        return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace

// The object is never deleted, so the pointer stays valid until the process ends.
MonitorData* MonitorData::GetInstance()
{
    static MonitorData* instance = new MonitorData();
    return instance;
}

MonitorData::MonitorData()
{
    SetSources({}, {}, {});
    // The store asks whether a touch monitor is attached (standalone or room-hosted): we know.
    InstallTouchMonitorQuery();
}
MonitorData::~MonitorData() = default;

void MonitorData::InstallTouchMonitorQuery()
{
    QBTAppData::SetTouchMonitorQuery([] { return MonitorData::GetInstance()->HasTouchMonitor(); });
}

// Swapping the sources leaves the current monitor list alone; displays and white list take effect
// at the next RefreshMonitors.
void MonitorData::SetSources(DisplaySource displays, TextSource configuredIndex, TextSource storedWhiteList)
{
    m_displaySource = displays ? std::move(displays) : DisplaySource([] { return win::EnumDisplays(); });
    m_configuredIndexSource = configuredIndex ? std::move(configuredIndex) : TextSource([] {
        return QBTAppData::GetInstance()->GetValueFromLocalConfig(QBTKeyConstants::kTouchMonitorIndexKey,
                                                                  QBTKeyConstants::kSettingsFileName);
    });
    m_whiteListSource = storedWhiteList ? std::move(storedWhiteList) : TextSource([] {
        return QBTAppData::GetInstance()->GetValueFromLocalDB(QBTKeyConstants::InternalQBTWhiteList);
    });
}

void MonitorData::RefreshMonitors()
{
    m_monitors.clear();
    m_monitorsCopy.clear();
    const std::vector<win::DisplayInfo> displays = m_displaySource();
    m_helper.Initialize(m_whiteListSource(), displays);
    for (const win::DisplayInfo& display : displays) {
        // The scale the program lays out at on that display (at least the display's own).
        const float scale = static_cast<float>(DuiLib::CHighDpi::DisplayScalePercent(display)) / 100.0f;
        m_monitors.push_back({display.name, display.bounds, display.primary ? 1 : 0, display.index, scale});
    }
    if (m_monitors.size() > 1) {
        // Left to right, then top to bottom, by centre; the configured index counts in this order.
        // Displays with the same centre keep their enumeration order.
        std::stable_sort(m_monitors.begin(), m_monitors.end(), [](const MonitorRecord& a, const MonitorRecord& b) {
            if (CentreX(a.rect) != CentreX(b.rect))
                return CentreX(a.rect) < CentreX(b.rect);
            return CentreY(a.rect) < CentreY(b.rect);
        });
    }
    m_monitorsCopy = m_monitors;
    m_refreshed = 1;
}

int MonitorData::GetConfiguredMonitorIndex() const
{
    int index = -1;
    return ParseIndex(m_configuredIndexSource(), index) ? index : -1;
}

// Translates the helper's display index into a position in the sorted list, since sorting may have
// moved the record.
int MonitorData::CertifiedMonitorPosition() const
{
    if (!m_helper.HasCertifiedMonitor())
        return -1;
    const int certified = m_helper.GetCertifiedIndex();
    for (size_t i = 0; i < m_monitors.size(); ++i) {
        if (m_monitors[i].displayIndex == certified)
            return static_cast<int>(i);
    }
    return -1;
}

// The configured position wins if it is in range, then the certified monitor, then the primary
// one. On -1 the rectangle is all zeros.
int MonitorData::GetTouchMonitorRect(RECT& rect) const
{
    rect = {0, 0, 0, 0};
    const int count = static_cast<int>(m_monitors.size());
    const int configured = GetConfiguredMonitorIndex();
    if (configured >= 0 && configured < count) {
        rect = m_monitors[static_cast<size_t>(configured)].rect;
        return configured;
    }
    if (!m_refreshed)
        return -1;
    // A certified touch monitor is the one the window belongs on, primary or not.
    if (const int certified = CertifiedMonitorPosition(); certified >= 0) {
        rect = m_monitors[static_cast<size_t>(certified)].rect;
        return certified;
    }
    for (int i = 0; i < count; ++i) {
        if (m_monitors[static_cast<size_t>(i)].primary) {
            rect = m_monitors[static_cast<size_t>(i)].rect;
            return i;
        }
    }
    return -1;
}

int MonitorData::GetTouchMonitorDisplayIndex() const
{
    RECT rect;
    const int position = GetTouchMonitorRect(rect);
    return position < 0 ? -1 : m_monitors[static_cast<size_t>(position)].displayIndex;
}

// The primary-display fallback of GetTouchMonitorRect doesn't count here: only a certified monitor
// or a configured index in range does.
bool MonitorData::HasTouchMonitor() const
{
    if (m_helper.HasCertifiedMonitor())
        return true;
    const int configured = GetConfiguredMonitorIndex();
    return configured >= 0 && configured < static_cast<int>(m_monitors.size());
}

int MonitorData::GetScalePercent() const
{
    RECT rect;
    const int position = GetTouchMonitorRect(rect);
    if (position < 0)
        return 100;
    const MonitorRecord& monitor = m_monitors[static_cast<size_t>(position)];
    if (monitor.deviceName.empty())
        return 100;
    const int width = rect.right - rect.left;
    if (width <= 0)
        return 100;
    // Rounds the scaled width to whole pixels, then derives the percentage from it: 1920 at 1.25
    // gives 2400, and 240000 / 1920 = 125.
    const auto registryWidth = static_cast<unsigned>(width * monitor.scale + 0.5f);
    return static_cast<int>(registryWidth * 100u / static_cast<unsigned>(width));
}
