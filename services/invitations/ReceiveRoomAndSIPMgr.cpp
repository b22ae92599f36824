#include "services/invitations/ReceiveRoomAndSIPMgr.h"

#include <utility>

#include <memory>

namespace {
std::unique_ptr<ReceiveRoomAndSIPMgr> g_instance;
} // namespace

ReceiveRoomAndSIPMgr* ReceiveRoomAndSIPMgr::GetInstance()
{
    if (!g_instance)
        g_instance.reset(new ReceiveRoomAndSIPMgr());
    return g_instance.get();
}

void ReceiveRoomAndSIPMgr::DestroyInstance()
{
    g_instance.reset();
}

void ReceiveRoomAndSIPMgr::myIncomingCallNotification(const RoomInvitationInfo& info)
{
    m_roomInvitations.push_back(info);
}

void ReceiveRoomAndSIPMgr::OnSipIncomingCall(SipCallInfo call)
{
    m_sipCalls.push_back(std::move(call));
}

void ReceiveRoomAndSIPMgr::mySIPCallTerminatedNotification(SipCallInfo call) {}

void ReceiveRoomAndSIPMgr::OnCallStatusChanged(SipCallInfo call, int status) {}

void ReceiveRoomAndSIPMgr::RefreshAcceptButtons() {}

void ReceiveRoomAndSIPMgr::OnRoomInvitationCancelled(int first, int second) {}

void ReceiveRoomAndSIPMgr::AutoAcceptSipCall(int value, SipCallInfo call) {}
