/*
 * Places, tracks and ends the room's single SIP call, whose data lives in m_call. SetCallOutNumber
 * starts the record with the dialled number, UpdateSipCall replaces its identity with the reported
 * one, and hanging up or sending a tone hands the record to the controller. A non-empty peerNumber
 * is what marks a current call, so both of those test it first.
 */
#include "services/sip/SipPhoneMgr.h"

#include <memory>
#include <utility>

#include "bsx/Logging.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"

namespace {

std::unique_ptr<SipPhoneMgr> g_sipPhoneMgr;

constexpr int32_t kSipPhoneMgrServiceRegistered = 6;
constexpr int32_t kServiceNumberShown = 5;
constexpr int32_t kSipStateDialling = ToInt(SipCallStatus::Dialling);

namespace K = QBTKeyConstants;

} // namespace

#define QBT_SIP_LOG                                                                                                    \
    QBT_LOG(1) << "[WinQBT]"                                                                                           \
               << "class SipPhoneMgr: "

SipPhoneMgr* SipPhoneMgr::GetInstance()
{
    if (!g_sipPhoneMgr)
        g_sipPhoneMgr.reset(new SipPhoneMgr());
    return g_sipPhoneMgr.get();
}

void SipPhoneMgr::DestroyInstance()
{
    g_sipPhoneMgr.reset();
}

Bsx::CStringT SipPhoneMgr::GetSipPhoneNumber() const
{
    const SipServiceInfo service = QBTAppData::GetInstance()->GetSipServiceInfo();
    // Showing a number needs service type 5 while dialling needs type 6, so a service that passes
    // here is refused by SetCallOutNumber.
    if (service.serviceType != kServiceNumberShown || service.text.empty())
        return {};
    return Bsx::CStringT(Bsx::Utf8ToWide(service.text));
}

int SipPhoneMgr::SetCallOutNumber(Bsx::CStringT number)
{
    if (number.IsEmpty())
        return -1;
    QBTAppData* store = QBTAppData::GetInstance();
    const SipServiceInfo service = store->GetSipServiceInfo();
    if (service.serviceType != kSipPhoneMgrServiceRegistered || service.serviceText1.empty()) {
        QBT_SIP_LOG << "SetCallOutNumber(), the SIP service cannot dial, type = " << service.serviceType;
        return -1;
    }
    // Starting from a fresh record keeps the ids and direction of a previous call out of the new
    // one.
    SipCallInfo call;
    call.peerNumber = Bsx::WideToUtf8(number);
    call.peerNumberCopy = call.peerNumber;
    // Stored before dialling, so code that runs during the dial already finds the call here.
    m_call = call;

    CallOutInfo entry;
    // Only the first call-out entry is used. The empty test must come before front(), which is
    // undefined on an empty list; otherwise the default entry goes to the controller.
    if (!service.callOutDetail.callOutList.empty() && service.callOutEnabled)
        entry = service.callOutDetail.callOutList.front();
    QBTController* controller = QBTController::GetInstance();
    (void)controller->DialSipCall(entry, number);
    store->sipCallState = kSipStateDialling;
    if (!controller->IsCurrentPage(PageType::SipInCall))
        controller->ShowPage(PageType::SipInCall, false);
    return 0;
}

void SipPhoneMgr::UpdateSipCall(SipCallInfo call)
{
    // An update with an empty peerNumber makes HangupSipPhone and SendSipDTMF act as if there were
    // no call.
    m_call.callId = std::move(call.callId);
    m_call.callerId = std::move(call.callerId);
    m_call.peerNumber = std::move(call.peerNumber);
    m_call.peerNumberCopy = std::move(call.peerNumberCopy);
    m_call.isIncoming = call.isIncoming;
}

void SipPhoneMgr::HangupSipPhone()
{
    QBTAppData* store = QBTAppData::GetInstance();
    bool inReceivePage = false;
    (void)store->GetBoolValue(K::Key_IsInRecieveSipCallPage, inReceivePage);
    // Any call with a peer is hung up: the room must not keep a line open that the page forgot.
    if (!m_call.peerNumber.empty()) {
        QBT_SIP_LOG << "HangupSipPhone()==>hangup";
        (void)QBTController::GetInstance()->HangupSipCall(m_call);
    }
    if (inReceivePage)
        store->RemoveBoolValue(K::Key_IsInRecieveSipCallPage);
    store->RemoveBoolValue(K::Key_IsInSipPhoneCalling);
    store->RemoveBoolValue(K::Key_IsInSipPhoneCallPage);
    // Forgotten last, because HangupSipCall above needs the record. A second hang-up then finds no
    // peer number and sends nothing, but still removes the page flags.
    m_call = SipCallInfo{};
}

void SipPhoneMgr::SendSipDTMF(Bsx::CStringT key)
{
    if (key.IsEmpty() || m_call.peerNumber.empty())
        return;
    // Key tones carry meeting numbers and pass codes: the log says that a key went, not which.
    QBT_SIP_LOG << "SendSipDTMF(), one key";
    QBTController::GetInstance()->SendSipDTMF(m_call, key);
}
