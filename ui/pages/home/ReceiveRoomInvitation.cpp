#include "ui/pages/home/ReceiveRoomInvitation.h"
#include "ui/framework/DrawMenu.h"
#include "win/Window.h"

#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "strings/StringIds.h"
#include "ui/framework/AvatarUI.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "ui/pages/home/HomePageParts.h"
#include "ui/pages/home/ReceiveRoomInvitationItem.h"

#include <algorithm>

namespace {

constexpr int kColumnMargin = 10;

ReceiveRoomAndSIPMgr* Invitations()
{
    return ReceiveRoomAndSIPMgr::GetInstance();
}

} // namespace

ReceiveRoomInvitation::ReceiveRoomInvitation(DuiLib::CPaintManagerUI* paintManager,
                                             DuiLib::IDialogBuilderCallback* owner)
    : m_paintManager(paintManager), m_owner(owner)
{
    (void)home_ui::BuildLayout(kLayoutId, this, paintManager, owner);
    (void)home_ui::WindowSize(m_width, m_height);
    m_sideWidth = m_width * 260 / 1024;
    m_nameFormat = L"%s " + home_ui::Text(str::kIsInvitingThisRoomToA);
    SetTag(TypeNumber(kPageType));
}

ReceiveRoomInvitation::~ReceiveRoomInvitation()
{
    // The avatar control is destroyed with the container after this body: it must not call
    // back into a page that is already gone.
    if (m_avatar)
        m_avatar->OnDestroy -= DuiLib::MakeDelegate(this, &ReceiveRoomInvitation::OnAvatarControlDestroy);
    m_avatar = nullptr;
    ReleaseAvatarRequest();
}

void ReceiveRoomInvitation::RegisterNotifications()
{
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::InvitationListChanged, this);
}

int ReceiveRoomInvitation::ColumnWidth(int w)
{
    return w > kMinColumnWidth ? w + kColumnMargin : kMinColumnWidth;
}

void ReceiveRoomInvitation::DoInit()
{
    m_name = page_kit::Find(this, L"ReceiveRoomInvitation_CallUserName_Label");
    m_callId = page_kit::Find(this, L"ReceiveRoomInvitation_CallID_Label");
    m_status = page_kit::Find(this, L"ReceiveRoomInvitation_CallStatus_Label");
    m_avatar = page_kit::Find(this, L"ReceiveRoomInvitation_CallUserAvatar_AvatarUI");
    m_defaultAvatar = page_kit::Find(this, L"ReceiveRoomInvitation_CallUserDefaultAvatar_AvatarUI");
    m_acceptIcon = page_kit::Find(this, L"ReceiveRoomInvitation_AcceptIcon_Button");
    m_acceptText = page_kit::Find(this, L"ReceiveRoomInvitation_AcceptText_Label");
    m_decline = page_kit::Find(this, L"ReceiveRoomInvitation_Decline_Button");
    m_declineText = page_kit::Find(this, L"ReceiveRoomInvitation_DeclineText_Label");
    m_acceptColumn = page_kit::Find(this, L"ReceiveRoomInvitation_Accept_VerticalLayout");
    m_declineColumn = page_kit::Find(this, L"ReceiveRoomInvitation_Decline_VerticalLayout");
    m_list = page_kit::Find<DuiLib::CListUI>(this, L"ReceiveRoomInvitation_MultiRoomInvitation_List");
    // The further calls ringing at once, each a row a reader hears by who calls.
    if (m_list)
        m_list->SetAccessibleName(home_ui::Text(str::kIncomingCall));
    m_topView = page_kit::Find(this, L"ReceiveRoomInvitation_TopMainView_VerticalLayout");

    const Bsx::CStringT decline = home_ui::Text(str::kDecline);
    if (m_declineText)
        m_declineText->SetText(decline);
    if (m_decline)
        m_decline->SetAccessibleName(decline);
    for (DuiLib::CControlUI* button : {m_decline, m_acceptIcon}) {
        if (button)
            button->OnNotify += DuiLib::MakeDelegate(this, &ReceiveRoomInvitation::OnButtonNotify);
        m_tapGuard.Watch(button);
    }
    if (m_avatar)
        m_avatar->OnDestroy += DuiLib::MakeDelegate(this, &ReceiveRoomInvitation::OnAvatarControlDestroy);
    if (m_topView)
        m_topView->SetFixedWidth(m_width - 2 * m_sideWidth);
    RefreshInvitations();
    RegisterNotifications();
}

bool ReceiveRoomInvitation::OnAvatarControlDestroy(DuiLib::CControlUI*)
{
    m_avatar = nullptr;
    ReleaseAvatarRequest();
    return true;
}

void ReceiveRoomInvitation::ReleaseAvatarRequest()
{
    if (!m_avatarAddress.empty())
        AvatarDownUtils::GetInstance()->ReleaseSink(m_avatarAddress, this);
    m_avatarAddress.clear();
}

void ReceiveRoomInvitation::ShowDefaultAvatar()
{
    if (m_avatar)
        m_avatar->SetVisible(false);
    if (m_defaultAvatar) {
        // The picture is the whole circle: no initials colour behind it.
        if (auto* avatar = dynamic_cast<CAvatarUI*>(m_defaultAvatar))
            avatar->SetInitialsColor(0);
        m_defaultAvatar->SetVisible(true);
        m_defaultAvatar->SetBkImage(L"res='default_avatar.png' restype='REVIRADAVAZ'");
    }
}

void ReceiveRoomInvitation::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (!visible) {
        CNotificationCenter::GetInstance()->UnRegisterNotification(this);
        return;
    }
    m_tapGuard.Arm();
    // Nothing lies over a ringing call: the keyboard and any open menu go, and a press that
    // began on the page under it ends without a click (its release would open a menu over it).
    QBTVirtualKeyboardUtils::GetInstance()->CloseKeyboard();
    CDrawMenu::CloseAllMenus();
    if (m_pManager && m_pManager->GetPaintWindow())
        (void)win::SendMessage(m_pManager->GetPaintWindow(), WM_CANCELMODE, 0, 0);
    if (m_name)
        m_name->SetFocus();
    EnsureRegistered();
}

void ReceiveRoomInvitation::OnNotification(QBTNotificationId id, int, int)
{
    if (id == QBTNotificationId::InvitationListChanged)
        RefreshInvitations();
}

void ReceiveRoomInvitation::RefreshInvitations()
{
    if (m_list) {
        m_list->RemoveAll();
        m_further.clear();
        if (Invitations()->Entries().size() >= 2) {
            Invitations()->GetInvitationList(m_further);
            for (const RoomInvitationItem& entry : m_further) {
                auto* row = new ReceiveRoomInvitationItem(m_owner, m_paintManager, m_sideWidth, entry);
                row->SetSink(this);
                row->SetTapGuard(&m_tapGuard);
                m_list->Add(row);
                row->SetFixedHeight(kRowHeight);
            }
        }
    }

    const RoomInvitationItem first = Invitations()->GetFirstInvitation();
    if (first.kind == ReceiveRoomAndSIPMgr::kKindSip) {
        ReleaseAvatarRequest();
        if (m_avatar)
            m_avatar->SetVisible(false);
        if (m_defaultAvatar)
            m_defaultAvatar->SetVisible(false);
        home_ui::SetTextAndName(m_callId, first.secondLine);
        if (m_callId)
            m_callId->SetVisible(true);
        if (!first.nameLine.empty())
            home_ui::SetTextAndName(m_name, first.nameLine);
        // The name line takes the focus as the call rings: a reader hears what rings and who
        // calls, as the screen shows them ("Incoming call, +14155550199, Reception").
        if (m_name) {
            std::wstring spoken(first.statusText);
            const std::wstring parts[] = {m_name->GetText(),
                                          first.hasSecondLine ? std::wstring(first.secondLine) : std::wstring()};
            for (const std::wstring& part : parts)
                if (!part.empty())
                    spoken += (spoken.empty() ? L"" : L", ") + part;
            m_name->SetAccessibleName(spoken);
        }
    } else {
        if (m_callId)
            m_callId->SetVisible(false);
        const std::wstring caller = Bsx::Utf8ToWide(first.invitation.callerName);
        if (m_name) {
            m_name->SetText(caller);
            std::wstring spoken = m_nameFormat;
            if (const size_t at = spoken.find(L"%s"); at != std::wstring::npos)
                spoken.replace(at, 2, caller);
            m_name->SetAccessibleName(spoken);
        }
        const std::string& address = first.invitation.callerAvatar;
        if (m_avatar && !address.empty()) {
            // The picture shows when the download is answered; the same caller asked again
            // keeps its one request.
            m_avatar->SetVisible(false);
            m_avatar->SetBkImage(L"");
            if (m_defaultAvatar)
                m_defaultAvatar->SetVisible(false);
            if (address != m_avatarAddress) {
                ReleaseAvatarRequest();
                m_avatarAddress = address;
                AvatarDownUtils::GetInstance()->RequestAvatar(this, address);
            }
        } else {
            ReleaseAvatarRequest();
            ShowDefaultAvatar();
        }
    }

    home_ui::SetTextAndName(m_status, first.statusText);
    if (m_acceptIcon) {
        m_acceptIcon->SetBkImage(first.acceptImage);
        // Our accept pictures are discs drawn at the button's height: the entry's width is a
        // least width, so the disc stays round and as large a target as Decline.
        if (first.acceptIconWidth > 0)
            m_acceptIcon->SetFixedWidth(std::max(first.acceptIconWidth, m_acceptIcon->GetFixedHeight()));
        m_acceptIcon->SetAccessibleName(first.acceptText);
    }
    if (m_acceptText)
        m_acceptText->SetText(first.acceptText);
    const int width = ColumnWidth(home_ui::TextWidth(m_acceptText, first.acceptText));
    for (DuiLib::CControlUI* column : {m_acceptColumn, m_declineColumn}) {
        if (column)
            column->SetFixedWidth(width);
    }
}

void ReceiveRoomInvitation::OnDownloadFinish(Bsx::CStringT path)
{
    // The request is answered: a later refresh for the same caller asks again.
    m_avatarAddress.clear();
    if (!m_avatar || path.empty())
        return;
    // A failed or refused download leaves the default picture rather than an empty circle. The
    // file was checked off the UI thread before this was called: a ringing call never waits for
    // a picture.
    if (!AvatarDownUtils::GetInstance()->IsCheckedAvatarFile(path)) {
        ShowDefaultAvatar();
        return;
    }
    m_avatar->SetVisible(true);
    if (auto* avatar = dynamic_cast<CAvatarUI*>(m_avatar))
        avatar->SetAvatarImageNow(path, true);
    else
        m_avatar->SetBkImage(L"file='" + path + L"'");
    if (m_defaultAvatar)
        m_defaultAvatar->SetVisible(false);
}

bool ReceiveRoomInvitation::OnButtonNotify(DuiLib::TNotifyUI* msg)
{
    if (!home_ui::IsClick(msg) || !m_tapGuard.Allows(msg->pSender))
        return true;
    const RoomInvitationItem first = Invitations()->GetFirstInvitation();
    const bool sip = first.kind == ReceiveRoomAndSIPMgr::kKindSip;
    // Every answer may take this page down; the UI library destroys it after this handler.
    if (msg->pSender == m_acceptIcon) {
        if (sip)
            Invitations()->AcceptSIPCall(first.call);
        else
            Invitations()->AcceptRoomInvitation(first.invitation);
    } else if (msg->pSender == m_decline) {
        if (sip)
            Invitations()->DeclineSIPCallInSIPCallPage(first.call);
        else
            Invitations()->DeclineRoomInvitation(true, first.invitation);
    }
    return true;
}

void ReceiveRoomInvitation::OnRoomInvitationItemAction(const RoomInvitationInfo& invitation, bool accept)
{
    if (accept) {
        QBTAppData::GetInstance()->SetBoolValue(false, QBTKeyConstants::Key_NeedShowFeedback);
        Invitations()->AcceptRoomInvitation(invitation);
    } else {
        Invitations()->DeclineRoomInvitation(true, invitation);
    }
}

void ReceiveRoomInvitation::OnSipCallItemAction(const SipCallInfo& call, bool accept)
{
    if (accept)
        Invitations()->AcceptSIPCall(call);
    else
        Invitations()->DeclineSIPCallInSIPCallPage(call);
}
