// The dialogs the in-meeting page hosts in its own container: which are built once and shown
// again, which are built anew on each use, what the page gives them and how it gets its button
// panel back. Whatever way a hosted dialog goes away, the panel is enabled again once no hosted
// dialog is left on screen.
#include "ui/pages/meeting/InMeeting.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "ui/framework/PageController.h"
#include "ui/framework/ReaderFocus.h"
#include "ui/pages/meeting/LeaveMeeting.h"

namespace {

constexpr int kCameraOwn = 0;
constexpr int kCameraShared = 1;
constexpr int kCameraFarEnd = 2;

} // namespace

DuiLib::CControlUI* InMeeting::AddHostedDialog(HostedDialogKind kind)
{
    if (!m_container)
        return nullptr;
    DuiLib::CControlUI* dialog = CreateHostedMeetingDialog(kind, m_paintManager);
    if (dialog)
        m_container->Add(dialog);
    return dialog;
}

void InMeeting::DisableMainPanel()
{
    if (m_mainPanel)
        m_mainPanel->SetEnabled(false);
}

DuiLib::CControlUI* InMeeting::ShowReused(DuiLib::CControlUI*& slot, HostedDialogKind kind, int cameraMode, int userId)
{
    if (!m_container)
        return nullptr;
    if (!slot)
        slot = AddHostedDialog(kind);
    if (!slot)
        return nullptr;
    if (kind == HostedDialogKind::CameraControl) {
        if (IHostedMeetingDialog* camera = AsHostedMeetingDialog(slot))
            camera->SetCameraTarget(cameraMode, userId);
    }
    slot->SetVisible(true);
    return slot;
}

DuiLib::CControlUI* InMeeting::ShowAnew(DuiLib::CControlUI*& slot, HostedDialogKind kind)
{
    if (!m_container)
        return nullptr;
    if (slot) {
        DuiLib::CControlUI* old = slot;
        slot = nullptr;
        // Removing destroys it (later, when this runs inside one of its own handlers).
        if (m_container->GetItemIndex(old) >= 0)
            m_container->Remove(old);
    }
    slot = AddHostedDialog(kind);
    if (!slot)
        return nullptr;
    slot->SetVisible(true);
    // A dialog that finds it does not apply stays closed, and the panel stays usable.
    if (slot->IsOwnVisible())
        DisableMainPanel();
    return slot;
}

void InMeeting::Report(int area, int category, int event, const std::wstring& parameter)
{
    (void)QBTController::GetInstance()->ReportUIEvent(area, category, event, parameter);
}

void InMeeting::ShowChangeViewDialog()
{
    ShowAnew(m_changeViewDialog, HostedDialogKind::ChangeView);
}

void InMeeting::ShowThumbnailViewOptions()
{
    ShowAnew(m_thumbnailOptionsDialog, HostedDialogKind::ThumbnailViewOptions);
}

void InMeeting::ShowSpeakerViewOptions()
{
    ShowAnew(m_speakerOptionsDialog, HostedDialogKind::SpeakerViewOptions);
}

void InMeeting::ShowParticipantsDialog()
{
    if (!ShowReused(m_participantsDialog, HostedDialogKind::Participants, 0, 0))
        return;
    const std::wstring meeting = Bsx::Utf8ToWide(QBTAppData::GetInstance()->GetMeetingInfo().text0);
    const int count = QBTParticipantsUtil::GetInstance()->GetDisplayedParticipantCount();
    Report(2, 16, 106, L"{{meeting_id:" + meeting + L"}}{{participants:" + std::to_wstring(count) + L"}}");
    DisableMainPanel();
}

void InMeeting::ShowSettingsDialog()
{
    if (!ShowReused(m_settingsDialog, HostedDialogKind::Settings, 0, 0))
        return;
    Report(2, 42, 103, {});
    DisableMainPanel();
}

void InMeeting::ShowLeaveDialog()
{
    if (!m_container)
        return;
    if (!m_leaveDialog) {
        m_leaveDialog = new LeaveMeeting();
        m_container->Add(m_leaveDialog);
    }
    m_leaveDialog->SetVisible(true);
    DisableMainPanel();
}

void InMeeting::ShowMeetingInformation()
{
    if (!ShowReused(m_meetingInfoDialog, HostedDialogKind::MeetingInformation, 0, 0))
        return;
    Report(2, 10, 112, {});
    DisableMainPanel();
}

void InMeeting::ShowCameraControl()
{
    if (!ShowReused(m_cameraControl, HostedDialogKind::CameraControl, kCameraOwn, 0))
        return;
    Report(2, 15, 93, {});
    DisableMainPanel();
}

void InMeeting::ShowFarEndCameraControl(bool show, int userId)
{
    if (!show) {
        if (m_farEndCameraControl)
            HideHostedDialog(m_farEndCameraControl);
        return;
    }
    if (!ShowReused(m_farEndCameraControl, HostedDialogKind::CameraControl, kCameraFarEnd, userId))
        return;
    Report(2, 15, 93, {});
    DisableMainPanel();
}

void InMeeting::ShowShareCameraControl()
{
    if (!ShowReused(m_shareCameraControl, HostedDialogKind::CameraControl, kCameraShared, 0))
        return;
    if (IsVisibleDialog(m_shareDialog))
        m_shareDialog->SetEnabled(false);
    PageController::GetInstance()->SetMeetingPageEnabled(false);
}

void InMeeting::ShowShareDialog()
{
    if (!ShowReused(m_shareDialog, HostedDialogKind::ShareInMeeting, 0, 0))
        return;
    PageController::GetInstance()->SetMeetingPageEnabled(false);
}

void InMeeting::ShowChatView()
{
    if (!ShowReused(m_chatView, HostedDialogKind::Chat, 0, 0))
        return;
    DisableMainPanel();
}

void InMeeting::PrepareChatView()
{
    if (m_chatView || !m_container)
        return;
    // Built hidden when the page shows, so that it collects the messages from the start.
    m_chatView = AddHostedDialog(HostedDialogKind::Chat);
    if (m_chatView)
        m_chatView->SetVisible(false);
}

void InMeeting::PopupSwitchCameraMenu()
{
    const size_t cameras = QBTAppData::GetInstance()->GetCameraList().size();
    if (cameras <= 2) {
        if (m_switchCameraMenu)
            HideHostedDialog(m_switchCameraMenu);
        return;
    }
    // The menu shows in the container over the panel.
    if (!ShowReused(m_switchCameraMenu, HostedDialogKind::SwitchCamera, 0, 0))
        return;
    DisableMainPanel();
}

bool InMeeting::IsAnyHostedDialogShown() const
{
    if (!m_container)
        return false;
    for (int i = 0; i < m_container->GetCount(); ++i) {
        if (const DuiLib::CControlUI* child = m_container->GetItemAt(i); child && child->IsOwnVisible())
            return true;
    }
    return false;
}

void InMeeting::DoEvent(DuiLib::TEventUI& event)
{
    if (event.Type == DuiLib::UIEVENT_KEYDOWN && event.chKey == VK_ESCAPE && m_container) {
        for (int i = m_container->GetCount() - 1; i >= 0; --i) {
            if (DuiLib::CControlUI* dialog = m_container->GetItemAt(i); dialog && dialog->IsOwnVisible()) {
                HideHostedDialog(dialog);
                // A reader goes back to the control that opened it.
                ReaderFocus::KeepOnTop();
                return;
            }
        }
    }
    DuiLib::CContainerUI::DoEvent(event);
}

void InMeeting::HideHostedDialog(DuiLib::CControlUI* dialog)
{
    if (!dialog)
        return;
    if (dialog->IsOwnVisible())
        dialog->SetVisible(false);
    // Not every dialog gives the panel back when it is hidden from outside; the page does, so a
    // hidden dialog can never leave the panel disabled with nothing on screen. The invite page
    // over the meeting (a call page over it too) took the panel and gives it back when it goes.
    if (!IsAnyHostedDialogShown()) {
        PageController* pages = PageController::GetInstance();
        DuiLib::CControlUI* invite = pages->GetPage(PageType::InvitePage);
        if (m_mainPanel && !(invite && invite->IsVisible()))
            m_mainPanel->SetEnabled(true);
        pages->SetMeetingPageEnabled(true);
    }
}

void InMeeting::HideMeetingDialogs()
{
    DuiLib::CControlUI* first[] = {m_changeViewDialog,  m_participantsDialog, m_leaveDialog,
                                   m_meetingInfoDialog, m_settingsDialog,     m_thumbnailOptionsDialog};
    for (DuiLib::CControlUI* dialog : first) {
        if (IsVisibleDialog(dialog))
            HideHostedDialog(dialog);
    }
    if (m_switchCameraMenu)
        HideHostedDialog(m_switchCameraMenu);
    DuiLib::CControlUI* then[] = {m_cameraControl,        m_farEndCameraControl, m_shareCameraControl,
                                  m_speakerOptionsDialog, m_shareDialog,         m_chatView};
    for (DuiLib::CControlUI* dialog : then) {
        if (IsVisibleDialog(dialog))
            HideHostedDialog(dialog);
    }
}
