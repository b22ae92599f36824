/*
 * Holds the connection state in one object created on first use: connecting again overwrites the
 * kind, while disconnecting twice logs once and keeps the last kind.
 */
#include "bsx/LogService.h"

#include "bsx/Logging.h"

namespace Bsx {

CLogService* CLogService::GetInstance()
{
    static CLogService instance;
    return &instance;
}

bool CLogService::ConnectToServer(int kind)
{
    m_connected = true;
    m_kind = kind;
    QBT_LOG(1) << "CLogService::ConnectToServer, kind " << kind << " (lines stay in the local log file)";
    return true;
}

void CLogService::DisconnectFromServer()
{
    if (!m_connected)
        return;
    m_connected = false;
    QBT_LOG(1) << "CLogService::DisconnectFromServer, kind " << m_kind;
}

} // namespace Bsx
