/*
 * Fills in the steps for sharing from a laptop: by app, by browser address or by cable. DoInit
 * sets the fixed captions and the width of the title column once, while Refresh renews what
 * depends on the sharing status and the meeting. The base class controls when Refresh runs and
 * updates the shared rows. The cable sentence has its own method because a web settings change
 * must renew it without a full Refresh.
 */
#include "ui/pages/sharing/LocalShareLaptop.h"

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTUtils.h"
#include "strings/StringIds.h"
#include "ui/pages/sharing/SharingSupport.h"

using namespace sharing;

namespace {} // namespace

// Unlike the phone and tablet page, this list includes MeetingInfoUpdated, because the page shows
// the meeting's number and passcode. The base answers that id with a full Refresh.
LocalShareLaptop::LocalShareLaptop(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
    : LocalShareSubPage(L"LocalShareLaptop", kLayoutId,
                        {QBTNotificationId::ReleaseNote, QBTNotificationId::RoomInfoUpdated,
                         QBTNotificationId::LocalSharingStatus, QBTNotificationId::WebSettingsUpdated,
                         QBTNotificationId::MeetingInfoUpdated, QBTNotificationId::DeviceSettingsUpdated,
                         QBTNotificationId::MeetingSharingStatus, QBTNotificationId::SharingData,
                         QBTNotificationId::ViewDisplayData, QBTNotificationId::MultiShareAnswer,
                         QBTNotificationId::SharingInfo, QBTNotificationId::SpeakerVolume},
                        paintManager, owner)
{}

void LocalShareLaptop::DoInit()
{
    // Must come before any use of the cached controls, since the base method looks them up.
    LocalShareSubPage::DoInit();
    const std::pair<const wchar_t*, unsigned int> titles[] = {
        {L"_Share_UseAppTitle", str::kShareFromTheDesktopApp}, {L"_Share_UseBrowserTitle", str::kOrShareFromABrowser},
        {L"_Share_ShareScrTitle", str::kShareScreen},          {L"_Share_ClickTitle", str::kClick},
        {L"_Share_SharingKeyTitle", str::kEnterTheSharingKey}, {L"_Share_GotoTitle", str::kGoTo2489},
        {L"_Share_MeetinIDTitle", str::kMeetingID2491},        {L"_Share_PasscodeTitle", str::kPasscode}};
    for (const auto& [name, id] : titles)
        sharing::SetTextOf(Named(name), id);
    const RECT window = sharing::MainWindowRect();
    const int column = 3 * (window.right - window.left) / 5;
    if (column <= 0)
        return;
    // The titles share one width so that their right edges line up. A window 1280 wide gives a
    // column of 768, and 768 * 2.5 / 9 - 30 is cut to 183.
    const int titleWidth = static_cast<int>(column * 2.5 / 9 - 30);
    for (const wchar_t* name : {L"_Share_ClickTitle", L"_Share_SharingKeyTitle", L"_Share_GotoTitle",
                                L"_Share_MeetinIDTitle", L"_Share_PasscodeTitle"})
        if (DuiLib::CControlUI* title = Named(name))
            title->SetFixedWidth(titleWidth);
    // The caption is measured on one line; one that does not fit wraps.
    if (auto* keyTitle = dynamic_cast<DuiLib::CLabelUI*>(Named(L"_Share_SharingKeyTitle"))) {
        const SIZE size = keyTitle->MeasureText();
        keyTitle->SetAttribute(L"align", size.cx > titleWidth ? L"right,multiline" : L"right,singleline");
    }
}

void LocalShareLaptop::Refresh()
{
    QBTAppData* store = QBTAppData::GetInstance();
    const SharingStatus status = store->GetSharingStatus();
    const MeetingInfo meeting = store->GetMeetingInfo();
    sharing::Show(Named(L"_UseHDMI_Content_Layout"), status.isBlackMagicConnected);
    if (DuiLib::CControlUI* address = Named(L"_Share_ShareTitle"))
        address->SetText(QBTController::GetInstance()->GetShareUrl());
    const std::string passcode = sharing::MeetingPasscode(meeting);
    // The row disappears for a meeting without a passcode. Its text is written even then, so that
    // an earlier passcode does not stay in the label.
    sharing::Show(Named(L"_Passcode_Layout"), !passcode.empty());
    if (DuiLib::CControlUI* value = Named(L"_Share_Passcode"))
        value->SetText(sharing::Wide(passcode));
    if (DuiLib::CControlUI* number = Named(L"_Share_ShareMeetingID"))
        number->SetText(QBTUtils::FormatMeetingNumber(sharing::Wide(meeting.meetingNumber)));
    if (DuiLib::CControlUI* key = Named(L"_Share_SharingKey")) {
        key->SetText(sharing::Wide(status.sharingKey));
        // The accessible text is a comma-joined form of the key, separate from the visible text,
        // so both have to be set whenever the key changes.
        sharing::SetAccText(key, sharing::Wide(QBTUtils::JoinWithComma(status.sharingKey)));
    }
    UpdateRoomName(m_roomName);
    // The app steps depend on proximityCode, not on the sharing key whose label was filled above.
    const bool keySteps = !status.proximityCode.empty();
    for (const wchar_t* row : {L"_UseAppTitle_Layout", L"_ClickTitle_Layout", L"_SharingKey_Layout"})
        sharing::Show(Named(row), keySteps);
    UpdateCountRow();
    UpdateSwitchRow();
    UpdateVolumeRow();
    UpdateHdmiText();
}

void LocalShareLaptop::UpdateHdmiText()
{
    if (DuiLib::CControlUI* text = Named(L"_Share_UseHDMITitle")) {
        // An empty key selects the sentence that only says the cable is connected; otherwise the
        // key is put into the longer one.
        const std::wstring key = sharing::Wide(QBTAppData::GetInstance()->GetSharingKey());
        text->SetText(key.empty() ? sharing::Text(str::kTheHDMICableIsConnected)
                                  : sharing::Format(str::kTheHDMICableIsConnectedA, key));
    }
}

void LocalShareLaptop::OnNotification(QBTNotificationId id, int a, int b)
{
    LocalShareSubPage::OnNotification(id, a, b);
    // For WebSettingsUpdated the base renews only the room name and the volume row, so the cable
    // sentence has to be renewed here.
    if ((id == QBTNotificationId::WebSettingsUpdated || id == QBTNotificationId::MeetingInfoUpdated) && IsVisible())
        UpdateHdmiText();
}
