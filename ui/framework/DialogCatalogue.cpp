// Registers every CommonDialog type of the catalogue with the dialog factory: its fill step and,
// where the generic builder step is not enough, the steps it adds.

#include "core/QBTController.h"
#include "services/camera/RemoteCameraControlManager.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkRegistration.h"
#include "ui/framework/PageController.h"

namespace {

// Ties a dialog type to the DialogFactory method that fills its dialog. The method is held as a
// member pointer, so it needs a factory object to run on, which RegisterDialogCatalogue supplies
// at the call.
struct CatalogueEntry {
    DialogType type;
    DialogFactory::Fill fill;
};

// RegisterDialogCatalogue walks this table and registers one fill for each row, and each type
// stands here once. A new type needs its own row; it needs added steps as well only if something
// must happen around its creation, show or removal.
constexpr CatalogueEntry kCatalogue[] = {
    {DialogType::CameraPresetRename, &DialogFactory::InitCameraPresetRenameDialog},
    {DialogType::DeviceRename, &DialogFactory::InitDeviceRenameDialog},
    {DialogType::UnlockSettings, &DialogFactory::InitUnlockSettingsDialog},
    {DialogType::ProxyAuth, &DialogFactory::InitProxyAuthDialog},
    {DialogType::MeetingPassword, &DialogFactory::InitMeetingPasswordDialog},
    {DialogType::SignInFailed, &DialogFactory::InitSignInFailedDialog},
    {DialogType::ClaimHost, &DialogFactory::InitClaimHostDialog},
    {DialogType::ParticipantActionConfirm, &DialogFactory::InitParticipantActionConfirmDialog},
    {DialogType::RecordingEmailInput, &DialogFactory::InitRecordingEmailInputDialog},
    {DialogType::RecordingEmailNotice, &DialogFactory::InitRecordingEmailNoticeDialog},
    {DialogType::RecordingConfirm, &DialogFactory::InitRecordingConfirmDialog},
    {DialogType::ConnectionClosed, &DialogFactory::InitConnectionClosedDialog},
    {DialogType::SignedInElsewhere, &DialogFactory::InitSignedInElsewhereDialog},
    {DialogType::WaitingForHost, &DialogFactory::InitWaitingForHostDialog},
    {DialogType::ConfirmPasscode, &DialogFactory::InitConfirmPasscodeDialog},
    {DialogType::UnlockMeetingToInvite, &DialogFactory::InitUnlockMeetingToInviteDialog},
    {DialogType::RoomSignedOut, &DialogFactory::InitRoomSignedOutDialog},
    {DialogType::HostAskStartVideo, &DialogFactory::InitHostAskStartVideoDialog},
    {DialogType::HostAskUnmute, &DialogFactory::InitHostAskUnmuteDialog},
    {DialogType::HostAskUnmuteSecond, &DialogFactory::InitHostAskUnmuteSecondDialog},
    {DialogType::WaitingForHostFree, &DialogFactory::InitWaitingForHostFreeDialog},
    {DialogType::TrustCertificate, &DialogFactory::InitTrustCertificateDialog},
    {DialogType::SharingNotice, &DialogFactory::InitSharingNoticeDialog},
    {DialogType::CameraControlRequest, &DialogFactory::InitCameraControlRequestDialog},
    {DialogType::CameraControlRequestTimed, &DialogFactory::InitCameraControlRequestTimedDialog},
    {DialogType::RoomYesNoPrompt, &DialogFactory::InitRoomYesNoPromptDialog},
    {DialogType::ParticipantsMenuConfirm, &DialogFactory::InitParticipantsMenuConfirmDialog},
    {DialogType::MultiShareConfirm, &DialogFactory::InitMultiShareConfirmDialog},
    {DialogType::ScreenSourceConfirm, &DialogFactory::InitScreenSourceConfirmDialog},
    {DialogType::ScreenSourceConfirmSecond, &DialogFactory::InitScreenSourceConfirmSecondDialog},
    {DialogType::EndBookingConfirm, &DialogFactory::InitEndBookingConfirmDialog},
    {DialogType::PanelNotice, &DialogFactory::InitPanelNoticeDialog},
    {DialogType::WindowsLogOff, &DialogFactory::InitWindowsLogOffDialog},
    {DialogType::NewRoomSignIn, &DialogFactory::InitNewRoomSignInDialog},
    {DialogType::RoomDeleted, &DialogFactory::InitRoomDeletedDialog},
    {DialogType::InfoNotice, &DialogFactory::InitInfoNoticeDialog},
    {DialogType::ChangeLockPasscode, &DialogFactory::InitChangeLockPasscodeDialog},
};

// 17 and 22 stand alone over the main window once the connection state is gone.
DialogFactory::CommonDialogSteps ConnectionLostSteps(bool closesConnectingDialog)
{
    // Steps that are not assigned stay unset. The lambdas capture nothing and look their
    // singletons up when they run, not while the catalogue is being registered.
    DialogFactory::CommonDialogSteps steps;
    // The step ignores its flag: the connecting dialog is closed whether the removal comes with a
    // show or not.
    if (closesConnectingDialog)
        steps.beforeRemove = [](bool) { DialogFactory::GetInstance()->CloseConnectingDialog(); };
    // The connection state is reset before the dialog is made, but the page is hidden only after
    // the dialog is on show, so the page stays in place until then.
    steps.beforeCreate = [] { QBTController::GetInstance()->ResetConnectionState(); };
    steps.afterShow = [] { PageController::GetInstance()->HideCurrentPage(); };
    return steps;
}

} // namespace

void RegisterDialogCatalogue()
{
    for (const CatalogueEntry& entry : kCatalogue) {
        const DialogFactory::Fill fill = entry.fill;
        // The lambda keeps its own copy of the member pointer and finds the factory when the fill
        // runs.
        DialogFactory::RegisterCommonDialogFill(entry.type, [fill](CommonDialog& dialog, const Bsx::CStringT& text) {
            (DialogFactory::GetInstance()->*fill)(dialog, text);
        });
    }
    // Both types reset the connection state and hide the page; only SignedInElsewhere closes the
    // connecting dialog too.
    DialogFactory::RegisterCommonDialogSteps(DialogType::SignedInElsewhere, ConnectionLostSteps(true));
    DialogFactory::RegisterCommonDialogSteps(DialogType::RoomSignedOut, ConnectionLostSteps(false));

    // 31 keeps its own shown flag.
    DialogFactory::CommonDialogSteps waitingFree;
    // The flag goes up before the dialog is created and comes down after it is hidden, so it also
    // covers the time in which the dialog is being built.
    waitingFree.beforeCreate = [] {
        DialogFactory::GetInstance()->SetDialogShown(DialogType::WaitingForHostFree, true);
    };
    waitingFree.afterHide = [] { DialogFactory::GetInstance()->SetDialogShown(DialogType::WaitingForHostFree, false); };
    DialogFactory::RegisterCommonDialogSteps(DialogType::WaitingForHostFree, waitingFree);

    // Closing 37 by any route never leaves the far end without an answer.
    DialogFactory::CommonDialogSteps cameraRequest;
    // Only a removal without a show counts as closing, and only while the dialog exists. Without
    // the second test, a close that finds no such dialog could end a request that is not being
    // asked about here.
    cameraRequest.beforeRemove = [](bool show) {
        if (show || !DialogFactory::GetInstance()->GetDialog(DialogType::CameraControlRequest))
            return;
        RemoteCameraControlManager* manager = RemoteCameraControlManager::GetInstance();
        // An id of 0 means no user. The two cases are tested one after the other, not as
        // alternatives, and the second id is read after EndRequest, so it reflects any change that
        // call made.
        if (manager->GetOfferingUser() != 0)
            manager->EndRequest();
        if (manager->GetRequestingUser() != 0)
            manager->DeclineRequest();
    };
    // CameraControlRequestTimed does not share this step; it is registered here with its fill
    // alone.
    DialogFactory::RegisterCommonDialogSteps(DialogType::CameraControlRequest, cameraRequest);

    DialogFactory::CommonDialogSteps trust;
    // The question is marked open before its dialog exists, so a removal at any later point finds
    // the mark. A removal that comes with a show leaves the question open, and any other one has
    // it answered, so that closing the dialog without a button does not leave it pending.
    trust.beforeCreate = [] { DialogFactory::GetInstance()->MarkTrustQuestionOpen(); };
    trust.beforeRemove = [](bool show) {
        if (!show)
            DialogFactory::GetInstance()->AnswerTrustQuestionIfOpen();
    };
    DialogFactory::RegisterCommonDialogSteps(DialogType::TrustCertificate, trust);
}
