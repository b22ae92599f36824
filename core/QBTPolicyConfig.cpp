/*
 * Picks a registry root, creates the policy provider for it and then arms a timer, each tick of
 * which pumps the default message loop once. The static readers ask the provider again on each
 * call and cache nothing; the object itself holds only the chosen root and the id of its timer.
 */
#include "core/QBTPolicyConfig.h"

#include "bsx/Logging.h"
#include "bsx/PolicyProvider.h"
#include "win_room/RoomInclude/MonitorData.h"

QBTPolicyConfig::~QBTPolicyConfig()
{
    if (m_pumpTimerId != 0)
        KillTimer(m_pumpTimerId);
}

void QBTPolicyConfig::RegisterPolicyObserver()
{
    qpref::PolicyContext_s context;
    context.registryRoot = MonitorData::GetInstance()->HasTouchMonitor() ? kRoomRoot : kControllersRoot;
    // Stored before the provider is checked, so the root is known even when no provider comes up.
    m_registryRoot = context.registryRoot;
    (void)qpref::CreatePolicyProvider(context);
    if (!qpref::GetPolicyProvider()) {
        QBT_LOG(3) << "[WinQBT]"
                   << "[QBTPolicyConfig::RegisterPolicyObserver] Failed to get policy provider, we'd init it first!."
                   << " ";
        return;
    }
    // A repeated registration replaces the earlier timer, because OnTimer accepts a single id.
    if (m_pumpTimerId != 0)
        KillTimer(m_pumpTimerId);
    m_pumpTimerId = SetTimer(0, kPumpPeriodMs);
}

void QBTPolicyConfig::OnTimer(uintptr_t id)
{
    if (id == 0 || id != m_pumpTimerId)
        return;
    if (Bsx::IVexaMessageLoop* loop = Bsx::VexaWorkerFactory::GetDefaultMessageLoop()) {
        bool quit = false;
        loop->PumpOnce(&quit);
    }
}

Bsx::CStringT QBTPolicyConfig::GetStringValueFromPolicyProvider(int policyId)
{
    qpref::IPolicyProvider* provider = qpref::GetPolicyProvider();
    if (!provider) {
        QBT_LOG(3) << "[WinQBT]"
                   << "[QBTPolicyConfig::GetStringValueFromPolicyProvider] Failed to get policy provider, we'd init it "
                      "first!."
                   << " ";
        return {};
    }
    const qpref::IPolicyItem* item = provider->GetPolicyItem(policyId);
    if (!item)
        return {};
    const qpref::IPolicyValue* value = item->GetValue();
    if (!value)
        return {};
    std::string text;
    if (!value->GetStringValue(text))
        return {};
    return Bsx::Utf8ToWide(text);
}

int QBTPolicyConfig::GetCertificateTrustPolicy()
{
    int value = 0;
    // The boolean in memory goes first, and a nonzero return means that value holds it. Otherwise
    // the policy's text decides: "no" gives -1, while a missing policy or another word such as
    // "on" gives 0.
    if (Bsx::QueryBooleanPolicyValueFromMemory(kCertificateVerificationPolicy, value, nullptr, nullptr) != 0)
        return value != 0 ? 1 : -1;
    const Bsx::CStringT text = GetStringValueFromPolicyProvider(kCertificateVerificationPolicy);
    if (text == L"true" || text == L"yes")
        return 1;
    if (text == L"false" || text == L"no")
        return -1;
    return 0;
}
