/*
 * Helpers shared by the sharing and inviting screens: setters that skip a null control, accessors
 * that give meaning to generically named MeetingInfo and LoginInfo fields, and the controls of the
 * room-system call panel. Display texts start as string ids, pass through Text and reach a control
 * through SetTextOf or SetAccOf. RoomSystemControls::Find fills the pointers that ShowPanel and
 * ShowStatus work on, so it has to run before them. RunLater defers work to the message loop and
 * drops it once the owner's alive flag is gone or false.
 */
#include "ui/pages/sharing/SharingSupport.h"

#include "bsx/BsxString.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "reslib/reslib.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageKit.h"
#include "win/MessageLoop.h"

namespace sharing {

namespace {

// A passcode field holding this literal text counts as having no passcode; MeetingPasscode turns
// it into an empty string.
constexpr const char* kNoPasscode = "(null)";

} // namespace

std::wstring Text(unsigned int id)
{
    return LoadStringFromRes(id);
}

void SetTextOf(DuiLib::CControlUI* control, unsigned int id)
{
    if (control)
        control->SetText(Text(id));
}

void SetAccOf(DuiLib::CControlUI* control, unsigned int id)
{
    if (control)
        SetAccessibleNameOfControl(control, Text(id));
}

void SetAccText(DuiLib::CControlUI* control, const std::wstring& name)
{
    if (control)
        SetAccessibleNameOfControl(control, name);
}

void Show(DuiLib::CControlUI* control, bool visible)
{
    if (control)
        control->SetVisible(visible);
}

std::wstring Wide(const std::string& utf8)
{
    return Bsx::Utf8ToWide(utf8);
}

// Fills one placeholder by plain text replacement, not printf formatting, so percent signs inside
// the value are harmless. %s is looked for in the whole text before %d: "%d of %s" with "5"
// becomes "%d of 5". A text with neither marker comes back unchanged.
std::wstring Format(unsigned int id, const std::wstring& value)
{
    std::wstring text = Text(id);
    for (const wchar_t* marker : {L"%s", L"%d"}) {
        if (const size_t at = text.find(marker); at != std::wstring::npos) {
            // The length 2 fits both markers; a longer marker added to the list would need its own
            // length here.
            text.replace(at, 2, value);
            return text;
        }
    }
    return text;
}

// Cuts the text at each marker and leaves the markers out. An empty piece at the front or in the
// middle is kept, but one at the end is dropped: with marker "|", "|a" gives "" and "a", while
// "a|b|" gives just "a" and "b".
std::vector<std::wstring> SplitAt(const std::wstring& text, const std::wstring& marker)
{
    std::vector<std::wstring> pieces;
    // An empty marker would be found at the same position again and again, and the loop below
    // would never end.
    if (text.empty() || marker.empty())
        return pieces;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(marker, start);
        if (at == std::wstring::npos) {
            if (start < text.size())
                pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + marker.size();
    }
    return pieces;
}

// Spreads one translated sentence over three controls so the middle part can be a control of its
// own. "Go to %s now" with marker "%s" puts "Go to " in the first, middleText in the middle and "
// now" in the last. Without the marker, the whole sentence lands in the first and the last is
// cleared. Text after a second marker is not shown. If one control is null, none is touched.
void FillSplitSentence(DuiLib::CControlUI* first, DuiLib::CControlUI* middle, DuiLib::CControlUI* last,
                       const std::wstring& sentence, const std::wstring& marker, const std::wstring& middleText)
{
    if (!first || !middle || !last)
        return;
    const std::vector<std::wstring> pieces = SplitAt(sentence, marker);
    first->SetText(pieces.empty() ? std::wstring() : pieces[0]);
    middle->SetText(middleText);
    last->SetText(pieces.size() >= 2 ? pieces[1] : std::wstring());
}

std::string MeetingPasscode(const MeetingInfo& meeting)
{
    return meeting.text3 == kNoPasscode ? std::string() : meeting.text3;
}

int32_t MeetingParticipantId(const MeetingInfo& meeting)
{
    return meeting.value0;
}

// Pairs the two parallel lists by index. list0 decides the count: a missing list1 entry becomes an
// empty string, and surplus list1 entries are ignored.
std::vector<std::pair<std::string, std::string>> TelephonyItems(const MeetingInfo& meeting)
{
    std::vector<std::pair<std::string, std::string>> items;
    for (size_t i = 0; i < meeting.list0.size(); ++i)
        items.emplace_back(meeting.list0[i], i < meeting.list1.size() ? meeting.list1[i] : std::string());
    return items;
}

void SetMeetingPasscode(MeetingInfo& meeting, std::string passcode)
{
    meeting.text3 = std::move(passcode);
}

void SetMeetingParticipantId(MeetingInfo& meeting, int32_t id)
{
    meeting.value0 = id;
}

// Replaces both lists together so that they keep equal length and matching order, which
// TelephonyItems relies on.
void SetTelephonyItems(MeetingInfo& meeting, const std::vector<std::pair<std::string, std::string>>& items)
{
    meeting.list0.clear();
    meeting.list1.clear();
    for (const auto& [title, value] : items) {
        meeting.list0.push_back(title);
        meeting.list1.push_back(value);
    }
}

bool HidesLocalSharing(const LoginInfo& info)
{
    return info.unfedSwitchByte;
}

void SetHidesLocalSharing(LoginInfo& info, bool hidesLocalSharing)
{
    info.unfedSwitchByte = hidesLocalSharing;
}

// An index outside the block reads as 0, so a caller cannot tell it from a stored 0.
uint8_t CapabilityByte(int index)
{
    const auto& block = QBTAppData::GetInstance()->meetingCapabilities;
    if (index < 0 || static_cast<size_t>(index) >= block.size())
        return 0;
    return block[static_cast<size_t>(index)];
}

bool IsRoomHostOrCoHost()
{
    const ParticipantRecord me = QBTParticipantsUtil::GetInstance()->GetMyParticipantInfo();
    // An id below 1024 never qualifies, even when a host flag is set on the record.
    return me.userId >= 1024 && (me.isHost || me.isCoHost);
}

IQBTAppService* Service()
{
    return QBTController::GetInstance()->GetService();
}

std::wstring ShareRoomName()
{
    QBTAppData* store = QBTAppData::GetInstance();
    const std::string name = store->GetLoginInfo().roomName;
    // The name from the login info wins; the room info is used only when that one is empty.
    return Wide(name.empty() ? store->GetRoomInfo().roomName : name);
}

// Puts a comma after each character, the last included, so "ab1" becomes "a,b,1," and a screen
// reader takes the characters one at a time.
std::wstring SpelledForReader(const std::wstring& key)
{
    std::wstring spelled;
    for (wchar_t c : key) {
        spelled += c;
        spelled += L',';
    }
    return spelled;
}

RECT MainWindowRect()
{
    RECT rect{0, 0, 0, 0};
    MainWindow* window = MainWindow::GetInstance();
    if (HWND hwnd = window->GetHWND())
        rect = DuiLib::CHighDpi::GetWindowRectHdpi(hwnd);
    // Without a window handle, or with a rectangle of no width, the client size stands in. That
    // fallback starts at 0,0, so it gives a size but not the window's place on the screen.
    if (rect.right - rect.left <= 0) {
        if (DuiLib::CPaintManagerUI* manager = window->GetPaintManager()) {
            const SIZE client = manager->GetClientSize();
            rect = {0, 0, client.cx, client.cy};
        }
    }
    return rect;
}

// Returns the keys in the order of the name table: 1 to 9, star, zero, pound. A key absent from
// the layout is skipped, so a position in the result matches the table only when all are present.
// The user data of a key serves as its accessible name and is also what SendKey transmits.
std::vector<DuiLib::CButtonUI*> FindRoomSystemKeys(DuiLib::CContainerUI* root)
{
    static const wchar_t* const names[] = {
        L"RoomSystem_Keyboard_One_Button",   L"RoomSystem_Keyboard_Two_Button",   L"RoomSystem_Keyboard_Three_Button",
        L"RoomSystem_Keyboard_Four_Button",  L"RoomSystem_Keyboard_Five_Button",  L"RoomSystem_Keyboard_Six_Button",
        L"RoomSystem_Keyboard_Seven_Button", L"RoomSystem_Keyboard_Eight_Button", L"RoomSystem_Keyboard_Nine_Button",
        L"RoomSystem_Keyboard_Star_Button",  L"RoomSystem_Keyboard_Zero_Button",  L"RoomSystem_Keyboard_Pound_Button"};
    std::vector<DuiLib::CButtonUI*> keys;
    for (const wchar_t* name : names) {
        if (auto* key = page_kit::Find<DuiLib::CButtonUI>(root, name)) {
            SetAccText(key, key->GetUserData());
            keys.push_back(key);
        }
    }
    return keys;
}

void SetRoomSystemTexts(DuiLib::CContainerUI* root)
{
    const std::pair<const wchar_t*, unsigned int> texts[] = {
        {L"RoomSystem_Title_Label", str::kCallARoomSystem},
        {L"RoomSystem_H323_Button", str::kH323},
        {L"RoomSystem_SIP_Button", str::kSIP},
        {L"RoomSystem_Connected_ShowKeypad_Button", str::kKeypad},
        {L"RoomSystem_Connected_ShowKeypad_Label", str::kKeypad},
        {L"RoomSystem_Connected_Disconnect_Button", str::kDisconnect},
        {L"RoomSystem_Connected_Done_Button", str::kDone},
        {L"RoomSystem_Keyboard_Hide_Button", str::kHideKeypad2731}};
    for (const auto& [name, id] : texts)
        SetTextOf(root ? root->FindSubControl(name) : nullptr, id);
    if (auto* edit = page_kit::Find<DuiLib::CEditUI>(root, L"RoomSystem_Edit"))
        edit->SetPromptText(Text(str::kIPAddressOrE164Number));
}

// Looks up the controls again on each call and sets their texts too. The pointers are borrowed
// from the tree under root, so they must not be used after that tree is destroyed.
void RoomSystemControls::Find(DuiLib::CContainerUI* root)
{
    title = root ? root->FindSubControl(L"RoomSystem_Title_Label") : nullptr;
    status = page_kit::Find<DuiLib::CLabelUI>(root, L"RoomSystem_Status_Label");
    callPanel = root ? root->FindSubControl(L"RoomSystem_Call_Panel") : nullptr;
    edit = page_kit::Find<DuiLib::CRichEditUI>(root, L"RoomSystem_Edit");
    switchLayout = root ? root->FindSubControl(L"RoomSystem_Switch_Layout") : nullptr;
    h323 = page_kit::Find<DuiLib::CButtonUI>(root, L"RoomSystem_H323_Button");
    sip = page_kit::Find<DuiLib::CButtonUI>(root, L"RoomSystem_SIP_Button");
    call = page_kit::Find<DuiLib::CButtonUI>(root, L"RoomSystem_Call_Button");
    connectedPanel = root ? root->FindSubControl(L"RoomSystem_Connected_Panel") : nullptr;
    showKeypad = root ? root->FindSubControl(L"RoomSystem_Connected_ShowKeypad_Button") : nullptr;
    disconnect = root ? root->FindSubControl(L"RoomSystem_Connected_Disconnect_Button") : nullptr;
    done = root ? root->FindSubControl(L"RoomSystem_Connected_Done_Button") : nullptr;
    keypadPanel = root ? root->FindSubControl(L"RoomSystem_Keypad_Panel") : nullptr;
    keyboardHide = root ? root->FindSubControl(L"RoomSystem_Keyboard_Hide_Button") : nullptr;
    keys = FindRoomSystemKeys(root);
    SetRoomSystemTexts(root);
    // The edit reports its changes and its finger events.
    if (edit)
        edit->SetEventMask(edit->GetEventMask() | 0x20001);
}

// Shows at most one panel: 0 is the call panel, 1 the connected panel, 2 the keypad. Another value
// hides all three.
void RoomSystemControls::ShowPanel(int mode) const
{
    Show(callPanel, mode == 0);
    Show(connectedPanel, mode == 1);
    Show(keypadPanel, mode == 2);
}

void RoomSystemControls::ShowStatus(const std::wstring& text, DWORD colour, bool focus) const
{
    if (!status)
        return;
    // Only a new status takes a reader's focus: the same one told again leaves the user where
    // they are (Tab and Shift+Tab between the protocols and Cancel while a call rings).
    const bool changed = status->GetText() != text;
    status->SetTextColor(colour);
    // The comparison above has to come before this call; afterwards the old text is gone and the
    // status would never count as changed.
    status->SetText(text);
    // An empty status leaves the tab order, so the keyboard does not stop on a blank label.
    status->SetAttribute(L"tabstop", text.empty() ? L"false" : L"true");
    if (focus && changed && !text.empty() && FrameworkServices::IsScreenReaderRunning())
        status->SetFocus();
}

// Sends the tone stored in the clicked key's user data, for example "5". Notifications other than
// clicks, keys without user data and user ids of 0 or less send nothing.
void RoomSystemControls::SendKey(const DuiLib::TNotifyUI* msg, int userId)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK || !msg->pSender)
        return;
    const std::wstring key = msg->pSender->GetUserData();
    if (!key.empty() && userId > 0)
        QBTController::GetInstance()->SendDTMFImp(key, userId);
}

void RunLater(const std::shared_ptr<bool>& alive, std::function<void()> fn)
{
    // The task holds only a weak reference, so a waiting task does not keep the flag alive after
    // its owner has gone.
    std::weak_ptr<bool> token = alive;
    auto run = [token, fn = std::move(fn)]() {
        // Both tests count: the lock fails once the flag is destroyed, and a flag set to false
        // cancels the work while the owner still exists.
        if (auto live = token.lock(); live && *live)
            fn();
    };
    // If this thread has no loop, or the loop refuses the task, the work runs at once inside this
    // call. A caller therefore cannot count on fn running after RunLater returns.
    if (win::MessageLoop* loop = win::MessageLoop::Current(); !loop || !loop->PostTask(run))
        run();
}

} // namespace sharing
