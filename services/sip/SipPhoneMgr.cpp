#include "services/sip/SipPhoneMgr.h"

#include <utility>

#include <memory>

namespace {
std::unique_ptr<SipPhoneMgr> g_instance;
} // namespace

SipPhoneMgr* SipPhoneMgr::GetInstance()
{
    if (!g_instance)
        g_instance.reset(new SipPhoneMgr());
    return g_instance.get();
}

void SipPhoneMgr::DestroyInstance()
{
    g_instance.reset();
}

void SipPhoneMgr::UpdateSipCall(SipCallInfo call)
{
    m_call = std::move(call);
}
