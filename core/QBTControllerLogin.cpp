// The controller's refresh-token sign-in, used by the main window when the program starts.

#include "core/QBTController.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "qbt_sdk/qbt_sdk.h"
#include "reslib/reslib.h"

namespace {

constexpr int kPageLoginWithEmail = 1;
constexpr int kPagePairingCode = 28;
constexpr UINT kSigningInStringId = 2432;

} // namespace

bool QBTController::AutoLogin()
{
    const bool sent = LoginWithRefreshToken(false);
    QBT_LOG(1) << "[WinQBT]"
               << "Class: " << m_className.c_str()
               << ", AutoLogin() Login with refresh token, result = " << (sent ? 1 : 0) << " ";
    if (!sent) {
        bool supportsIpc = false;
        (void)QBTAppData::GetInstance()->GetBoolValue(QBTKeyConstants::Key_IPC_IsSupportIPC, supportsIpc);
        ShowPage(supportsIpc ? kPageLoginWithEmail : kPagePairingCode, true);
    }
    // The recent-joins list is loaded here once the join history exists.
    return sent;
}

bool QBTController::LoginWithRefreshToken(bool quiet)
{
    QBTAppData* store = QBTAppData::GetInstance();
    const Bsx::CStringT roomEmail = store->GetStringValue(QBTKeyConstants::RoomEmail);
    if (roomEmail.IsEmpty()) {
        QBT_LOG(1) << "[WinQBT]"
                   << "Class: " << m_className.c_str() << ", LoginWithRefreshToken() can not found room email ";
        return false;
    }
    const Bsx::CStringT token = store->GetStringValue(QBTKeyConstants::VexaRefreshToken);
    if (token.IsEmpty()) {
        QBT_LOG(1) << "[WinQBT]"
                   << "Class: " << m_className.c_str() << ", LoginWithRefreshToken() can not found refresh token ";
        return false;
    }
    store->SetIntValue(1, QBTKeyConstants::Key_LoginType);
    if (!m_service)
        return false;

    const bool accepted = m_service->LoginWithRefreshToken(std::wstring(token), std::wstring(roomEmail));
    if (accepted && !quiet) {
        if (m_hooks.showConnectingDialog)
            m_hooks.showConnectingDialog(LoadStringFromRes(kSigningInStringId), false, false, 0);
    }
    return accepted;
}
