#include "services/meetings/MeetingAlertMgr.h"
#include "core/QBTAppData.h"

#include <utility>

#include <memory>

namespace {
std::unique_ptr<MeetingAlertMgr> g_instance;
} // namespace

MeetingAlertMgr* MeetingAlertMgr::GetInstance()
{
    if (!g_instance)
        g_instance.reset(new MeetingAlertMgr());
    return g_instance.get();
}

void MeetingAlertMgr::DestroyInstance()
{
    g_instance.reset();
}

void MeetingAlertMgr::Start()
{
    m_meetings = QBTAppData::GetInstance()->GetMeetingList();
    m_started = true;
}

void MeetingAlertMgr::Stop()
{
    m_started = false;
    m_meetings.clear();
}

void MeetingAlertMgr::UpdateMeetingList(std::vector<MeetingItem> meetings)
{
    m_meetings = std::move(meetings);
}

void MeetingAlertMgr::HideAlertPage() {}

void MeetingAlertMgr::OnAirPlayStatusChanged(SharingStatus status)
{
    if (status.isAirHostClientConnected || status.isBlackMagicConnected || status.isDirectPresentationConnected)
        HideAlertPage();
}
