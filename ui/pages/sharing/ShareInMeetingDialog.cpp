/*
 * Lets a meeting room choose what it shares: a laptop, an iPhone or iPad, or a room camera. The
 * shared state is kept in QBTAppData: a click stores the choice there or asks the service, and the
 * Update methods read the stored state back into the controls. Refresh runs them together,
 * starting with UpdateShareTexts, which settles m_currentTab from the stored source. DoInit looks
 * the controls up before SetVisible fills them, and while the dialog is hidden the multi-share
 * answer is the one notification that still changes anything.
 */
#include "ui/pages/sharing/ShareInMeetingDialog.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTUtils.h"
#include "core/WebSettingsFields.h"
#include "qbt_sdk/IQBTAppService.h"
#include "services/store/participants/QBTPinUserManager.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/sharing/ShareInMeetingCameraItem.h"
#include "ui/pages/sharing/SharingSupport.h"

using namespace sharing;

namespace {

// The tab numbers index the button array in UpdateShareTexts, so its order and these values have
// to change together.
constexpr int kTabLaptop = 0;
constexpr int kTabIPad = 1;
constexpr int kTabCamera = 2;
// Index of the capability byte that lets the camera be offered as a source.
constexpr size_t kCameraCapability = 17;
constexpr size_t kShareInMeetingDialogMultiShareCapability = 22;
constexpr int kCameraRowHeight = 60;
// A selected tab and the others swap the same blue between background and text.
constexpr DWORD kTabSelectedBk = 0xFF2DA5FF;
constexpr DWORD kTabSelectedText = 0xFFFFFFFF;
constexpr DWORD kTabOtherBk = 0xFFE8E8E8;
constexpr DWORD kTabOtherText = 0xFF2DA5FF;

bool HidesIPad()
{
    return sharing::HidesLocalSharing(QBTAppData::GetInstance()->GetLoginInfo()) || sharing::CapabilityByte(0) != 0;
}

// Without a service the request is dropped; callers that store a state do so on their own.
void ShareContent(int a, int b, int c)
{
    if (IQBTAppService* service = sharing::Service())
        service->ShareContent(a, b, c);
}

} // namespace

ShareInMeetingDialog::ShareInMeetingDialog()
{
    SetName(L"ShareInMeetingDialog");
    MainWindow* window = MainWindow::GetInstance();
    if (!page_kit::BuildLayout(this, kLayoutId, window, window->GetPaintManager()))
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: " << m_className << ", ShareInMeetingDialog(), layout 154 is missing ";
}

ShareInMeetingDialog::~ShareInMeetingDialog() {}

void ShareInMeetingDialog::ResetMembers()
{
    m_currentTab = kTabLaptop;
    // An empty status is what the next LocalSharingStatus is compared with, so the state from an
    // earlier use of the dialog does not suppress a refresh.
    m_lastSharingStatus = SharingStatus{};
    m_closeOnContentShare = true;
    m_cameraListChanged = false;
    m_cameraSourceOffered = false;
    m_optimizeRowShown = false;
    m_multiShareRowShown = false;
}

// Resets the state, looks up the controls by their layout names, connects the handlers, sets the
// texts that do not change and makes the laptop the stored source. A lookup that fails leaves a
// null pointer, and code that calls a control directly has to check for it.
void ShareInMeetingDialog::DoInit()
{
    ResetMembers();
    m_done = FindSubControl(L"ShareInMeeting_Done_Button");
    m_laptopButton = page_kit::Find<DuiLib::CButtonUI>(this, L"ShareInMeeting_Laptop_Button");
    m_iphoneButton = page_kit::Find<DuiLib::CButtonUI>(this, L"ShareInMeeting_Iphone_Button");
    m_cameraButton = page_kit::Find<DuiLib::CButtonUI>(this, L"ShareInMeeting_Camera_Button");
    m_shareContentLabel = FindSubControl(L"ShareInMeeting_Sharecontent_Label");
    m_laptopPanel = FindSubControl(L"ShareInMeeting_ShareContent_Layout");
    m_ipadPanel = FindSubControl(L"ShareInMeeting_IPad_ShareContent_Layout");
    m_cameraPanel = FindSubControl(L"ShareInMeeting_Camera_Layout");
    m_cameraList = page_kit::Find<DuiLib::CListUI>(this, L"ShareInMeeting_Camera_List");
    // A reader that lands on the cameras hears what they are.
    sharing::SetAccOf(m_cameraList, str::kCamera);
    // A choice asks the room: the arrows only move the focus, Return or space chooses as a tap.
    if (m_cameraList)
        m_cameraList->SetArrowsMoveFocusOnly(true);
    m_cameraControlLayout = FindSubControl(L"ShareInMeeting_Camera_Control_Layout");
    m_cameraControlButton = FindSubControl(L"ShareInMeeting_Camera_Control_Button");
    m_stopLayout = FindSubControl(L"ShareInMeeting_StopShare_Layout");
    m_stopButton = FindSubControl(L"ShareInMeeting_StopShare_Button");
    m_turnOnShare = FindSubControl(L"ShareInMeeting_TurnOnShare_Button");
    m_optimizeLayout = FindSubControl(L"ShareInMeeting_OptimizeVideoShare_Layout");
    m_optimizeLabel = FindSubControl(L"ShareInMeeting_OptimizeVideoShare_Label");
    m_optimizeBox = page_kit::Find<DuiLib::CCheckBoxUI>(this, L"ShareInMeeting_OptimizeVideoShare_CheckBox");
    m_multiShareLayout = FindSubControl(L"ShareInMeeting_MultiShare_Layout");
    m_multiShareBox = page_kit::Find<DuiLib::CCheckBoxUI>(this, L"ShareInMeeting_MultiShare_CheckBox");
    m_divider = FindSubControl(L"ShareInMeeting_Bottom_Dividing_Line");

    // One handler serves these controls and tells them apart by the sender, so a new button needs
    // an entry here and a branch in OnButtonClicked.
    for (DuiLib::CControlUI* control :
         {m_done, static_cast<DuiLib::CControlUI*>(m_laptopButton), static_cast<DuiLib::CControlUI*>(m_iphoneButton),
          static_cast<DuiLib::CControlUI*>(m_cameraButton), m_stopButton, m_turnOnShare, m_cameraControlButton,
          static_cast<DuiLib::CControlUI*>(m_multiShareBox), static_cast<DuiLib::CControlUI*>(m_optimizeBox)})
        if (control)
            control->OnNotify += DuiLib::MakeDelegate(this, &ShareInMeetingDialog::OnButtonClicked);
    if (m_cameraList)
        m_cameraList->OnNotify += DuiLib::MakeDelegate(this, &ShareInMeetingDialog::OnCameraListNotify);

    sharing::SetAccOf(m_cameraControlButton, str::kCameraControl);
    sharing::SetAccOf(m_multiShareBox, str::kShareSeveralScreensAtOnce);
    sharing::SetAccOf(m_optimizeBox, str::kOptimiseForVideo);
    sharing::SetTextOf(FindSubControl(L"ShareInMeeting_Camera_Control_Label"), str::kCameraControl);
    sharing::SetTextOf(m_cameraButton, str::kCamera2515);
    sharing::SetTextOf(m_shareContentLabel, str::kShareContent);
    // Hidden until OfferCameraSource finds its turn: the camera needs both a camera list and the
    // capability.
    sharing::Show(m_cameraButton, false);
    const std::pair<const wchar_t*, unsigned int> texts[] = {
        {L"ShareInMeeting_Select_Camera_Label", str::kSelectACameraToShare},
        {L"ShareInMeeting_Done_Button", str::kDone},
        {L"ShareInMeeting_Laptop_Button", str::kLaptop},
        {L"ShareInMeeting_Iphone_Button", str::kIPhoneOrIPad},
        {L"ShareInMeeting_Share_UseAppTitle", str::kShareFromTheDesktopApp},
        {L"ShareInMeeting_Share_ClickTitle", str::kClick},
        {L"ShareInMeeting_Share_ShareScrTitle", str::kShareScreen},
        {L"ShareInMeeting_Share_SharingKeyTitle", str::kEnterTheSharingKey},
        {L"ShareInMeeting_Share_UseBrowserTitle", str::kOrShareFromABrowser},
        {L"ShareInMeeting_Share_GotoTitle", str::kGoTo2489},
        {L"ShareInMeeting_Share_MeetinIDTitle", str::kMeetingID2491},
        {L"ShareInMeeting_Share_PasscodeTitle", str::kPasscode},
        {L"ShareInMeeting_UseHDMI_Sharing", str::kHDMIContentIsBeingShared},
        {L"ShareInMeeting_TurnOnShare_Button", str::kShareHDMI},
        {L"ShareInMeeting_MultiShare_Label", str::kShareSeveralScreensAtOnce},
        {L"ShareInMeeting_OptimizeVideoShare_Label", str::kOptimiseForVideo}};
    for (const auto& [name, id] : texts)
        sharing::SetTextOf(FindSubControl(name), id);
    // The sentence is spread over three labels so that the phrase in the middle can have a look of
    // its own. Here the phrase to find and the text to show are the same; the Wi-Fi sentence
    // passes "%s" and the network's name instead.
    sharing::FillSplitSentence(FindSubControl(L"ShareInMeeting_IPad_Select_Airplay_Label"),
                               FindSubControl(L"ShareInMeeting_IPad_Airplay_Label"),
                               FindSubControl(L"ShareInMeeting_IPad_Select_Airplay_Label2"),
                               sharing::Text(str::kSelectTheScreenNamedBelow), sharing::Text(str::kTheScreenNamedBelow),
                               sharing::Text(str::kTheScreenNamedBelow));
    if (auto* keyTitle = page_kit::Find<DuiLib::CLabelUI>(this, L"ShareInMeeting_Share_SharingKeyTitle"); keyTitle) {
        const int width = keyTitle->GetFixedWidth();
        // A title of 230 in a label 200 wide wraps to several lines; one of 180 stays on a single
        // line. Without a fixed width there is nothing to compare with, and the layout's alignment
        // stays.
        if (width > 0)
            keyTitle->SetAttribute(L"align",
                                   keyTitle->MeasureText().cx > width ? L"right,multiline" : L"right,singleline");
    }
    // Stores the laptop as source to match the tab that ResetMembers chose. The status is read,
    // changed in one field and written back whole, so the other fields survive.
    SharingStatus status = QBTAppData::GetInstance()->GetSharingStatus();
    status.airplayStatus = ToInt(LocalShareSource::Laptop);
    QBTAppData::GetInstance()->SetSharingStatus(status);
    RegisterNotifications();
}

void ShareInMeetingDialog::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    for (QBTNotificationId id :
         {QBTNotificationId::ReleaseNote, QBTNotificationId::LocalSharingStatus, QBTNotificationId::WebSettingsUpdated,
          QBTNotificationId::MeetingInfoUpdated, QBTNotificationId::DeviceSettingsUpdated,
          QBTNotificationId::MeetingSharingStatus, QBTNotificationId::MeetingCapability,
          QBTNotificationId::ParticipantOptionFlags, QBTNotificationId::ShareOptions,
          QBTNotificationId::ShareOptionFlag, QBTNotificationId::SharingData, QBTNotificationId::SharingInfo,
          QBTNotificationId::MultiShareAnswer, QBTNotificationId::ParticipantsChanged})
        center->RegisterNotification(id, this);
}

// The flag matters as much as the buttons: UpdateSourceButtons shows the camera button by
// m_cameraSourceOffered and would hide it again at the next refresh without it.
void ShareInMeetingDialog::OfferCameraSource()
{
    sharing::Show(m_laptopButton, true);
    sharing::Show(m_iphoneButton, !HidesIPad());
    sharing::Show(m_cameraButton, true);
    m_cameraSourceOffered = true;
}

void ShareInMeetingDialog::SetVisible(bool visible)
{
    // Hiding puts the laptop panel back and enables the meeting page again. It sends nothing to
    // the room; Close does that before it calls this.
    if (!visible) {
        m_lastSharingStatus = SharingStatus{};
        PageController::GetInstance()->SetMeetingPageEnabled(true);
        sharing::Show(m_ipadPanel, false);
        sharing::Show(m_laptopPanel, true);
        DuiLib::CContainerUI::SetVisible(false);
        return;
    }
    // Starts on the laptop, but the Refresh below can move on: with MobileDevice stored and the
    // iPad choice offered, the dialog opens on the iPad tab. With ContentCamera stored it stays on
    // the laptop, because m_cameraListChanged has just been cleared.
    m_currentTab = kTabLaptop;
    m_cameraListChanged = false;
    m_cameraSourceOffered = false;
    sharing::Show(m_cameraButton, false);
    if (!QBTAppData::GetInstance()->GetCameraList().empty() && sharing::CapabilityByte(kCameraCapability) != 0)
        OfferCameraSource();
    // The content is brought up to date before the dialog becomes visible, so that no old key or
    // camera shows for a moment.
    Refresh();
    UpdateHdmiTitle(QBTAppData::GetInstance()->GetSharingKey());
    SetFocus();
    DuiLib::CContainerUI::SetVisible(true);
    // Focus goes to the button after the dialog is visible.
    if (m_laptopButton)
        m_laptopButton->SetFocus();
}

void ShareInMeetingDialog::Refresh()
{
    if (DuiLib::CControlUI* address = FindSubControl(L"ShareInMeeting_Share_ShareTitle"))
        address->SetText(QBTController::GetInstance()->GetShareUrl());
    // Runs ahead of the other updates, because it settles the current tab and the panel that
    // belongs to it.
    UpdateShareTexts();
    UpdateCameraPanel();
    UpdateStopShare();
    UpdateHdmiRows();
    UpdateTurnOnShare();
    UpdateOptimizeRow();
    UpdateMultiShareRow();
}

// Chooses between three sets of buttons: the laptop, iPad and camera; the laptop and camera when
// the iPad is hidden; or a plain label when the laptop is the one source left. The camera button
// also needs m_cameraSourceOffered in the first two.
void ShareInMeetingDialog::UpdateSourceButtons()
{
    const auto source = static_cast<LocalShareSource>(QBTAppData::GetInstance()->GetSharingStatus().airplayStatus);
    if (!HidesIPad()) {
        sharing::Show(m_cameraButton, m_cameraSourceOffered);
        sharing::Show(m_iphoneButton, true);
        sharing::Show(m_laptopButton, true);
        sharing::Show(m_shareContentLabel, false);
        // The stored source wins over the tab shown so far. A stored ContentCamera moves to the
        // camera tab by itself only after the camera list has changed; otherwise the tab stays,
        // which is what ChooseSource relies on after it has set the camera tab.
        if (source == LocalShareSource::Laptop)
            m_currentTab = kTabLaptop;
        else if (source == LocalShareSource::MobileDevice)
            m_currentTab = kTabIPad;
        else if (m_cameraListChanged)
            m_currentTab = kTabCamera;
    } else if (sharing::CapabilityByte(kCameraCapability) != 0) {
        sharing::Show(m_cameraButton, m_cameraSourceOffered);
        sharing::Show(m_iphoneButton, false);
        sharing::Show(m_laptopButton, true);
        sharing::Show(m_shareContentLabel, false);
        if (source == LocalShareSource::Laptop)
            m_currentTab = kTabLaptop;
        else if (m_cameraListChanged)
            m_currentTab = kTabCamera;
    } else {
        // With a single source there is nothing to choose, so the buttons give way to the label
        // and the tab is forced to the laptop.
        sharing::Show(m_cameraButton, false);
        sharing::Show(m_iphoneButton, false);
        sharing::Show(m_laptopButton, false);
        sharing::Show(m_shareContentLabel, true);
        m_currentTab = kTabLaptop;
    }
}

void ShareInMeetingDialog::UpdateShareTexts()
{
    UpdateSourceButtons();
    // Shows exactly one of the three panels and colours the buttons to match it.
    if (m_currentTab >= kTabLaptop && m_currentTab <= kTabCamera) {
        sharing::Show(m_laptopPanel, m_currentTab == kTabLaptop);
        sharing::Show(m_ipadPanel, m_currentTab == kTabIPad);
        sharing::Show(m_cameraPanel, m_currentTab == kTabCamera);
        DuiLib::CButtonUI* tabs[] = {m_laptopButton, m_iphoneButton, m_cameraButton};
        for (int i = 0; i < 3; ++i) {
            if (!tabs[i])
                continue;
            tabs[i]->SetBkColor(i == m_currentTab ? kTabSelectedBk : kTabOtherBk);
            tabs[i]->SetTextColor(i == m_currentTab ? kTabSelectedText : kTabOtherText);
        }
    }
    const SharingStatus status = QBTAppData::GetInstance()->GetSharingStatus();
    if (DuiLib::CControlUI* key = FindSubControl(L"ShareInMeeting_Share_SharingKey")) {
        key->SetText(sharing::Wide(status.sharingKey));
        // The reader gets a spelled form of the key, set apart from the visible text, so both have
        // to be updated together.
        sharing::SetAccText(key, sharing::SpelledForReader(sharing::Wide(status.sharingKey)));
    }
    sharing::SetTextOf(FindSubControl(L"ShareInMeeting_IPad_ChooseTitle_Label"), str::kShareFromAnIPhoneOrIPad);
    sharing::SetTextOf(FindSubControl(L"ShareInMeeting_IPad_HintTitle_Label"), str::kTheScreenToChoose);
    if (DuiLib::CControlUI* server = FindSubControl(L"ShareInMeeting_IPad_Server_Name_Label"))
        server->SetText(sharing::Wide(status.airplayServerName));
    sharing::SetTextOf(FindSubControl(L"ShareInMeeting_IPad_Password_Title_Label"), str::kPassword2514);
    if (DuiLib::CControlUI* password = FindSubControl(L"ShareInMeeting_IPad_Password_Label"))
        password->SetText(sharing::Wide(status.airplayPassword));
    const MeetingInfo meeting = QBTAppData::GetInstance()->GetMeetingInfo();
    if (DuiLib::CControlUI* number = FindSubControl(L"ShareInMeeting_Share_ShareMeetingID"))
        number->SetText(QBTUtils::FormatMeetingNumber(sharing::Wide(meeting.meetingNumber)));
    sharing::FillSplitSentence(FindSubControl(L"ShareInMeeting_IPad_Enable_Title_Label"),
                               FindSubControl(L"ShareInMeeting_IPad_Enable_Mirroring_Label"),
                               FindSubControl(L"ShareInMeeting_IPad_Enable_Title_Label2"),
                               sharing::Text(str::kOpenTheControlCenterAndTap), sharing::Text(str::kScreenMirroring),
                               sharing::Text(str::kScreenMirroring));
    const std::string passcode = sharing::MeetingPasscode(meeting);
    // Without a passcode the whole row is hidden, and its value is left as it was, out of sight.
    sharing::Show(FindSubControl(L"ShareInMeeting_Passcode_Layout"), !passcode.empty());
    if (DuiLib::CControlUI* value = FindSubControl(L"ShareInMeeting_Share_Passcode"); value && !passcode.empty())
        value->SetText(sharing::Wide(passcode));
    DuiLib::CControlUI* wifi = FindSubControl(L"ShareInMeeting_IPad_Choose_WiFi_Label");
    DuiLib::CControlUI* wifiName = FindSubControl(L"ShareInMeeting_IPad_Choose_WiFi_Name_Label");
    DuiLib::CControlUI* wifi2 = FindSubControl(L"ShareInMeeting_IPad_Choose_WiFi_Label2");
    // With a network name the sentence fills three labels. Without one a general sentence goes
    // into the first, and the other two are emptied because they may still hold an earlier name.
    if (!status.wifiName.empty()) {
        sharing::FillSplitSentence(wifi, wifiName, wifi2, sharing::Text(str::kJoinTheWiFiNetwork), L"%s",
                                   sharing::Wide(status.wifiName));
    } else {
        sharing::SetTextOf(wifi, str::kConnectYourDeviceToTheRooms);
        if (wifiName)
            wifiName->SetText(L"");
        if (wifi2)
            wifi2->SetText(L"");
    }
    // The row for sharing from the desktop app depends on the proximity code, not on the sharing
    // key shown above.
    sharing::Show(FindSubControl(L"ShareInMeeting_UseDeskTop_Content_Layout"), !status.proximityCode.empty());
}

void ShareInMeetingDialog::UpdateCameraPanel()
{
    UpdateCameraList();
    sharing::Show(m_cameraControlLayout, QBTAppData::GetInstance()->GetContentCameraInfo().flag2);
}

void ShareInMeetingDialog::UpdateCameraList()
{
    if (!m_cameraList)
        return;
    const std::vector<DeviceItem> cameras = QBTAppData::GetInstance()->GetCameraList();
    // The field called name is compared with camera ids, here and in OnCameraListNotify, so it has
    // to hold the id and not the visible name.
    const std::string shared = QBTAppData::GetInstance()->GetContentCameraInfo().name;
    // The room reports its state at any moment, also while a finger is on a row: the rows of an
    // unchanged camera list are kept and only redrawn, so that a press in progress ends as a tap.
    bool sameCameras = m_cameraList->GetCount() == static_cast<int>(cameras.size());
    for (size_t i = 0; sameCameras && i < cameras.size(); ++i) {
        auto* row = dynamic_cast<ShareInMeetingCameraItem*>(m_cameraList->GetItemAt(static_cast<int>(i)));
        sameCameras = row && row->GetCameraId() == sharing::Wide(cameras[i].id);
    }
    if (sameCameras) {
        // As after a rebuild no row stays chosen, so that choosing a camera again asks again.
        m_cameraList->SelectItem(-1, false, false);
        // The unchecked cast holds because the loop above has found a camera row at each of these
        // positions.
        for (size_t i = 0; i < cameras.size(); ++i)
            static_cast<ShareInMeetingCameraItem*>(m_cameraList->GetItemAt(static_cast<int>(i)))
                ->SetCamera(cameras[i], cameras[i].id == shared);
    } else {
        // Rebuilding drops the old rows together with any press in progress, which is why it is
        // kept for a list that really changed.
        m_cameraList->RemoveAll();
        MainWindow* window = MainWindow::GetInstance();
        for (const DeviceItem& camera : cameras) {
            auto* row = new ShareInMeetingCameraItem(window, window->GetPaintManager());
            m_cameraList->Add(row);
            row->SetCamera(camera, camera.id == shared);
            row->SetFixedHeight(kCameraRowHeight);
        }
    }
    QBT_LOG(logging::LOG_INFO) << "[WinQBT]"
                               << "Class: " << m_className
                               << ", UpdateCameraList(), listSwitchCamera.count=" << cameras.size();
}

void ShareInMeetingDialog::UpdateHdmiRows()
{
    const SharingStatus status = QBTAppData::GetInstance()->GetSharingStatus();
    sharing::Show(FindSubControl(L"ShareInMeeting_UseHDMI_Content_Layout"), status.isBlackMagicConnected);
    sharing::Show(FindSubControl(L"ShareInMeeting_UseHDMI_Sharing"), status.isBlackMagicSharing);
}

void ShareInMeetingDialog::UpdateTurnOnShare()
{
    const SharingStatus s = QBTAppData::GetInstance()->GetSharingStatus();
    // Offered while the HDMI source is connected, has a signal and is not shared yet, and the
    // laptop is the stored source. Once sharing starts the button disappears, and UpdateStopShare
    // shows the one to stop it.
    sharing::Show(m_turnOnShare, s.isBlackMagicConnected && s.isBlackMagicInputActive && !s.isBlackMagicSharing &&
                                     s.airplayStatus == ToInt(LocalShareSource::Laptop));
}

void ShareInMeetingDialog::UpdateHdmiTitle(const std::string& key)
{
    if (DuiLib::CControlUI* title = FindSubControl(L"ShareInMeeting_Share_UseHDMITitle"))
        title->SetText(key.empty() ? sharing::Text(str::kTheHDMICableIsConnected)
                                   : sharing::Format(str::kTheHDMICableIsConnectedA, sharing::Wide(key)));
}

void ShareInMeetingDialog::UpdateStopShare()
{
    const SharingStatus s = QBTAppData::GetInstance()->GetSharingStatus();
    // Any one of the four kinds of sharing is enough for the stop button. The local variable does
    // not hide the namespace of the same name, since a name before :: is looked up among
    // namespaces and types.
    const bool sharing = s.isAirHostClientConnected || s.isBlackMagicSharing || s.isDirectPresentationConnected ||
                         QBTAppData::GetInstance()->GetContentCameraInfo().flag0;
    sharing::Show(m_stopLayout, sharing);
    if (sharing)
        sharing::SetTextOf(m_stopButton, str::kStopSharing);
}

void ShareInMeetingDialog::UpdateOptimizeRow()
{
    if (!m_optimizeLayout || !m_optimizeLabel || !m_optimizeBox)
        return;
    const auto& options = QBTAppData::GetInstance()->participantOptionFlags;
    // Entry 2 says whether the option can be changed and entry 3 whether it is on.
    m_optimizeBox->SetEnabled(options[2] != 0);
    m_optimizeLabel->SetEnabled(options[2] != 0);
    // Set without a notification, because a select change would reach OnButtonClicked as if the
    // user had made it.
    m_optimizeBox->SetCheckWithoutNotify(options[3] != 0);
    m_optimizeRowShown = true;
    UpdateDivider();
}

void ShareInMeetingDialog::UpdateMultiShareRow()
{
    if (!m_multiShareLayout || !m_multiShareBox)
        return;
    const bool offered = sharing::CapabilityByte(kShareInMeetingDialogMultiShareCapability) != 0;
    m_multiShareLayout->SetVisible(offered);
    // Kept apart from the control itself, because UpdateDivider needs the state of both rows
    // whichever of them was updated last.
    m_multiShareRowShown = offered;
    UpdateDivider();
    if (!offered)
        return;
    m_multiShareBox->SetCheckWithoutNotify(QBTAppData::GetInstance()->shareSourceState);
    // Everyone in a meeting with this capability sees the row, but the box can be changed as host
    // or co-host.
    m_multiShareBox->SetEnabled(sharing::IsRoomHostOrCoHost());
}

void ShareInMeetingDialog::UpdateDivider()
{
    sharing::Show(m_divider, m_optimizeRowShown || m_multiShareRowShown);
}

// The order matters: the source is stored before Refresh, which derives the tab from it. If the
// old source were still stored, a click on the iPad button would jump back to the laptop tab. The
// three numbers go to the service unchanged: 1, 1, 0 for the laptop, 1, 0, 0 for the iPad and 0,
// 0, 0 for the camera.
void ShareInMeetingDialog::ChooseSource(LocalShareSource source, int tab, int a, int b, int c)
{
    SharingStatus status = QBTAppData::GetInstance()->GetSharingStatus();
    status.airplayStatus = ToInt(source);
    QBTAppData::GetInstance()->SetSharingStatus(status);
    m_currentTab = tab;
    ShareContent(a, b, c);
    if (tab == kTabCamera)
        UpdateCameraPanel();
    Refresh();
}

void ShareInMeetingDialog::Close()
{
    // Ends the local share request before the dialog goes; a plain SetVisible(false) leaves it
    // standing.
    ShareContent(0, 0, 0);
    SetVisible(false);
}

void ShareInMeetingDialog::StopSharingAction()
{
    QBT_LOG(logging::LOG_INFO) << "[WinQBT]"
                               << "Class: " << m_className << ", StopSharingAction begin";
    SharingStatus status = QBTAppData::GetInstance()->GetSharingStatus();
    IQBTAppService* service = sharing::Service();
    // HDMI sharing has its own switch and is turned off alone; for the other kinds one StopSharing
    // call is made. With HDMI and a second kind running, one press ends the HDMI share.
    if (status.isBlackMagicSharing) {
        // Cleared in the copy and stored below, so that readers of the status see the change
        // without waiting for the room's report.
        status.isBlackMagicSharing = false;
        if (service)
            service->SetBlackMagicSharing(false);
    } else if (service) {
        service->StopSharing();
    }
    QBTAppData::GetInstance()->SetSharingStatus(status);
    QBT_LOG(logging::LOG_INFO) << "[WinQBT]"
                               << "Class: " << m_className << ", StopSharingAction end";
}

// Stores the new value before asking the service. An equal value returns at once, so a repeated
// answer sends no second request.
void ShareInMeetingDialog::ApplyMultiShare(bool on)
{
    if (on == QBTAppData::GetInstance()->shareSourceState)
        return;
    QBTAppData::GetInstance()->shareSourceState = on;
    // The service receives the address of this method's parameter, which exists only until the
    // method returns.
    if (IQBTAppService* service = sharing::Service())
        service->SetMultiShareEnabled(&on);
}

bool ShareInMeetingDialog::OnButtonClicked(DuiLib::TNotifyUI* msg)
{
    if (!msg)
        return true;
    DuiLib::CControlUI* sender = msg->pSender;
    // Check boxes report a changed selection and the buttons a click, so the two kinds are handled
    // apart. The handler returns true on each path.
    if (msg->sType == DuiLib::DUI_MSGTYPE_SELECTCHANGED) {
        if (sender == m_optimizeBox && m_optimizeBox) {
            const bool on = m_optimizeBox->GetCheck();
            // Compared with the stored option, so that a box that merely matches the room's state
            // sends nothing.
            if (on != (QBTAppData::GetInstance()->participantOptionFlags[3] != 0))
                if (IQBTAppService* service = sharing::Service())
                    service->SetOptimizeVideoSharing(on);
        } else if (sender == m_multiShareBox && m_multiShareBox) {
            const bool on = m_multiShareBox->GetCheck();
            // Turning the option off with at least one pinned user and more than one source needs
            // a confirmation. With one pinned user and two sources the dialog opens; with nobody
            // pinned the change applies at once. Until MultiShareAnswer arrives, the box already
            // shows off while the stored state is still on.
            if (!on && QBTPinUserManager::GetInstance()->GetPinnedCount() > 0 &&
                QBTAppData::GetInstance()->GetShareSourceList().size() > 1)
                DialogFactory::GetInstance()->ShowDialog(DialogType::MultiShareConfirm, {.force = true},
                                                         Bsx::CStringT());
            else
                ApplyMultiShare(on);
        }
        return true;
    }
    if (msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    if (sender == m_done)
        Close();
    else if (sender == m_laptopButton)
        ChooseSource(LocalShareSource::Laptop, kTabLaptop, 1, 1, 0);
    else if (sender == m_iphoneButton)
        ChooseSource(LocalShareSource::MobileDevice, kTabIPad, 1, 0, 0);
    else if (sender == m_cameraButton)
        ChooseSource(LocalShareSource::ContentCamera, kTabCamera, 0, 0, 0);
    else if (sender == m_stopButton)
        StopSharingAction();
    else if (sender == m_turnOnShare) {
        // The stored status is not touched here; the button changes when an update brings the new
        // HDMI state.
        if (IQBTAppService* service = sharing::Service())
            service->SetBlackMagicSharing(true);
    } else if (sender == m_cameraControlButton)
        CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::ShareInMeetingAction, 0, 0);
    return true;
}

// Reacts to the selection of a row, however it came about. The list's current index is read
// afresh, and an index without a camera row behind it ends the method.
bool ShareInMeetingDialog::OnCameraListNotify(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_ITEMSELECT || !m_cameraList)
        return true;
    auto* row = dynamic_cast<ShareInMeetingCameraItem*>(m_cameraList->GetItemAt(m_cameraList->GetCurSel()));
    if (!row)
        return true;
    // The camera that is already shared is not requested again.
    if (row->GetCameraId() != sharing::Wide(QBTAppData::GetInstance()->GetContentCameraInfo().name)) {
        if (IQBTAppService* service = sharing::Service())
            service->SelectContentCamera(row->GetCameraId(), true);
        // The control row belongs to the camera shared so far; UpdateCameraPanel shows it again
        // when the stored camera information has flag2 set.
        sharing::Show(m_cameraControlLayout, false);
    }
    return true;
}

// Takes the previous status in a and the new one in b, and closes the dialog when the room's own
// content begins.
void ShareInMeetingDialog::OnMeetingSharingStatus(int a, int b)
{
    constexpr int kLast = ToInt(MeetingSharingStatus::Last);
    // Checked before the casts below, so that a number outside 0 to Last is not treated as a
    // status.
    if (a > kLast || b > kLast || a < 0 || b < 0) {
        QBT_LOG(logging::LOG_WARNING) << "[WinQBT]"
                                      << "Class: " << m_className
                                      << ", OnUpdateMeetingSharingStatus Paramater Error param1 = " << a
                                      << "param2 = " << b;
        return;
    }
    // The room's own content starts (or changes from a content camera to a source, or back).
    const auto previous = static_cast<MeetingSharingStatus>(a);
    const auto status = static_cast<MeetingSharingStatus>(b);
    const bool roomContent =
        status == MeetingSharingStatus::RoomContent || status == MeetingSharingStatus::ContentCamera;
    // An unchanged status does not close the dialog, so a repeated report is harmless. A change
    // from ContentCamera to RoomContent does, unless m_closeOnContentShare is off, as it is while
    // a content camera is shared.
    if (roomContent && previous != status && m_closeOnContentShare)
        Close();
}

void ShareInMeetingDialog::OnNotification(QBTNotificationId id, int a, int b)
{
    if (id == QBTNotificationId::ParticipantsChanged)
        QBT_LOG(logging::LOG_INFO) << "[WinQBT]"
                                   << "Class: " << m_className << ", OnBatchUserChangedNotification begin";
    // Handled before the visibility check, so that an answer still counts if the dialog was hidden
    // while the question was open.
    if (id == QBTNotificationId::MultiShareAnswer) {
        if (!m_multiShareBox)
            return;
        // An answer of 1 applies what the box shows now; any other puts the box back to the stored
        // state without a notification, which would otherwise start the question again.
        if (a == 1)
            ApplyMultiShare(m_multiShareBox->GetCheck());
        else
            m_multiShareBox->SetCheckWithoutNotify(QBTAppData::GetInstance()->shareSourceState);
        return;
    }
    // A hidden dialog skips the updates below; SetVisible refreshes it when it is shown again.
    if (!IsVisible())
        return;
    switch (id) {
    case QBTNotificationId::ReleaseNote:
        UpdateShareTexts();
        UpdateHdmiTitle(QBTAppData::GetInstance()->GetSharingKey());
        break;
    case QBTNotificationId::WebSettingsUpdated:
        if (WebSettingsFields::RenamedRoom())
            if (DuiLib::CControlUI* name = FindSubControl(L"ShareInMeeting_IPad_Choose_WiFi_Name_Label"))
                name->SetText(sharing::Wide(QBTAppData::GetInstance()->GetRoomDisplayName()));
        // Takes the key from the settings that just arrived, whereas the other callers read it
        // from QBTAppData.
        UpdateHdmiTitle(WebSettingsFields::SharingKey());
        break;
    case QBTNotificationId::MeetingInfoUpdated:
        Refresh();
        break;
    case QBTNotificationId::DeviceSettingsUpdated: {
        // Set again below only when cameras exist and may be offered. The next UpdateSourceButtons
        // uses it to move to the camera tab if ContentCamera is the stored source.
        m_cameraListChanged = false;
        const bool cameras = !QBTAppData::GetInstance()->GetCameraList().empty();
        if (cameras) {
            if (sharing::CapabilityByte(kCameraCapability) != 0) {
                OfferCameraSource();
                m_cameraListChanged = true;
            }
            UpdateCameraList();
        } else if (m_cameraButton && m_cameraButton->IsVisible()) {
            // The last camera has gone while it was on offer, so the dialog is hidden, without the
            // request that Close would send.
            SetVisible(false);
        }
        break;
    }
    case QBTNotificationId::LocalSharingStatus:
        // Reports that bring no change since the last one seen are skipped, as are those outside
        // the meeting page; a full Refresh would gain nothing from them.
        if (PageController::GetInstance()->IsCurrentPage(PageType::InMeeting) &&
            QBTAppData::GetInstance()->IsSharingStatusChanged(m_lastSharingStatus)) {
            m_lastSharingStatus = QBTAppData::GetInstance()->GetSharingStatus();
            Refresh();
        }
        break;
    case QBTNotificationId::MeetingSharingStatus:
        OnMeetingSharingStatus(a, b);
        break;
    case QBTNotificationId::MeetingCapability:
        // The capability bytes decide which source buttons exist, so the buttons and the panel are
        // worked out anew.
        UpdateShareTexts();
        break;
    case QBTNotificationId::SharingData:
    case QBTNotificationId::SharingInfo:
        UpdateMultiShareRow();
        break;
    case QBTNotificationId::ParticipantsChanged:
        UpdateMultiShareRow();
        QBT_LOG(logging::LOG_INFO) << "[WinQBT]"
                                   << "Class: " << m_className << ", OnBatchUserChangedNotification end";
        break;
    case QBTNotificationId::ParticipantOptionFlags:
        UpdateOptimizeRow();
        break;
    case QBTNotificationId::ShareOptions:
        QBT_LOG(logging::LOG_INFO) << "[WinQBT]"
                                   << "Class: " << m_className << ", OnUpdateCameraSharingStatus begin";
        // While a content camera is shared the dialog stays open, so that another camera can be
        // picked from the list. The flag is set from the stored camera information here and by
        // ShareOptionFlag below; the later of the two counts.
        m_closeOnContentShare = !QBTAppData::GetInstance()->GetContentCameraInfo().flag0;
        UpdateCameraPanel();
        UpdateStopShare();
        QBT_LOG(logging::LOG_INFO) << "[WinQBT]"
                                   << "Class: " << m_className << ", OnUpdateCameraSharingStatus end";
        break;
    case QBTNotificationId::ShareOptionFlag:
        m_closeOnContentShare = a == 0;
        break;
    default:
        break;
    }
}
