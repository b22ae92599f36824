/*
 * Maps each kind of hosted dialog to the function that makes it, and builds a simple fallback
 * dialog when no maker is registered or the maker returns null. The fallback wraps a common dialog
 * as its child and fills in the title and OK button when that child reports its initialisation. A
 * click on OK goes through SetVisible, which hides the container and enables the meeting page
 * again.
 */
#include "ui/pages/meeting/HostedDialogStandIn.h"

#include <map>

#include "bsx/Logging.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"

namespace {

constexpr int kStandInWidth = 480;

std::map<HostedDialogKind, HostedDialogMaker>& Makers()
{
    // Constructed on first use, so a maker can be registered even while other static objects are
    // still being initialised.
    static std::map<HostedDialogKind, HostedDialogMaker> makers;
    return makers;
}

} // namespace

const wchar_t* HostedDialogClassName(HostedDialogKind kind)
{
    switch (kind) {
    case HostedDialogKind::ChangeView:
        return L"ChangeViewDialog";
    case HostedDialogKind::ThumbnailViewOptions:
        return L"InMeetingOptionsThumbnailView";
    case HostedDialogKind::SpeakerViewOptions:
        return L"InMeetingOptionsSpeakerView";
    case HostedDialogKind::Participants:
        return L"InMeetingParticipants";
    case HostedDialogKind::Settings:
        return L"SettingsInMeetingDialog";
    case HostedDialogKind::MeetingInformation:
        return L"MeetingInformation";
    case HostedDialogKind::CameraControl:
        return L"CameraControl";
    case HostedDialogKind::ShareInMeeting:
        return L"ShareInMeetingDialog";
    case HostedDialogKind::Chat:
        return L"ChatView";
    case HostedDialogKind::SwitchCamera:
        return L"InMeetingSwitchCamera";
    }
    // Reached only by a value outside the enumerators, such as an integer cast to the type.
    return L"HostedDialog";
}

void RegisterHostedMeetingDialog(HostedDialogKind kind, HostedDialogMaker maker)
{
    // Calling an empty std::function throws, so an empty maker erases the entry and every stored
    // maker stays callable.
    if (maker)
        Makers()[kind] = std::move(maker);
    else
        Makers().erase(kind);
}

void ClearHostedMeetingDialogs()
{
    Makers().clear();
}

DuiLib::CControlUI* CreateHostedMeetingDialog(HostedDialogKind kind, DuiLib::CPaintManagerUI* paintManager)
{
    // A kind without a maker falls through silently; only a maker that returned null leaves the
    // warning.
    if (auto it = Makers().find(kind); it != Makers().end()) {
        if (DuiLib::CControlUI* dialog = it->second(paintManager))
            return dialog;
        QBT_LOG(logging::LOG_WARNING) << "[WinQBT]"
                                      << "Class: InMeeting, CreateHostedMeetingDialog(), "
                                      << HostedDialogClassName(kind) << " could not be built, the stand-in is used ";
    }
    return new HostedDialogStandIn(paintManager, kind);
}

IHostedMeetingDialog* AsHostedMeetingDialog(DuiLib::CControlUI* dialog)
{
    // The interface is unrelated to the control's class, so this is a run-time cross-cast; it
    // gives null for a control that does not implement the interface, and for null.
    return dynamic_cast<IHostedMeetingDialog*>(dialog);
}

HostedDialogStandIn::HostedDialogStandIn(DuiLib::CPaintManagerUI* paintManager, HostedDialogKind kind) : m_kind(kind)
{
    // The Chat kind, for example, is named "ChatView_StandIn".
    SetName(std::wstring(HostedDialogClassName(kind)) + L"_StandIn");
    DialogFactory* factory = DialogFactory::GetInstance();
    m_dialog = CommonDialog::Create(paintManager ? paintManager : factory->GetPaintManager(),
                                    factory->GetBuilderCallback(), factory->GetCurrentDialogType());
    CommonDialog* dialog = m_dialog;
    // Subscribed before Add, so the handler is already in place if adding the dialog starts its
    // initialisation.
    dialog->OnInit += DuiLib::CDelegate(std::function<bool(void*)>([this](void*) {
        Fill();
        return true;
    }));
    Add(dialog);
}

HostedDialogStandIn::~HostedDialogStandIn() = default;

void HostedDialogStandIn::Fill()
{
    CommonDialog* dialog = m_dialog;
    if (!dialog)
        return;
    // Has to come first: the title and the button panel are then shown one by one, and hiding
    // afterwards would take them away again.
    dialog->HideAllParts();
    dialog->SetDialogWidth(kStandInWidth);
    dialog->SetTitle(HostedDialogClassName(m_kind));
    if (dialog->m_pTitle)
        dialog->m_pTitle->SetVisible(true);
    dialog->SetSingleButton(DialogFactory::GetInstance()->GetOkText());
    if (dialog->m_pOneButtonPanel)
        dialog->m_pOneButtonPanel->SetVisible(true);
    // Calls this container's own SetVisible rather than hiding the inner dialog, because only that
    // path enables the meeting page again. Notifications other than a click change nothing.
    dialog->SetSingleButtonHandler([this](DuiLib::TNotifyUI* msg) {
        if (msg && msg->sType == DuiLib::DUI_MSGTYPE_CLICK)
            SetVisible(false);
        return true;
    });
}

void HostedDialogStandIn::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible) {
        // Counts calls, not changes of state: two shows in a row add 2.
        ++m_showCount;
        if (m_dialog)
            m_dialog->SetVisible(true);
        return;
    }
    // Runs on every hide, even when the container was already hidden.
    PageController::GetInstance()->SetMeetingPageEnabled(true);
}

void HostedDialogStandIn::SetCameraTarget(int mode, int userId)
{
    m_mode = mode;
    m_userId = userId;
}
