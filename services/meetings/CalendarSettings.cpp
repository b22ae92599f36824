#include "services/meetings/CalendarSettings.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"

#include <memory>

namespace {
std::unique_ptr<CalendarSettings> g_instance;
} // namespace

CalendarSettings* CalendarSettings::GetInstance()
{
    if (!g_instance)
        g_instance.reset(new CalendarSettings());
    return g_instance.get();
}

void CalendarSettings::DestroyInstance()
{
    g_instance.reset();
}

void CalendarSettings::RefreshFromWebSettings()
{
    m_forcePrivateMeeting = QBTAppData::GetInstance()->GetLoginInfo().forcePrivateMeeting;
    CNotificationCenter::GetInstance()->PostNotification(19, 0, 0);
}
