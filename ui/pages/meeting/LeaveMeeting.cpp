/*
 * Shows the choice between ending the meeting, leaving it and going back, and sends the answer to
 * the app service. The constructor builds the layout, DoInit finds the controls and connects the
 * three buttons to one click handler, and UpdateForRole fits the look to the room's role. Showing
 * and hiding both pass through SetVisible: showing refreshes the role and sets the focus, hiding
 * enables the meeting page again. Control pointers are tested before use, so a control the layout
 * lacks is skipped.
 */
#include "ui/pages/meeting/LeaveMeeting.h"

#include <utility>

#include "bsx/Logging.h"
#include "core/QBTController.h"
#include "duilib/UIAccessibility.h"
#include "qbt_sdk/IQBTAppService.h"
#include "reslib/reslib.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"

namespace {

// The two values passed to EndMeeting: the same service call serves for ending and for leaving,
// and this argument alone tells them apart.
constexpr int32_t kLeaveMeetingEndForEverybody = 1;
constexpr int32_t kLeaveOnly = 0;

// With the end button beside it, the host's leave button takes red text; an attendee, who has only
// the one way out, gets white.
constexpr DWORD kHostLeaveTextColor = 0xFFFC3D39;
constexpr DWORD kAttendeeLeaveTextColor = 0xFFFFFFFF;
constexpr const wchar_t* kHostLeaveImage =
    L"res='leaveWithcircle.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0'";
constexpr const wchar_t* kHostLeavePushed =
    L"res='leave_press.png' restype='REVIRADAVAZ' corner='0,0,0,0' source='0,0,0,0'";
constexpr const wchar_t* kAttendeeLeaveImage = L"res='end.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0'";
constexpr const wchar_t* kAttendeeLeavePushed =
    L"res='end_press.png' restype='REVIRADAVAZ' corner='0,0,0,0' source='0,0,0,0'";

void LeaveMeetingSetTextOf(DuiLib::CControlUI* control, UINT id)
{
    if (control)
        control->SetText(LoadStringFromRes(id));
}

} // namespace

// Needs the main window to exist, as its paint manager is used to build the layout. A failed build
// is only logged and leaves the object without its controls.
LeaveMeeting::LeaveMeeting()
{
    SetName(L"LeaveMeeting");
    MainWindow* window = MainWindow::GetInstance();
    if (!page_kit::BuildLayout(this, kLayoutId, window, window->GetPaintManager())) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: LeaveMeeting, LeaveMeeting(), layout 117 is missing ";
    }
}

LeaveMeeting::~LeaveMeeting() = default;

// The order matters: controls are found first, then given their texts, and only then are the
// spoken names joined from those texts. UpdateForRole comes last because it works on the pointers
// found here.
void LeaveMeeting::DoInit()
{
    m_containerLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"Container_Layout");
    m_endLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"EndMeeting_Layout");
    m_endButton = page_kit::Find<DuiLib::CButtonUI>(this, L"EndMeeting_Button");
    m_endLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"EndMeeting_Label");
    m_leaveButton = page_kit::Find<DuiLib::CButtonUI>(this, L"LeaveMeeting_Button");
    m_leaveLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"LeaveMeeting_Label");
    m_backButton = page_kit::Find<DuiLib::CButtonUI>(this, L"BackToMeeting_Button");
    m_backLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"BackToMeeting_Label");

    LeaveMeetingSetTextOf(m_endButton, str::kEndForAll);
    LeaveMeetingSetTextOf(m_endLabel, str::kEndTheMeetingForEveryone);
    LeaveMeetingSetTextOf(m_leaveButton, str::kLeave2279);
    LeaveMeetingSetTextOf(m_leaveLabel, str::kLeaveMeeting);
    LeaveMeetingSetTextOf(m_backButton, str::kCancel);
    LeaveMeetingSetTextOf(m_backLabel, str::kReturnToTheMeeting);
    // A reader hears the choice as a dialog, and each button with the line under it.
    if (DuiLib::CAccProxyObject* proxy = GetAccProxyObject()) {
        proxy->SetRole(DuiLib::AccRole::Dialog);
        proxy->SetDisplayName(LoadStringFromRes(str::kLeaveMeeting).c_str());
    }
    for (auto [button, label] : {std::pair{m_endButton, m_endLabel}, std::pair{m_leaveButton, m_leaveLabel},
                                 std::pair{m_backButton, m_backLabel}})
        if (button && label)
            button->GetAccProxyObject()->SetDisplayName((button->GetText() + L", " + label->GetText()).c_str());
    // One handler serves all three buttons and tells them apart by the sender.
    for (DuiLib::CButtonUI* button : {m_endButton, m_leaveButton, m_backButton}) {
        if (button)
            button->OnNotify += DuiLib::MakeDelegate(this, &LeaveMeeting::OnButtonClicked);
    }
    UpdateForRole();
}

// Reads the role afresh on each call, so a host change between two showings is picked up. An
// attendee loses the end cell, and the container narrows from 644 to 436 to close the gap.
void LeaveMeeting::UpdateForRole()
{
    const bool host = QBTParticipantsUtil::GetInstance()->GetMyParticipantInfo().isHost;
    if (m_leaveButton) {
        m_leaveButton->SetTextColor(host ? kHostLeaveTextColor : kAttendeeLeaveTextColor);
        m_leaveButton->SetNormalImage(host ? kHostLeaveImage : kAttendeeLeaveImage);
        m_leaveButton->SetPushedImage(host ? kHostLeavePushed : kAttendeeLeavePushed);
    }
    if (m_endLayout)
        m_endLayout->SetVisible(host);
    if (m_containerLayout)
        m_containerLayout->SetFixedWidth(host ? kHostWidth : kAttendeeWidth);
}

// Returns true on every path, and ignores a null message or anything but a click. Both ways out
// and the cancel button end by hiding the choice; a click from another sender leaves it open.
bool LeaveMeeting::OnButtonClicked(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    DuiLib::CControlUI* sender = msg->pSender;
    if (sender == m_endButton || sender == m_leaveButton) {
        // The meeting's end comes back as room events, which move the program to another page. The
        // waiting dialog closes by itself when no answer comes (or nothing could be sent), so the
        // screen is never left covered.
        DialogFactory::GetInstance()->ShowConnectingDialog(L"", {.animationOnly = true, .transparent = true},
                                                           QBTController::kConnectingTimeoutSeconds);
        // The waiting dialog is already up at this point, so a missing service is covered by its
        // timeout.
        if (IQBTAppService* service = QBTController::GetInstance()->GetService())
            service->EndMeeting(sender == m_endButton ? kLeaveMeetingEndForEverybody : kLeaveOnly);
    } else if (sender != m_backButton) {
        return true;
    }
    SetVisible(false);
    return true;
}

// The role is settled before the base call, so the choice appears with the right look. Focus comes
// after both, as it goes to the end button if that cell is visible and to the leave button
// otherwise.
void LeaveMeeting::SetVisible(bool visible)
{
    if (visible) {
        UpdateForRole();
        DuiLib::CContainerUI::SetVisible(true);
        if (m_endLayout && m_endButton && m_leaveButton) {
            if (m_endLayout->IsVisible())
                m_endButton->SetFocus();
            else
                m_leaveButton->SetFocus();
        }
        return;
    }
    // Runs on every hide, whichever button caused it. Without it the meeting page would stay
    // disabled after the choice closes; nothing in the showing path disables it, so that is up to
    // the caller.
    PageController::GetInstance()->SetMeetingPageEnabled(true);
    DuiLib::CContainerUI::SetVisible(false);
}
