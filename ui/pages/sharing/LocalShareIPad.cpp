/*
 * Fills in the steps for mirroring a phone or tablet to the room, or shows an error cell when
 * there is no receiver to mirror to. The base class finds the shared controls, registers the
 * listed notifications while the page is shown, and calls Refresh on showing and on a sharing
 * status change. Refresh reads one snapshot of the sharing status, sets the texts from it, and
 * then has the base update the shared rows.
 */
#include "ui/pages/sharing/LocalShareIPad.h"

#include "core/QBTAppData.h"
#include "core/QBTNotificationIds.h"
#include "core/WebSettingsFields.h"
#include "strings/StringIds.h"
#include "ui/pages/sharing/SharingSupport.h"

using namespace sharing;

// The ids are only stored here; the base registers them when the page is shown. MeetingInfoUpdated
// is not among them, so of the notifications only LocalSharingStatus leads to a full Refresh.
LocalShareIPad::LocalShareIPad(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
    : LocalShareSubPage(
          L"LocalShareIPad", kLayoutId,
          {QBTNotificationId::ReleaseNote, QBTNotificationId::RoomInfoUpdated, QBTNotificationId::LocalSharingStatus,
           QBTNotificationId::WebSettingsUpdated, QBTNotificationId::DeviceSettingsUpdated,
           QBTNotificationId::MeetingSharingStatus, QBTNotificationId::SharingData, QBTNotificationId::ViewDisplayData,
           QBTNotificationId::MultiShareAnswer, QBTNotificationId::SharingInfo, QBTNotificationId::SpeakerVolume},
          paintManager, owner)
{}

void LocalShareIPad::DoInit()
{
    LocalShareSubPage::DoInit();
    sharing::SetTextOf(Named(L"_ErrorCell_Label"), str::kScreenMirroringIsNotAvailableIn);
}

// Adds a condition to the base rule: the meeting's text0 must be filled as well. The base asks
// this virtual method for both the count row and the switch row, so the two follow the same
// answer.
bool LocalShareIPad::OffersMultiShareRows() const
{
    return LocalShareSubPage::OffersMultiShareRows() && !QBTAppData::GetInstance()->GetMeetingInfo().text0.empty();
}

void LocalShareIPad::Refresh()
{
    const SharingStatus status = QBTAppData::GetInstance()->GetSharingStatus();
    sharing::FillSplitSentence(Named(L"_Select_Airplay_Label"), Named(L"_Airplay_Label"),
                               Named(L"_Select_Airplay_Label2"), sharing::Text(str::kSelectTheScreenNamedBelow),
                               sharing::Text(str::kTheScreenNamedBelow), sharing::Text(str::kTheScreenNamedBelow));
    sharing::FillSplitSentence(Named(L"_Enable_Title_Label"), Named(L"_Enable_Mirroring_Label"),
                               Named(L"_Enable_Title_Label2"), sharing::Text(str::kOpenTheControlCenterAndTap),
                               sharing::Text(str::kScreenMirroring), sharing::Text(str::kScreenMirroring));
    // The receiver's name decides between the two cells: an empty name shows the error cell, any
    // other name the instructions.
    const bool available = !status.airplayServerName.empty();
    sharing::Show(Named(L"_ErrorCell_Layout"), !available);
    sharing::Show(Named(L"_IphoneCell_Layout"), available);
    if (available) {
        sharing::SetTextOf(Named(L"_ChooseTitle_Label"), str::kShareFromAnIPhoneOrIPad);
        sharing::SetTextOf(Named(L"_HintTitle_Label"), str::kTheScreenToChoose);
        if (DuiLib::CControlUI* server = Named(L"_Server_Name_Label"))
            server->SetText(sharing::Wide(status.airplayServerName));
        sharing::SetTextOf(Named(L"_Password_Title_Label"), str::kPassword2514);
        if (DuiLib::CControlUI* password = Named(L"_Password_Label"))
            password->SetText(sharing::Wide(status.airplayPassword));
        DuiLib::CControlUI* first = Named(L"_Choose_WiFi_Label1");
        DuiLib::CControlUI* name = Named(L"_Choose_WiFi_Label2");
        DuiLib::CControlUI* last = Named(L"_Choose_WiFi_Label3");
        // The named network sentence needs its three labels and a known network name. Without one
        // of these, the first label gets a general sentence about connecting to the room's
        // network.
        if (first && name && last && !status.wifiName.empty()) {
            sharing::FillSplitSentence(first, name, last, sharing::Text(str::kJoinTheWiFiNetwork), L"%s",
                                       sharing::Wide(status.wifiName));
        } else {
            sharing::SetTextOf(first, str::kConnectYourDeviceToTheRooms);
            if (DuiLib::CControlUI* network = Named(L"_Choose_WiFi_Name_Label"))
                network->SetText(L"");
        }
    }
    UpdateRoomName(m_roomName);
    UpdateCountRow();
    UpdateSwitchRow();
    UpdateVolumeRow();
}

void LocalShareIPad::OnNotification(QBTNotificationId id, int a, int b)
{
    // The base goes first and renews the shared parts; the receiver label, which the base does not
    // know, is renewed afterwards.
    LocalShareSubPage::OnNotification(id, a, b);
    const bool renamed = id == QBTNotificationId::ReleaseNote ||
                         (id == QBTNotificationId::WebSettingsUpdated && WebSettingsFields::RenamedRoom());
    // The label takes the room's display name straight away when the room was renamed. The next
    // Refresh sets it from the sharing status again.
    if (renamed && IsVisible())
        if (DuiLib::CControlUI* server = Named(L"_Server_Name_Label"))
            server->SetText(sharing::Wide(QBTAppData::GetInstance()->GetRoomDisplayName()));
}
