// The controller's operations of the room-hosted link, the group policies and the server
// certificates.

#include "core/QBTController.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "qbt_sdk/qbt_sdk.h"

QBTPolicyConfig* QBTController::GetPolicyConfig()
{
    if (!m_policyConfig)
        m_policyConfig = std::make_unique<QBTPolicyConfig>();
    return m_policyConfig.get();
}

void QBTController::AnswerCertificateTrust(bool trust)
{
    QBT_LOG(1) << "[WinQBT]"
               << "Class: " << m_className.c_str() << ", AnswerCertificateTrust(), trust = " << trust << " ";
    if (!m_service)
        return;
    const CertificateInfo certificate = QBTAppData::GetInstance()->GetCertificateInfo();
    m_service->AnswerCertificateTrust(certificate, trust, trust);
}
