/*
 * Turns clicks on a drawn keyboard into key messages for an owner window. Show creates or reuses
 * the pop-up and opens a page, Rebuild turns the page and shift state into rows of labels, and
 * Fill makes one button per label. A click returns through the window's Notify to OnKey with that
 * label, which changes page or shift and rebuilds, hides the keyboard, or reaches the owner
 * through SendKey. The label string is thus a key's identity from layout to click, and page, shift
 * and owner are kept in the single OnScreenKeyboard.
 */
#include "keyboard/OnScreenKeyboard.h"

#include "reslib/reslib.h"

#include "duilib/UIWindowWnd.h"
#include "duilib/UIlib.h"
#include "win/Log.h"
#include "win/Window.h"
#include "win/WindowGeometry.h"

#include <cwctype>

namespace kbd {

namespace {

// The string-table ids of the spoken names of the keys that show a symbol; 0 for other keys.
unsigned int SpokenNameId(const std::wstring& label)
{
    using K = kbd::OnScreenKeyboard;
    if (label == K::kShift)
        return 3900;
    if (label == K::kBackspace)
        return 3901;
    if (label == K::kEnter)
        return 3902;
    if (label == K::kSpace)
        return 3903;
    if (label == K::kHide)
        return 3904;
    // Fill takes 0 to mean that no spoken name is to be set.
    return 0;
}

constexpr const wchar_t* kClassName = L"QBTOnScreenKeyboard";

// Colours of the dark surface the keyboard sits on.
constexpr DWORD kSurface = 0xFF17304A;
constexpr DWORD kKey = 0xFF2A4560;
constexpr DWORD kSpecialKey = 0xFF0F2337;
// Fill gives this to Enter, and to Shift while it is on.
constexpr DWORD kPrimary = 0xFF0E72ED;
constexpr DWORD kText = 0xFFFFFFFF;
// Sizes in layout units.
constexpr int kInset = 16;
constexpr int kGap = 12;
constexpr int kCharFont = 28;
constexpr int kSpecialFont = 24;

// The rows of a page; character keys carry their character as label.
std::vector<std::vector<std::wstring>> PageLabels(OnScreenKeyboard::Page page, bool shift)
{
    using K = OnScreenKeyboard;
    // Splits a string into one-character labels, the form OnKey types as it stands. With shift on,
    // "qw" becomes "Q" and "W", so the case is already in the label when the key is tapped.
    auto chars = [shift](const std::wstring& text) {
        std::vector<std::wstring> out;
        for (wchar_t c : text)
            out.emplace_back(1, shift ? static_cast<wchar_t>(std::towupper(c)) : c);
        return out;
    };
    auto join = [](std::vector<std::wstring> a, const std::vector<std::wstring>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The page-turning key has to stay first: the other two pages copy this row and replace entry
    // 0 with the key back to letters.
    const std::vector<std::wstring> bottom{K::kDigits, L"@", K::kSpace, L".", K::kDotCom, K::kEnter, K::kHide};
    switch (page) {
    case OnScreenKeyboard::Page::Letters:
        return {chars(L"qwertyuiop"), chars(L"asdfghjkl"), join(join({K::kShift}, chars(L"zxcvbnm")), {K::kBackspace}),
                bottom};
    case OnScreenKeyboard::Page::Digits: {
        std::vector<std::wstring> last = bottom;
        last[0] = K::kLetters;
        return {chars(L"1234567890"), chars(L"-/:;()&_\"+"),
                join(join({K::kSymbols}, chars(L",?!'*")), {K::kBackspace}), last};
    }
    case OnScreenKeyboard::Page::Symbols: {
        std::vector<std::wstring> last = bottom;
        last[0] = K::kLetters;
        return {chars(L"[]{}#%^=<>"), chars(L"\\|~$\u20AC\u00A3\u00A5`"),
                join(join({K::kDigits}, chars(L",?!'*")), {K::kBackspace}), last};
    }
    }
    // Reached just for a value outside the enumerators; the keyboard would then have no rows.
    return {};
}

// Decides font and colour only. "@" and "." are not listed, so they look like character keys
// although they sit in the bottom row.
bool IsSpecial(const std::wstring& label)
{
    using K = OnScreenKeyboard;
    return label == K::kShift || label == K::kBackspace || label == K::kEnter || label == K::kSpace ||
           label == K::kDigits || label == K::kSymbols || label == K::kLetters || label == K::kDotCom ||
           label == K::kHide;
}

// The widths of the keys that do not share a row's room, for a keyboard as wide as the design
// screen; 0 for the keys that share what is left.
int DesignWidthOf(const std::wstring& label)
{
    using K = OnScreenKeyboard;
    // The fixed keys of the bottom row add up to 160 + 600 + 140 + 200 + 120 = 1220 units, and "@"
    // and "." divide what is left after gaps and insets.
    if (label == K::kSpace)
        return 600;
    if (label == K::kEnter)
        return 200;
    if (label == K::kShift || label == K::kBackspace || label == K::kDigits || label == K::kSymbols ||
        label == K::kLetters)
        return 160;
    if (label == K::kDotCom)
        return 140;
    if (label == K::kHide)
        return 120;
    return 0;
}

} // namespace

int OnScreenKeyboard::KeyWidthFor(const std::wstring& label, int keyboardWidth)
{
    // A narrower keyboard (a 1366-wide screen) narrows them in proportion, so that the keys that
    // share a row ("@" and "." beside the space bar) keep room for a finger.
    const int design = DesignWidthOf(label);
    // A width of 0 or less means the width is not known, and the design widths are used. A
    // keyboard wider than the design screen does not widen these keys either; the keys that share
    // the row take the extra room.
    if (design == 0 || keyboardWidth <= 0 || keyboardWidth >= DuiLib::CHighDpi::kDesignWidth)
        return design;
    // Multiplied before dividing, as the ratio alone would round down to 0. At half the design
    // width the space bar's 600 becomes 300.
    return design * keyboardWidth / DuiLib::CHighDpi::kDesignWidth;
}

namespace {} // namespace

// The keyboard's own window: a non-activating top-most pop-up with its own paint manager.
class KeyboardWindow : public DuiLib::CWindowWnd, public DuiLib::INotifyUI {
public:
    // The keyboard owns this window through m_window, so the reference stays good for the window's
    // whole life.
    explicit KeyboardWindow(OnScreenKeyboard& keyboard) : m_keyboard(keyboard) {}
    ~KeyboardWindow() override
    {
        // The window has to go while this object is still a KeyboardWindow and the manager still
        // exists, because the WM_DESTROY branch of HandleMessage uses both.
        DestroyWindow();
        m_manager.reset();
    }

    [[nodiscard]] const wchar_t* GetWindowClassName() const override { return kClassName; }

    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // Runs inside Create, so once Create has succeeded Show can call Fill at once. The root
        // stays empty until then.
        if (msg == WM_CREATE) {
            m_manager = std::make_unique<DuiLib::CPaintManagerUI>();
            m_manager->Init(GetHWND(), kClassName);
            BindPaintManager(m_manager.get());
            auto* root = new DuiLib::CVerticalLayoutUI();
            root->SetBkColor(kSurface);
            root->SetInset(RECT{kInset, kInset, kInset, kInset});
            root->SetChildPadding(kGap);
            m_manager->AttachDialog(root);
            m_manager->AddNotifier(this);
            return 0;
        }
        // Keeps a tap from activating the pop-up and taking the focus from the owner, while the
        // mouse message itself is still delivered.
        if (msg == WM_MOUSEACTIVATE)
            return MA_NOACTIVATE;
        if (msg == WM_DESTROY && m_manager) {
            m_manager->RemoveNotifier(this);
            return DefWindowProc(msg, wParam, lParam);
        }
        LRESULT result = 0;
        // The manager gets first chance at the remaining messages; those it does not handle go to
        // the default procedure.
        if (m_manager && m_manager->MessageHandler(msg, wParam, lParam, result))
            return result;
        return DefWindowProc(msg, wParam, lParam);
    }

    void Notify(DuiLib::TNotifyUI& msg) override
    {
        // The label is read from the user data and not from the text, since the space bar's text
        // is empty.
        if (msg.sType == DuiLib::DUI_MSGTYPE_CLICK && msg.pSender != nullptr)
            m_keyboard.OnKey(msg.pSender->GetUserData());
    }

    void Fill(const std::vector<std::vector<std::wstring>>& rows)
    {
        if (!m_manager)
            return;
        // The cast relies on the root being the vertical layout attached on WM_CREATE.
        auto* root = static_cast<DuiLib::CContainerUI*>(m_manager->GetRoot());
        // The old keys go before new ones are added, so that a lookup by name cannot find a key of
        // the previous page.
        root->RemoveAll();
        for (const std::vector<std::wstring>& labels : rows) {
            auto* row = new DuiLib::CHorizontalLayoutUI();
            row->SetChildPadding(kGap);
            for (const std::wstring& label : labels) {
                auto* key = new DuiLib::CButtonUI();
                const bool special = IsSpecial(label);
                key->SetUserData(label);
                key->SetText(label == OnScreenKeyboard::kSpace ? L"" : label);
                // GetKeyCentre builds the same name to find the key, so both must change together.
                // With shift on, the Q key is named "Keyboard_Key_Q", not "Keyboard_Key_q".
                key->SetName(L"Keyboard_Key_" + label);
                // A key that shows a symbol is spoken by the name of what it does.
                if (const unsigned int id = SpokenNameId(label))
                    key->GetAccProxyObject()->SetDisplayName(LoadStringFromRes(id).GetString());
                key->SetFont(special ? kSpecialFont : kCharFont);
                key->SetTextColor(kText);
                const bool primary = label == OnScreenKeyboard::kEnter;
                const bool latched = label == OnScreenKeyboard::kShift && m_keyboard.IsShifted();
                // Enter and a latched Shift take the primary colour first; then special keys,
                // Shift at rest among them, take the darker one, and characters the plain one.
                key->SetBkColor(primary || latched ? kPrimary : special ? kSpecialKey : kKey);
                key->SetAttribute(L"pushedbkcolor", primary ? L"#FF0B5CC0" : L"#FF3E6185");
                key->SetBorderRound(SIZE{8, 8});
                key->SetAttribute(L"align", L"center");
                key->SetAttribute(L"valign", L"vcenter");
                // A width of 0 leaves the key without a fixed width, so that the row layout gives
                // it a share of the remaining room.
                if (const int width = OnScreenKeyboard::KeyWidthFor(label, LogicalWidth()))
                    key->SetFixedWidth(width);
                row->Add(key);
            }
            root->Add(row);
        }
        m_manager->NeedUpdate();
    }

    DuiLib::CPaintManagerUI* Manager() const { return m_manager.get(); }

private:
    // The window's width in layout units.
    [[nodiscard]] int LogicalWidth() const
    {
        const RECT rect = GetWindowRect();
        const int percent = m_manager ? m_manager->GetScale() : 100;
        // Pixels to layout units: 1920 pixels at a scale of 150 give 1280. A scale that is not
        // positive gives 0, which KeyWidthFor answers with the design widths.
        return percent > 0 ? static_cast<int>((rect.right - rect.left) * 100L / percent) : 0;
    }

    OnScreenKeyboard& m_keyboard;
    std::unique_ptr<DuiLib::CPaintManagerUI> m_manager;
};

OnScreenKeyboard& OnScreenKeyboard::Get()
{
    static OnScreenKeyboard keyboard;
    return keyboard;
}

// A monitor 1080 pixels high gives 432; the division rounds down.
int OnScreenKeyboard::HeightFor(int monitorHeight)
{
    // Two fifths of the screen: four rows of keys a finger hits without looking twice.
    return monitorHeight * 2 / 5;
}

bool OnScreenKeyboard::Show(HWND owner, const RECT& monitorRect, Page first)
{
    // A bad owner leaves a keyboard that is already up as it is.
    if (!win::IsWindow(owner))
        return false;
    // A window object whose handle is gone does not count as the same, so it is dropped and
    // created anew below.
    const bool same = m_window && m_window->GetHWND() && m_owner == owner && m_monitor.left == monitorRect.left &&
                      m_monitor.top == monitorRect.top && m_monitor.right == monitorRect.right &&
                      m_monitor.bottom == monitorRect.bottom;
    if (same && IsShown()) {
        // Compared with the page last asked for, not the page on view: if the user turned from
        // letters to digits and another letters box asks, the digits stay. The listener is not
        // told, as the visibility has not changed.
        if (first != m_first)
            OpenOn(first);
        return true;
    }
    // Owner and position are fixed at creation, so a change of either needs a new window. If the
    // old one was up, the listener hears that it went down before it hears of the new one.
    if (!same)
        Destroy();
    m_owner = owner;
    m_monitor = monitorRect;
    if (!m_window) {
        m_window = std::make_unique<KeyboardWindow>(*this);
        const int height = HeightFor(monitorRect.bottom - monitorRect.top);
        // Measured from the monitor's own edges, so it also fits a monitor that does not start at
        // 0. For 0,0 to 1920,1080 the keyboard runs from y 648 to 1080.
        const RECT rect{monitorRect.left, monitorRect.bottom - height, monitorRect.right, monitorRect.bottom};
        if (!m_window->Create(owner, L"", DuiLib::UI_WS_POPUP,
                              DuiLib::UI_WS_EX_TOPMOST | DuiLib::UI_WS_EX_NOACTIVATE | DuiLib::UI_WS_EX_TOOLWINDOW,
                              rect)) {
            win::Log(3, "OnScreenKeyboard: the keyboard window could not be created");
            // Dropped so that the next Show tries to create it again.
            m_window.reset();
            return false;
        }
    }
    // Each time it comes up, on the page of the box it types into, not the one it last showed.
    OpenOn(first);
    m_window->ShowWindow(true, false);
    m_window->BringToTop();
    // Has to follow ShowWindow, because GetRect gives an empty rectangle while the window is
    // hidden.
    Notify(true);
    return true;
}

// Sets both pages together; afterwards OnKey moves m_page alone, which lets Show tell the user's
// choice from the box's request.
void OnScreenKeyboard::OpenOn(Page page)
{
    m_first = page;
    m_page = page;
    m_shift = false;
    Rebuild();
}

void OnScreenKeyboard::Hide()
{
    // A second Hide is not reported to the listener.
    if (!IsShown())
        return;
    m_window->ShowWindow(false, false);
    Notify(false);
}

void OnScreenKeyboard::Destroy()
{
    // Read before the reset, after which IsShown is false in any case.
    const bool shown = IsShown();
    m_window.reset();
    if (shown)
        Notify(false);
}

bool OnScreenKeyboard::IsShown() const
{
    return m_window && m_window->GetHWND() && m_window->IsWindowVisible();
}

RECT OnScreenKeyboard::GetRect() const
{
    return IsShown() ? m_window->GetWindowRect() : RECT{};
}

HWND OnScreenKeyboard::GetHWND() const
{
    return m_window ? m_window->GetHWND() : nullptr;
}

// Worked out from the page and shift state, so it answers without a window too.
std::vector<std::vector<std::wstring>> OnScreenKeyboard::GetKeyLabels() const
{
    return PageLabels(m_page, m_shift);
}

bool OnScreenKeyboard::GetKeyCentre(const std::wstring& label, POINT& screenPoint) const
{
    if (!m_window || !m_window->Manager())
        return false;
    DuiLib::CPaintManagerUI* manager = m_window->Manager();
    // Brings the key positions up to date first, as Fill has just asked for an update.
    manager->UpdateLayout();
    DuiLib::CControlUI* key = manager->FindControl(L"Keyboard_Key_" + label);
    if (key == nullptr)
        return false;
    const RECT pos = key->GetPos();
    const RECT window = m_window->GetWindowRect();
    // Key positions count from the window's corner. With the window at 0,648, a key from 16,16 to
    // 176,100 has its centre at 96,706.
    screenPoint = POINT{window.left + (pos.left + pos.right) / 2, window.top + (pos.top + pos.bottom) / 2};
    return true;
}

void OnScreenKeyboard::OnKey(const std::wstring& label)
{
    // The named keys are tested before the one-character case, because the labels of Shift,
    // Backspace, Enter and Hide are themselves one character long and would otherwise be typed.
    if (label == kShift) {
        m_shift = !m_shift;
        Rebuild();
    } else if (label == kDigits || label == kSymbols || label == kLetters) {
        m_page = label == kDigits ? Page::Digits : label == kSymbols ? Page::Symbols : Page::Letters;
        m_shift = false;
        Rebuild();
    } else if (label == kBackspace) {
        // A hardware keyboard's Backspace also types character 8, which pages that read
        // characters rather than keys (the pairing code, the join number) take as a deletion.
        SendKey(VK_BACK, L'\b');
    } else if (label == kEnter) {
        SendKey(VK_RETURN, L'\r');
    } else if (label == kSpace) {
        SendKey(VK_SPACE, L' ');
    } else if (label == kHide) {
        Hide();
    } else if (label == kDotCom) {
        // Sent as four separate key strokes; a latched shift neither changes them nor is used up.
        for (wchar_t c : std::wstring(L".com"))
            SendChar(c);
    } else if (label.size() == 1) {
        SendChar(label[0]);
        if (m_shift) {
            // A one-shot shift, as phones have it.
            m_shift = false;
            // Puts the lower-case labels back, after the shifted character has been sent.
            Rebuild();
        }
    }
}

void OnScreenKeyboard::Rebuild()
{
    if (m_window)
        m_window->Fill(PageLabels(m_page, m_shift));
}

void OnScreenKeyboard::SendChar(wchar_t c)
{
    const wchar_t upper = static_cast<wchar_t>(std::towupper(c));
    // Virtual-key codes of A to Z and 0 to 9 equal their character codes, so "q" goes out as key
    // 0x51 with character "q". Others, such as "@", go with key 0 and are carried by WM_CHAR
    // alone.
    const bool letterOrDigit = (upper >= L'A' && upper <= L'Z') || (c >= L'0' && c <= L'9');
    SendKey(letterOrDigit ? static_cast<UINT>(upper) : 0, c);
}

void OnScreenKeyboard::SendKey(UINT vk, wchar_t c)
{
    // What a hardware keyboard sends to the window with the focus.
    const HWND target = m_owner;
    // The handle was copied above so that all the messages of one stroke go to the same window,
    // even if handling one of them changes m_owner.
    if (!win::IsWindow(target))
        return;
    // Sent straight to the window and not through the message queue, so no TranslateMessage makes
    // a WM_CHAR of it; that one is sent separately. The calls return after the owner has handled
    // them, and it may have closed itself, as on Enter, hence the repeated window checks.
    win::SendMessage(target, WM_KEYDOWN, vk, 0);
    if (c != 0 && win::IsWindow(target))
        win::SendMessage(target, WM_CHAR, static_cast<WPARAM>(c), 0);
    if (win::IsWindow(target))
        win::SendMessage(target, WM_KEYUP, vk, 0);
}

void OnScreenKeyboard::Notify(bool shown)
{
    // The rectangle is taken at this moment, so callers change the window first and notify
    // afterwards.
    if (m_listener)
        m_listener(shown, GetRect());
}

} // namespace kbd
