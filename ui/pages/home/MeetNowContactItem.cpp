/*
 * Shows a directory contact with its tick and presence, and reports taps or a screen reader's
 * activation to the sink without changing the tick itself. The sink decides and calls SetChecked
 * back. The contact has to be set before DoInit, because the first tick is found by looking up its
 * id among the chosen contacts.
 */
#include "ui/pages/home/MeetNowContactItem.h"

#include <algorithm>

#include "bsx/BsxString.h"
#include "services/contacts/QBTContactList.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/home/HomePageParts.h"

namespace {

// Slack added to the measured status text and its padding when the status area is sized.
constexpr int kStatusMargin = 5;

} // namespace

MeetNowContactItem::MeetNowContactItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner,
                                       IMeetNowContactItemSink* sink)
    : m_sink(sink)
{
    (void)home_ui::BuildLayout(kLayoutId, this, paintManager, owner);
}

const wchar_t* MeetNowContactItem::CheckBoxImage(bool checked, bool roomSystem)
{
    // Tested before the tick, so a room system gets the faded empty box whatever checked says.
    if (roomSystem)
        return L"res='meetNow_checkbox.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0' "
               L"dest='8,20,28,40' fade='76'";
    if (checked)
        return L"res='meetNow_checkbox_selected.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0' "
               L"dest='8,20,28,40'";
    return L"res='meetNow_checkbox.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0' dest='8,20,28,40'";
}

void MeetNowContactItem::DoInit()
{
    DuiLib::CListContainerElementUI::DoInit();
    m_checkBox = FindSubControl(L"MeetNow_Contact_CheckBox");
    m_name = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"MeetNow_Contact_DisplayName_Label"));
    m_statusLayout = FindSubControl(L"MeetNow_Contact_Status_Layout");
    m_status = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"MeetNow_Contact_Status_Label"));
    m_statusPoint = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"MeetNow_Contact_Status_Point_Label"));
    DuiLib::OnNotifyType(this, DuiLib::DUI_MSGTYPE_ITEMACTIVATE, this, &MeetNowContactItem::OnItemNotify);
    const std::vector<ContactItem>& selected = QBTContactList::GetInstance()->selectedContacts;
    // The tick is taken from the shared selection by id, so a row built anew after a search or a
    // refresh comes back ticked if its contact is still chosen.
    m_checked = !IsRoomSystem() && std::any_of(selected.begin(), selected.end(),
                                               [&](const ContactItem& c) { return c.id == m_contact.id; });
    SetFixedHeight(meetnow_rows::kRowHeight);
    UpdateContactDisplay();
}

void MeetNowContactItem::SetContact(const ContactItem& contact)
{
    m_contact = contact;
    // A contact can become a room system through an update, and the tick must go then; otherwise a
    // presence update leaves the tick as it was.
    if (IsRoomSystem())
        m_checked = false;
    UpdateContactDisplay();
}

void MeetNowContactItem::SetChecked(bool checked)
{
    // Every request for a tick passes this test, which keeps the rule that a room system is
    // unchecked.
    m_checked = checked && !IsRoomSystem();
    UpdateCheckBox();
}

void MeetNowContactItem::UpdateCheckBox()
{
    if (m_checkBox)
        m_checkBox->SetBkImage(CheckBoxImage(m_checked, IsRoomSystem()));
}

void MeetNowContactItem::UpdateContactDisplay()
{
    const std::wstring name = Bsx::Utf8ToWide(m_contact.name);
    const std::wstring presence = QBTContactList::GetPresenceText(m_contact);
    if (m_status) {
        m_status->SetText(presence);
        m_status->SetTextColor(QBTContactList::GetPresenceColor(m_contact));
        if (m_statusLayout) {
            const RECT padding = m_status->GetTextPadding();
            // The area is made just wide enough for the text: a width of 60 with paddings of 4 and
            // 4 gives 60 + 4 + 4 + 5 = 73. Empty text gets 1, since DuiLib takes a fixed width of
            // 0 as no fixed width at all.
            m_statusLayout->SetFixedWidth(presence.empty() ? 1
                                                           : home_ui::TextWidth(m_status, presence) + padding.left +
                                                                 padding.right + kStatusMargin);
        }
    }
    if (m_name) {
        m_name->SetText(name);
        m_name->SetTextColor(IsRoomSystem() ? kRoomSystemNameColor : kNameColor);
    }
    if (m_statusPoint) {
        m_statusPoint->SetVisible(!IsRoomSystem());
        // The icon is loaded just for rows that show the point; room systems have it hidden above.
        if (!IsRoomSystem())
            m_statusPoint->SetBkImage(QBTContactList::GetPresenceIcon(m_contact));
    }
    UpdateCheckBox();
    SetAccessibleName(page_kit::SpokenName({name, presence}));
}

void MeetNowContactItem::DoEvent(DuiLib::TEventUI& event)
{
    // The sink may rebuild the lists inside the call; nothing of the row is touched after it.
    m_tap.HandleEvent(*this, event, [this] {
        if (m_sink)
            m_sink->OnContactItemCheck(this);
    });
}

void MeetNowContactItem::OnItemNotify()
{
    // DoEvent already reports taps. Without the screen reader test, a tap that also raises an item
    // activation would reach the sink twice and undo its own choice.
    if (FrameworkServices::IsScreenReaderRunning() && m_sink)
        m_sink->OnContactItemCheck(this);
}
