#pragma once

#include "qbt_sdk/QBTRecords.h"

#include <cstdint>

// The room's SIP phone: the current SIP call and its state.
class SipPhoneMgr {
public:
    static SipPhoneMgr* GetInstance();
    static void DestroyInstance();

    // Copies the call into the current call; an emptied record forgets it.
    void UpdateSipCall(SipCallInfo call);
    [[nodiscard]] const SipCallInfo& GetCurrentCall() const { return m_call; }

    // Written or read directly by the event sink and the sharing page.
    int32_t lastSipCallStatus{0};
    bool muted{false};
    bool sharingPageVisible{false};

private:
    SipPhoneMgr() = default;

    SipCallInfo m_call;
};
