/*
 * Fills and runs the rows and section headers of the participants list. A row starts as a bare
 * container that remembers a record and a picture path; the first paint or SetParticipant builds
 * its controls from the layout and replays what was remembered. After that a record passes through
 * UpdateStatus, which sets picture, role, icons and spotlight before fitting the name into the
 * width they leave, and then into the spoken name. Taps go to the sink, while Admit and Remove act
 * on the user id the row holds at that moment. The section header builds its controls in its
 * constructor.
 */
#include "ui/pages/controls/participants/ParticipantsItem.h"

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTUtils.h"
#include "qbt_sdk/IQBTAppService.h"
#include "qbt_sdk/QBTParticipantFlags.h"
#include "reslib/reslib.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "services/store/participants/QBTPinUserManager.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/AvatarUI.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/controls/participants/ParticipantsMenus.h"
#include "ui/pages/controls/participants/ParticipantsTexts.h"

#include <array>
#include <cwctype>

namespace {

namespace flags = qbt_sdk::participant;

// GetAvatarColor picks an entry by remainder, so adding, removing or moving one changes the bubble
// colour of existing user ids.
constexpr std::array<DWORD, 8> kBubbleColors = {0xff27ae60, 0xff16a085, 0xff2980b9, 0xff8e44ad,
                                                0xff34495e, 0xfff39c12, 0xffd35400, 0xffc0392b};
// Both feed UpdateNameWidth: kIconWidth counts once per visible caption, hand or pin icon, and
// kFixedParts is added for every row whatever it shows.
constexpr int kIconWidth = 40;
constexpr int kFixedParts = 105;

const wchar_t* const kRoomSystemPicture = L"res='h323_inmeeting_thumbnail.png' restype='REVIRADAVAZ' ";
const wchar_t* const kPhonePicture = L"res='phone_inmeeting_thumbnail.png' restype='REVIRADAVAZ' ";

std::wstring Picture(const wchar_t* name)
{
    return std::wstring(L"res='") + name + L"' restype='REVIRADAVAZ' ";
}

// The rows' layout has one custom control: the avatar.
class RowBuilderCallback final : public DuiLib::IDialogBuilderCallback {
public:
    DuiLib::CControlUI* CreateControl(const wchar_t* className) override
    {
        // The null test comes first, because a std::wstring must not be made from a null pointer.
        // Other class names get null, as nothing is made for them here.
        if (className && std::wstring(className) == CAvatarUI::kClassName)
            return new CAvatarUI();
        return nullptr;
    }
};

RowBuilderCallback& RowCallback()
{
    // One object can serve every row because the callback holds no state.
    static RowBuilderCallback callback;
    return callback;
}

void SetImage(DuiLib::CControlUI* icon, const std::wstring& image, bool show)
{
    if (!icon)
        return;
    // The picture is replaced even when the icon is being hidden, so a reused row keeps no earlier
    // picture.
    icon->SetBkImage(image);
    icon->SetVisible(show);
}

} // namespace

int ParticipantsItem::s_rowWidth = 0;

// dynamic_cast gives null for a page that does not implement the sink interface; ReportTap then
// does nothing until SetSink supplies one.
ParticipantsItem::ParticipantsItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::CControlUI* ownerPage)
    : m_paintManager(paintManager), m_ownerPage(ownerPage), m_sink(dynamic_cast<IParticipantsItemSink*>(ownerPage))
{
    SetName(L"InMeeting_ParticipantItem");
    OnNotify += DuiLib::MakeDelegate(this, &ParticipantsItem::OnItemNotify);
}

void ParticipantsItem::EnsureBuilt()
{
    // A list of thousands builds only the rows that are shown: building them all was most of the
    // time of a big meeting's initial list.
    if (m_built)
        return;
    // Set before the work, because SetParticipant below calls EnsureBuilt again and must get an
    // immediate return.
    m_built = true;
    // Copied now because UpdateAvatar clears m_avatarPath; without the copy, a picture set on an
    // unbuilt row would be lost.
    const std::wstring avatarPath = m_avatarPath;
    if (!page_kit::BuildLayout(this, kLayoutId, &RowCallback(), m_paintManager)) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: ParticipantsItem, ParticipantsItem(), layout 116 is missing ";
    }
    // Found now: the list fills a row as soon as it has added it.
    m_panel = page_kit::Find<DuiLib::CContainerUI>(this, L"InMeeting_ParticipantItem_Panel");
    m_avatar = page_kit::Find<CAvatarUI>(this, L"InMeeting_ParticipantItem_Avatar");
    m_name = page_kit::Find<DuiLib::CLabelUI>(this, L"InMeeting_ParticipantItem_UserName");
    m_role = page_kit::Find<DuiLib::CLabelUI>(this, L"InMeeting_ParticipantItem_UserRole");
    m_spotlight = page_kit::Find<DuiLib::CLabelUI>(this, L"InMeeting_ParticipantItem_SpotlightStatus");
    m_ccStatus = FindSubControl(L"InMeeting_ParticipantItem_CCStatus");
    m_handStatus = FindSubControl(L"InMeeting_ParticipantItem_RaiseHandStatus");
    m_pinStatus = FindSubControl(L"InMeeting_ParticipantItem_PinStatus");
    m_videoStatus = FindSubControl(L"InMeeting_ParticipantItem_VideoStatus");
    m_audioStatus = FindSubControl(L"InMeeting_ParticipantItem_AudioStatus");
    m_admit = page_kit::Find<DuiLib::CButtonUI>(this, L"InMeeting_ParticipantItem_Admit");
    m_remove = page_kit::Find<DuiLib::CButtonUI>(this, L"InMeeting_ParticipantItem_Remove");
    if (m_admit)
        m_admit->OnNotify += DuiLib::MakeDelegate(this, &ParticipantsItem::OnAdmitClick);
    if (m_remove)
        m_remove->OnNotify += DuiLib::MakeDelegate(this, &ParticipantsItem::OnRemoveClick);
    // Read before UpdateAvatar resets it. The fresh controls are first put into the empty state,
    // then the kept record and the picture are laid on top.
    const bool hadKept = m_hasKept;
    UpdateAvatar();
    if (hadKept)
        SetParticipant(m_kept);
    if (!avatarPath.empty())
        SetAvatarImage(avatarPath);
}

void ParticipantsItem::KeepParticipant(const ParticipantRecord& record)
{
    if (m_built) {
        SetParticipant(record);
        return;
    }
    // A record with user id 0 is ignored and leaves an earlier one in place; emptying a row is the
    // job of Clear.
    if (record.userId == 0)
        return;
    m_kept = record;
    m_hasKept = true;
    // Taken at once, so that GetUserId and GetNameText answer before the row has controls.
    m_userId = record.userId;
    m_nameText = Bsx::Utf8ToWide(record.userName);
}

bool ParticipantsItem::DoPaint(cairo_t* cr, const RECT& rcPaint)
{
    if (!m_built) {
        EnsureBuilt();
        // The new controls take their places in the row before they are painted.
        SetPos(GetPos(), false);
    }
    return DuiLib::CListContainerElementUI::DoPaint(cr, rcPaint);
}

void ParticipantsItem::DoInit()
{
    DuiLib::CListContainerElementUI::DoInit();
}

DWORD ParticipantsItem::GetAvatarColor(int32_t userId)
{
    // Example: user id 1024 has the code units 49 + 48 + 50 + 52 = 199, and 199 % 8 = 7 picks the
    // last colour. Nothing but the id counts, so a participant keeps the colour when moved to
    // another row.
    unsigned sum = 0;
    for (const wchar_t c : std::to_wstring(userId))
        sum += static_cast<unsigned>(c);
    return kBubbleColors[sum % kBubbleColors.size()];
}

UINT ParticipantsItem::RoleStringId(const ParticipantRecord& record)
{
    // Host wins over co-host when a record carries both flags. The own record gets a text even
    // without a role, while another participant without one gives 0, on which UpdateRole hides the
    // label.
    if (record.isMyself) {
        if (record.isHost)
            return str::kHostMe;
        return record.isCoHost ? str::kCoHostMe : str::kMe;
    }
    if (record.isHost)
        return str::kHost;
    return record.isCoHost ? str::kCoHost : 0;
}

int ParticipantsItem::FitNameWidth(int rowWidth, int usedWidth, int textWidth)
{
    // Example: in a row of 600 with 205 used, a text of 395 just fits and keeps its width, while
    // one of 450 gets 600 - 205 - 4 = 391.
    if (usedWidth + textWidth > rowWidth)
        return rowWidth - usedWidth - 4;
    return textWidth;
}

std::wstring ParticipantsItem::GetNameText() const
{
    return m_name ? m_name->GetText() : m_nameText;
}

void ParticipantsItem::SetParticipant(const ParticipantRecord& record)
{
    if (record.userId == 0)
        return;
    // A direct fill builds the row even if it was never painted. The spoken name comes last, since
    // it is put together from the label texts and icon visibility that UpdateStatus sets.
    EnsureBuilt();
    UpdateStatus(record);
    UpdateAccessibleName(record);
}

void ParticipantsItem::SetAvatarImage(const std::wstring& path)
{
    // Remembered even without an avatar control, because EnsureBuilt applies the path after the
    // build.
    m_avatarPath = path;
    if (m_avatar)
        m_avatar->SetAvatarImage(false, path);
}

void ParticipantsItem::UpdateAvatar()
{
    // Reset before any control is tested, so this part happens on an unbuilt row too. Clearing
    // m_hasKept matters there: the first paint would otherwise bring the old participant back.
    m_userId = 0;
    m_avatarPath.clear();
    m_nameText.clear();
    m_hasKept = false;
    SetAccessibleName(L"");
    // Each step needs its control; the emptying stops at the first one the layout lacks.
    if (!m_avatar)
        return;
    m_avatar->SetBkImage(L"");
    m_avatar->SetInitialsColor(0xffffffff);
    if (m_avatar->IsRoundMask())
        m_avatar->UpdateAvatarBitmap();
    m_avatar->Invalidate();
    m_avatar->SetAvatarImage(false, L"");
    m_avatar->SetUserName(L"");
    if (!m_name)
        return;
    m_name->SetText(L"");
    if (!m_role)
        return;
    m_role->SetText(L"");
    m_role->SetVisible(false);
    if (!m_spotlight)
        return;
    m_spotlight->SetText(L"");
    for (DuiLib::CControlUI* icon : {m_ccStatus, m_handStatus, m_pinStatus, m_videoStatus, m_audioStatus}) {
        if (!icon)
            return;
        icon->SetBkImage(L"");
    }
}

void ParticipantsItem::UpdateStatus(const ParticipantRecord& record)
{
    // The order counts. The avatar takes its initials from m_nameText, so the name is stored
    // first; UpdateNameWidth follows role, icons and spotlight because it subtracts the space of
    // those that are visible.
    m_userId = record.userId;
    m_nameText = Bsx::Utf8ToWide(record.userName);
    UpdateAvatarFromRecord(record);
    UpdateRole(record);
    UpdateIcons(record);
    UpdateSpotlight(record);
    UpdateNameWidth(record);
    UpdateAdmitRemoveButtons(record);
    // Has to follow UpdateIcons, which shows video and audio for every record. The spoken name is
    // made afterwards and so leaves out the hidden caption, hand and pin states.
    if (record.isInWaitingRoom && QBTParticipantsUtil::IsHiddenFromAttendees()) {
        for (DuiLib::CControlUI* c : {m_videoStatus, m_audioStatus, m_pinStatus, m_ccStatus, m_handStatus,
                                      static_cast<DuiLib::CControlUI*>(m_spotlight)}) {
            if (c)
                c->SetVisible(false);
        }
    }
}

void ParticipantsItem::UpdateAvatarFromRecord(const ParticipantRecord& record)
{
    if (!m_avatar)
        return;
    const int32_t kind = flags::Kind(record);
    if (kind == flags::kKindRoomSystem || kind == flags::kKindPhone) {
        // Room systems and phones show a fixed picture in place of a user picture or initials. The
        // other branch takes that picture away again when the row is reused for another kind.
        m_avatar->SetAvatarImage(false, L"");
        m_avatar->SetUserName(L"");
        m_avatar->SetBkImage(kind == flags::kKindRoomSystem ? kRoomSystemPicture : kPhonePicture);
    } else {
        m_avatar->SetBkImage(L"");
        m_avatar->SetUserName(m_nameText);
    }
    m_avatar->SetInitialsColor(GetAvatarColor(record.userId));
    if (m_avatar->IsRoundMask())
        m_avatar->UpdateAvatarBitmap();
    m_avatar->Invalidate();
}

void ParticipantsItem::UpdateRole(const ParticipantRecord& record)
{
    if (!m_role)
        return;
    const UINT id = RoleStringId(record);
    m_role->SetText(id ? LoadStringFromRes(id) : std::wstring());
    m_role->SetVisible(id != 0);
}

void ParticipantsItem::UpdateIcons(const ParticipantRecord& record)
{
    if (m_videoStatus) {
        m_videoStatus->SetVisible(true);
        // Without video the picture is empty, yet the control itself stays visible.
        m_videoStatus->SetBkImage(!record.hasVideo   ? std::wstring()
                                  : record.isVideoOn ? Picture(L"participantStatusVideoUnmuted.png")
                                                     : Picture(L"participantStatusVideoMuted.png"));
    }
    if (m_audioStatus) {
        m_audioStatus->SetVisible(true);
        const bool muted = record.isAudioMuted != 0;
        std::wstring image;
        // An audioType of 2 gets the Tel pictures, 0 gets none, and other values get the ordinary
        // pair.
        if (record.audioType == 2)
            image = Picture(muted ? L"participantStatusTelMuted.png" : L"participantStatusTelUnmuted.png");
        else if (record.audioType != 0)
            image = Picture(muted ? L"participantStatusMuted.png" : L"participantStatusUnmuted.png");
        m_audioStatus->SetBkImage(image);
        const int side = record.isInWaitingRoom ? 5 : 0;
        m_audioStatus->SetPadding(RECT{side, 0, side, 0});
    }
    const bool pinned = QBTPinUserManager::GetInstance()->IsUserPinned(record.userId);
    SetImage(m_pinStatus, pinned ? Picture(L"ParticipantStatusPin.png") : std::wstring(), pinned);
    // This icon depends on the viewer as well: it needs the local participant to be host, not just
    // co-host.
    const bool typist =
        QBTParticipantsUtil::GetInstance()->GetMyParticipantInfo().isHost && flags::IsClosedCaptionTypist(record);
    SetImage(m_ccStatus, typist ? Picture(L"PlistCCTray.png") : std::wstring(), typist);
    const bool hand = flags::CanRaiseHand(record) && flags::IsHandRaised(record);
    SetImage(m_handStatus, hand ? Picture(L"RaiseHand.png") : std::wstring(), hand);
}

void ParticipantsItem::UpdateSpotlight(const ParticipantRecord& record)
{
    if (!m_spotlight)
        return;
    if (QBTUtils::IsMyUserId(record.userId) && !record.isInWaitingRoom) {
        m_spotlight->SetText(LoadStringFromRes(str::kSpotlighted));
        for (DuiLib::CLabelUI* label : {m_name, m_role, m_spotlight}) {
            if (label)
                label->SetTextColor(kSpotlightColor);
        }
        return;
    }
    // A reused row may still carry the highlight, so the name and role get their own colours back
    // here.
    m_spotlight->SetText(L"");
    if (m_name)
        m_name->SetTextColor(kNameColor);
    if (m_role)
        m_role->SetTextColor(kRoleColor);
}

void ParticipantsItem::UpdateNameWidth(const ParticipantRecord&)
{
    if (!m_name)
        return;
    // The text goes in before measuring, because WidthOf reads it from the label.
    m_name->SetText(m_nameText);
    m_name->SetMaxWidth(kNameMaxWidth);
    const int textWidth = m_nameMeasure.WidthOf(*m_name);
    // Example for a row width of 600: an avatar of 40 with 10 padding on both sides takes 60, a
    // visible pin icon 40 and the fixed parts 105. With no role or spotlight text that makes 205,
    // and the name may take up to 395.
    int used = 0;
    if (m_avatar) {
        const RECT pad = m_avatar->GetPadding();
        used += pad.left + pad.right + m_avatar->GetFixedWidth();
    }
    for (auto [label, measure] : {std::pair{m_role, &m_roleMeasure}, std::pair{m_spotlight, &m_spotlightMeasure}}) {
        // Hidden or empty labels take no space. A shown one counts its measured width and the
        // avatar's side paddings once more.
        if (!label || !label->IsVisible() || label->GetText().empty())
            continue;
        const int width = measure->WidthOf(*label);
        label->SetFixedWidth(width);
        used += width;
        if (m_avatar)
            used += m_avatar->GetPadding().left + m_avatar->GetPadding().right;
    }
    for (DuiLib::CControlUI* icon : {m_ccStatus, m_handStatus, m_pinStatus}) {
        if (icon && icon->IsVisible())
            used += kIconWidth;
    }
    used += kFixedParts;
    // s_rowWidth is 0 until SetRowWidth is called; until then the name asks for its full measured
    // width.
    m_name->SetFixedWidth(s_rowWidth > 0 ? FitNameWidth(s_rowWidth, used, textWidth) : textWidth);
}

int ParticipantsItem::MeasuredText::WidthOf(DuiLib::CLabelUI& label)
{
    if (label.GetText() != text || label.GetFont() != font || label.GetScale() != scale) {
        text = label.GetText();
        font = label.GetFont();
        scale = label.GetScale();
        // The cast drops any fraction, and the added 1 keeps the label from being narrower than
        // its text.
        width = static_cast<int>(label.MeasureText(9999).cx) + 1;
    }
    return width;
}

void ParticipantsItem::UpdateAdmitRemoveButtons(const ParticipantRecord& record)
{
    if (!m_admit || !m_remove)
        return;
    // The same condition under which UpdateStatus hides the status icons, so the buttons appear on
    // rows whose icons are gone.
    if (!(record.isInWaitingRoom && QBTParticipantsUtil::IsHiddenFromAttendees())) {
        m_admit->SetVisible(false);
        m_remove->SetVisible(false);
        return;
    }
    m_admit->SetVisible(true);
    const MeetingInfo meeting = QBTAppData::GetInstance()->GetMeetingInfo();
    // flag1 is tested first and offers both buttons; flag2 without flag1 leaves a single button
    // worded kLetIn.
    if (meeting.flag1) {
        m_admit->SetText(LoadStringFromRes(str::kAdmit));
        m_remove->SetText(LoadStringFromRes(str::kRemove));
        m_remove->SetVisible(true);
    } else if (meeting.flag2) {
        m_admit->SetText(LoadStringFromRes(str::kLetIn));
        m_remove->SetVisible(false);
    }
}

void ParticipantsItem::UpdateAccessibleName(const ParticipantRecord& record)
{
    if (!m_name || !m_role || !m_spotlight || !m_ccStatus || !m_handStatus || !m_pinStatus)
        return;
    // The name, role and spotlight are read apart; the states' texts bring their own pauses.
    std::wstring name = page_kit::SpokenName({m_name->GetText(), m_role->GetText(), m_spotlight->GetText()});
    if (m_ccStatus->IsVisible())
        name += LoadStringFromRes(str::kTypingClosedCaptions);
    if (m_handStatus->IsVisible())
        name += LoadStringFromRes(str::kHandRaised);
    if (m_pinStatus->IsVisible())
        name += LoadStringFromRes(str::kPinned2614);
    // Video and audio are spoken from the record, not from their icons: the video icon can be
    // visible with an empty picture, so its visibility does not tell whether there is video.
    if (record.hasVideo)
        name += LoadStringFromRes(str::kVideo) + LoadStringFromRes(record.isVideoOn ? str::kOn : str::kOff);
    if (record.audioType != 0)
        name += LoadStringFromRes(str::kAudio) + LoadStringFromRes(record.isAudioMuted ? str::kMuted : str::kUnmuted);
    SetAccessibleNameOfControl(this, name);
}

void ParticipantsItem::DoEvent(DuiLib::TEventUI& event)
{
    // The press and release decide a tap here; the list still scrolls under a dragging finger.
    m_tap.HandleEvent(*this, event, [this] { ReportTap(); });
}

void ParticipantsItem::ReportTap()
{
    if (m_sink)
        m_sink->OnParticipantsItemClick(this);
}

bool ParticipantsItem::OnItemNotify(DuiLib::TNotifyUI* msg)
{
    // Serves activation by a screen reader. Without a running reader the message is ignored, and
    // m_tap alone reports taps.
    if (msg && msg->sType == L"itemactivate" && msg->pSender == this && FrameworkServices::IsScreenReaderRunning())
        ReportTap();
    return true;
}

bool ParticipantsItem::OnAdmitClick(DuiLib::TNotifyUI* msg)
{
    // m_userId is read at the click, so a refilled row acts on the participant it holds now; 0
    // means an empty row.
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK || m_userId == 0)
        return true;
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->AdmitFromWaitingRoom({m_userId}, true);
    return true;
}

bool ParticipantsItem::OnRemoveClick(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK || m_userId == 0)
        return true;
    // Unlike Admit, removal is not sent from here: the confirm dialog is opened with this user id
    // stored for it.
    AskParticipantActionConfirm(participants_text::kActionRemove, m_userId);
    return true;
}

// ----- Section header --------------------------------------------------------------------------

ParticipantsSubTitleItem::ParticipantsSubTitleItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::CControlUI* /*list*/,
                                                   IParticipantsSubTitleItemSink* sink)
    : m_sink(sink)
{
    SetName(L"InMeeting_ParticipantSubTitle");
    if (!page_kit::BuildLayout(this, kLayoutId, nullptr, paintManager)) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: ParticipantsSubTitleItem, ParticipantsSubTitleItem(), layout 187 is "
                                       "missing ";
    }
    m_title = page_kit::Find<DuiLib::CLabelUI>(this, L"InMeeting_ParticipantItem_SubTitle");
    m_button = page_kit::Find<DuiLib::CButtonUI>(this, L"InMeeting_AdmitAll_Button");
    if (m_button) {
        // Hidden until the list asks for it through SetButtonVisible.
        m_button->SetVisible(false);
        m_button->OnNotify += DuiLib::MakeDelegate(this, &ParticipantsSubTitleItem::OnAdmitAllClick);
    }
}

void ParticipantsSubTitleItem::DoInit()
{
    DuiLib::CListContainerElementUI::DoInit();
    if (m_button) {
        m_button->SetText(LoadStringFromRes(str::kAdmitAll));
        SetAccessibleNameOfControl(m_button, LoadStringFromRes(str::kAdmitAll));
    }
}

void ParticipantsSubTitleItem::SetTitle(const std::wstring& text)
{
    // Remembered even if the layout has no title label, so that GetTitle still answers.
    m_titleText = text;
    if (!m_title)
        return;
    m_title->SetText(text);
    SetAccessibleNameOfControl(m_title, text);
    SetAccessibleName(text);
}

std::wstring ParticipantsSubTitleItem::GetTitle() const
{
    return m_title ? m_title->GetText() : m_titleText;
}

void ParticipantsSubTitleItem::SetButtonVisible(bool visible)
{
    m_buttonVisible = visible;
    if (m_button)
        m_button->SetVisible(visible);
}

bool ParticipantsSubTitleItem::IsButtonVisible() const
{
    return m_button ? m_button->IsVisible() : m_buttonVisible;
}

bool ParticipantsSubTitleItem::OnAdmitAllClick(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    // The request goes out before the sink is told, and the sink is told even when there is no
    // service.
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->AdmitAllFromWaitingRoom();
    if (m_sink)
        m_sink->OnSubTitleButtonClick(this);
    return true;
}
