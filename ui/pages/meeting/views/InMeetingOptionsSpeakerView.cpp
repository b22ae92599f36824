/*
 * Shows the small video window's size and corner as a schematic and sends changes of them to the
 * room. Both come from the store's layoutStatus record, with the corner in value0 and the size (0
 * hidden, 1 normal, 2 enlarged) in value1. SelectSizeButton draws the size and remembers it in
 * m_sizeShown, which RefreshPreview then reads to choose the picture, so the size has to be
 * selected before the preview is drawn. A choice made here is written to the store and drawn at
 * once, before it goes to the service.
 */
#include "ui/pages/meeting/views/InMeetingOptionsSpeakerView.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "services/meetings/MeetingLayoutHelper.h"
#include "strings/StringIds.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/meeting/chat/ChatTexts.h"

namespace {

constexpr DWORD kSelectedText = 0xFFFFFFFF;
constexpr DWORD kSelectedBk = 0xFF808096;
constexpr DWORD kOtherText = 0xFF808094;
// The alpha byte is 00, so this background is fully transparent. It serves the size buttons that
// are not selected and also the chosen corner.
constexpr DWORD kOtherBk = 0x00FFFFFF;
constexpr DWORD kChosenBorder = 0xFFE4E4EE;
constexpr DWORD kOpenBorder = 0xFF64A0E1;
// Alpha 0x33 is 51 of 255, a tint of 20 percent over what lies beneath.
constexpr DWORD kOpenBk = 0x33639FE1;
// Must equal ContentInSmall in ChangeViewDialog.cpp, since both index the same videoLayoutOptions
// array.
constexpr int kContentInSmall = 4;

// Reads the store on each call, so the preview and the swap button work from the flag as it stands
// at that moment.
bool ContentInSmallWindow()
{
    return QBTAppData::GetInstance()->videoLayoutOptions[kContentInSmall] != 0;
}

void SetIcon(DuiLib::CButtonUI* icon, const wchar_t* picture, int width)
{
    if (!icon)
        return;
    icon->SetNormalImage(chat_ui::Picture(picture));
    icon->SetFixedWidth(width);
    icon->SetFixedHeight(114);
}

} // namespace

InMeetingOptionsSpeakerView::InMeetingOptionsSpeakerView(DuiLib::CPaintManagerUI* paintManager,
                                                         DuiLib::IDialogBuilderCallback* callback)
{
    SetName(L"InMeetingOptionsSpeakerView");
    // No registration follows here, as events are wanted only while the dialog shows;
    // SetVisible(true) sees to it with EnsureRegistered.
    chat_ui::BuildLayout(kLayoutId, callback, paintManager, this, "InMeetingOptionsSpeakerView");
}

InMeetingOptionsSpeakerView::~InMeetingOptionsSpeakerView()
{
    // SetVisible(false) ends the registration too, but the dialog may be destroyed while it still
    // shows.
    chat_ui::Unregister(this);
}

void InMeetingOptionsSpeakerView::RegisterNotifications()
{
    chat_ui::RegisterFor(this, {QBTNotificationId::LayoutStatusReset, QBTNotificationId::VideoLayoutUpdated,
                                QBTNotificationId::MeetingSharingStatus, QBTNotificationId::LayoutStatus});
}

void InMeetingOptionsSpeakerView::DoInit()
{
    m_title = page_kit::Find<DuiLib::CLabelUI>(this, L"Title_Lable");
    m_closeButton = page_kit::Find<DuiLib::CButtonUI>(this, L"Close_Button");
    // The index in m_sizeButtons is the size value itself. SelectSizeButton and OnButtonClicked
    // both rely on that, so the order must not change.
    m_sizeButtons[0] = page_kit::Find<DuiLib::CButtonUI>(this, L"VideoOff_Button");
    m_sizeButtons[1] = page_kit::Find<DuiLib::CButtonUI>(this, L"VideoNormal_Button");
    m_sizeButtons[2] = page_kit::Find<DuiLib::CButtonUI>(this, L"VideoEnlarge2x_Button");
    m_offLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"VideoOff_Layout");
    m_normalLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"VideoNormal_Layout");
    m_topLeft = page_kit::Find<DuiLib::CButtonUI>(this, L"Video_Accessibility_TopLeft_Button");
    m_topRight = page_kit::Find<DuiLib::CButtonUI>(this, L"Video_Accessibility_TopRight_Button");
    m_bottomLeft = page_kit::Find<DuiLib::CButtonUI>(this, L"Video_Accessibility_BottomLeft_Button");
    m_bottomRight = page_kit::Find<DuiLib::CButtonUI>(this, L"Video_Accessibility_BottomRight_Button");
    m_topRow = page_kit::Find<DuiLib::CContainerUI>(this, L"Video_Accessibility_Top_Layout");
    m_bottomRow = page_kit::Find<DuiLib::CContainerUI>(this, L"Video_Accessibility_Bottom_Layout");
    m_videoLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"Video_Label");
    m_swapButton = page_kit::Find<DuiLib::CButtonUI>(this, L"Swap_Content_Button");
    m_swapLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"Swap_Content_Label");
    m_mainIcon = page_kit::Find<DuiLib::CButtonUI>(this, L"Thumbnail_Maxshare_Content_Icon_Button");
    // A picture of what the main view shows, not a control: no Tab stop.
    if (m_mainIcon)
        m_mainIcon->SetKeyboardEnabled(false);

    for (DuiLib::CButtonUI* button : {m_closeButton, m_sizeButtons[0], m_sizeButtons[1], m_sizeButtons[2], m_topLeft,
                                      m_topRight, m_bottomLeft, m_bottomRight, m_swapButton}) {
        if (button)
            button->OnNotify += DuiLib::MakeDelegate(this, &InMeetingOptionsSpeakerView::OnButtonClicked);
    }
    chat_ui::SetTextOf(m_title, str::kSpeakerViewOptions);
    chat_ui::SetAccNameOf(m_closeButton, str::kClose);
    chat_ui::SetTextOf(m_sizeButtons[0], str::kHide);
    chat_ui::SetTextOf(m_sizeButtons[1], str::kNormal);
    chat_ui::SetTextOf(m_sizeButtons[2], str::kEnlarged2x);
    chat_ui::SetAccNameOf(m_topLeft, str::kTopLeft);
    chat_ui::SetAccNameOf(m_topRight, str::kTopRight);
    chat_ui::SetAccNameOf(m_bottomLeft, str::kBottomLeft);
    chat_ui::SetAccNameOf(m_bottomRight, str::kBottomRight);
    chat_ui::SetAccNameOf(m_swapButton, str::kSwapContentAndVideo);
    chat_ui::SetTextOf(m_swapLabel, str::kSwapContentAndVideo);
    // Runs after the lookups because SelectSizeButton remembers the size even when the buttons are
    // null. A later call with the same size would return early and leave them undrawn.
    Refresh();
}

void InMeetingOptionsSpeakerView::SetVisible(bool visible)
{
    if (visible) {
        // No events arrive while the dialog is hidden, so the store is read afresh before it
        // appears.
        Refresh();
        EnsureRegistered();
        DuiLib::CContainerUI::SetVisible(true);
        if (m_closeButton)
            m_closeButton->SetFocus();
        return;
    }
    CNotificationCenter::GetInstance()->UnRegisterNotification(this);
    DuiLib::CContainerUI::SetVisible(false);
    // However the dialog goes (its close button, or the page hiding its dialogs), the panel under
    // it is given back: nothing else would enable it again.
    PageController::GetInstance()->SetMeetingPageEnabled(true);
}

void InMeetingOptionsSpeakerView::OnNotification(QBTNotificationId id, int, int)
{
    switch (id) {
    // The one event that also rechecks whether the swap button and its label may show; the others
    // redraw just the preview.
    case QBTNotificationId::VideoLayoutUpdated:
        UpdateSwapVisibility();
        RefreshPreview();
        break;
    case QBTNotificationId::MeetingSharingStatus:
    case QBTNotificationId::LayoutStatus:
    case QBTNotificationId::LayoutStatusReset:
        RefreshPreview();
        break;
    default:
        break;
    }
}

void InMeetingOptionsSpeakerView::Refresh()
{
    // First, because RefreshPreview chooses its picture by the m_sizeShown set here.
    SelectSizeButton(QBTAppData::GetInstance()->layoutStatus.value1);
    chat_ui::SetTextOf(m_title, str::kSpeakerViewOptions);
    UpdateSwapVisibility();
    RefreshPreview();
}

void InMeetingOptionsSpeakerView::SelectSizeButton(int size)
{
    // m_sizeShown starts at -1, so the first valid size gets past this test and is drawn.
    if (size == m_sizeShown)
        return;
    m_sizeShown = size;
    // An unknown size is remembered but draws nothing: with 5 the buttons keep their former look
    // and RefreshPreview finds no picture. Going back to a valid size then counts as a change and
    // draws again.
    if (size < 0 || size > 2)
        return;
    for (int i = 0; i < 3; ++i) {
        if (!m_sizeButtons[i])
            continue;
        m_sizeButtons[i]->SetTextColor(i == size ? kSelectedText : kOtherText);
        m_sizeButtons[i]->SetBkColor(i == size ? kSelectedBk : kOtherBk);
        page_kit::ShowChosen(m_sizeButtons[i], i == size);
    }
    chat_ui::SetVisibleIf(m_offLayout, size == 0);
    // Normal and enlarged share one layout with the four corners; they differ in the measures set
    // below.
    chat_ui::SetVisibleIf(m_normalLayout, size != 0);
    // The corner layout is hidden at size 0, so its measures can wait until a size that shows it.
    if (size == 0)
        return;
    // Enlarged corners are 1.5 times the normal ones on both sides, 180 by 120 against 120 by 80.
    const int width = size == 1 ? 120 : 180;
    const int height = size == 1 ? 80 : 120;
    for (DuiLib::CButtonUI* corner : {m_topLeft, m_topRight, m_bottomLeft, m_bottomRight}) {
        if (corner) {
            corner->SetFixedWidth(width);
            corner->SetFixedHeight(height);
        }
    }
    // The rows take the same height as the corner buttons, so the two grow and shrink together.
    for (DuiLib::CContainerUI* row : {m_topRow, m_bottomRow}) {
        if (row)
            row->SetFixedHeight(height);
    }
}

void InMeetingOptionsSpeakerView::UpdateSwapVisibility()
{
    chat_ui::ShowSwapWhenAllowed(m_swapButton, m_swapLabel);
}

// Gives null for a number that is no corner, such as the initial -1, and also for a corner whose
// button the layout lacks. RefreshPreview uses that null as its test.
DuiLib::CButtonUI* InMeetingOptionsSpeakerView::CornerButton(int corner) const
{
    switch (corner) {
    case kCornerTopLeft:
        return m_topLeft;
    case kCornerTopRight:
        return m_topRight;
    case kCornerBottomLeft:
        return m_bottomLeft;
    case kCornerBottomRight:
        return m_bottomRight;
    default:
        return nullptr;
    }
}

void InMeetingOptionsSpeakerView::RefreshPreview()
{
    const LayoutOptionsInfo& options = QBTAppData::GetInstance()->layoutStatus;
    m_cornerShown = options.value0;
    const bool contentSmall = ContentInSmallWindow();
    // Stays null when the small window is hidden or the size is unknown; the chosen corner is then
    // drawn without a picture.
    const wchar_t* picture = nullptr;
    if (m_sizeShown == 1)
        picture = contentSmall ? L"thumbnailShareContent.png" : L"thumbnailVideo.png";
    else if (m_sizeShown == 2)
        picture = contentSmall ? L"thumbnailShareContent2x.png" : L"thumbnailVideo2x.png";
    // Without a button for the stored corner, all four keep their former look rather than being
    // drawn as not chosen.
    if (CornerButton(m_cornerShown)) {
        for (DuiLib::CButtonUI* corner : {m_topLeft, m_topRight, m_bottomLeft, m_bottomRight}) {
            if (!corner)
                continue;
            page_kit::ShowChosen(corner, corner == CornerButton(m_cornerShown));
            if (corner == CornerButton(m_cornerShown)) {
                corner->SetNormalImage(picture ? chat_ui::Picture(picture) : std::wstring());
                corner->SetBorderColor(kChosenBorder);
                corner->SetBkColor(kOtherBk);
            } else {
                // The empty name removes the picture that this corner may still carry from when it
                // was the chosen one.
                corner->SetNormalImage(std::wstring());
                corner->SetBorderColor(kOpenBorder);
                corner->SetBkColor(kOpenBk);
            }
        }
    }
    MeetingLayoutHelper* layout = MeetingLayoutHelper::GetInstance();
    // Leaves before the label is touched, so the text under the preview stays as it was.
    if (layout->GetMeetingCapabilityByte() == 0) {
        SetIcon(m_mainIcon, L"thumbnailMaxVideo.png", 90);
        return;
    }
    // The main icon below changes only when the small window is hidden; at sizes 1 and 2 it keeps
    // its last picture, while the label is set in either case.
    const bool hidden = options.value1 == 0;
    // With the content in the small window the main view is left to the video, hence the video
    // picture below.
    if (contentSmall) {
        chat_ui::SetTextOf(m_videoLabel, str::kTheSmallWindowShowsTheShared);
        if (hidden)
            SetIcon(m_mainIcon, L"thumbnailMaxVideo.png", 90);
    } else {
        chat_ui::SetTextOf(m_videoLabel, str::kTheSmallWindowShowsTheSpeakers);
        if (hidden) {
            // The main view is pictured as shared content just for the thumbnail style; any other
            // style gets the video picture, which is 90 wide instead of 114.
            if (layout->IsThumbnailLayoutStyle())
                SetIcon(m_mainIcon, L"thumbnailMaxShareContent.png", 114);
            else
                SetIcon(m_mainIcon, L"thumbnailMaxVideo.png", 90);
        }
    }
}

// Always takes the full pair, so a caller that changes one value passes the stored other one
// along. Choosing enlarged while the corner is 3 stores 3 and 2, draws the 2x picture at the top
// right and then sends both to the service.
void InMeetingOptionsSpeakerView::SetVideoOptions(int corner, int size)
{
    IQBTAppService* service = QBTController::GetInstance()->GetService();
    // Without a room to send it to, the store keeps what the room last said.
    if (!service)
        return;
    m_cornerShown = corner;
    m_sizeShown = size;
    // A changed copy of the whole record goes back, so any other fields in it keep their values.
    LayoutOptionsInfo options = QBTAppData::GetInstance()->layoutStatus;
    options.value0 = corner;
    options.value1 = size;
    // Has to precede RefreshPreview, which takes the corner from the store and would otherwise
    // draw the old one.
    QBTAppData::GetInstance()->SetLayoutStatus(options);
    RefreshPreview();
    service->SetFloatingVideoOptions(corner, size);
}

bool InMeetingOptionsSpeakerView::OnButtonClicked(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    DuiLib::CControlUI* sender = msg->pSender;
    const LayoutOptionsInfo options = QBTAppData::GetInstance()->layoutStatus;
    if (sender == m_closeButton) {
        SetVisible(false);
        return true;
    }
    if (sender == m_swapButton) {
        // Asks for the opposite of the stored state and changes nothing locally, so the preview
        // keeps its look until an event brings a redraw.
        if (IQBTAppService* service = QBTController::GetInstance()->GetService())
            service->SetContentVideoSwapped(!ContentInSmallWindow());
        return true;
    }
    for (int size = 0; size < 3; ++size) {
        if (sender == m_sizeButtons[size]) {
            // A click on the size already in force sends nothing.
            if (options.value1 != size) {
                // Must come before SetVideoOptions, which sets m_sizeShown itself; in the other
                // order SelectSizeButton would see no change and leave the buttons undrawn.
                SelectSizeButton(size);
                SetVideoOptions(options.value0, size);
            }
            return true;
        }
    }
    // Goes through the corner numbers rather than the buttons, because the number is what the
    // store and the service take. A click on the corner in use is ignored.
    for (int corner : {kCornerTopLeft, kCornerTopRight, kCornerBottomLeft, kCornerBottomRight}) {
        if (sender == CornerButton(corner)) {
            if (options.value0 != corner)
                SetVideoOptions(corner, options.value1);
            return true;
        }
    }
    return true;
}
