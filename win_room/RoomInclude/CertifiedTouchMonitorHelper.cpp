/*
 * Decides which connected display, if any, is a certified touch monitor. Initialize loads the
 * white list, then EnumAllMonitors resets the results of the previous scan, turns each display
 * into a record and asks IsCertifiedDevice about it. The list has to be loaded before the scan,
 * since matching reads m_whiteList. HasCertifiedMonitor only looks at what the last scan stored,
 * so a change of displays shows up after another scan.
 */
#include "win_room/RoomInclude/CertifiedTouchMonitorHelper.h"

#include <json/json.h>

#include <algorithm>
#include <cwctype>
#include <memory>
#include <sstream>

#include "bsx/Logging.h"

// Adjacent literals join into one JSON object of the same shape as a stored list, so the fallback
// goes through the same parser.
const char* const CertifiedTouchMonitorHelper::kBuiltInWhiteList =
    R"({"Models_v1":[)"
    R"({"name":"Logitech Flare","hardwareId":"vid_17E9&pid_FF13"},)"
    R"({"name":"HP Slice 2.0","hardwareId":"HPN3567"},)"
    R"({"name":"Lenovo Hub 500","hardwareId":"AUO505D"}]})";

namespace {

std::wstring CertifiedTouchMonitorHelperLower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

} // namespace

void CertifiedTouchMonitorHelper::Initialize(const Bsx::CStringT& whiteList,
                                             const std::vector<win::DisplayInfo>& displays)
{
    QBT_LOG(logging::LOG_INFO) << "[WinQBT] "
                               << "[Initialize] whiteList=" << whiteList << " ";
    // A stored list that is not valid must not leave the room without any certified model.
    if (whiteList.empty() || !ParseWhiteList(whiteList))
        ParseWhiteList(Bsx::Utf8ToWide(kBuiltInWhiteList));
    EnumAllMonitors(displays);
}

bool CertifiedTouchMonitorHelper::ParseWhiteList(const Bsx::CStringT& text)
{
    const std::string utf8 = Bsx::WideToUtf8(text);
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    const bool parsed = reader->parse(utf8.data(), utf8.data() + utf8.size(), &root, &errors);
    // The order matters: isMember and the string subscript need an object. Only this outer shape
    // decides the result; a bad item further down is skipped instead of failing the list.
    if (!parsed || !root.isObject() || !root.isMember("Models_v1") || !root["Models_v1"].isArray()) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT] "
                                    << "[CertifiedTouchMonitorHelper::ParseWhiteList] josn parse error. value:" << text
                                    << " ";
        return false;
    }
    std::vector<WhiteListEntry> list;
    for (const Json::Value& item : root["Models_v1"]) {
        // A string subscript on a value that is neither object nor null is an error in JsonCpp, so
        // such items are dropped first. A field missing from an object reads as null, which
        // isString then turns away.
        if (item.isNull() || !item.isObject())
            continue;
        const Json::Value& name = item["name"];
        const Json::Value& id = item["hardwareId"];
        if (!name.isString() || !id.isString())
            continue;
        WhiteListEntry entry{Bsx::Utf8ToWide(name.asString()), Bsx::Utf8ToWide(id.asString())};
        // An empty hardwareId would be found at position 0 of any id and so certify every display
        // that has both ids.
        if (entry.modelName.empty() || entry.hardwareId.empty())
            continue;
        list.push_back(std::move(entry));
    }
    // Replaced only once the whole text is read, so a rejected text leaves the earlier list in
    // force.
    m_whiteList = std::move(list);
    return true;
}

void CertifiedTouchMonitorHelper::EnumAllMonitors(const std::vector<win::DisplayInfo>& displays)
{
    m_certifiedRect = {0, 0, 0, 0};
    m_primaryIndex = -1;
    m_certifiedIndex = -1;
    m_lastIndex = -1;
    m_devices.clear();
    // Cleared here because IsCertifiedDevice leaves the name untouched when nothing matches.
    m_certifiedModelName.clear();

    for (const win::DisplayInfo& display : displays) {
        const int i = display.index;
        if (display.primary)
            m_primaryIndex = i;
        const RECT& b = display.bounds;
        // Adding 0.5 before the cast rounds to the nearest pixel: a width of 1366 at scale 1.25 is
        // 1707.5 and becomes 1708, not 1707.
        const int width = static_cast<int>((b.right - b.left) * display.scale + 0.5f);
        const int height = static_cast<int>((b.bottom - b.top) * display.scale + 0.5f);
        DisplayDeviceRecord record{i, display.name, display.modelId, {b.left, b.top, b.left + width, b.top + height}};
        QBT_LOG(logging::LOG_INFO) << "[WinQBT] "
                                   << "[EnumAllMonitors] device, id=" << record.adapterId << ", name=" << display.name
                                   << ", index=" << i << " ";
        // With several matching displays the last one wins: index, rectangle and model name are
        // overwritten together.
        if (IsCertifiedDevice(record.adapterId, record.monitorId)) {
            m_certifiedIndex = i;
            m_certifiedRect = record.registryMode;
            QBT_LOG(logging::LOG_INFO) << "[WinQBT] "
                                       << "[EnumAllMonitors] found certified device, id=" << record.adapterId
                                       << ", name=" << display.name << ", index=" << i
                                       << ", hardwareId=" << record.monitorId << " ";
            QBT_LOG(logging::LOG_INFO) << "[WinQBT] "
                                       << "[EnumAllMonitors] certified device rect: {"
                                       << static_cast<int>(m_certifiedRect.left) << ", "
                                       << static_cast<int>(m_certifiedRect.top) << ", "
                                       << static_cast<int>(m_certifiedRect.right) << ", "
                                       << static_cast<int>(m_certifiedRect.bottom) << "} ";
        }
        // Moved only now, since the rectangle copy and the log lines above still read the record.
        m_devices.push_back(std::move(record));
        m_lastIndex = i;
    }
    QBT_LOG(logging::LOG_INFO) << "[WinQBT] "
                               << "[EnumAllMonitors] monitor ret=" << static_cast<int>(!displays.empty())
                               << ", count=" << m_lastIndex << " ";
}

bool CertifiedTouchMonitorHelper::IsCertifiedDevice(const Bsx::CStringT& adapterId, const Bsx::CStringT& monitorId)
{
    // Both ids are needed: a record missing either is not a known adapter-and-monitor pair.
    if (adapterId.empty() || monitorId.empty())
        return false;
    const std::wstring adapter = CertifiedTouchMonitorHelperLower(adapterId);
    const std::wstring monitor = CertifiedTouchMonitorHelperLower(monitorId);
    // List order decides: the first entry found inside either id gives the model name.
    for (const WhiteListEntry& entry : m_whiteList) {
        const std::wstring id = CertifiedTouchMonitorHelperLower(entry.hardwareId);
        if (monitor.find(id) != std::wstring::npos || adapter.find(id) != std::wstring::npos) {
            m_certifiedModelName = entry.modelName;
            return true;
        }
    }
    return false;
}

bool CertifiedTouchMonitorHelper::HasCertifiedMonitor() const
{
    // An index of -1 means the scan matched nothing.
    if (m_certifiedIndex < 0 || m_certifiedIndex > m_lastIndex)
        return false;
    return std::any_of(m_devices.begin(), m_devices.end(),
                       [this](const DisplayDeviceRecord& r) { return r.index == m_certifiedIndex; });
}
