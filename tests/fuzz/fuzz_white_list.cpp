// The monitor white list is JSON from the store, which an admin (or anyone with the user's rights)
// can set. Any text parses or is refused whole, keeping the list before it; matching and the
// choice of the display work on whatever displays report.
//
// Input: adapter id NUL monitor id NUL white-list text.

#include "FuzzSupport.h"
#include "bsx/BsxString.h"
#include "win_room/RoomInclude/CertifiedTouchMonitorHelper.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    const Bsx::CStringT adapter = Bsx::Utf8ToWide(in.Until('\0'));
    const Bsx::CStringT monitor = Bsx::Utf8ToWide(in.Until('\0'));
    const Bsx::CStringT text = Bsx::Utf8ToWide(in.Rest());

    CertifiedTouchMonitorHelper helper;
    const std::vector<WhiteListEntry> builtIn = [] {
        CertifiedTouchMonitorHelper h;
        h.Initialize(L"", {});
        return h.GetWhiteList();
    }();
    helper.Initialize(L"", {});
    const bool parsed = helper.ParseWhiteList(text);
    if (!parsed)
        FUZZ_CHECK(helper.GetWhiteList().size() == builtIn.size());

    std::vector<win::DisplayInfo> displays(2);
    displays[0].bounds = {0, 0, 1920, 1080};
    displays[0].primary = true;
    displays[0].name = adapter;
    displays[1].index = 1;
    displays[1].bounds = {1920, 0, 3840, 1080};
    displays[1].modelId = monitor;
    helper.EnumAllMonitors(displays);
    (void)helper.IsCertifiedDevice(adapter, monitor);
    const int certified = helper.GetCertifiedIndex();
    FUZZ_CHECK(certified >= -1 && certified < static_cast<int>(helper.GetDevices().size()));
    return 0;
}
