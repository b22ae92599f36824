/*
 * Takes a calendar resource as a typed e-mail address and has it assigned to the room. Each text
 * change passes through ApplyAddress, which keeps the address in m_address and enables Next once
 * it is valid; Next then puts it in the store and starts the assignment. The same page can also
 * skip the calendar, which first removes one already assigned. Whatever sets the text from code
 * must call ApplyAddress too, or the stored address and the buttons fall behind the box.
 */
#include "ui/pages/setup/EnterCalendarResource.h"

#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTUtils.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "ui/pages/home/MainRoadUi.h"
#include "ui/pages/setup/SetupUi.h"

namespace {} // namespace

EnterCalendarResource::EnterCalendarResource(DuiLib::CPaintManagerUI* paintManager,
                                             DuiLib::IDialogBuilderCallback* owner)
{
    page_kit::BuildLayout(this, kLayoutId, owner, paintManager);
    SetTag(TypeNumber(PageType::EnterCalendarResource));
}

void EnterCalendarResource::DoInit()
{
    m_title = mainroad::FindAs<DuiLib::CLabelUI>(this, L"EnterCalendarResource_Title_Label");
    m_signOut = mainroad::FindAs<DuiLib::CButtonUI>(this, L"EnterCalendarResource_SignOut_Button");
    m_box = mainroad::FindAs<DuiLib::CRichEditUI>(this, L"EnterCalendarResource_RoomName_RichEdit");
    m_next = mainroad::FindAs<DuiLib::CButtonUI>(this, L"EnterCalendarResource_NextButton_Button");
    m_backArea = mainroad::FindAs<DuiLib::CControlUI>(this, L"EnterCalendarResource_Back_ButtonLayout");
    m_backLabel = mainroad::FindAs<DuiLib::CLabelUI>(this, L"EnterCalendarResource_Back_Label");
    m_skip = mainroad::FindAs<DuiLib::CButtonUI>(this, L"EnterCalendarResource_SetUpWithoutCalendar_Button");
    m_clear = mainroad::FindAs<DuiLib::CControlUI>(this, L"EnterCalendarResource_Clear_Button");

    setup_ui::SetTextAndName(m_title, setup_ui::Text(str::kEnterTheCalendarResourcesEMail));
    setup_ui::SetButtonText(m_signOut, setup_ui::Text(str::kSignOut));
    setup_ui::SetButtonText(m_next, setup_ui::Text(str::kNext));
    setup_ui::SetButtonText(m_skip, setup_ui::Text(str::kSetUpWithoutCalendar));
    // The box starts empty, so Next stays off until ApplyAddress has seen a valid address.
    setup_ui::SetNextEnabled(m_next, false);
    // The casts bring the buttons to the common control type the braced list needs; OnClick then
    // tells the senders apart.
    for (DuiLib::CControlUI* control :
         {static_cast<DuiLib::CControlUI*>(m_signOut), static_cast<DuiLib::CControlUI*>(m_next),
          static_cast<DuiLib::CControlUI*>(m_skip), m_backArea, m_clear})
        if (control)
            control->OnNotify += DuiLib::MakeDelegate(this, &EnterCalendarResource::OnClick);
    setup_ui::SizeBackArea(m_backLabel, m_backArea, setup_ui::Text(str::kBackToCalendars), 30, 55);

    const int windowWidth = setup_ui::WindowWidth();
    const int boxWidth = setup_ui::ColumnWidth(windowWidth);
    if (m_box) {
        // The notification bits are added to the mask, not put in its place, so events already
        // asked for keep coming.
        m_box->SetEventMask(m_box->GetEventMask() | setup_ui::kRichEditNotifyBits);
        m_box->OnNotify += DuiLib::MakeDelegate(this, &EnterCalendarResource::OnAddressNotify);
        m_box->OnEvent += DuiLib::MakeDelegate(this, &EnterCalendarResource::OnAddressEvent);
        m_box->SetFixedWidth(boxWidth);
        QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard();
        m_box->SetFocus();
    }
    if (m_clear) {
        setup_ui::PlaceFloating(m_clear, setup_ui::BoxClearRect(windowWidth, boxWidth));
        m_clear->SetAccessibleName(setup_ui::Text(str::kClearAll));
        m_clear->SetVisible(false);
    }
}

// Notifications from other senders or of other kinds are passed over, so the address follows only
// real changes of this box.
bool EnterCalendarResource::OnAddressNotify(DuiLib::TNotifyUI* msg)
{
    if (!msg || !m_box || msg->pSender != m_box || msg->sType != DuiLib::DUI_MSGTYPE_TEXTCHANGED)
        return true;
    ApplyAddress(m_box->GetText());
    return true;
}

// Keeps the address even while it is invalid, because the button state, not this field, holds back
// an unfinished entry. Empty text counts as invalid without asking IsValidEmail.
void EnterCalendarResource::ApplyAddress(const std::wstring& address)
{
    m_address = address;
    const bool valid = !m_address.empty() && QBTUtils::IsValidEmail(Bsx::CStringT(m_address));
    setup_ui::SetNextEnabled(m_next, valid);
    mainroad::SetVisibleIf(m_clear, valid);
}

bool EnterCalendarResource::OnAddressEvent(DuiLib::TEventUI* event)
{
    if (event && event->Type == DuiLib::UIEVENT_BUTTONUP)
        QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard();
    return true;
}

bool EnterCalendarResource::OnClick(DuiLib::TNotifyUI* msg)
{
    if (!setup_ui::IsClick(msg))
        return true;
    setup_ui::CloseKeyboard();
    if (msg->pSender == m_backArea) {
        // Back only hides this page and leaves the store alone, so the service chosen before stays
        // chosen.
        PageController::GetInstance()->HideCurrentPage();
    } else if (msg->pSender == m_signOut) {
        SignOut();
    } else if (msg->pSender == m_next) {
        // Only the e-mail is filled in. The id stays empty, so the resource list of
        // AddCalendarResource marks no row for a typed address.
        CalendarResourceInfo resource;
        resource.email = Bsx::WideToUtf8(m_address);
        // AssignRoomCalendar is given no argument, so the resource has to be in the store before
        // the call.
        QBTAppData::GetInstance()->SetCalendarResource(resource);
        QBTController::GetInstance()->AssignRoomCalendar();
    } else if (msg->pSender == m_skip) {
        SetUpWithoutCalendar();
    } else if (msg->pSender == m_clear && m_box) {
        // Setting a text sends no "textchanged": the page applies it itself.
        m_box->SetText(std::wstring());
        ApplyAddress(std::wstring());
    }
    return true;
}

void EnterCalendarResource::SignOut()
{
    PageController::GetInstance()->SwitchAddCalendarResourcePage(false);
    setup_ui::PostSignOut();
}

// With a calendar assigned, the method asks for its removal, clears the stored resource and stops
// without navigating.
void EnterCalendarResource::SetUpWithoutCalendar()
{
    QBTController* controller = QBTController::GetInstance();
    // Asked before the empty resource is stored: the unassign needs the resource still assigned.
    if (controller->HasAssignedCalendar()) {
        controller->UnassignRoomCalendar();
        QBTAppData::GetInstance()->SetCalendarResource(CalendarResourceInfo{});
        return;
    }
    // Nothing is assigned at this point, but a resource from an earlier choice may still be
    // stored; it is dropped before moving on to the location step.
    QBTAppData::GetInstance()->SetCalendarResource(CalendarResourceInfo{});
    // The waiting animation is put up only when the call returns false.
    if (!controller->NavigateToSelectLocation(false))
        DialogFactory::GetInstance()->ShowConnectingDialog(
            Bsx::CStringT(), {.animationOnly = true, .transparent = true}, setup_ui::kWaitSeconds);
}
