#pragma once

// Recognises certified touch monitors from a white list of hardware ids: the list comes from the
// encrypted store when set there, else the built-in one; the displays' model ids (EDID) and
// connector names are matched against it.

#include <string>
#include <vector>

#include "bsx/BsxString.h"
#include "win/Display.h"
#include "win/WinTypes.h"

struct WhiteListEntry {
    Bsx::CStringT modelName;
    Bsx::CStringT hardwareId;
};

// One display as the adapter scan sees it.
struct DisplayDeviceRecord {
    int index = 0;
    Bsx::CStringT adapterId;       // connector name
    Bsx::CStringT monitorId;       // model id from the EDID
    RECT registryMode{0, 0, 0, 0}; // position and size in pixels
};

class CertifiedTouchMonitorHelper {
public:
    static const char* const kBuiltInWhiteList;

    // Parses the white list (the built-in one when the text is empty or not a valid list) and
    // scans the displays.
    void Initialize(const Bsx::CStringT& whiteList, const std::vector<win::DisplayInfo>& displays);
    // Replaces the white list when the text is a valid list; false (and the list kept) otherwise.
    bool ParseWhiteList(const Bsx::CStringT& text);
    void EnumAllMonitors(const std::vector<win::DisplayInfo>& displays);
    // White-list match on either id (case-insensitive substring); stores the model name.
    bool IsCertifiedDevice(const Bsx::CStringT& adapterId, const Bsx::CStringT& monitorId);
    [[nodiscard]] bool HasCertifiedMonitor() const;

    [[nodiscard]] const std::vector<WhiteListEntry>& GetWhiteList() const { return m_whiteList; }
    [[nodiscard]] const std::vector<DisplayDeviceRecord>& GetDevices() const { return m_devices; }
    [[nodiscard]] int GetCertifiedIndex() const { return m_certifiedIndex; }
    [[nodiscard]] const Bsx::CStringT& GetCertifiedModelName() const { return m_certifiedModelName; }

private:
    RECT m_certifiedRect{0, 0, 0, 0};
    int m_primaryIndex = -1;
    int m_certifiedIndex = -1;
    int m_lastIndex = -1;
    std::vector<DisplayDeviceRecord> m_devices;
    Bsx::CStringT m_certifiedModelName;
    std::vector<WhiteListEntry> m_whiteList;
};
