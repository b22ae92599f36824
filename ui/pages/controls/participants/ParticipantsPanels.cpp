/*
 * Fills and drives two overlays built from layout resources: a dialog that picks which room screen
 * a participant is pinned to, and a key pad that sends tones for a participant. Both look up their
 * controls in DoInit and tolerate missing ones, then work from m_userId, which has to be set
 * before they are shown because showing reads it. The pin dialog redraws its indicators from the
 * pin manager's list when it is shown and when the pins change, and a release on an available
 * indicator pins and closes. The key pad reports how it was left through a notification.
 */
#include "ui/pages/controls/participants/ParticipantsPanels.h"

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "qbt_sdk/QBTParticipantFlags.h"
#include "reslib/reslib.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "services/store/participants/QBTPinUserManager.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/controls/participants/ParticipantsTexts.h"

namespace {

namespace flags = qbt_sdk::participant;

// Loads the layout's controls into the given container. A missing layout is only logged, so the
// container stays without its controls and later code has to check the pointers it looked up.
void Build(DuiLib::CContainerUI* into, UINT layout, const char* what)
{
    MainWindow* window = MainWindow::GetInstance();
    if (!page_kit::BuildLayout(into, layout, window, window->GetPaintManager()))
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: " << what << ", layout " << layout << " is missing ";
}

// Maps a screen's content type to the string that explains why it can't be pinned to. 0 means
// there is no explanation, and the caller then shows empty text instead of loading a string.
UINT ReasonText(int32_t contentType)
{
    switch (contentType) {
    case 3:
        return str::kShowingSharedContent;
    case 5:
        return str::kShowingTheGallery;
    case 6:
        return str::kShowingTheWhiteboard;
    default:
        return 0;
    }
}

} // namespace

// ----- Pin-video dialog ------------------------------------------------------------------------

InMeetingParticipantsPinVideoDialog::InMeetingParticipantsPinVideoDialog()
{
    SetName(L"InMeetingParticipantsPinVideoDialog");
    Build(this, kLayoutId, "InMeetingParticipantsPinVideoDialog");
    RegisterNotifications();
}

InMeetingParticipantsPinVideoDialog::~InMeetingParticipantsPinVideoDialog()
{
    // Unregistered first, so that no pin change is delivered to a dialog that is being torn down.
    CNotificationCenter::GetInstance()->UnRegisterNotification(this);
    // Destroyed with its page while open: the room must not keep showing the screen choice.
    if (m_shown)
        TellRoom(false);
}

// Tells the room that the screen choice opened (1) or closed (0). With a single screen there is
// nothing to choose between, so nothing is sent; a missing service is skipped as well.
void InMeetingParticipantsPinVideoDialog::TellRoom(bool open)
{
    if (QBTAppData::GetInstance()->GetIntValue(QBTKeyConstants::Key_QuantityOfScreens) > 1) {
        if (IQBTAppService* service = QBTController::GetInstance()->GetService())
            service->PinVideo(open ? 1 : 0);
    }
}

void InMeetingParticipantsPinVideoDialog::RegisterNotifications()
{
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::PinnedUsersChanged, this);
}

void InMeetingParticipantsPinVideoDialog::DoInit()
{
    m_body = page_kit::Find<DuiLib::CContainerUI>(this, L"Pinvideo_Container");
    m_background = page_kit::Find<DuiLib::CContainerUI>(this, L"Background_Layout");
    m_title = page_kit::Find<DuiLib::CLabelUI>(this, L"Pinvideo_Selected_Selected_Title_Label");
    m_name = page_kit::Find<DuiLib::CLabelUI>(this, L"Pinvideo_Selected_UserName_Label");
    m_row = page_kit::Find<DuiLib::CContainerUI>(this, L"Pinvideo_Container_ButtonLayout");
    // The layout numbers its indicators from 1 while the code counts from 0: index 0 is looked up
    // as "Pinvideo_Indicator1_PinStatus_Button" and so on. The same index later selects the entry
    // in the pin list and the screen to pin to.
    for (int i = 0; i < 3; ++i) {
        const std::wstring prefix = L"Pinvideo_Indicator" + std::to_wstring(i + 1) + L"_";
        Indicator& indicator = m_indicators[static_cast<size_t>(i)];
        indicator.button = page_kit::Find<DuiLib::CButtonUI>(this, prefix + L"PinStatus_Button");
        indicator.status = page_kit::Find<DuiLib::CLabelUI>(this, prefix + L"PinStatus_Label");
        indicator.pinnedName = page_kit::Find<DuiLib::CLabelUI>(this, prefix + L"PinnedUserName_Label");
        indicator.statusLayout = page_kit::Find<DuiLib::CContainerUI>(this, prefix + L"PinStatus_Layout");
        indicator.buttonLayout = page_kit::Find<DuiLib::CContainerUI>(this, prefix + L"PinStatus_ButtonLayout");
        if (indicator.buttonLayout) {
            // The handler sits on the layout around the button, so the whole indicator area
            // reacts. The index is captured by value because the loop variable is gone by the time
            // an event arrives.
            indicator.buttonLayout->OnEvent +=
                DuiLib::MakeDelegate(this, [this, i](DuiLib::TEventUI* event) { return OnIndicatorEvent(i, event); });
        }
    }
    if (m_background) {
        m_background->OnNotify += DuiLib::MakeDelegate(this, &InMeetingParticipantsPinVideoDialog::OnBackgroundClick);
        // A plain layout sends no click: a release on the scrim outside the card closes it too.
        m_background->OnEvent += DuiLib::MakeDelegate(this, [this](DuiLib::TEventUI* event) {
            if (event && event->Type == DuiLib::UIEVENT_BUTTONUP && event->pSender == m_background && m_body) {
                const RECT rc = m_body->GetPos();
                const POINT pt = event->ptMouse;
                // The right and bottom edges count as outside: for a card from x = 100 to 863, a
                // release at 862 keeps the dialog open and one at 863 closes it.
                if (pt.x < rc.left || pt.x >= rc.right || pt.y < rc.top || pt.y >= rc.bottom)
                    SetVisible(false);
            }
            return true;
        });
    }
    if (m_title)
        m_title->SetText(LoadStringFromRes(str::kPinVideoOf));
    ApplyScreenCount();
}

// Every way of opening or closing the dialog has to come through here, since this keeps m_shown
// and the room in step with what is on screen. The destructor relies on m_shown to know whether
// the room still needs the closing call.
void InMeetingParticipantsPinVideoDialog::SetVisible(bool visible)
{
    // Sizes and indicators are brought up to date before the dialog appears, because pin changes
    // are ignored while it is hidden.
    if (visible)
        ApplyScreenCount();
    DuiLib::CContainerUI::SetVisible(visible);
    m_shown = visible;
    TellRoom(visible);
}

void InMeetingParticipantsPinVideoDialog::OnNotification(QBTNotificationId id, int, int)
{
    if (id == QBTNotificationId::PinnedUsersChanged && IsVisible())
        ApplyScreenCount();
}

// Sizes the card for the number of screens, then refreshes its content. The order matters:
// RefreshContent reads the row's fixed width to work out how much space the name gets.
void InMeetingParticipantsPinVideoDialog::ApplyScreenCount()
{
    const int screens = QBTAppData::GetInstance()->GetIntValue(QBTKeyConstants::Key_QuantityOfScreens);
    // Only two and three screens have a width of their own; any other count gives 0 and leaves the
    // layout's sizes untouched.
    const int width = screens == 2 ? 763 : screens == 3 ? 1090 : 0;
    if (width > 0) {
        // The row of indicators spans the card; the card keeps room for the title above it.
        if (m_body) {
            m_body->SetFixedWidth(width);
            m_body->SetFixedHeight(418);
        }
        if (m_row)
            m_row->SetFixedWidth(width);
    }
    RefreshContent();
}

// Shows the participant's name and brings the indicators in line with the current pins. The third
// indicator is visible only from three screens up.
void InMeetingParticipantsPinVideoDialog::RefreshContent()
{
    const int screens = QBTAppData::GetInstance()->GetIntValue(QBTKeyConstants::Key_QuantityOfScreens);
    if (DuiLib::CContainerUI* third = m_indicators[2].buttonLayout)
        third->SetVisible(screens >= 3);
    const ParticipantRecord record = QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(m_userId);
    if (m_name) {
        m_name->SetText(Bsx::Utf8ToWide(record.userName));
        const int measured = static_cast<int>(m_name->MeasureText(99999).cx);
        // The name shares the row with the title, less 64 for spacing. With a row of 763 and a
        // title of 200, 499 is left: a name measuring 480 keeps its width, while one measuring 600
        // is cut to 469.
        const int room = (m_row ? m_row->GetFixedWidth() - 64 : 0) - (m_title ? m_title->GetFixedWidth() : 0);
        m_name->SetFixedWidth(measured > room ? room - 30 : measured);
    }
    // The count is capped at 3 because there are only three indicators; a count of 0 updates none.
    for (int i = 0; i < screens && i < 3; ++i)
        UpdateIndicator(i);
}

// Decides from the pin list whether this participant can be pinned to the screen at this index. An
// index past the end of the list counts as unavailable.
bool InMeetingParticipantsPinVideoDialog::IsScreenAvailable(int index) const
{
    const std::vector<PinUserItem> pins = QBTPinUserManager::GetInstance()->GetPinnedUsers();
    if (index < 0 || index >= static_cast<int>(pins.size()))
        return false;
    const PinUserItem& entry = pins[static_cast<size_t>(index)];
    bool available = flags::ScreenCanPin(entry);
    // The screen that shows this participant already is not offered again.
    if (entry.userId != -1 && QBTParticipantsUtil::IdGroup(entry.userId) == QBTParticipantsUtil::IdGroup(m_userId))
        available = false;
    return available;
}

// Redraws one indicator from its pin entry: who is pinned, whether it can be chosen, and its
// colours. An index without an entry leaves the indicator as it was.
void InMeetingParticipantsPinVideoDialog::UpdateIndicator(int index)
{
    const std::vector<PinUserItem> pins = QBTPinUserManager::GetInstance()->GetPinnedUsers();
    if (index < 0 || index > 2 || index >= static_cast<int>(pins.size()))
        return;
    Indicator& indicator = m_indicators[static_cast<size_t>(index)];
    // A layout without all the parts of an indicator leaves it as it is.
    if (!indicator.Complete())
        return;
    const PinUserItem& entry = pins[static_cast<size_t>(index)];
    const bool available = IsScreenAvailable(index);
    std::wstring pinnedName;
    if (entry.userId != -1) {
        const ParticipantRecord pinned = QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(entry.userId);
        // A record with user id 0 is treated as not found, and the name stays empty.
        if (pinned.userId != 0)
            pinnedName = Bsx::Utf8ToWide(pinned.userName);
    }
    indicator.pinnedName->SetText(pinnedName);
    indicator.buttonLayout->SetEnabled(available);
    indicator.button->SetEnabled(available);
    const DWORD text = available ? kAvailableColor : kUnavailableTextColor;
    indicator.status->SetTextColor(text);
    indicator.pinnedName->SetTextColor(text);
    indicator.buttonLayout->SetBorderColor(available ? kAvailableColor : kUnavailableFrameColor);
    if (index == 0 && available)
        indicator.statusLayout->SetBorderColor(kAvailableColor);
    indicator.buttonLayout->SetBkColor(kIndicatorBackground);
    if (!available)
        indicator.status->SetText(LoadStringFromRes(str::kNotAvailable));
    else
        indicator.status->SetText(entry.userId != -1 ? LoadStringFromRes(str::kPinned) : std::wstring());
    // On an unavailable screen the line that was given the pinned name above is overwritten with
    // the reason, or emptied when the content type has none. This has to come after the name is
    // set.
    if (!available) {
        const UINT reason = ReasonText(flags::ScreenContentType(entry));
        indicator.pinnedName->SetText(reason ? LoadStringFromRes(reason) : std::wstring());
    }
}

// Handles press and release on an indicator. Disabled indicators ignore both, so an unavailable
// screen can't be pinned to from here.
bool InMeetingParticipantsPinVideoDialog::OnIndicatorEvent(int index, DuiLib::TEventUI* event)
{
    Indicator& indicator = m_indicators[static_cast<size_t>(index)];
    if (!event || !indicator.Complete() || !indicator.buttonLayout->IsEnabled())
        return true;
    if (event->Type == DuiLib::UIEVENT_BUTTONDOWN) {
        indicator.buttonLayout->SetBorderColor(kPressedFrame);
        indicator.buttonLayout->SetBkColor(kPressedBackground);
        indicator.button->SetEnabled(false);
    } else if (event->Type == DuiLib::UIEVENT_BUTTONUP) {
        // The pressed look is undone on every release, including one outside the indicator, which
        // lets the user slide off to cancel. Only a release inside goes on to pin.
        indicator.buttonLayout->SetBorderColor(kAvailableColor);
        indicator.buttonLayout->SetBkColor(kIndicatorBackground);
        indicator.button->SetEnabled(true);
        const RECT rc = indicator.buttonLayout->GetPos();
        const POINT pt = event->ptMouse;
        const bool inside = pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
        if (inside && m_userId != -1) {
            QBTController::GetInstance()->PinUserToScreen(m_userId, index);
            // Closing goes through SetVisible so that the room also hears that the choice is over.
            SetVisible(false);
        }
    }
    return true;
}

bool InMeetingParticipantsPinVideoDialog::OnBackgroundClick(DuiLib::TNotifyUI* msg)
{
    if (msg && msg->sType == DuiLib::DUI_MSGTYPE_CLICK && msg->pSender == m_background)
        SetVisible(false);
    return true;
}

// ----- Key pad ---------------------------------------------------------------------------------

ParticipantsKeypad::ParticipantsKeypad(int width, int height) : m_width(width), m_height(height)
{
    SetName(L"ParticipantsKeypad");
    Build(this, kLayoutId, "ParticipantsKeypad");
}

void ParticipantsKeypad::DoInit()
{
    static const wchar_t* const kKeys[] = {L"One",   L"Two",   L"Three", L"Four", L"Five", L"Six",
                                           L"Seven", L"Eight", L"Nine",  L"Star", L"Zero", L"Pound"};
    for (const wchar_t* key : kKeys) {
        // A key the layout lacks is skipped, so a layout of fewer keys still works.
        DuiLib::CControlUI* button = FindSubControl(std::wstring(L"ParticipantsKeypad_") + key + L"_Button");
        if (!button)
            continue;
        button->OnNotify += DuiLib::MakeDelegate(this, &ParticipantsKeypad::OnKeyClick);
        // The key's user data serves twice: it is the accessible name here and the text OnKeyClick
        // sends as the tone. Changing it in the layout changes both.
        SetAccessibleNameOfControl(button, button->GetUserData());
    }
    if (DuiLib::CControlUI* width = FindSubControl(L"ParticipantsKeypad_Width_Panel"))
        width->SetFixedWidth(m_width);
    // Some control names start with "ParticipantsKeypads_" and others with "ParticipantsKeypad_".
    // They have to match the layout as spelled, otherwise the lookup finds nothing and the step is
    // skipped.
    if (DuiLib::CControlUI* height = FindSubControl(L"ParticipantsKeypads_Height_Panel")) {
        height->SetFixedWidth(m_width);
        height->SetFixedHeight(m_height);
    }
    m_title = page_kit::Find<DuiLib::CLabelUI>(this, L"ParticipantsKeypads_Title_Label");
    m_return = FindSubControl(L"ParticipantsKeypad_Return_ButtonLayout");
    m_done = page_kit::Find<DuiLib::CButtonUI>(this, L"ParticipantsKeypad_Done_Button");
    if (DuiLib::CControlUI* label = FindSubControl(L"ParticipantsKeypad_ReturnTitle_Label"))
        label->SetText(LoadStringFromRes(str::kParticipants));
    if (m_return) {
        SetAccessibleNameOfControl(m_return, LoadStringFromRes(str::kParticipants));
        m_return->OnNotify += DuiLib::MakeDelegate(this, &ParticipantsKeypad::OnReturnClick);
    }
    if (m_done) {
        m_done->SetText(LoadStringFromRes(str::kDone));
        m_done->OnNotify += DuiLib::MakeDelegate(this, &ParticipantsKeypad::OnDoneClick);
    }
}

void ParticipantsKeypad::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible)
        UpdateTitle();
}

// Puts the participant's name in the title. Without a valid record or with an empty name, the
// title keeps its previous text.
void ParticipantsKeypad::UpdateTitle()
{
    const ParticipantRecord record = QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(m_userId);
    if (record.userId > 0 && !record.userName.empty() && m_title)
        m_title->SetText(Bsx::Utf8ToWide(record.userName));
}

// Sends the clicked key's tone to the participant. Keys without user data and user ids of 0 or
// below send nothing.
bool ParticipantsKeypad::OnKeyClick(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK || !msg->pSender)
        return true;
    const std::wstring key = msg->pSender->GetUserData();
    if (!key.empty() && m_userId > 0)
        QBTController::GetInstance()->SendDTMFImp(key, m_userId);
    return true;
}

bool ParticipantsKeypad::OnReturnClick(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    SetVisible(false);
    // The first argument tells listeners how the key pad was left: 1 for the return button, 2 for
    // Done. It is hidden before the notification is posted.
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::ParticipantKeypad, 1, 0);
    return true;
}

bool ParticipantsKeypad::OnDoneClick(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    SetVisible(false);
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::ParticipantKeypad, 2, 0);
    return true;
}
