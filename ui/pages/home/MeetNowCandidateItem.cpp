/*
 * Draws one contact as a row and turns a tap on it into a call to the sink. The contact and the
 * controls may arrive in either order: SetContact stores the copy and redraws, DoInit finds the
 * controls and redraws again, and the redraw skips controls that are still null.
 */
#include "ui/pages/home/MeetNowCandidateItem.h"

#include "bsx/BsxString.h"
#include "services/contacts/QBTContactList.h"
#include "ui/pages/home/HomePageParts.h"

MeetNowCandidateItem::MeetNowCandidateItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner,
                                           IMeetNowCandidateItemSink* sink)
    : m_sink(sink)
{
    (void)home_ui::BuildLayout(kLayoutId, this, paintManager, owner);
}

// The returned strings are literals, so the pointer stays valid without an owner. A presence
// outside 0 to 4 gives an empty string, not null.
const wchar_t* MeetNowCandidateItem::StatusPointImage(int presence)
{
    switch (presence) {
    case 0:
    case 1:
        return L"res='MeetNow_Status_Offline.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0' "
               L"dest='4,25,12,33'";
    case 2:
    case 4:
        return L"res='MeetNow_Status_InMeeting.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0' "
               L"dest='4,25,12,33'";
    case 3:
        return L"res='MeetNow_Status_Available.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0' "
               L"dest='4,25,12,33'";
    default:
        return L"";
    }
}

void MeetNowCandidateItem::DoInit()
{
    DuiLib::CListContainerElementUI::DoInit();
    m_name = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"MeetNow_Candidate_DisplayName"));
    m_statusPoint = FindSubControl(L"MeetNow_Candidate_Status_Point");
    SetFixedHeight(meetnow_rows::kRowHeight);
    // The page sets the contact before it adds the row to the list, when the label and the point
    // may still be null; this call puts that contact on screen.
    UpdateCandidateDisplay();
}

void MeetNowCandidateItem::SetContact(const ContactItem& contact)
{
    m_contact = contact;
    UpdateCandidateDisplay();
}

void MeetNowCandidateItem::UpdateCandidateDisplay()
{
    const std::wstring name = Bsx::Utf8ToWide(m_contact.name);
    if (m_name)
        m_name->SetText(name);
    if (m_statusPoint)
        m_statusPoint->SetBkImage(StatusPointImage(m_contact.presence));
    // Set even when the label and the point are missing from the layout, so the row still has a
    // spoken name.
    SetAccessibleName(name + std::wstring(QBTContactList::GetPresenceText(m_contact)));
}

void MeetNowCandidateItem::DoEvent(DuiLib::TEventUI& event)
{
    // The sink rebuilds the invitee rows inside the call, this one among them (the library
    // destroys it after the event); nothing of the row is touched after it.
    m_tap.HandleEvent(*this, event, [this] {
        if (m_sink)
            m_sink->OnCandidateItemClick(this);
    });
}
