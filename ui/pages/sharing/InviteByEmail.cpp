/*
 * Builds and drives an e-mail invitation form: it looks up the layout's controls, fills them from
 * the current meeting at each show, and hands the finished message to the controller. Each text
 * change runs through CanSend, which reparses the To box into m_addresses and sets the Send
 * button; OnSend then works from that parsed list, not from the box. Keyboard notifications and
 * main window touches meet in m_scrollOffset and m_keyboardShown, so that the caret line stays
 * above the keyboard and a drag can take that scroll back. Controls may be null when the layout
 * lacks them, so the handlers check before use.
 */
#include "ui/pages/sharing/InviteByEmail.h"

#include <algorithm>

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTUtils.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "ui/pages/sharing/SharingSupport.h"
#include "win/Touch.h"
#include "win/WindowGeometry.h"
#include "win_room/RoomInclude/MonitorData.h"

namespace K = QBTKeyConstants;
using namespace sharing;

namespace {

constexpr int kTouchUser = 1;

// Cuts blanks, tabs and line breaks from both ends; a text made of nothing else comes back empty.
std::wstring Trim(const std::wstring& text)
{
    const size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return {};
    const size_t last = text.find_last_not_of(L" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Replaces in place and resumes the search behind the inserted text, so a replacement that
// contains the searched text, as the escape for "&" does, is not replaced again. The searched text
// must not be empty, since an empty one matches at each position and the loop would not end.
void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to)
{
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Asks for an existing instance first, so with no keyboard helper around there is nothing to close
// and GetInstance is not called.
void InviteByEmailCloseKeyboard()
{
    if (QBTVirtualKeyboardUtils::HasInstance())
        QBTVirtualKeyboardUtils::GetInstance()->CloseKeyboard();
}

} // namespace

InviteByEmail::InviteByEmail(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
{
    SetName(L"InviteByEmail");
    // Starts from the real keyboard state, because OnKeyboardChanged drops a notification that
    // repeats the state it already knows.
    m_keyboardShown = QBTAppData::GetInstance()->GetIntValue(K::Key_VirtualKeyboard_Top) > 0;
    // Without an owner the page is its own builder callback; its CreateControl returns null for
    // any name.
    if (!page_kit::BuildLayout(this, kLayoutId, owner ? owner : this, paintManager))
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: InviteByEmail, InviteByEmail(), layout 141 is missing ";
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::VirtualKeyboard, this);
}

InviteByEmail::~InviteByEmail()
{
    // m_listening is set at the first show, so a page that was never shown has no listener to
    // remove.
    if (m_listening)
        MainWindow::GetInstance()->RemoveListener(this);
    KillAllTimers();
}

// Looks up the controls, sets captions and attaches the handlers. The handlers are added with +=
// and nothing here removes them, so a second call would attach them again.
void InviteByEmail::DoInit()
{
    m_addresses.clear();
    m_leftControl = FindSubControl(L"InviteByEmail_TopBar_LeftControl");
    m_send = page_kit::Find<DuiLib::CButtonUI>(this, L"InviteByEmail_Send_Button");
    m_to = page_kit::Find<DuiLib::CRichEditUI>(this, L"InviteByEmail_To_Edit");
    m_subject = page_kit::Find<DuiLib::CRichEditUI>(this, L"InviteByEmail_Subject_Edit");
    m_content = page_kit::Find<DuiLib::CRichEditUI>(this, L"InviteByEmail_Content_Edit");
    m_bottom = FindSubControl(L"InviteByEmail_Bottom_Control");
    m_cover = FindSubControl(L"InviteByEmail_Content_Edit_Cover");
    sharing::SetTextOf(FindSubControl(L"InviteByEmail_Title_Label"), str::kEMail);
    sharing::SetTextOf(m_send, str::kSend2476);
    sharing::SetTextOf(FindSubControl(L"InviteByEmail_To_Label"), str::kTo);
    sharing::SetTextOf(FindSubControl(L"InviteByEmail_Subject_Label"), str::kSubject);
    // A reader hears each box by its caption, not by what was typed in it.
    sharing::SetAccOf(m_to, str::kTo);
    sharing::SetAccOf(m_subject, str::kSubject);
    sharing::SetAccOf(m_content, str::kEMail); // the message itself, under no caption but the page's
    if (m_send) {
        const RECT padding = m_send->GetTextPadding();
        // The button is as wide as its caption plus its paddings and 20 more: a caption of 50 with
        // paddings of 10 and 10 gives 90. The control at the left of the bar gets the same width,
        // which keeps both sides of the bar equal.
        const int width = m_send->GetText().empty()
                              ? 1
                              : static_cast<int>(m_send->MeasureText().cx) + padding.left + padding.right + 20;
        m_send->SetFixedWidth(width);
        if (m_leftControl)
            m_leftControl->SetFixedWidth(width);
        m_send->OnNotify += DuiLib::MakeDelegate(this, &InviteByEmail::OnSend);
        m_send->SetEnabled(false);
    }
    for (DuiLib::CRichEditUI* edit : {m_to, m_subject, m_content}) {
        if (!edit)
            continue;
        // The new bits are added to the mask the box already has, so events enabled elsewhere stay
        // enabled.
        edit->SetEventMask(edit->GetEventMask() | 0x20001);
        edit->OnNotify += DuiLib::MakeDelegate(this, &InviteByEmail::OnTextChanged);
        edit->OnEvent += DuiLib::MakeDelegate(this, &InviteByEmail::OnEditEvent);
    }
    // The cover shares the boxes' handler, so a tap on it counts as a tap on the invitation text.
    if (m_cover)
        m_cover->OnEvent += DuiLib::MakeDelegate(this, &InviteByEmail::OnEditEvent);
}

// Showing turns touch on, subscribes to the main window once and refills the form, which discards
// earlier input. Hiding leaves the listener in place; OnMainWindowTouch checks visibility itself.
void InviteByEmail::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible) {
        MainWindow* window = MainWindow::GetInstance();
        window->EnableTouch(kTouchUser);
        if (!m_listening)
            window->AddListener(this);
        m_listening = true;
        FillFromMeeting();
        return;
    }
    // A scroll still waiting for its timer is dropped, so it can't move the text after the page is
    // hidden.
    if (m_scrollTimerId != 0) {
        KillTimer(m_scrollTimerId);
        m_scrollTimerId = 0;
    }
    MainWindow::GetInstance()->DisableTouch(kTouchUser);
    InviteByEmailCloseKeyboard();
}

void InviteByEmail::FillFromMeeting()
{
    if (m_to)
        m_to->SetText(L"");
    m_addresses.clear();
    const MeetingInfo meeting = QBTAppData::GetInstance()->GetMeetingInfo();
    // The invitation's subject and text, as the room reports them with the meeting.
    if (m_subject)
        m_subject->SetText(sharing::Wide(meeting.text4));
    if (m_content)
        m_content->SetText(sharing::Wide(meeting.text5));
    // The To box was just emptied, so this leaves Send disabled until an address is typed.
    if (m_send)
        m_send->SetEnabled(CanSend());
    InviteByEmailCloseKeyboard();
}

std::vector<std::wstring> InviteByEmail::SplitAddresses(std::wstring text)
{
    for (wchar_t& c : text)
        if (c == L',' || c == L' ' || c == L'\t')
            c = L';';
    std::vector<std::wstring> addresses;
    size_t at = 0;
    while ((at = text.find(L';')) != std::wstring::npos) {
        const std::wstring part = Trim(text.substr(0, at));
        if (!part.empty())
            addresses.push_back(part);
        // Each pass cuts off at least the separator it found, so the loop ends; what is left after
        // the last one is the final address.
        text = Trim(text.substr(at + 1));
    }
    if (!text.empty())
        addresses.push_back(text);
    return addresses;
}

// Refills m_addresses as a side effect, and leaves the list filled even when it returns false for
// a bad address. A non-empty list therefore doesn't mean a valid one; the result has to be
// checked.
bool InviteByEmail::ParseAddresses()
{
    m_addresses = SplitAddresses(m_to ? m_to->GetText() : std::wstring());
    if (m_addresses.empty())
        return false;
    for (const std::wstring& address : m_addresses)
        if (!QBTUtils::IsValidEmail(address))
            return false;
    return true;
}

bool InviteByEmail::CanSend()
{
    const bool filled = m_to && m_subject && m_content && !m_to->GetText().empty() && !m_subject->GetText().empty() &&
                        !m_content->GetText().empty();
    // Called on its own line and not behind the && below, where an empty subject would skip it and
    // leave m_addresses out of step with the To box.
    const bool valid = ParseAddresses();
    return filled && valid;
}

bool InviteByEmail::OnTextChanged(DuiLib::TNotifyUI* msg)
{
    if (msg && msg->sType == DuiLib::DUI_MSGTYPE_TEXTCHANGED && m_send)
        m_send->SetEnabled(CanSend());
    return true;
}

std::wstring InviteByEmail::BuildBody(const std::wstring& text)
{
    std::wstring html = text;
    // Outside text is text: its markup characters are escaped before any markup of ours goes in.
    ReplaceAll(html, L"&", L"&amp;");
    // "&" had to go first: escaped after this step, it would also hit the "&" of the escapes
    // written here, and the reader would see the escape instead of the character.
    ReplaceAll(html, L"<", L"&lt;");
    ReplaceAll(html, L">", L"&gt;");
    // Typed lines end in "\n", pasted ones may end in "\r" or "\r\n": each break is one <br>.
    ReplaceAll(html, L"\r\n", L"\n");
    // The pair was reduced to "\n" one step earlier; handled after this line, "\r\n" would turn
    // into two breaks.
    ReplaceAll(html, L"\r", L"\n");
    ReplaceAll(html, L"\n", L"<br>");
    // Blanks can go last because the break tag inserted above has none in it. The outer tags are
    // added after the replacements, so they stay as written.
    ReplaceAll(html, L" ", L"&nbsp;");
    return L"<html><head></head><body>" + html + L"</body></html>";
}

// Sends to the list from the latest CanSend; the validity check is not repeated here and rests on
// Send being disabled.
bool InviteByEmail::OnSend(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK || m_addresses.empty())
        return true;
    std::wstring recipients;
    for (const std::wstring& address : m_addresses)
        recipients += (recipients.empty() ? L"" : L";") + address;
    const std::wstring subject = m_subject ? m_subject->GetText() : std::wstring();
    const std::wstring body = BuildBody(m_content ? m_content->GetText() : std::wstring());
    const int result = QBTController::GetInstance()->SendEmail(recipients, L"", subject, body, {});
    // Zero and above count as accepted and close the page; a negative result leaves the input in
    // place for another try.
    if (result >= 0) {
        PageController::GetInstance()->HideCurrentPage();
        return true;
    }
    DialogFactory::GetInstance()->ShowNormalTipDialog(3, false, sharing::Text(str::kTheEMailCouldNotBe));
    return true;
}

// Opens the keyboard when a press is released on a box. On the invitation text or its cover the
// release that ends a drag is ignored, as it would bring back the keyboard the drag has just
// closed.
bool InviteByEmail::OnEditEvent(DuiLib::TEventUI* event)
{
    if (!event || event->Type != DuiLib::UIEVENT_BUTTONUP)
        return true;
    if (event->pSender == m_to) {
        QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard();
    } else if (event->pSender == m_subject ||
               ((event->pSender == m_content || event->pSender == m_cover) && !m_dragging)) {
        if (event->pSender == m_cover && m_cover)
            m_cover->SetVisible(false);
        FrameworkServices::ShowVirtualKeyboard();
    }
    return true;
}

void InviteByEmail::OnNotification(QBTNotificationId id, int a, int)
{
    if (id == QBTNotificationId::VirtualKeyboard)
        OnKeyboardChanged(a);
}

// Makes room for the keyboard and scrolls the caret line above it, or undoes both when the
// keyboard goes. A repeated state returns early, so the same scroll is not taken back twice.
void InviteByEmail::OnKeyboardChanged(int a)
{
    const bool shown = a == 1;
    if (shown == m_keyboardShown)
        return;
    m_keyboardShown = shown;
    if (!m_content || !m_bottom)
        return;
    if (!shown) {
        m_bottom->SetFixedHeight(1);
        // Takes back what was added when the keyboard opened. m_scrollOffset keeps its value,
        // because a drag that closed the keyboard still needs it in OnMainWindowTouch.
        if (m_scrollOffset > 0) {
            const SIZE pos = m_content->GetScrollPos();
            m_content->SetScrollPos(SIZE{0, pos.cy - m_scrollOffset});
        }
        if (m_cover)
            m_cover->SetVisible(true);
        return;
    }
    const int keyboardTop = QBTAppData::GetInstance()->GetIntValue(K::Key_VirtualKeyboard_Top);
    RECT monitor{0, 0, 0, 0};
    (void)MonitorData::GetInstance()->GetTouchMonitorRect(monitor);
    // On a monitor 1080 high with the keyboard's top at 700 this gives 380, and the bottom control
    // becomes 381 high. If the rectangle is still zero, the result is -700 and the layout is left
    // alone.
    m_keyboardHeight = (monitor.bottom - monitor.top) - keyboardTop;
    if (m_keyboardHeight <= 0)
        return;
    m_bottom->SetFixedHeight(m_keyboardHeight + 1);
    const int caretY = CaretBottom();
    // Keeps 30 between the caret line and the keyboard. With the keyboard at 700 and the caret
    // line ending at 690, the offset is 690 - 700 + 30 = 20, and the target is 20 past the present
    // scroll position.
    if (keyboardTop < caretY + 30) {
        m_scrollOffset = caretY - keyboardTop + 30;
        m_scrollTarget = m_content->GetScrollPos().cy + m_scrollOffset;
        // The scroll is left to OnTimer, since the bottom control's new height has only just been
        // set.
        m_scrollTimerId = SetTimer(m_scrollTimerId, 0);
    } else {
        m_scrollOffset = 0;
    }
}

int InviteByEmail::CaretBottom() const
{
    // The text before the caret laid out in the box's width: its height is the caret line's bottom
    // (a letter stands in for an empty line after a break).
    const RECT box = m_content->GetPos();
    const RECT padding = m_content->GetTextPadding();
    const RECT text{box.left + padding.left, box.top + padding.top, box.right - padding.right,
                    box.bottom - padding.bottom};
    const std::wstring all = m_content->GetText();
    // A negative caret position counts as 0 and one past the end as the text's length, so substr
    // stays in range.
    const size_t caret = std::min(all.size(), static_cast<size_t>(std::max(0, m_content->GetCaretPos())));
    DuiLib::TFontInfo font;
    if (DuiLib::CPaintManagerUI* manager = m_content->GetManager())
        font = manager->GetFont(m_content->GetFont());
    const SIZE before = DuiLib::CRenderEngine::MeasureText(all.substr(0, caret) + L"x", font, DT_WORDBREAK,
                                                           std::max(1, static_cast<int>(text.right - text.left)),
                                                           m_content->GetScale());
    // With the text area's top at 200, 150 of text up to the caret and 40 scrolled away, the line
    // ends at 310. The next line caps this at the box's bottom edge.
    const int bottom = static_cast<int>(text.top + before.cy) - m_content->GetScrollPos().cy;
    return std::min(bottom, static_cast<int>(m_content->GetPos().bottom));
}

// Follows one finger through down, move and up. Scrolling is worked out from the start of the
// touch and not from the previous move, so repeated or skipped moves don't add up to an error.
int InviteByEmail::OnMainWindowTouch(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0)
        return -1;
    win::TOUCHINPUT input;
    if (!IsVisible() || !m_content ||
        !win::GetTouchInputInfo(static_cast<win::HTOUCHINPUT>(lParam), 1, &input, sizeof(input)))
        return 0;
    // Touch coordinates come in hundredths of a pixel of the screen: 64050 is pixel 640. They are
    // then turned into window coordinates to compare with the box's position.
    POINT point{input.x / 100, input.y / 100};
    (void)win::ScreenToClient(MainWindow::GetInstance()->GetHWND(), &point);
    const RECT area = m_content->GetPos();
    const auto inside = [&area](POINT p) {
        return p.x >= area.left && p.x <= area.right && p.y >= area.top && p.y <= area.bottom;
    };
    if (input.dwFlags & win::TOUCHEVENTF_DOWN) {
        m_touchStart = point;
        m_touchStarted = true;
        m_startScroll = m_content->GetScrollPos();
        // Cleared at the next touch and not at finger up, so a button release that follows a drag
        // still finds it set in OnEditEvent.
        m_dragging = false;
        m_keyboardClosedByDrag = false;
    } else if (input.dwFlags & win::TOUCHEVENTF_MOVE) {
        // Where the finger started decides, so a drag may leave the box and go on scrolling.
        if (!m_touchStarted || !inside(m_touchStart))
            return 0;
        const int dy = m_touchStart.y - point.y;
        if (dy != 0)
            m_dragging = true;
        // While the keyboard is open a move just asks it to close; scrolling begins with a move
        // that comes after m_keyboardShown has turned false.
        if (m_keyboardShown) {
            InviteByEmailCloseKeyboard();
            m_keyboardClosedByDrag = true;
            return 0;
        }
        // The start position was taken with the keyboard's scroll still in it, and closing the
        // keyboard removed that scroll. Starting at 100 with an offset of 20, a finger moved up by
        // 15 gives 100 - 20 + 15 = 95.
        const int back = m_keyboardClosedByDrag && m_scrollOffset > 0 ? m_scrollOffset : 0;
        m_content->SetScrollPos(SIZE{m_startScroll.cx, m_startScroll.cy - back + dy});
    } else if (input.dwFlags & win::TOUCHEVENTF_UP) {
        const bool wasInside = m_touchStarted && inside(point);
        m_touchStarted = false;
        // A tap without vertical movement uncovers the text; after a drag the cover stays as it
        // is.
        if (wasInside && !m_dragging && m_cover)
            m_cover->SetVisible(false);
    }
    return 0;
}

// Runs once for each scroll OnKeyboardChanged asks for: the timer is killed at its first tick, and
// an id of 0 marks that none is waiting.
void InviteByEmail::OnTimer(uintptr_t id)
{
    if (id != m_scrollTimerId)
        return;
    if (m_content)
        m_content->SetScrollPos(SIZE{0, m_scrollTarget});
    KillTimer(m_scrollTimerId);
    m_scrollTimerId = 0;
}
