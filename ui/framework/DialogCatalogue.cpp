// Registers every CommonDialog type of the catalogue with the dialog factory: its fill step and,
// where the generic builder step is not enough, the steps it adds.

#include "core/QBTController.h"
#include "services/camera/RemoteCameraControlManager.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkRegistration.h"
#include "ui/framework/PageController.h"

namespace {

struct CatalogueEntry {
    DialogType type;
    DialogFactory::Fill fill;
};

constexpr CatalogueEntry kCatalogue[] = {
    {DialogCameraPresetRename, &DialogFactory::InitCameraPresetRenameDialog},
    {DialogDeviceRename, &DialogFactory::InitDeviceRenameDialog},
    {DialogUnlockSettings, &DialogFactory::InitUnlockSettingsDialog},
    {DialogProxyAuth, &DialogFactory::InitProxyAuthDialog},
    {DialogMeetingPassword, &DialogFactory::InitMeetingPasswordDialog},
    {DialogSignInFailed, &DialogFactory::InitSignInFailedDialog},
    {DialogClaimHost, &DialogFactory::InitClaimHostDialog},
    {DialogParticipantActionConfirm, &DialogFactory::InitParticipantActionConfirmDialog},
    {DialogRecordingEmailInput, &DialogFactory::InitRecordingEmailInputDialog},
    {DialogRecordingEmailNotice, &DialogFactory::InitRecordingEmailNoticeDialog},
    {DialogRecordingConfirm, &DialogFactory::InitRecordingConfirmDialog},
    {DialogConnectionClosed, &DialogFactory::InitConnectionClosedDialog},
    {DialogSignedInElsewhere, &DialogFactory::InitSignedInElsewhereDialog},
    {DialogWaitingForHost, &DialogFactory::InitWaitingForHostDialog},
    {DialogConfirmPasscode, &DialogFactory::InitConfirmPasscodeDialog},
    {DialogUnlockMeetingToInvite, &DialogFactory::InitUnlockMeetingToInviteDialog},
    {DialogRoomSignedOut, &DialogFactory::InitRoomSignedOutDialog},
    {DialogHostAskStartVideo, &DialogFactory::InitHostAskStartVideoDialog},
    {DialogHostAskUnmute, &DialogFactory::InitHostAskUnmuteDialog},
    {DialogHostAskUnmuteSecond, &DialogFactory::InitHostAskUnmuteSecondDialog},
    {DialogWaitingForHostFree, &DialogFactory::InitWaitingForHostFreeDialog},
    {DialogTrustCertificate, &DialogFactory::InitTrustCertificateDialog},
    {DialogSharingNotice, &DialogFactory::InitSharingNoticeDialog},
    {DialogCameraControlRequest, &DialogFactory::InitCameraControlRequestDialog},
    {DialogCameraControlRequestTimed, &DialogFactory::InitCameraControlRequestTimedDialog},
    {DialogRoomYesNoPrompt, &DialogFactory::InitRoomYesNoPromptDialog},
    {DialogParticipantsMenuConfirm, &DialogFactory::InitParticipantsMenuConfirmDialog},
    {DialogMultiShareConfirm, &DialogFactory::InitMultiShareConfirmDialog},
    {DialogScreenSourceConfirm, &DialogFactory::InitScreenSourceConfirmDialog},
    {DialogScreenSourceConfirmSecond, &DialogFactory::InitScreenSourceConfirmSecondDialog},
    {DialogEndBookingConfirm, &DialogFactory::InitEndBookingConfirmDialog},
    {DialogPanelNotice, &DialogFactory::InitPanelNoticeDialog},
    {DialogWindowsLogOff, &DialogFactory::InitWindowsLogOffDialog},
    {DialogNewRoomSignIn, &DialogFactory::InitNewRoomSignInDialog},
    {DialogRoomDeleted, &DialogFactory::InitRoomDeletedDialog},
    {DialogInfoNotice, &DialogFactory::InitInfoNoticeDialog},
    {DialogChangeLockPasscode, &DialogFactory::InitChangeLockPasscodeDialog},
};

// 17 and 22 stand alone over the main window once the connection state is gone.
DialogFactory::CommonDialogSteps ConnectionLostSteps(bool closesConnectingDialog)
{
    DialogFactory::CommonDialogSteps steps;
    if (closesConnectingDialog)
        steps.beforeRemove = [](bool) { DialogFactory::GetInstance()->CloseConnectingDialog(); };
    steps.beforeCreate = [] { QBTController::GetInstance()->ResetConnectionState(); };
    steps.afterShow = [] { PageController::GetInstance()->HideCurrentPage(); };
    return steps;
}

} // namespace

void RegisterDialogCatalogue()
{
    for (const CatalogueEntry& entry : kCatalogue) {
        const DialogFactory::Fill fill = entry.fill;
        DialogFactory::RegisterCommonDialogFill(entry.type, [fill](CommonDialog& dialog, const Bsx::CStringT& text) {
            (DialogFactory::GetInstance()->*fill)(dialog, text);
        });
    }
    DialogFactory::RegisterCommonDialogSteps(DialogSignedInElsewhere, ConnectionLostSteps(true));
    DialogFactory::RegisterCommonDialogSteps(DialogRoomSignedOut, ConnectionLostSteps(false));

    // 31 keeps its own shown flag.
    DialogFactory::CommonDialogSteps waitingFree;
    waitingFree.beforeCreate = [] { DialogFactory::GetInstance()->SetDialogShown(DialogWaitingForHostFree, true); };
    waitingFree.afterHide = [] { DialogFactory::GetInstance()->SetDialogShown(DialogWaitingForHostFree, false); };
    DialogFactory::RegisterCommonDialogSteps(DialogWaitingForHostFree, waitingFree);

    // Closing 37 by any route never leaves the far end without an answer.
    DialogFactory::CommonDialogSteps cameraRequest;
    cameraRequest.beforeRemove = [](bool show) {
        if (show || !DialogFactory::GetInstance()->GetDialog(DialogCameraControlRequest))
            return;
        RemoteCameraControlManager* manager = RemoteCameraControlManager::GetInstance();
        if (manager->GetOfferingUser() != 0)
            manager->EndRequest();
        if (manager->GetRequestingUser() != 0)
            manager->DeclineRequest();
    };
    DialogFactory::RegisterCommonDialogSteps(DialogCameraControlRequest, cameraRequest);

    DialogFactory::CommonDialogSteps trust;
    trust.beforeCreate = [] { DialogFactory::GetInstance()->MarkTrustQuestionOpen(); };
    trust.beforeRemove = [](bool show) {
        if (!show)
            DialogFactory::GetInstance()->AnswerTrustQuestionIfOpen();
    };
    DialogFactory::RegisterCommonDialogSteps(DialogTrustCertificate, trust);
}
