/*
 * Supplies the certificate trust dialog's content through a fill callback, which the dialog
 * factory can use only once it is registered. The fill picks either a two-button question or a
 * one-button notice. Whichever button is pressed, the same kind of handler closes the dialog and
 * passes a yes or no to the controller.
 */
#include "core/QBTHostedDialogs.h"

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTPolicyConfig.h"
#include "reslib/reslib.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/DialogType.h"

namespace {

constexpr UINT kTrustOkStringId = 2651;
constexpr UINT kTrustAskStringId = 2653;
constexpr UINT kTrustRefusedStringId = 2655;
constexpr const wchar_t* kUnknownSite = L"unknown site";
// Wide enough for a host name on one line.
constexpr int kDialogWidth = 480;

// Both buttons close the dialog first, then answer.
CommonDialog::Handler Answer(bool trust)
{
    // Captures the answer by value, so the handler stays valid after this function returns.
    return [trust](DuiLib::TNotifyUI*) {
        DialogFactory::GetInstance()->CloseDialog(DialogTrustCertificate);
        QBTController::GetInstance()->AnswerCertificateTrust(trust);
        return true;
    };
}

void FillTrustCertificate(CommonDialog& dialog, const Bsx::CStringT&)
{
    // Start with everything hidden, so only the message and the panel chosen below appear.
    dialog.HideAllParts();
    dialog.SetDialogWidth(kDialogWidth);
    dialog.ShowMessage(true);
    (void)QBTController::GetInstance()->GetPolicyConfig();
    // Zero leaves the choice to the user; any other value takes the refusal path.
    if (QBTPolicyConfig::GetCertificateTrustPolicy() == 0) {
        const std::string site = QBTAppData::GetInstance()->GetCertificateInfo().siteName;
        Bsx::CStringT message;
        message.Format(LoadStringFromRes(kTrustAskStringId).c_str(),
                       site.empty() ? kUnknownSite : Bsx::Utf8ToWide(site).c_str());
        dialog.SetMessage(message);
        DialogFactory* factory = DialogFactory::GetInstance();
        // Labels and handlers must stay paired: first is Cancel and sends false, second is OK and
        // sends true.
        dialog.SetFirstButton(factory->GetCancelText());
        dialog.SetSecondButton(factory->GetOkText());
        dialog.SetFirstButtonHandler(Answer(false));
        dialog.SetSecondButtonHandler(Answer(true));
        if (dialog.m_pTwoButtonPanel)
            dialog.m_pTwoButtonPanel->SetVisible(true);
        return;
    }
    // The policy decided: the user is only told; the certificate stays untrusted.
    dialog.SetMessage(LoadStringFromRes(kTrustRefusedStringId));
    dialog.SetSingleButton(LoadStringFromRes(kTrustOkStringId));
    // Acknowledging the notice still sends the controller an answer, false.
    dialog.SetSingleButtonHandler(Answer(false));
    if (dialog.m_pOneButtonPanel)
        dialog.m_pOneButtonPanel->SetVisible(true);
}

} // namespace

void RegisterHostedDialogFills()
{
    DialogFactory::RegisterCommonDialogFill(DialogTrustCertificate, FillTrustCertificate);
}
