// The sink's account events: mail, feedback, problem-report and download results, the account
// and release information, the web layer's settings, TLS questions and certificate failures, and
// the service's connection checks, prompts and remote commands.

#include "core/sink/QBTAppEvent.h"
#include "core/sink/QBTAppEventInternal.h"

#include "bsx/BsxTime.h"
#include "clock/Clock.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/DialogType.h"
#include "core/IQBTUltraSonicPlayer.h"
#include "core/PageType.h"
#include "core/QBTCallsSupport.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTMeetingUi.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTPolicyConfig.h"
#include "core/QBTShownText.h"
#include "reslib/reslib.h"
#include "services/camera/RemoteCameraControlManager.h"
#include "services/contacts/QBTContactList.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingAlertMgr.h"
#include "services/meetings/MeetingListHelper.h"
#include "services/sip/SipPhoneMgr.h"
#include "services/store/history/QBTCallOutHistory.h"
#include "services/store/history/QBTRecentJoin.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "ui/framework/AvatarDownUtils.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"

#include <algorithm>
#include <cwctype>

using qbt_event::Store;
namespace K = QBTKeyConstants;

namespace {

constexpr int kFeedbackTipSeconds = 3;
constexpr int32_t kWebErrorResetConnection = 1001;
// Upper bound for the delay in onRemoteControlRestart. At the limit the timer value is 600 * 1000
// = 600000 ms, which fits easily in a UINT.
constexpr uint32_t kAppEventAccountMaxRestartDelaySeconds = 600;

// The names of the program's own encrypted-store entries (compared ignoring case, as the store's
// keys are).
bool EqualsNoCase(const std::wstring& a, const wchar_t* b)
{
    const std::wstring other(b);
    // The length test comes first so that one index is valid for both strings in the loop. Names
    // of different length are unequal whatever their case.
    if (a.size() != other.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(other[i]))
            return false;
    }
    return true;
}

} // namespace

// Shared gate of SetWebServerAddress and GetWebServerAddress: a name listed here can be neither
// written nor read through them. A new private entry in the local database needs its key added to
// the list, or callers of those two methods could reach it by name.
bool QBTAppEvent::IsReservedStoreKey(const std::wstring& name)
{
    namespace K = QBTKeyConstants;
    for (const wchar_t* key :
         {K::kRefreshTokenDBKey, K::Key_QBWorkMode, K::RecentJoinMeetingList, K::PSTN_PHONE_CALLOUT_HISTORY,
          K::SIP_PHONE_CALLOUT_HISTORY, K::CLOUD_PBX_CALLOUT_HISTORY, K::InternalQBTWhiteList, K::RoomEmail,
          K::kPairedRoomAppAddressDBKey, K::kPairedRoomKeyDBKey}) {
        if (EqualsNoCase(name, key))
            return true;
    }
    return false;
}

void QBTAppEvent::onSendEmailResult(uint32_t result)
{
    QBT_SINK_LOG << ", onSendEmailResult, result = " << result << " ";
    Post(QBTNotificationId::SendEmailResult, int(result));
}

void QBTAppEvent::onSendFeedbackResult(int32_t result)
{
    if (InPanelMode())
        return;
    // The tip is held back only when the key exists and its value is true, so a missing key shows
    // it. Result 0 gives the thanks, any other result the failure text.
    bool autoDisappear = false;
    if (!Store()->GetBoolValue(QBTKeyConstants::Key_FeedbackAutoDisapear, autoDisappear) || !autoDisappear) {
        DialogFactory::GetInstance()->ShowNormalTipDialog(
            kFeedbackTipSeconds, false,
            LoadStringFromRes(result == 0 ? str::kThankYouForYourFeedback : str::kYourFeedbackCouldNotBeSent));
    }
    // The number is dropped whether or not the feedback was sent. In panel mode the method has
    // already returned and the entry stays.
    Store()->RemoveStringValue(QBTKeyConstants::Key_LastMeetingNumber);
}

void QBTAppEvent::onSendVexaZeradProblemReportResult(bool result)
{
    QBT_SINK_LOG << ", onSendVexaZeradProblemReportResult(), result=" << (result ? 1 : 0) << " ";
    Post(QBTNotificationId::ProblemReportResult, result ? 1 : 0);
}

void QBTAppEvent::myGetReleaseNote(const LoginInfo* info)
{
    QBT_SINK_LOG << ", myGetReleaseNote(), begin ";
    // Set before the null test: a call without a record still sets this flag, refreshes the
    // calendar settings and posts the notification.
    Store()->SetBoolValue(true, QBTKeyConstants::Key_CanCreateRoom);
    if (info) {
        // The room's own presence address is kept: the room-deleted event compares with it.
        LoginInfo refreshed = *info;
        // This must be read before SetLoginInfo replaces the stored record. Afterwards the old
        // value would be gone, and onRoomDeletedOnWebNotification would compare the deleted ids
        // with whatever the new record carried.
        refreshed.text2 = Store()->GetLoginInfo().text2;
        Store()->SetLoginInfo(refreshed);
    }
    CalendarSettings::GetInstance()->RefreshFromWebSettings();
    Post(QBTNotificationId::ReleaseNote);
}

// Offers one finished download to up to three receivers in turn. The local path is what they get
// to recognise their picture by, and only the participants' branch looks at the result first.
void QBTAppEvent::onDownloadFileResult(const std::wstring& localPath, int32_t result)
{
    // A participant's picture: the participants list shows it.
    if (result == 0 && QBTParticipantsUtil::GetInstance()->OnAvatarDownloaded(localPath))
        Post(QBTNotificationId::ParticipantListData);
    // Pages waiting for an avatar hear of every finished download; a failed one leaves no picture.
    AvatarDownUtils::GetInstance()->OnAvatarDownloaded(localPath);
    // The panel's picture is handed over whatever the result: applying it tests the file.
    if (InPanelMode() && QBTController::GetInstance()->panelDownloadFinished)
        QBTController::GetInstance()->panelDownloadFinished(localPath);
    // The avatar sinks and the panel's background picture are told once their owners exist.
}

void QBTAppEvent::onWebErrorCode(int32_t errorCode)
{
    if (errorCode != kWebErrorResetConnection)
        return;
    QBTController::GetInstance()->ResetConnectionState();
}

// Returns whether the name was accepted. The results of the writes themselves are discarded, so
// true does not say that the value reached the file or the database.
bool QBTAppEvent::SetWebServerAddress(const std::wstring& name, const std::wstring& value)
{
    // The server address is matched with exact case, while reserved names are matched ignoring
    // case. It goes to the settings file and also to the store's string values, so both must be
    // kept in step.
    if (name == QBTKeyConstants::kConfWebServer) {
        (void)Store()->SetValueToLocalConfig(name, value, QBTKeyConstants::kSettingsFileName);
        Store()->SetStringValue(QBTKeyConstants::kConfWebServer, value);
        return true;
    }
    // The SDK's own settings live beside the program's entries; it may not replace those.
    if (IsReservedStoreKey(name)) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: " << m_className.c_str() << ", SetWebServerAddress(), refused the reserved name " << name
                   << " ";
        return false;
    }
    (void)Store()->SetValueToLocalDB(name, value);
    return true;
}

// Reads what SetWebServerAddress accepts, with the same split between the server address and other
// names. On false the caller's value is left as it was.
bool QBTAppEvent::GetWebServerAddress(const std::wstring& name, std::wstring& value)
{
    if (name == QBTKeyConstants::kConfWebServer) {
        value = Store()->GetWebServerFromConfig();
        return true;
    }
    if (IsReservedStoreKey(name)) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: " << m_className.c_str() << ", GetWebServerAddress(), refused the reserved name " << name
                   << " ";
        return false;
    }
    // An entry with an empty string counts as missing: value is not touched and the result is
    // false.
    const Bsx::CStringT stored = Store()->GetValueFromLocalDB(name);
    if (!stored.IsEmpty())
        value = stored;
    return !stored.IsEmpty();
}

void QBTAppEvent::GetSSLVerifyInfo(SSLVerifyInfo* info)
{
    QBT_LOG(1) << "[WinQBT]"
               << "QBTAppEvent: GetSSLVerifyInfo()"
               << " ";
    if (!info)
        return;
    info->caFilePath = Bsx::WideToUtf8(Store()->GetCaBundlePath());
    // Only the administrator's explicit "false" or "no" turns verification off; a missing reader
    // verifies, as an unset policy does.
    (void)QBTController::GetInstance()->GetPolicyConfig();
    // Any policy value other than -1 keeps verification on. VTLS_NotifyCertItemVerifyFailed tests
    // the same value, so the two must change together.
    info->verifyServerCertificate = QBTPolicyConfig::GetCertificateTrustPolicy() != -1;
}

void QBTAppEvent::VTLS_NotifyCertItemVerifyFailed(const CertificateInfo* certificate)
{
    QBT_LOG(1) << "[WinQBT]"
               << "QBTAppEvent: VTLS_NotifyCertItemVerifyFailed"
               << " ";
    // Stored before the policy test, so the record is updated even when no dialog follows, and it
    // is in place before the dialog opens. A null certificate leaves the earlier record.
    if (certificate)
        Store()->SetCertificateInfo(*certificate);
    if (QBTPolicyConfig::GetCertificateTrustPolicy() == -1) {
        QBT_LOG(2) << "[WinQBT]"
                   << "QBTAppEvent:  VTLS_NotifyCertItemVerifyFailed(), not show any certificate dialog"
                   << " ";
        return;
    }
    DialogFactory::GetInstance()->ShowDialog(DialogType::TrustCertificate, {.closeCurrent = true, .force = true}, {});
}

// Writes the verified flag for success and failure alike, whereas onConnectionVerifiedNotification
// only ever sets it to true.
void QBTAppEvent::onVerifyConnectionFinished(int32_t result)
{
    QBT_SINK_LOG << ",  onVerifyConnectionFinished(), result = " << result << " ";
    Store()->SetBoolValue(result == 0, QBTKeyConstants::Key_ConnectionVerified);
    if (result == 0)
        return;
    // A room application that hosts the controller reports the state itself.
    bool hosted = false;
    // A missing key counts as not hosted, because both the read and the value must be true. The
    // flag above has been updated by then in either case.
    if (Store()->GetBoolValue(QBTKeyConstants::Key_IPC_IsSupportIPC, hosted) && hosted)
        return;
    DialogFactory::GetInstance()->ShowDialog(DialogType::ConnectionClosed, {.closeCurrent = true, .force = true}, {});
}

void QBTAppEvent::onRoomPromptNotification(bool show)
{
    if (InPanelMode())
        return;
    DialogFactory* dialogs = DialogFactory::GetInstance();
    if (!show) {
        dialogs->CloseDialog(DialogType::RoomYesNoPrompt);
        return;
    }
    // A repeated request leaves the open prompt alone instead of showing it a second time.
    if (dialogs->GetCurrentDialogType() == DialogType::RoomYesNoPrompt)
        return;
    dialogs->ShowDialog(DialogType::RoomYesNoPrompt, {.force = true}, {});
}

void QBTAppEvent::onDisplayTopBannerNotification(bool on)
{
    if (InPanelMode())
        return;
    // Stored before the notification, which carries no value, so that its receivers can read the
    // new setting from the store.
    Store()->SetBoolValue(on, QBTKeyConstants::Key_DisplayTopBanner);
    Post(QBTNotificationId::TopBannerOption);
}

void QBTAppEvent::onPasscodeVerifyResultNotification(int32_t result)
{
    DialogFactory::GetInstance()->OnPasscodeVerifyResult(result);
}

void QBTAppEvent::onConnectionVerifiedNotification(int32_t result)
{
    // A result other than 0 changes nothing here; clearing the flag is left to
    // onVerifyConnectionFinished.
    if (result == 0)
        Store()->SetBoolValue(true, QBTKeyConstants::Key_ConnectionVerified);
}

void QBTAppEvent::onRoomDeletedOnWebNotification(const RoomDeletedInfo& info)
{
    const std::string roomId = Store()->GetLoginInfo().text2;
    // Without a stored id there is nothing to compare. Returning here also keeps an empty entry in
    // the list from matching an empty id and announcing a deletion.
    if (roomId.empty())
        return;
    for (const std::string& id : info.roomIds) {
        if (id != roomId)
            continue;
        QBT_SINK_LOG << " , Room has been deleted on Web roomJid = " << id << " ";
        DialogFactory* dialogs = DialogFactory::GetInstance();
        // The other dialogs are closed first so that the deletion notice is not left among them.
        // The return after it means that an id listed twice shows the notice once.
        dialogs->CloseAllDialogs(false);
        dialogs->ShowDialog(DialogType::RoomDeleted, {.closeCurrent = true, .force = true}, {});
        return;
    }
}

void QBTAppEvent::onRemoteControlRestart(bool restart, int32_t delaySeconds)
{
    QBT_SINK_LOG << "remote control restart =" << (restart ? 1 : 0) << " room delayInSeconds=" << delaySeconds << " ";
    if (!restart)
        return;
    // Compared without sign so that a negative delay is refused.
    if (uint32_t(delaySeconds) > kAppEventAccountMaxRestartDelaySeconds) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: " << m_className.c_str() << " , invalid restart command, delay " << delaySeconds
                   << " seconds is out of [0, 600] ";
        return;
    }
    // The timer takes milliseconds: a delay of 30 seconds is passed as 30000.
    ArmRestartTimer(UINT(delaySeconds) * 1000);
}
