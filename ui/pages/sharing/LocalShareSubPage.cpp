/*
 * Carries what the local sharing pages have in common: finding controls by prefix, listening while
 * shown, and keeping the room name, multi-share rows and volume row up to date. A subclass passes
 * its prefix, layout and notification ids to the constructor and supplies Refresh. DoInit caches
 * the controls, SetVisible registers and refreshes, and OnNotification then renews just the parts
 * an event concerns. The store is the shared source of state: user actions send requests through
 * the service or controller, and the rows are drawn from the store.
 */
#include "ui/pages/sharing/LocalShareSubPage.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "core/WebSettingsFields.h"
#include "qbt_sdk/IQBTAppService.h"
#include "reslib/reslib.h"
#include "services/store/participants/QBTPinUserManager.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/sharing/SharingSupport.h"

#include <string>
#include <utility>

using namespace sharing;

namespace {

// Index handed to CapabilityByte; a non-zero byte there makes the multi-share rows available.
constexpr size_t kMultiShareCapability = 22;

constexpr const wchar_t* kLocalShareSubPageSliderFore =
    L"res='slider_fg.png' restype='REVIRADAVAZ' source='0,0,26,26' corner='5,12,0,13'";
constexpr const wchar_t* kLocalShareSubPageSliderBack =
    L"res='slider_bg.png' restype='REVIRADAVAZ' source='0,0,80,26' corner='5,12,5,13'";
constexpr const wchar_t* kSliderThumb =
    L"res='slider_thumb.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='10,10,10,10'";
constexpr const wchar_t* kVolumeUpImage =
    L"res='inMeetingIncreaseVolume.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0'";
constexpr const wchar_t* kVolumeDownImage =
    L"res='inMeetingDecreaseVolume.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0'";

// Appends the fade attribute only when the volume cannot be adjusted. The suffix must begin with a
// space, since it is joined directly to the image string: corner='0,0,0,0' becomes
// corner='0,0,0,0' fade='80'.
std::wstring Faded(const wchar_t* image, bool adjustable, const wchar_t* fade)
{
    return adjustable ? std::wstring(image) : std::wstring(image) + fade;
}

} // namespace

LocalShareSubPage::LocalShareSubPage(std::wstring prefix, unsigned int layoutId,
                                     std::vector<QBTNotificationId> notifications,
                                     DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
    : m_prefix(std::move(prefix)), m_notifications(std::move(notifications))
{
    // The body has to use m_prefix, because the prefix parameter has already been moved from. The
    // notification ids are only kept here and are registered in SetVisible.
    SetName(m_prefix);
    if (!page_kit::BuildLayout(this, layoutId, owner ? owner : this, paintManager))
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: " << m_prefix << ", " << m_prefix << "(), layout " << layoutId
                                    << " is missing ";
}

LocalShareSubPage::~LocalShareSubPage() {}

// Builds the full control name from the page's prefix, so LocalShareIPad and _Password_Label give
// LocalShareIPad_Password_Label. This lets the same base code work on different layouts; callers
// check for null before using the control.
DuiLib::CControlUI* LocalShareSubPage::Named(const wchar_t* suffix)
{
    return FindSubControl(m_prefix + suffix);
}

// Looks the shared controls up once and attaches their handlers. The row methods work on these
// cached pointers, so a subclass that overrides DoInit has to call this one. A control that is
// absent, or of another type where a cast is used, stays null and its row is skipped.
void LocalShareSubPage::DoInit()
{
    m_countLayout = Named(L"_MultiShare_Content_Layout");
    m_countNumber = Named(L"_MultiShare_Content_Number");
    m_countLabel = Named(L"_MultiShare_Content_Label");
    m_countButton = Named(L"_MultiShare_Content_Button");
    m_switchLayout = Named(L"_MultiShare_Switch_Layout");
    m_switchLabel = Named(L"_MultiShare_Switch_Label");
    m_switchBox = dynamic_cast<DuiLib::CCheckBoxUI*>(Named(L"_MultiShare_Switch_CheckBox"));
    m_volumeLayout = Named(L"_VolumeDown_Layout");
    m_lockLabel = Named(L"_VolumeControlLockedByAdmin");
    m_slider = dynamic_cast<DuiLib::CSliderUI*>(Named(L"_Sharing_VolumeSlider"));
    // The slider shows no words: a reader hears what it sets.
    if (m_slider)
        m_slider->SetAccessibleName(LoadStringFromRes(str::kVolume));
    m_volumeDown = dynamic_cast<DuiLib::CButtonUI*>(Named(L"_VolumeDown_Button"));
    m_volumeUp = dynamic_cast<DuiLib::CButtonUI*>(Named(L"_VolumeUp_Button"));
    m_roomName = Named(L"_Sharing_RoomName_Label");
    sharing::SetTextOf(m_countLabel, str::kChangeContent);
    sharing::SetAccOf(m_countButton, str::kChangeContent);
    sharing::SetTextOf(m_switchLabel, str::kShareSeveralScreensAtOnce);
    sharing::SetAccOf(m_switchBox, str::kShareSeveralScreensAtOnce);
    sharing::SetAccOf(m_volumeDown, str::kVolumeDown);
    sharing::SetAccOf(m_volumeUp, str::kVolumeUp);
    if (m_switchLabel) {
        UINT language = QBTController::GetInstance()->GetUILanguageId();
        // An id of zero means the controller gives no language, so the user's default is taken.
        if (language == 0)
            language = QBTController::GetUserDefaultUILanguage();
        const RECT window = sharing::MainWindowRect();
        const int width = window.right - window.left;
        // The two languages wrap below different window widths: at 1100 pixels 0x0419 wraps and
        // 0x0C0A does not. This is decided once, so a later change of window size does not alter
        // it.
        const bool multiline = (language == 0x0C0A && width < 1080) || (language == 0x0419 && width < 1220);
        m_switchLabel->SetAttribute(L"align", multiline ? L"left,multiline" : L"left,singleline");
    }
    // The casts give the list a single element type, which the loop needs; a null pointer stays
    // null and is skipped.
    for (DuiLib::CControlUI* volume :
         {static_cast<DuiLib::CControlUI*>(m_slider), static_cast<DuiLib::CControlUI*>(m_volumeDown),
          static_cast<DuiLib::CControlUI*>(m_volumeUp)})
        if (volume)
            volume->OnNotify += DuiLib::MakeDelegate(this, &LocalShareSubPage::OnVolumeNotify);
    if (m_countButton)
        m_countButton->OnNotify += DuiLib::MakeDelegate(this, &LocalShareSubPage::OnContentClicked);
    if (m_switchBox)
        m_switchBox->OnNotify += DuiLib::MakeDelegate(this, &LocalShareSubPage::OnSwitchChanged);
    LayoutBands();
}

// Divides the height, less 45, into 17 parts: half a part on top, 13.5 in the second band and at
// least 2 in the third. A window of 1280 by 725 leaves 680, so a part is 40 and the bands are 20,
// 540 and 80, with a content column of 768. If the window has no usable size, the layout's own
// sizes stand.
void LocalShareSubPage::LayoutBands()
{
    const RECT window = sharing::MainWindowRect();
    const int w = window.right - window.left;
    const double h = (window.bottom - window.top) - 45;
    if (w <= 0 || h <= 0)
        return;
    if (DuiLib::CControlUI* top = Named(L"_Top_Layout"))
        top->SetFixedHeight(static_cast<int>(h * 0.5 / 17));
    if (DuiLib::CControlUI* second = Named(L"_Second_Layout"))
        second->SetFixedHeight(static_cast<int>(h * 13.5 / 17));
    // The layout's own height wins when it is larger, so this band can grow but is never cut below
    // it.
    if (DuiLib::CControlUI* third = Named(L"_Third_Layout"))
        third->SetFixedHeight(std::max(third->GetFixedHeight(), static_cast<int>(2 * h / 17)));
    if (DuiLib::CControlUI* column = Named(L"_ShareContent_Layout"))
        column->SetFixedWidth(3 * w / 5);
}

// The page listens only while it is shown. Changes made while it is hidden are not delivered to
// it, so the Refresh at the end is needed to catch up.
void LocalShareSubPage::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    if (!visible) {
        center->UnRegisterNotification(this);
        return;
    }
    // Shown while shown: the registration stands.
    if (!center->IsRegistered(this)) {
        for (QBTNotificationId id : m_notifications)
            center->RegisterNotification(id, this);
    }
    Refresh();
}

void LocalShareSubPage::UpdateRoomName(DuiLib::CControlUI* label)
{
    if (label)
        label->SetText(sharing::ShareRoomName());
}

bool LocalShareSubPage::OffersMultiShareRows() const
{
    return sharing::CapabilityByte(kMultiShareCapability) != 0;
}

void LocalShareSubPage::UpdateCountRow()
{
    if (!m_countLayout)
        return;
    QBTAppData* store = QBTAppData::GetInstance();
    const size_t sources = store->GetShareSourceList().size();
    // All four conditions are needed: the rows are offered, multi-share is on, there are at least
    // two sources and someone is pinned. With three sources and one pinned user the row shows 3;
    // with a single source it is hidden.
    const bool visible = OffersMultiShareRows() && store->shareSourceState && sources >= 2 &&
                         QBTPinUserManager::GetInstance()->GetPinnedCount() > 0;
    m_countLayout->SetVisible(visible);
    if (visible && m_countNumber)
        m_countNumber->SetText(std::to_wstring(sources));
}

void LocalShareSubPage::UpdateSwitchRow()
{
    if (!m_switchLayout)
        return;
    const bool offered = OffersMultiShareRows();
    m_switchLayout->SetVisible(offered);
    if (!offered || !m_switchBox)
        return;
    // Copying the store into the box must not raise a change event, or OnSwitchChanged would take
    // the update for a user's action. People who are neither host nor co-host still see the state
    // but cannot change it.
    m_switchBox->SetCheckWithoutNotify(QBTAppData::GetInstance()->shareSourceState);
    m_switchBox->SetEnabled(sharing::IsRoomHostOrCoHost());
}

void LocalShareSubPage::SendMultiShare(bool on)
{
    // The store is set before the request goes out, so a row updated right afterwards already
    // reads the new value.
    QBTAppData::GetInstance()->shareSourceState = on;
    // The service receives the address of a parameter, which is valid only until this method
    // returns, so it must not keep the pointer.
    if (IQBTAppService* service = sharing::Service())
        service->SetMultiShareEnabled(&on);
}

bool LocalShareSubPage::OnSwitchChanged(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_SELECTCHANGED || !m_switchBox)
        return true;
    QBTAppData* store = QBTAppData::GetInstance();
    const bool on = m_switchBox->GetCheck();
    // Switching off while a user is pinned and several sources are shared asks for confirmation
    // first. The box already shows off, but the store keeps its old value until OnSwitchAnswer
    // settles the difference.
    if (!on && QBTPinUserManager::GetInstance()->GetPinnedCount() > 0 && store->GetShareSourceList().size() > 1) {
        DialogFactory::GetInstance()->ShowDialog(DialogType::MultiShareConfirm, {.force = true}, Bsx::CStringT());
        return true;
    }
    // Comparing with the store avoids sending a request for a state that is already set.
    if (on != store->shareSourceState)
        SendMultiShare(on);
    return true;
}

// An answer of 1 accepts the state the box shows. If the box is off and the store still on, off is
// sent and the count row is hidden. Any other answer puts the box back to the stored state,
// without raising a change event.
void LocalShareSubPage::OnSwitchAnswer(int a)
{
    if (!m_switchBox)
        return;
    if (a == 1) {
        if (m_switchBox->GetCheck() != QBTAppData::GetInstance()->shareSourceState) {
            SendMultiShare(m_switchBox->GetCheck());
            UpdateCountRow();
        }
        return;
    }
    m_switchBox->SetCheckWithoutNotify(QBTAppData::GetInstance()->shareSourceState);
}

bool LocalShareSubPage::OnContentClicked(DuiLib::TNotifyUI* msg)
{
    if (msg && msg->sType == DuiLib::DUI_MSGTYPE_CLICK)
        DialogFactory::GetInstance()->ShowDialog(DialogType::SelectDisplay, {.closeCurrent = true, .force = true},
                                                 L"isLocalShare=true");
    return true;
}

void LocalShareSubPage::UpdateVolumeValue()
{
    if (!m_slider)
        return;
    const float volume = QBTAppData::GetInstance()->audioDeviceInfo.speakerVolume;
    // Scales the stored 0 to 255 volume to the slider's range and drops the fraction: 128 on a
    // slider that ends at 100 becomes 50.
    m_slider->SetValue(static_cast<int>(volume / 255.0 * m_slider->GetMaxValue()));
}

void LocalShareSubPage::UpdateVolumeRow()
{
    // The slider value is renewed before the row is checked, so it is current even if the row is
    // hidden or missing.
    UpdateVolumeValue();
    if (!m_volumeLayout)
        return;
    const SharingStatus status = QBTAppData::GetInstance()->GetSharingStatus();
    const auto meetingSharing =
        static_cast<MeetingSharingStatus>(QBTAppData::GetInstance()->sharingCounters.sharingStatus);
    // The row appears only while something is being shared into the room by one of these five
    // routes. A connected cable is not enough; isBlackMagicSharing must be set.
    const bool visible = meetingSharing == MeetingSharingStatus::RoomContent ||
                         meetingSharing == MeetingSharingStatus::ContentCamera || status.isAirHostClientConnected ||
                         status.isBlackMagicSharing || status.isDirectPresentationConnected;
    m_volumeLayout->SetVisible(visible);
    if (!visible)
        return;
    QBTController* controller = QBTController::GetInstance();
    // Two separate answers: adjustable controls enabling, fading and the lock label's visibility,
    // while locked only picks the label's wording.
    const bool locked = controller->IsVolumeControlLocked();
    const bool adjustable = controller->CanAdjustVolume();
    if (m_slider) {
        m_slider->SetEnabled(adjustable);
        m_slider->SetForeImage(Faded(kLocalShareSubPageSliderFore, adjustable, L" fade='80'"));
        m_slider->SetBkImage(Faded(kLocalShareSubPageSliderBack, adjustable, L" fade='80'"));
        // The hot and pushed images are set to the same string as the normal one, so hovering or
        // pressing cannot bring an unfaded thumb back.
        const std::wstring thumb = Faded(kSliderThumb, adjustable, L" fade='200'");
        m_slider->SetThumbImage(thumb);
        m_slider->SetThumbHotImage(thumb);
        m_slider->SetThumbPushedImage(thumb);
    }
    if (m_volumeUp) {
        m_volumeUp->SetEnabled(adjustable);
        m_volumeUp->SetNormalImage(Faded(kVolumeUpImage, adjustable, L" fade='80'"));
    }
    if (m_volumeDown) {
        m_volumeDown->SetEnabled(adjustable);
        m_volumeDown->SetNormalImage(Faded(kVolumeDownImage, adjustable, L" fade='80'"));
    }
    if (m_lockLabel) {
        m_lockLabel->SetVisible(!adjustable);
        sharing::SetTextOf(m_lockLabel, locked ? str::kTheVolumeIsLockedByYour : str::kTheVolumeCannotBeChangedOn);
    }
}

bool LocalShareSubPage::OnVolumeNotify(DuiLib::TNotifyUI* msg)
{
    // One handler serves the slider and both buttons, and it does nothing unless all three
    // controls exist.
    if (!msg || !m_slider || !m_volumeDown || !m_volumeUp)
        return true;
    QBTController* controller = QBTController::GetInstance();
    if (msg->sType == DuiLib::DUI_MSGTYPE_VALUECHANGED && msg->pSender == m_slider) {
        // The slider's own scale is turned back into the room's 0..255.
        const int max = std::max(1, m_slider->GetMaxValue());
        // The maximum was raised to at least 1, so the division below cannot be by zero. A value
        // of 20 on a slider that ends at 100 is sent as 51; values outside the slider's range are
        // not sent.
        const int value = m_slider->GetValue();
        if (value >= 0 && value <= max)
            controller->SetSpeakerVolume(0, value * 255.0 / max);
        return true;
    }
    if (msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    // The buttons start from the stored volume rather than the slider's position, which has lost
    // its fraction.
    const float stored = QBTAppData::GetInstance()->audioDeviceInfo.speakerVolume;
    float level = stored;
    if (msg->pSender == m_volumeDown)
        level = QBTController::VolumeToSliderValue(stored);
    else if (msg->pSender == m_volumeUp)
        level = QBTController::SliderValueToVolume(stored);
    else
        return true;
    controller->SetSpeakerVolume(0, level);
    // The store is not written here. The slider shows the new level at once, and the next
    // UpdateVolumeValue takes it from the store again.
    m_slider->SetValue(static_cast<int>(level / 255.0 * m_slider->GetMaxValue()));
    return true;
}

// Some cases do not test for visibility; they rely on SetVisible having unregistered a hidden
// page. Subclasses call this method first and then renew their own labels.
void LocalShareSubPage::OnNotification(QBTNotificationId id, int a, int)
{
    const bool visible = IsVisible();
    switch (id) {
    case QBTNotificationId::ReleaseNote:
        if (visible) {
            UpdateRoomName(m_roomName);
            UpdateVolumeRow();
        }
        break;
    case QBTNotificationId::RoomInfoUpdated:
        if (visible && m_roomName)
            m_roomName->SetText(sharing::Wide(QBTAppData::GetInstance()->GetRoomInfo().roomName));
        break;
    case QBTNotificationId::LocalSharingStatus:
    case QBTNotificationId::MeetingInfoUpdated:
        // Refresh is virtual, so these two events redraw the whole subclass page and not just the
        // shared rows.
        if (visible)
            Refresh();
        break;
    case QBTNotificationId::WebSettingsUpdated:
        // Only settings that renamed the room change the shown name.
        if (visible && m_roomName && WebSettingsFields::RenamedRoom())
            m_roomName->SetText(sharing::Wide(QBTAppData::GetInstance()->GetRoomDisplayName()));
        if (visible)
            UpdateVolumeRow();
        break;
    case QBTNotificationId::DeviceSettingsUpdated:
    case QBTNotificationId::MeetingSharingStatus:
        UpdateVolumeRow();
        break;
    case QBTNotificationId::SharingData:
        // This event renews both multi-share rows, whereas SharingInfo renews only the switch and
        // ViewDisplayData only the count.
        UpdateSwitchRow();
        UpdateCountRow();
        break;
    case QBTNotificationId::SharingInfo:
        UpdateSwitchRow();
        break;
    case QBTNotificationId::ViewDisplayData:
        UpdateCountRow();
        break;
    case QBTNotificationId::MultiShareAnswer:
        OnSwitchAnswer(a);
        break;
    case QBTNotificationId::SpeakerVolume:
        // Only the slider moves here, because a new level changes neither the row's visibility nor
        // whether it can be adjusted.
        UpdateVolumeValue();
        break;
    default:
        break;
    }
}
