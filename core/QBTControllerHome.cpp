/*
 * Passes schedule-window notices on to m_service, dropping them while it is null.
 */
#include "core/QBTController.h"

#include "qbt_sdk/IQBTAppService.h"

void QBTController::NotifyScheduleWindow(int homeTab, bool userChose)
{
    if (m_service)
        m_service->NotifyScheduleWindow(homeTab, userChose);
}
