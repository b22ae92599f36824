// The controller's operations of the room-hosted link, the group policies and the server
// certificates.

#include "core/QBTController.h"

#include "bsx/Logging.h"

QBTPolicyConfig* QBTController::GetPolicyConfig()
{
    if (!m_policyConfig)
        m_policyConfig = std::make_unique<QBTPolicyConfig>();
    return m_policyConfig.get();
}
