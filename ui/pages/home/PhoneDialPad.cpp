// The phone page's dial pad and number display: the twelve keys, the zero key's long press that
// types "+", the backspace key with its hold-to-repeat, formatting for the chosen country and
// fitting the number into the display.

#include "ui/pages/home/Phone.h"

#include <cstdlib>

#include "bsx/Logging.h"
#include "core/QBTAppUtils.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTUtils.h"
#include "phonenumber/PhoneNumberFormatter.h"
#include "reslib/reslib.h"
#include "services/store/history/QBTCallOutHistory.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/ReaderFocus.h"

// Keeps the typed keys, unformatted, in m_number and derives the rest from it. Clicks, presses and
// typed characters add to it through AppendKey or take its last character off, and each edit ends
// in RefreshNumberDisplay, which works out the shown text, the text to dial and the state of the
// call and backspace buttons. An added key is fed to the formatter by itself, while a removal
// formats the whole number anew. AppendKey does not ask whether the keypad may be used; that check
// belongs to the handlers that call it.
const phonenumber::FormatterModule* PhoneFormatterModule();

namespace {

namespace K = QBTKeyConstants;

constexpr const wchar_t* kKeyNames[] = {
    L"Phone_One_Button",  L"Phone_Two_Button",  L"Phone_Three_Button", L"Phone_Four_Button",
    L"Phone_Five_Button", L"Phone_Six_Button",  L"Phone_Seven_Button", L"Phone_Eight_Button",
    L"Phone_Nine_Button", L"Phone_Zero_Button", L"Phone_Star_Button",  L"Phone_Pound_Button",
};

constexpr UINT kRepeatTimer = 1;
constexpr UINT kRepeatPeriodMs = 100;
// Ticks let pass before a held key starts deleting. At 100 ms each, the ticks up to 500 ms only
// raise the button's tag from 0 to 5; the one at 600 ms removes the first character, and one more
// goes every 100 ms after that.
constexpr UINT_PTR kRepeatWaitTicks = 5;
constexpr int kFirstNumberFont = 39;
constexpr int kSmallestFittingFont = 31;
constexpr int kFontStep = 4;
constexpr int kMeasureMargin = 20;

} // namespace

#define QBT_PHONE_LOG(level)                                                                                           \
    QBT_LOG(level) << "[WinQBT]"                                                                                       \
                   << "Class: Phone, "

void Phone::BindKeys()
{
    for (const wchar_t* name : kKeyNames) {
        auto* key = Find<DuiLib::CButtonUI>(name);
        // A key's user data is the text it types, so a key that is missing from the layout or
        // carries no data gets neither a name nor a handler.
        if (!key || key->GetUserData().empty())
            continue;
        const std::wstring& data = key->GetUserData();
        if (data == L"*")
            key->SetAccessibleName(LoadStringFromRes(str::kStar));
        else if (data == L"#")
            key->SetAccessibleName(LoadStringFromRes(str::kPound));
        else
            key->SetAccessibleName(data);
        // The zero key must tell a short press from a long one, so m_zeroKeyPress watches it. The
        // continue keeps it from getting the plain click handler as well, which would handle the
        // same tap a second time.
        if (data == L"0") {
            m_zeroKey = key;
            m_zeroKeyPress.Attach(key, this);
            continue;
        }
        DuiLib::OnClick(key, this, &Phone::OnKeypadClick);
    }
    if (m_backspace) {
        DuiLib::OnClick(m_backspace, this, &Phone::OnBackspaceClick);
        m_backspace->OnEvent += DuiLib::MakeDelegate(this, &Phone::OnBackspaceEvent);
    }
}

void Phone::OnKeypadClick(DuiLib::CControlUI* key)
{
    if (!CanUseKeypad()) {
        ShowTip(GetUnavailableText());
        return;
    }
    AppendKey(key->GetUserData());
}

void Phone::OnShortPress(DuiLib::CControlUI* control)
{
    if (!control || control->GetUserData().empty())
        return;
    if (!CanUseKeypad()) {
        ShowTip(GetUnavailableText());
        return;
    }
    AppendKey(control->GetUserData());
}

void Phone::OnLongPress(DuiLib::CControlUI* control)
{
    // The "+" is typed on the Pbx route outside a meeting; anywhere else a long press adds
    // nothing.
    if (control && control->GetUserData() == L"0" && !m_inMeetingMode && GetRoute() == Route::Pbx)
        AppendKey(L"+");
}

void Phone::OnEnterKey(DuiLib::CControlUI* control)
{
    if (control && !control->GetUserData().empty())
        AppendKey(control->GetUserData());
}

void Phone::AppendKey(const Bsx::CStringT& key)
{
    if (key.IsEmpty())
        return;
    if (!m_inMeetingMode)
        (void)QBTUtils::PlaySoundResource(key[0]);
    // The number must grow before the refresh, which reads m_number for the unformatted and US
    // texts and for the button states.
    m_number += key;
    if (m_sharingPageMode)
        QBTAppData::GetInstance()->SetStringValue(K::Key_PhoneLastInput, m_number);
    // Passes just the new key, because the formatter continues from the keys it was given before.
    RefreshNumberDisplay(key, true);
}

void Phone::OnMainWindowChar(WPARAM character)
{
    // Characters reach the main window whatever it shows, so they are dropped while this page or
    // its number line is hidden or a dialog is open.
    if (!IsVisible() || !m_numberLabel || !m_numberLabel->IsVisible() ||
        DialogFactory::GetInstance()->GetCurrentDialogType() != DialogType::None)
        return;
    const auto c = static_cast<wchar_t>(character);
    if (c == L'\r') {
        // Return on the number line (or with nothing focused) places the call, as Call does; on a
        // focused key or button Return is that control's own.
        DuiLib::CPaintManagerUI* manager = m_numberLabel->GetManager();
        DuiLib::CControlUI* focus = manager ? manager->GetFocus() : nullptr;
        if ((focus == nullptr || focus == m_numberLabel) && m_call && m_call->IsEnabled())
            OnCallClick();
        return;
    }
    const bool key = (c >= L'0' && c <= L'9') || c == L'*' || c == L'#' || c == L'+';
    // Character 8 is backspace. Other characters, and a backspace with nothing to delete, leave
    // before the availability check, so they bring up no tip; this test also guarantees that
    // pop_back below has a character to remove.
    if (!key && (c != 8 || m_number.IsEmpty()))
        return;
    if (!CanUseKeypad()) {
        ShowTip(GetUnavailableText());
        return;
    }
    if (key) {
        AppendKey(Bsx::CStringT(std::wstring(1, c)));
    } else {
        m_number.pop_back();
        RefreshNumberDisplay(m_number, false);
    }
    ReaderFocus::FollowTyping(m_numberLabel);
}

void Phone::OnBackspaceClick()
{
    // pop_back on an empty string is undefined, so this test has to come before it.
    if (m_number.IsEmpty())
        return;
    if (!CanUseKeypad()) {
        ShowTip(GetUnavailableText());
        return;
    }
    m_number.pop_back();
    RefreshNumberDisplay(m_number, false);
}

// Runs the hold-to-repeat beside the button's own click. It returns true throughout because DuiLib
// then lets the control process the event itself; false would swallow the press and with it the
// click.
bool Phone::OnBackspaceEvent(DuiLib::TEventUI* event)
{
    if (!event || !m_backspace || !m_backspace->GetManager())
        return true;
    DuiLib::CPaintManagerUI* pm = m_backspace->GetManager();
    switch (event->Type) {
    case DuiLib::UIEVENT_BUTTONDOWN:
        pm->SetTimer(m_backspace, kRepeatTimer, kRepeatPeriodMs);
        // The tag counts the ticks of the current hold and must start at zero, or a second press
        // would begin deleting without the wait.
        m_backspace->SetTag(0);
        break;
    case DuiLib::UIEVENT_BUTTONUP:
        pm->KillTimer(m_backspace);
        break;
    case DuiLib::UIEVENT_MOUSEMOVE: {
        const RECT& rc = m_backspace->GetPos();
        const POINT pt = event->ptMouse;
        // Leaving the key ends the repeat, and coming back with the button still down does not
        // resume it, since only a new press sets the timer. The right and bottom edges count as
        // outside.
        if (pt.x < rc.left || pt.x >= rc.right || pt.y < rc.top || pt.y >= rc.bottom)
            pm->KillTimer(m_backspace);
        break;
    }
    case DuiLib::UIEVENT_TIMER:
        if (event->wParam != kRepeatTimer)
            break;
        // A quick tap is released during this wait, so the timer removes nothing and the click
        // handler alone takes off one character.
        if (m_backspace->GetTag() < kRepeatWaitTicks) {
            m_backspace->SetTag(m_backspace->GetTag() + 1);
            break;
        }
        // The timer may still tick after the last character has gone, so the number is tested each
        // time.
        if (!m_number.IsEmpty())
            m_number.pop_back();
        RefreshNumberDisplay(m_number, false);
        break;
    default:
        break;
    }
    return true;
}

// ----- Number display -------------------------------------------------------------------------------

Bsx::CStringT Phone::FormatUsNumber(const Bsx::CStringT& number)
{
    // Groups by length alone: "4155" becomes "(415) 5" and "4155550199" becomes "(415) 555-0199".
    // Beyond ten characters the middle group takes four, so "14155550199" becomes "(141)
    // 5555-0199".
    const size_t n = number.size();
    if (n <= 3)
        return number;
    if (n <= 6)
        return Bsx::CStringT(L"(" + number.substr(0, 3) + L") " + number.substr(3));
    if (n <= 10)
        return Bsx::CStringT(L"(" + number.substr(0, 3) + L") " + number.substr(3, 3) + L"-" + number.substr(6));
    return Bsx::CStringT(L"(" + number.substr(0, 3) + L") " + number.substr(3, 4) + L"-" + number.substr(7));
}

// Returns the full international text first and the national part second. When the module or one
// of its functions is missing, or a call fails, both are the raw number, so the display still
// shows what was typed. The as-you-type way needs a non-empty text, which AppendKey ensures by
// returning early on an empty key.
std::pair<Bsx::CStringT, Bsx::CStringT> Phone::FormatWithFormatter(const Bsx::CStringT& text, bool asYouType)
{
    const std::pair<Bsx::CStringT, Bsx::CStringT> unformatted{m_number, m_number};
    const phonenumber::FormatterModule* module = PhoneFormatterModule();
    char* buffer = m_formatterBuffer.get();
    int length = kFormatterBufferSize;
    if (!asYouType) {
        if (!module || !module->ResetInputDigit)
            return unformatted;
        if (!module->ResetInputDigit(Bsx::WideToUtf8(m_number).c_str(), &buffer, &length)) {
            // The number is a dial sequence: the log says that formatting failed, not for what.
            QBT_PHONE_LOG(3) << "phone: m_pFnResetInputDigit() failed";
            return unformatted;
        }
    } else {
        if (!module || !module->FormatAsYouType)
            return unformatted;
        for (char c : Bsx::WideToUtf8(text)) {
            // Length goes in as the buffer's capacity and comes back as the length of the result,
            // and the call may move the pointer too, so both are set again for each character.
            length = kFormatterBufferSize;
            buffer = m_formatterBuffer.get();
            if (!module->FormatAsYouType(c, &buffer, &length)) {
                QBT_PHONE_LOG(3) << "phone: m_pFnFormatAsYouType() failed";
                return unformatted;
            }
        }
    }
    const Bsx::CStringT full(Bsx::Utf8ToWide(std::string(buffer, static_cast<size_t>(length))));
    const std::wstring& code = m_country.second;
    // With the code "+49", the text "+49 30 1234" splits into itself and "30 1234". If the code is
    // empty or not found, the raw number serves as the national part.
    const size_t at = code.empty() ? std::wstring::npos : full.find(code);
    if (at == std::wstring::npos)
        return {full, m_number};
    std::wstring national = full.substr(at + code.size());
    // When nothing but spaces follows the code, find_first_not_of gives npos and erase clears the
    // whole string.
    national.erase(0, national.find_first_not_of(L' '));
    return {full, Bsx::CStringT(national)};
}

int Phone::MeasureNumberWidth(const Bsx::CStringT& text, int font) const
{
    DuiLib::CPaintManagerUI* pm = m_numberLabel ? m_numberLabel->GetManager() : m_paintManager;
    // Without a paint manager there is no font to measure with, so half the font number is assumed
    // per character: ten characters at 39 give 195 + 20 = 215.
    if (!pm)
        return static_cast<int>(text.size()) * font / 2 + kMeasureMargin;
    const SIZE size = DuiLib::CRenderEngine::MeasureText(text, pm->GetFont(font),
                                                         m_numberLabel ? m_numberLabel->GetTextStyle() : 0, 0, 1.0);
    return size.cx + kMeasureMargin;
}

int Phone::PickNumberFont(const Bsx::CStringT& text) const
{
    // Tries 39, 35 and 31 in turn. If even 31 is too wide the loop ends at 27, below
    // kSmallestFittingFont, which tells RefreshNumberDisplay that the text has to be cut.
    int font = kFirstNumberFont;
    while (MeasureNumberWidth(text, font) > kMaxDisplayWidth && font >= kSmallestFittingFont)
        font -= kFontStep;
    return font;
}

Bsx::CStringT Phone::TrimNumberToFit(const Bsx::CStringT& text) const
{
    const int font = m_numberLabel && m_numberLabel->GetFont() >= 0 ? m_numberLabel->GetFont() : kFirstNumberFont;
    Bsx::CStringT rest = text;
    // Characters go from the front, so the digits typed last stay in view.
    while (!rest.empty() && MeasureNumberWidth(rest, font) > kMaxDisplayWidth)
        rest.erase(0, 1);
    return rest;
}

// With asYouType set, text is the newly added key; otherwise it is ignored and the whole of
// m_number is formatted. Off the Pstn route the number is shown and dialled exactly as typed.
void Phone::RefreshNumberDisplay(const Bsx::CStringT& text, bool asYouType)
{
    Bsx::CStringT display;
    Bsx::CStringT dial;
    if (GetRoute() != Route::Pstn) {
        display = m_number;
        dial = m_number;
    } else if (m_country.first.CompareNoCase(L"US") == 0) {
        display = FormatUsNumber(m_number);
        // US numbers are grouped here without the formatter module, so the calling code has to be
        // put in front by hand: "+1" gives "+1 (415) 555-0199".
        dial = Bsx::CStringT(m_country.second + L" " + display);
    } else {
        auto [full, national] = FormatWithFormatter(asYouType ? text : m_number, asYouType);
        dial = full;
        display = national;
    }
    if (m_numberLabel) {
        // The label carries the text to dial as user data, apart from its visible text, which may
        // lack the calling code or be cut at the front.
        m_numberLabel->SetUserData(dial);
        const int font = PickNumberFont(display);
        if (font >= kSmallestFittingFont) {
            m_numberLabel->SetFont(font);
            m_numberLabel->SetText(display);
        } else {
            m_numberLabel->SetText(L"..." + TrimNumberToFit(display));
        }
        // An empty line is named by the tab it is on.
        m_numberLabel->SetAccessibleName(display.IsEmpty() ? std::wstring(LoadStringFromRes(str::kPhone))
                                                           : std::wstring(m_numberLabel->GetText()));
    }
    if (m_call) {
        m_call->SetEnabled(!m_number.IsEmpty());
        // A disabled call button must look so: the success colour at 40 %.
        m_call->SetBkColor(m_number.IsEmpty() ? 0x6623A55A : 0xFF23A55A);
    }
    if (m_backspace)
        m_backspace->SetVisible(!m_number.IsEmpty());
    UpdateRecallButton();
}

void Phone::SetZeroKeyFace(bool pbx)
{
    if (!m_zeroKey)
        return;
    // The two-line face is written with markup tags, so HTML must be on for it and off for the
    // plain "0". The small "+" shows what a long press types on the Pbx route.
    m_zeroKey->SetShowHtml(pbx);
    m_zeroKey->SetAttribute(L"align", pbx ? L"multiline" : L"singleline");
    m_zeroKey->SetText(pbx ? L"<f 39>0</f><n><f 8>+</f>" : L"0");
}
