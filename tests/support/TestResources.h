// Start-up the fixtures that show texts share: the string tables and the notification window.
// Header-only because QBT_TEST_SOURCE_DIR belongs to each test program.
#pragma once

#include <cstdlib>

#include "bsx/BsxString.h"
#include "common/Util/KWNotificationCenter.h"
#include "reslib/reslib.h"

namespace qbt_test {

// The string tables, from beside the program or, for a build of the test targets alone, which
// has no resources link beside them, from the source tree.
inline void StartTestResources()
{
    ResModule module = LoadResourceModule();
    if (!module)
        module = LoadResourceModuleFromFolder(Bsx::Utf8ToWide(QBT_TEST_SOURCE_DIR "/../resources"));
    ReslibStartup(module);
    LoadResXml(507);
    // A sweep over the languages (scripts/text-fit-sweep.sh) runs the picture suites in another table.
    if (const char* table = std::getenv("QBT_TEST_UI_TABLE"); table && *table)
        LoadResXml(static_cast<unsigned int>(std::strtoul(table, nullptr, 10)));
}

// Creates the notification window and lets handler hear every notification id.
inline void HearAllNotifications(INotifcationHandler* handler)
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    center->CreateNotificationWindow();
    for (unsigned int id = 1; id <= 131; ++id)
        center->RegisterNotification(id, handler);
}

} // namespace qbt_test
