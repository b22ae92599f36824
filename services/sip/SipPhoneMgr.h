#pragma once

// The room's one SIP phone call: the call placed from the phone page or the incoming call the
// room accepted. It dials, hangs up and sends key tones through the controller, and keeps the
// small call states that the event sink and the call pages write and read. UI thread only.

#include "bsx/BsxString.h"
#include "qbt_sdk/QBTRecords.h"

#include <cstdint>

class SipPhoneMgr {
public:
    static SipPhoneMgr* GetInstance();
    static void DestroyInstance();

    // The room's own SIP number: the service's third text for a type-5 service, else empty.
    [[nodiscard]] Bsx::CStringT GetSipPhoneNumber() const;
    // Dials the number when the SIP service is registered (type 6 with a dial address) and shows
    // the SIP call page. 0 when the call was placed; -1 when nothing was dialled (an empty number
    // or no registered service), so the caller records nothing and tells the user.
    [[nodiscard]] int SetCallOutNumber(Bsx::CStringT number);
    // Takes the reported call's identity (ids, numbers, direction); the rest of the current call
    // keeps its values.
    void UpdateSipCall(SipCallInfo call);
    // Hangs up the current call when it has a peer number (whatever route placed it), then
    // forgets it and the call-page flags.
    void HangupSipPhone();
    // Sends one key tone into the current call (nothing for an empty key or without a call).
    void SendSipDTMF(Bsx::CStringT key);
    [[nodiscard]] SipCallInfo GetCurrentCall() const { return m_call; }

    // Written and read directly by the event sink and the call pages.
    int32_t lastSipCallStatus{0};
    bool muted{false};
    // The call runs over the sharing page (the SIP call page shows its return-to-sharing bar).
    bool sharingPageVisible{false};

private:
    SipPhoneMgr() = default;

    Bsx::CStringT m_className{L"SipPhoneMgr"};
    SipCallInfo m_call;
};
