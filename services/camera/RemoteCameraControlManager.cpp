/*
 * Drives the dialogs of far-end camera control and tracks one pending request and one pending
 * offer. Each pending user is held twice: in a member, which CheckRequestUsers tests, and as text
 * in QBTAppData, which the answering code reads and which keeps a repeat from the same user from
 * opening the dialog again. OnCameraControlRequest fills both places; Answer and EndRequest put
 * both back to 0 and close the dialog. Changes of participants or pinned users lead to the same
 * two clean-ups.
 */
#include "services/camera/RemoteCameraControlManager.h"

#include "bsx/Logging.h"
#include "core/ControllerServices.h"
#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTStateMachine.h"
#include "qbt_sdk/IQBTAppService.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "services/store/participants/QBTPinUserManager.h"
#include "strings/StringIds.h"

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<RemoteCameraControlManager> g_remoteCameraControlManager;
constexpr unsigned kEnglishUnitedStates = 1033;

// Ids that differ only in their low 10 bits count as one user: 2048 and 2050 both shift to 2,
// while 3072 shifts to 3.
bool SameUser(int32_t a, int32_t b)
{
    return (a >> 10) == (b >> 10);
}

} // namespace

RemoteCameraControlManager* RemoteCameraControlManager::GetInstance()
{
    if (!g_remoteCameraControlManager)
        g_remoteCameraControlManager.reset(new RemoteCameraControlManager());
    return g_remoteCameraControlManager.get();
}

void RemoteCameraControlManager::DestroyInstance()
{
    g_remoteCameraControlManager.reset();
}

RemoteCameraControlManager::RemoteCameraControlManager()
{
    RegisterNotifications();
}

void RemoteCameraControlManager::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    center->RegisterNotification(QBTNotificationId::ParticipantsChanged, this);
    center->RegisterNotification(QBTNotificationId::PinnedUsersChanged, this);
}

int RemoteCameraControlManager::ReadStoredId(const wchar_t* key)
{
    const std::string text = Bsx::WideToUtf8(QBTAppData::GetInstance()->GetStringValue(key));
    // The whole text must be a number: strtol stops at the "a" of "12a", so the result is 0 and
    // not 12. The "0" written to clear an entry also reads as none.
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Not a number counts as none.
    if (text.empty() || !end || *end != '\0')
        return 0;
    return static_cast<int>(value);
}

// Uses only a notification center that still exists; without one the state change is dropped.
// Callers pass a user id with 1 to start, and 0, 0 to end.
void RemoteCameraControlManager::PostFarEndState(int userId, int start)
{
    if (CNotificationCenter* center = CNotificationCenter::InstanceIfAlive())
        center->PostNotification(QBTNotificationId::FarEndCameraChanged, userId, start);
}

Bsx::CStringT RemoteCameraControlManager::BuildOfferText(const Bsx::CStringT& templateText, const Bsx::CStringT& name,
                                                         unsigned languageId)
{
    Bsx::CStringT text = templateText;
    // With the template "%s's camera", "James" gives "James' camera" and "Anna" gives "Anna's
    // camera" in United States English. The empty test comes first because back() needs at least
    // one character.
    const bool endsInS = !name.empty() && (name.back() == L's' || name.back() == L'S');
    if (languageId == kEnglishUnitedStates && endsInS) {
        // Only the possessive that follows the name becomes "'"; other "'s" of the text stay.
        text.Replace(L"%s's", L"%s'");
    }
    Bsx::CStringT formatted;
    // The name is passed twice so that a template may show it in two places.
    formatted.Format(text.c_str(), name.c_str(), name.c_str());
    return formatted;
}

void RemoteCameraControlManager::OnCameraControlRequest(const FarEndCameraRequest& request)
{
    // Recorded before any check, so GetLastRequest also reports requests that are then ignored.
    m_lastRequest = request;
    KillTimerIfSet();
    QBTParticipantsUtil* participants = QBTParticipantsUtil::GetInstance();
    if (participants->silentMode)
        return;
    const ParticipantRecord requester = participants->GetParticipantByUserId(request.userId);
    if (requester.isInWaitingRoom)
        return;
    const Bsx::CStringT name = Bsx::Utf8ToWide(requester.userName);
    QBTAppData* store = QBTAppData::GetInstance();
    if (request.requestType == kRequest) {
        const int stored = ReadStoredId(QBTKeyConstants::Key_LastFarEndRequestId);
        // The stored id stays until Answer writes "0", so a repeated request from the same user
        // leaves the open dialog as it is.
        if (SameUser(request.userId, stored))
            return;
        m_requestingUser = request.userId;
        store->SetStringValue(QBTKeyConstants::Key_LastFarEndRequestId, std::to_wstring(request.userId));
        Bsx::CStringT text;
        text.Format(QBTAppUtils::LoadStringFromRes(str::kIsRequestingControlOfThisRooms).c_str(), name.c_str());
        ControllerServices::Dialogs()->ShowDialog(DialogType::CameraControlRequest, {.force = true}, text);
        return;
    }
    if (request.requestType == kOffer) {
        const int stored = ReadStoredId(QBTKeyConstants::Key_LastFarEndResponseId);
        if (SameUser(request.userId, stored) || (stored != 0 && stored == request.userId))
            return;
        // This test comes before the id is stored, so a closed or disallowed offer does not block
        // a later valid one from the same user.
        if (!request.isOfferOpen || !request.isOfferAllowed)
            return;
        m_offeringUser = request.userId;
        store->SetStringValue(QBTKeyConstants::Key_LastFarEndResponseId, std::to_wstring(request.userId));
        const Bsx::CStringT text = BuildOfferText(QBTAppUtils::LoadStringFromRes(str::kIsOfferingControlOfSCamera),
                                                  name, QBTController::GetInstance()->GetUILanguageId());
        ControllerServices::Dialogs()->ShowDialog(DialogType::CameraControlRequestTimed, {.force = true}, text);
    }
}

// Answers the user whose id is in the store, not the one in m_requestingUser. With nothing stored
// no reply is sent, but the state is still reset and the dialog closed, so calling it without a
// pending request is harmless to the far end.
void RemoteCameraControlManager::Answer(bool yes)
{
    const int stored = ReadStoredId(QBTKeyConstants::Key_LastFarEndRequestId);
    if (stored > 0) {
        if (IQBTAppService* service = QBTController::GetInstance()->GetService())
            service->SendRemoteCameraRequest(stored, std::wstring(), 0, kRequest, yes ? 1 : 0);
    }
    QBTAppData::GetInstance()->SetStringValue(QBTKeyConstants::Key_LastFarEndRequestId, L"0");
    m_requestingUser = 0;
    KillTimerIfSet();
    ControllerServices::Dialogs()->CloseDialog(DialogType::CameraControlRequest);
}

void RemoteCameraControlManager::ApproveRequest()
{
    Answer(true);
}

void RemoteCameraControlManager::DeclineRequest()
{
    Answer(false);
}

// Tells neither the service nor the observers; callers that need the far-end state ended post it
// themselves.
void RemoteCameraControlManager::EndRequest()
{
    KillTimerIfSet();
    ControllerServices::Dialogs()->CloseDialog(DialogType::CameraControlRequestTimed);
    QBTAppData::GetInstance()->SetStringValue(QBTKeyConstants::Key_LastFarEndResponseId, L"0");
    m_offeringUser = 0;
}

// Accepts the pending offer. The offer is used up whatever follows: dialog, stored id and member
// are cleared before the checks, so a click that fails at the pinned-user test needs a new offer.
void RemoteCameraControlManager::OnNotify_CameraControlRequestNowButtonClick()
{
    KillTimerIfSet();
    IDialogFactory* dialogs = ControllerServices::Dialogs();
    dialogs->CloseDialog(DialogType::CameraControlRequestTimed);
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->ShareContent(0, 0, 0);
    // Must be read before the next line overwrites it with "0"; the id is needed below to announce
    // the start.
    const int offerer = ReadStoredId(QBTKeyConstants::Key_LastFarEndResponseId);
    QBTAppData::GetInstance()->SetStringValue(QBTKeyConstants::Key_LastFarEndResponseId, L"0");
    m_offeringUser = 0;
    if (!QBTPinUserManager::GetInstance()->HasFlaggedUser()) {
        dialogs->ShowNormalTipDialog(3, false,
                                     QBTAppUtils::LoadStringFromRes(str::kTheParticipantsCameraCannotBeControlled));
        return;
    }
    if (QBTStateMachine::GetInstance()->GetState() != QBTCallState::kInMeeting) {
        // Outside a meeting, each dialog type from 1 to 53 is closed if shown; in a meeting the
        // factory chooses which ones stay.
        for (int32_t number = 1; number <= 53; ++number) {
            const auto type = static_cast<DialogType>(number);
            if (dialogs->IsDialogShown(type))
                dialogs->CloseDialog(type);
        }
    } else {
        dialogs->CloseDialogsExceptInMeeting();
    }
    // Without a stored offerer there is nobody to start with, so no state is posted and the page
    // stays.
    if (offerer == 0) {
        QBT_LOG(2) << "[WinQBT]"
                   << "Class RemoteCameraControlManager: OnNotify_CameraControlRequestNowButtonClick Error nUserId="
                   << offerer;
        return;
    }
    PostFarEndState(offerer, 1);
    IPageController* pages = ControllerServices::Pages();
    if (pages->IsCurrentPage(PageType::InvitePage))
        pages->HideCurrentPage();
}

bool RemoteCameraControlManager::HasFlaggedPinUser() const
{
    return QBTPinUserManager::GetInstance()->HasFlaggedUser();
}

// Ends whatever is pending for users who no longer qualify. The offer has the stricter test, as
// its user must also be controllable; a requester only has to be present and out of the waiting
// room.
void RemoteCameraControlManager::CheckRequestUsers()
{
    QBTParticipantsUtil* participants = QBTParticipantsUtil::GetInstance();
    if (participants->silentMode) {
        // Both clean-ups run even if only one or neither is pending; Answer sends a refusal only
        // when a request id is stored.
        DeclineRequest();
        EndRequest();
        PostFarEndState(0, 0);
        return;
    }
    if (m_offeringUser != 0) {
        const ParticipantRecord offerer = participants->GetParticipantByUserId(m_offeringUser);
        // A record with an id below 1 counts as a participant who is gone.
        if (offerer.userId < 1 || offerer.isInWaitingRoom || !offerer.canBeCameraControlled)
            EndRequest();
    }
    if (m_requestingUser != 0) {
        const ParticipantRecord requester = participants->GetParticipantByUserId(m_requestingUser);
        if (requester.userId < 1 || requester.isInWaitingRoom)
            DeclineRequest();
    }
}

void RemoteCameraControlManager::OnNotification(QBTNotificationId id, int /*a*/, int /*b*/)
{
    if (id == QBTNotificationId::ParticipantsChanged) {
        CheckRequestUsers();
    } else if (id == QBTNotificationId::PinnedUsersChanged && !QBTPinUserManager::GetInstance()->HasFlaggedUser()) {
        // Losing the last flagged pinned user ends the offer and the far-end state, but a pending
        // request to control the room's camera stays open.
        EndRequest();
        PostFarEndState(0, 0);
    }
}
