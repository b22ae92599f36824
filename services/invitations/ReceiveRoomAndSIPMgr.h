#pragma once

#include "qbt_sdk/QBTRecords.h"

#include <vector>

// Incoming calls of other rooms and incoming SIP calls, as one invitation list shown on the
// incoming-invitation page.
class ReceiveRoomAndSIPMgr {
public:
    static ReceiveRoomAndSIPMgr* GetInstance();
    static void DestroyInstance();

    void myIncomingCallNotification(const RoomInvitationInfo& info);
    void OnSipIncomingCall(SipCallInfo call);
    void mySIPCallTerminatedNotification(SipCallInfo call);
    void OnCallStatusChanged(SipCallInfo call, int status);
    void RefreshAcceptButtons();
    void OnRoomInvitationCancelled(int first, int second);
    void AutoAcceptSipCall(int value, SipCallInfo call);

    [[nodiscard]] const std::vector<RoomInvitationInfo>& GetRoomInvitations() const { return m_roomInvitations; }
    [[nodiscard]] const std::vector<SipCallInfo>& GetSipCalls() const { return m_sipCalls; }

private:
    ReceiveRoomAndSIPMgr() = default;

    std::vector<RoomInvitationInfo> m_roomInvitations;
    std::vector<SipCallInfo> m_sipCalls;
};
