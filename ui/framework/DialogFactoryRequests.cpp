// The certificate, far-end camera-control and screen-source dialogs of the catalogue.

#include "bsx/Logging.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTPolicyConfig.h"
#include "core/QBTUtils.h"
#include "services/camera/RemoteCameraControlManager.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogCatalogueSupport.h"
#include "ui/framework/DialogFactory.h"

using namespace dialog_catalogue;

namespace {

// Fills the dialogs that put a question to the user and passes the answer on: whether to trust a
// server certificate, whether to allow or take camera control, and whether a new screen source may
// replace a video. Certificate answers go to the controller, and m_trustAnswered keeps a question
// from being answered a second time. Camera answers go to the remote camera manager, whose
// handlers here leave the dialog open. Screen-source answers are posted as notifications carrying
// 0 for cancel or 1 for continue, after the dialog has been closed.
constexpr const wchar_t* kUnknownSite = L"unknown site";
// This is the Windows language id of US English. The comparison is exact, so British English,
// 0x809, takes the general route for the title.
constexpr UINT kEnglishLanguageId = 0x409;
constexpr int kCameraRequestFont = 25;

// Shared layout of both camera dialogs, which differ only in button texts and handlers. The font
// is set after the title is shown, and the title label may be null. The size is fixed at 300 by
// 200, whatever the length of the title.
void FillCameraRequest(CommonDialog& dialog, const Bsx::CStringT& title, UINT firstId, UINT secondId,
                       DialogFactory::NotifyHandler onFirst, DialogFactory::NotifyHandler onSecond)
{
    dialog.HideAllParts();
    ShowTwoButtons(dialog, Text(firstId), Text(secondId), onFirst, onSecond);
    ShowTitle(dialog, title);
    if (dialog.m_pTitle)
        dialog.m_pTitle->SetFont(kCameraRequestFont);
    dialog.SetTitlePadding({10, 10, 10, 10});
    dialog.SetDialogSize(300, 200);
}

} // namespace

// ----- 32: trust a server certificate ---------------------------------------------------------

void DialogFactory::InitTrustCertificateDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    // Without a policy config the method logs and returns before it touches the dialog, so no part
    // is hidden, no text is set and no handler is bound.
    if (!QBTController::GetInstance()->GetPolicyConfig()) {
        QBT_LOG(2) << "[WinQBT]"
                   << "DialogFactory:  InitTrustCertificateDialog(), get policy config null ";
        return;
    }
    dialog.HideAllParts();
    // Policy 1 leaves the user no choice and offers only the refusal; policy 0 asks, with the site
    // named in the message.
    const int policy = QBTPolicyConfig::GetCertificateTrustPolicy();
    if (policy == 1) {
        dialog.SetDialogWidth(320);
        dialog.SetMessage(Text(str::kTheServerCertificateCouldNotBe));
        // The lone button takes the handler of the second button, because that is the one that
        // answers "not trusted". Binding the first handler here would turn the refusal into
        // consent.
        ShowSingleButton(dialog, Text(str::kDontTrust),
                         &DialogFactory::OnNotify_TrustCertificateDialogSecondButtonClick);
    } else if (policy == 0) {
        dialog.SetDialogWidth(470);
        // The site name is UTF-8 and may be empty. An empty name is replaced by "unknown site", so
        // the sentence never has a gap where the name belongs.
        const std::string site = QBTAppData::GetInstance()->GetCertificateInfo().siteName;
        dialog.SetMessage(FormatText(str::kTheCertificateOfCouldNotBe,
                                     site.empty() ? Bsx::CStringT(kUnknownSite) : Bsx::Utf8ToWide(site)));
        ShowTwoButtons(dialog, Text(str::kTrust), Text(str::kDontTrust),
                       &DialogFactory::OnNotify_TrustCertificateDialogFirstButtonClick,
                       &DialogFactory::OnNotify_TrustCertificateDialogSecondButtonClick);
    }
    ShowTitle(dialog, Text(str::kCertificateNotVerified));
    dialog.SetTitlePadding({10, 20, 10, 10});
    dialog.ShowMessage(true);
    dialog.SetMessagePadding({25, 0, 25, 30});
}

bool DialogFactory::OnNotify_TrustCertificateDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    // The flag is set before the dialog is closed. If closing leads to AnswerTrustQuestionIfOpen,
    // that method sees the question as answered and does not send a refusal ahead of this consent.
    m_trustAnswered = true;
    CloseDialog(DialogType::TrustCertificate);
    QBTController::GetInstance()->AnswerCertificateTrust(true);
    return true;
}

bool DialogFactory::OnNotify_TrustCertificateDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    // Same order as for consent: flag, close, answer. The controller then gets a single refusal,
    // even if closing reaches AnswerTrustQuestionIfOpen.
    m_trustAnswered = true;
    CloseDialog(DialogType::TrustCertificate);
    QBTController::GetInstance()->AnswerCertificateTrust(false);
    return true;
}

void DialogFactory::AnswerTrustQuestionIfOpen()
{
    // Turns a dialog that goes away unanswered into a refusal. It must be called while the dialog
    // still exists, since without one it returns silently. Setting the flag below makes a second
    // call do nothing.
    if (m_trustAnswered || !GetDialog(DialogType::TrustCertificate))
        return;
    m_trustAnswered = true;
    QBT_LOG(logging::LOG_INFO) << "[WinQBT]"
                               << "Class: DialogFactory, AnswerTrustQuestionIfOpen(), closed without an answer: "
                                  "not trusted ";
    QBTController::GetInstance()->AnswerCertificateTrust(false);
}

// ----- 37 and 38: far-end camera control ------------------------------------------------------

void DialogFactory::InitCameraControlRequestDialog(CommonDialog& dialog, const Bsx::CStringT& text)
{
    // The refusing choice is the first button and the allowing one the second. The text passed in
    // becomes the title; there is no separate message.
    FillCameraRequest(dialog, text, str::kDecline, str::kAllow,
                      &DialogFactory::OnNotify_CameraControlRequestDialogFirstButtonClick,
                      &DialogFactory::OnNotify_CameraControlRequestDialogSecondButtonClick);
}

bool DialogFactory::OnNotify_CameraControlRequestDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    // The click only informs the manager. Nothing here closes the dialog, so closing it is left to
    // the manager's side.
    if (IsClick(msg))
        RemoteCameraControlManager::GetInstance()->DeclineRequest();
    return true;
}

bool DialogFactory::OnNotify_CameraControlRequestDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    if (IsClick(msg))
        RemoteCameraControlManager::GetInstance()->ApproveRequest();
    return true;
}

void DialogFactory::InitCameraControlRequestTimedDialog(CommonDialog& dialog, const Bsx::CStringT& text)
{
    // Same layout with other answers: "later" ends the request, and "control now" is passed to the
    // manager's own click handler.
    FillCameraRequest(dialog, text, str::kLater, str::kControlNow,
                      &DialogFactory::OnNotify_CameraControlRequestTimedDialogFirstButtonClick,
                      &DialogFactory::OnNotify_CameraControlRequestTimedDialogSecondButtonClick);
}

bool DialogFactory::OnNotify_CameraControlRequestTimedDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (IsClick(msg))
        RemoteCameraControlManager::GetInstance()->EndRequest();
    return true;
}

bool DialogFactory::OnNotify_CameraControlRequestTimedDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    if (IsClick(msg))
        RemoteCameraControlManager::GetInstance()->OnNotify_CameraControlRequestNowButtonClick();
    return true;
}

// ----- 43 and 44: a screen source replaces a pinned video -------------------------------------

void DialogFactory::InitScreenSourceConfirmDialog(CommonDialog& dialog, const Bsx::CStringT& text)
{
    dialog.HideAllParts();
    // A language id of 0 means none was set in the application, so the user's Windows display
    // language decides instead.
    UINT language = QBTController::GetInstance()->GetUILanguageId();
    if (language == 0)
        language = QBTController::GetUserDefaultUILanguage();
    // In US English the name has to take its possessive form, which plain insertion cannot
    // produce, so a helper builds the title from name and pattern. Other languages put the name
    // into the pattern unchanged.
    const Bsx::CStringT pattern = Text(str::kReplaceSVideoOnThisScreen);
    ShowTitle(dialog,
              language == kEnglishLanguageId ? QBTUtils::MakePossessiveName(text, pattern) : FormatText(pattern, text));
    ShowMessageText(dialog, Text(str::kTheScreenWillShowTheNew));
    dialog.SetMessagePadding({10, 10, 10, 10});
    ShowTwoButtons(dialog, GetCancelText(), Text(str::kContinue),
                   &DialogFactory::OnNotify_ScreenSourceConfirmDialogFirstButtonClick,
                   &DialogFactory::OnNotify_ScreenSourceConfirmDialogSecondButtonClick);
}

bool DialogFactory::OnNotify_ScreenSourceConfirmDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    // Closed before the answer is posted, so that a receiver which opens the next dialog does not
    // find this one still in place.
    CloseDialog(DialogType::ScreenSourceConfirm);
    Post(QBTNotificationId::ScreenSourceAnswer, 0);
    return true;
}

bool DialogFactory::OnNotify_ScreenSourceConfirmDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    CloseDialog(DialogType::ScreenSourceConfirm);
    Post(QBTNotificationId::ScreenSourceAnswer, 1);
    return true;
}

void DialogFactory::InitScreenSourceConfirmSecondDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    // The second question has no title and ignores the text passed in; its wording is fixed.
    dialog.HideAllParts();
    ShowMessageText(dialog, Text(str::kTheScreenWillShowTheNewSource));
    dialog.SetMessagePadding({10, 10, 10, 10});
    ShowTwoButtons(dialog, GetCancelText(), Text(str::kContinue),
                   &DialogFactory::OnNotify_ScreenSourceConfirmSecondDialogFirstButtonClick,
                   &DialogFactory::OnNotify_ScreenSourceConfirmSecondDialogSecondButtonClick);
}

bool DialogFactory::OnNotify_ScreenSourceConfirmSecondDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    CloseDialog(DialogType::ScreenSourceConfirmSecond);
    // Uses a notification id of its own, so the receiver can tell this answer from that of the
    // first question although both carry 0 or 1.
    Post(QBTNotificationId::SecondScreenSourceAnswer, 0);
    return true;
}

bool DialogFactory::OnNotify_ScreenSourceConfirmSecondDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    CloseDialog(DialogType::ScreenSourceConfirmSecond);
    Post(QBTNotificationId::SecondScreenSourceAnswer, 1);
    return true;
}
