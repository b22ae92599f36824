#include "core/QBTUtils.h"

#include "bsx/Logging.h"
#include "win/Display.h"

void QBTUtils::KeepScreenOn(bool keepOn)
{
    QBT_LOG(1) << "[WinQBT]"
               << "Class: QBTUtils, KeepScreenOn(), keepOn: " << keepOn << " ";
    win::SetKeepDisplayOn(keepOn);
}

bool QBTUtils::IsScreenKeptOn()
{
    return win::IsKeepDisplayOn();
}
