#include "ui/pages/sharing/LocalShareIPad.h"

#include "core/QBTAppData.h"
#include "core/QBTNotificationIds.h"
#include "core/WebSettingsFields.h"
#include "ui/pages/sharing/SharingSupport.h"

using namespace sharing;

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
    sharing::SetTextOf(Named(L"_ErrorCell_Label"), 2505);
}

bool LocalShareIPad::OffersMultiShareRows() const
{
    return LocalShareSubPage::OffersMultiShareRows() && !QBTAppData::GetInstance()->GetMeetingInfo().text0.empty();
}

void LocalShareIPad::Refresh()
{
    const SharingStatus status = QBTAppData::GetInstance()->GetSharingStatus();
    sharing::FillSplitSentence(Named(L"_Select_Airplay_Label"), Named(L"_Airplay_Label"),
                               Named(L"_Select_Airplay_Label2"), sharing::Text(2508), sharing::Text(2509),
                               sharing::Text(2509));
    sharing::FillSplitSentence(Named(L"_Enable_Title_Label"), Named(L"_Enable_Mirroring_Label"),
                               Named(L"_Enable_Title_Label2"), sharing::Text(2512), sharing::Text(2513),
                               sharing::Text(2513));
    const bool available = !status.airplayServerName.empty();
    sharing::Show(Named(L"_ErrorCell_Layout"), !available);
    sharing::Show(Named(L"_IphoneCell_Layout"), available);
    if (available) {
        sharing::SetTextOf(Named(L"_ChooseTitle_Label"), 2510);
        sharing::SetTextOf(Named(L"_HintTitle_Label"), 2511);
        if (DuiLib::CControlUI* server = Named(L"_Server_Name_Label"))
            server->SetText(sharing::Wide(status.airplayServerName));
        sharing::SetTextOf(Named(L"_Password_Title_Label"), 2514);
        if (DuiLib::CControlUI* password = Named(L"_Password_Label"))
            password->SetText(sharing::Wide(status.airplayPassword));
        DuiLib::CControlUI* first = Named(L"_Choose_WiFi_Label1");
        DuiLib::CControlUI* name = Named(L"_Choose_WiFi_Label2");
        DuiLib::CControlUI* last = Named(L"_Choose_WiFi_Label3");
        if (first && name && last && !status.wifiName.empty()) {
            sharing::FillSplitSentence(first, name, last, sharing::Text(2507), L"%s", sharing::Wide(status.wifiName));
        } else {
            sharing::SetTextOf(first, 2506);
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
    LocalShareSubPage::OnNotification(id, a, b);
    const bool renamed = id == QBTNotificationId::ReleaseNote ||
                         (id == QBTNotificationId::WebSettingsUpdated && WebSettingsFields::RenamedRoom());
    if (renamed && IsVisible())
        if (DuiLib::CControlUI* server = Named(L"_Server_Name_Label"))
            server->SetText(sharing::Wide(QBTAppData::GetInstance()->GetRoomDisplayName()));
}
