/*
 * Fills one row for a waiting SIP call or room invitation and turns its two buttons into answers.
 * The constructor keeps its own copy of the entry and builds the layout; DoInit then finds the
 * controls, sets their texts and hooks both buttons to OnButtonNotify. A click has to pass the
 * sink check, the sender check and the tap guard, in that order, before the sink gets it. The
 * guard has to be set before DoInit runs, because only DoInit makes it watch the buttons.
 */
#include "ui/pages/home/ReceiveRoomInvitationItem.h"

#include "strings/StringIds.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/home/HomePageParts.h"

#include <algorithm>
#include <utility>

namespace {}

// m_entry is declared before m_invitation, so it is already filled when the invitation is copied
// out of it. Swapping the two fields would copy from an entry not yet built.
ReceiveRoomInvitationItem::ReceiveRoomInvitationItem(DuiLib::IDialogBuilderCallback* owner,
                                                     DuiLib::CPaintManagerUI* paintManager, int sideWidth,
                                                     RoomInvitationItem entry)
    : m_entry(std::move(entry)), m_invitation(m_entry.invitation), m_sideWidth(sideWidth)
{
    (void)home_ui::BuildLayout(kLayoutId, this, paintManager, owner ? owner : this);
}

// With a sideWidth of 600 the half is 300: a text of 120 gives a column of 150, one of 200 gives
// 210 on one line, and one of 340 gives 295 with the text on two lines.
ReceiveRoomInvitationItem::Columns ReceiveRoomInvitationItem::ColumnWidths(int w, int sideWidth)
{
    const int half = sideWidth / 2;
    if (w < kMinColumnWidth)
        return {kMinColumnWidth, false};
    if (w > kMinColumnWidth && w < half)
        return {w + kColumnMargin, false};
    return {half - 5, true};
}

void ReceiveRoomInvitationItem::DoInit()
{
    m_callerName = page_kit::Find(this, L"ReceiveRoomInvitationListItem_CallerName_Label");
    m_status = page_kit::Find(this, L"ReceiveRoomInvitationListItem_CallStatus_Label");
    m_accept = page_kit::Find(this, L"ReceiveRoomInvitationListItem_Accept_Button");
    m_acceptLabel = page_kit::Find(this, L"ReceiveRoomInvitationListItem_Accept_Label");
    m_acceptColumn = page_kit::Find(this, L"ReceiveRoomInvitationListItem_Accept_VerticalLayout");
    m_decline = page_kit::Find(this, L"ReceiveRoomInvitationListItem_Decline_Button");
    m_declineLabel = page_kit::Find(this, L"ReceiveRoomInvitationListItem_Decline_Label");
    m_declineColumn = page_kit::Find(this, L"ReceiveRoomInvitationListItem_Decline_VerticalLayout");

    const std::string& caller =
        m_entry.kind == ReceiveRoomAndSIPMgr::kKindSip ? m_entry.call.callerId : m_invitation.callerName;
    home_ui::SetTextAndName(m_callerName, Bsx::Utf8ToWide(caller));
    home_ui::SetTextAndName(m_status, m_entry.statusText);
    const Bsx::CStringT decline = home_ui::Text(str::kDecline);
    if (m_decline) {
        m_decline->OnNotify += DuiLib::MakeDelegate(this, &ReceiveRoomInvitationItem::OnButtonNotify);
        if (m_tapGuard)
            m_tapGuard->Watch(m_decline);
        m_decline->SetAccessibleName(decline);
    }
    if (m_accept) {
        m_accept->OnNotify += DuiLib::MakeDelegate(this, &ReceiveRoomInvitationItem::OnButtonNotify);
        if (m_tapGuard)
            m_tapGuard->Watch(m_accept);
        // Half the entry's width, but never narrower than the row's disc is high (see the page).
        m_accept->SetFixedWidth(std::max(m_entry.acceptIconWidth / 2, m_accept->GetFixedHeight()));
        m_accept->SetBkImage(m_entry.smallAcceptImage);
        m_accept->SetAccessibleName(m_entry.acceptText);
    }
    if (m_acceptLabel)
        m_acceptLabel->SetText(m_entry.acceptText);
    if (m_declineLabel)
        m_declineLabel->SetText(decline);

    const int w = home_ui::TextWidth(m_acceptLabel, m_entry.acceptText);
    const Columns columns = ColumnWidths(w, m_sideWidth);
    for (DuiLib::CControlUI* column : {m_acceptColumn, m_declineColumn}) {
        if (column)
            column->SetFixedWidth(columns.width);
    }
    if (columns.twoLines) {
        // Measured before the small font is set below; a height of 20 makes the label 42 high.
        const int h = home_ui::TextHeight(m_acceptLabel, m_entry.acceptText);
        if (m_acceptLabel)
            m_acceptLabel->SetFixedHeight(2 * h + 2);
        for (DuiLib::CControlUI* label : {m_acceptLabel, m_declineLabel}) {
            if (label)
                label->SetFont(kSmallFont);
        }
    }
}

bool ReceiveRoomInvitationItem::OnButtonNotify(DuiLib::TNotifyUI* msg)
{
    if (!m_sink || !home_ui::IsClick(msg))
        return true;
    const bool accept = msg->pSender == m_accept;
    if (!accept && msg->pSender != m_decline)
        return true;
    // A refused tap is dropped here without an answer, so the invitation keeps waiting and can be
    // tapped again.
    if (m_tapGuard && !m_tapGuard->Allows(msg->pSender))
        return true;
    if (m_entry.kind == ReceiveRoomAndSIPMgr::kKindSip)
        m_sink->OnSipCallItemAction(m_entry.call, accept);
    else
        m_sink->OnRoomInvitationItemAction(m_invitation, accept);
    return true;
}
