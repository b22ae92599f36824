#include "ui/pages/home/PairingCode.h"

#include "bsx/Logging.h"
#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTUtils.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "ui/framework/ReaderFocus.h"
#include "ui/pages/home/MainRoadUi.h"

#include <algorithm>

namespace {

constexpr int kResultCodeUsed = 300;
constexpr int kResultCodeExpired = 4011;
// Room beside the measured message, so its last letter is never clipped.
constexpr int kMessageMargin = 10;
// The refusal line keeps this far from each side of the window; a longer one wraps to two lines.
constexpr int kMessageSideMargin = 48;

constexpr const wchar_t* kCellNames[] = {
    L"ParingCode_OneKey_Label",  L"ParingCode_TwoKey_Label",  L"ParingCode_ThreeKey_Label",
    L"ParingCode_FourKey_Label", L"ParingCode_FiveKey_Label", L"ParingCode_SixKey_Label",
};

bool PairingCodeIsLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

std::wstring Upper(std::wstring text)
{
    for (wchar_t& c : text)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    return text;
}

void CloseKeyboard()
{
    QBTVirtualKeyboardUtils::GetInstance()->CloseKeyboard();
}

} // namespace

PairingKeyOutcome ApplyPairingKey(std::wstring& code, bool pending, wchar_t character)
{
    PairingKeyOutcome outcome;
    if (character == 8 || character == L'.') {
        if (!code.empty())
            code.pop_back();
        outcome.ignored = false;
        outcome.hideMessage = true;
        return outcome;
    }
    if (PairingCodeIsLetter(character)) {
        if (code.size() > PairingCode::kCodeLength)
            return outcome;
        // A complete code that is not waiting for its answer was refused or is stale: the next
        // letter begins a new one. While it waits, a seventh letter is kept but not shown.
        if (code.size() == PairingCode::kCodeLength && !pending)
            code.clear();
        code.push_back(character);
        code = Upper(code);
        outcome.ignored = false;
        outcome.hideMessage = true;
        return outcome;
    }
    // Tab and Shift+Tab move the focus: they are not the code's and send nothing.
    if (character == L'\t')
        return outcome;
    // Enter and every other key leave the code as it is (and may send a complete one again).
    outcome.ignored = false;
    return outcome;
}

PairingCode::PairingCode(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
{
    page_kit::BuildLayout(this, kLayoutId, owner, paintManager);
    SetTag(TypeNumber(PageType::PairingCode));
}

PairingCode::~PairingCode()
{
    CloseKeyboard();
    if (m_listening)
        MainWindow::GetInstance()->RemoveListener(this);
    CNotificationCenter::GetInstance()->UnRegisterNotification(this);
    m_cells.clear();
}

void PairingCode::DoInit()
{
    m_cells.clear();
    for (const wchar_t* name : kCellNames)
        if (auto* cell = mainroad::FindAs<DuiLib::CLabelUI>(this, name))
            m_cells.push_back(cell);
    m_wrongCode = mainroad::FindAs<DuiLib::CLabelUI>(this, L"ParingCode_WrongCode_Label");
    m_signIn = mainroad::FindAs<DuiLib::CButtonUI>(this, L"ParingCode_SignIn_Button");
    m_info = mainroad::FindAs<DuiLib::CControlUI>(this, L"ParingCode_Info_Button");
    m_retry = mainroad::FindAs<DuiLib::CButtonUI>(this, L"ParingCode_Retry_Button");
    m_showKeyboard = mainroad::FindAs<DuiLib::CControlUI>(this, L"ParingCode_ShowKeyBoard_Horizontal");
    m_title = mainroad::FindAs<DuiLib::CLabelUI>(this, L"ParingCode_Title_Label");

    mainroad::SetTextById(m_signIn, str::kSignIn2519);
    mainroad::SetTextById(m_retry, str::kRetry);
    mainroad::SetTextById(m_title, str::kEnterThePairingCode);
    mainroad::SetAccessibleText(m_title, mainroad::Text(str::kEnterThePairingCode));
    // The page is named by its title: a reader says it as the focus comes into the page.
    SetAccessibleName(mainroad::Text(str::kEnterThePairingCode));
    // The help button shows only "?": it is spoken by the question it answers.
    mainroad::SetAccessibleText(m_info, mainroad::Text(str::kWhereDoIFindThePairing));
    NameCodeArea();
    for (DuiLib::CControlUI* control : {static_cast<DuiLib::CControlUI*>(m_signIn), m_info,
                                        static_cast<DuiLib::CControlUI*>(m_retry), m_showKeyboard})
        if (control)
            control->OnNotify += DuiLib::MakeDelegate(this, &PairingCode::OnClick);
    RegisterNotifications();
    QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard();
}

void PairingCode::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible && !m_listening) {
        MainWindow::GetInstance()->AddListener(this);
        m_listening = true;
    } else if (!visible && m_listening) {
        MainWindow::GetInstance()->RemoveListener(this);
        m_listening = false;
    }
}

void PairingCode::RegisterNotifications()
{
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::PairingCodeResult, this);
}

void PairingCode::OnNotification(QBTNotificationId id, int a, int)
{
    if (id == QBTNotificationId::PairingCodeResult)
        myQueryWithParingCodeResult(a);
}

void PairingCode::OnMainWindowChar(WPARAM character)
{
    if (!IsVisible())
        return;
    // Enter on another control (Retry, Sign In) is that control's press, not the code's.
    if (character == L'\r' && FocusIsOnAnotherControl())
        return;
    const PairingKeyOutcome outcome = ApplyPairingKey(m_code, m_pending, static_cast<wchar_t>(character));
    if (outcome.ignored)
        return;
    if (outcome.hideMessage)
        HideWrongCode();
    SetCodeToCells();
    if (m_code.size() == kCodeLength) {
        CloseKeyboard();
        m_pending = true;
        SendCode();
    }
}

bool PairingCode::OnClick(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK || !msg->pSender)
        return true;
    DuiLib::CControlUI* sender = msg->pSender;
    if (sender == m_signIn) {
        // This page goes away inside the call (its deletion waits for this click to end).
        PageController::GetInstance()->ShowPage(PageType::LoginWithEmail, true, Bsx::CStringT());
    } else if (sender == m_info) {
        CloseKeyboard();
        DialogFactory::GetInstance()->ShowDialog(DialogType::PairingCodeInfo, {.closeCurrent = true, .force = true},
                                                 Bsx::CStringT());
    } else if (sender == m_showKeyboard) {
        QBTUtils::ShowVirtualKeyboard();
    } else if (sender == m_retry) {
        SendCode();
    }
    return true;
}

bool PairingCode::FocusIsOnAnotherControl() const
{
    DuiLib::CControlUI* focus = GetManager() ? GetManager()->GetFocus() : nullptr;
    return focus && focus != m_showKeyboard;
}

void PairingCode::SendCode()
{
    QBTController::GetInstance()->QueryWithPairingCode(Bsx::CStringT(m_code));
}

void PairingCode::myQueryWithParingCodeResult(int result)
{
    // The code itself stays out of the log.
    QBT_LOG(1) << "[WinQBT]"
               << "Class: " << m_className.c_str() << ", myQueryWithParingCodeResult, result = " << result;
    ClearCells();
    if (result == 0) {
        mainroad::SetVisibleIf(m_wrongCode, false);
        m_pending = false;
        return;
    }
    m_code = std::wstring(QBTAppData::GetInstance()->GetStringValue(QBTKeyConstants::Key_PairingCode));
    SetCodeToCells();
    unsigned int message = str::kThisPairingCodeIsNotCorrect;
    bool retry = true;
    if (result == kResultCodeUsed) {
        message = str::kThisPairingCodeHasAlreadyBeen;
        retry = false;
    } else if (result == kResultCodeExpired) {
        message = str::kThisPairingCodeHasExpiredGet;
        retry = false;
        m_code.clear();
        SetCodeToCells();
    }
    mainroad::SetVisibleIf(m_retry, retry);
    ShowWrongCode(message);
    m_pending = false;
}

void PairingCode::ShowWrongCode(unsigned int stringId)
{
    if (!m_wrongCode)
        return;
    const std::wstring text = mainroad::Text(stringId);
    m_wrongCode->SetText(text);
    mainroad::SetAccessibleText(m_wrongCode, text);
    const SIZE size = mainroad::MeasureInControl(m_wrongCode, text);
    int width = static_cast<int>(size.cx) + kMessageMargin;
    const RECT window = mainroad::MainWindowRect();
    const int available = static_cast<int>(window.right - window.left) - 2 * kMessageSideMargin;
    if (available > 0)
        width = std::min(width, available);
    m_wrongCode->SetFixedWidth(width);
    m_wrongCode->SetVisible(true);
    // The refusal came with no focus move: a reader lands on the line that says why.
    ReaderFocus::Prefer(m_wrongCode);
}

void PairingCode::HideWrongCode()
{
    mainroad::SetVisibleIf(m_wrongCode, false);
    mainroad::SetVisibleIf(m_retry, false);
}

void PairingCode::SetCodeToCells()
{
    if (m_cells.size() != kCodeLength)
        return;
    for (size_t i = 0; i < kCodeLength; ++i) {
        const std::wstring text = i < m_code.size() ? std::wstring(1, m_code[i]) : std::wstring();
        m_cells[i]->SetText(text);
        mainroad::SetAccessibleText(m_cells[i], text);
    }
    NameCodeArea();
}

void PairingCode::NameCodeArea()
{
    // The area a finger taps to type the code is spoken by what it asks for and the letters so
    // far, one by one: a reader hears each letter as it is taken.
    std::wstring name = mainroad::Text(str::kEnterThePairingCode);
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (!m_cells[i]->GetText().empty())
            name += L", " + m_cells[i]->GetText();
    mainroad::SetAccessibleText(m_showKeyboard, name);
}

void PairingCode::ClearCells()
{
    for (DuiLib::CLabelUI* cell : m_cells) {
        cell->SetText(std::wstring());
        mainroad::SetAccessibleText(cell, std::wstring());
    }
    NameCodeArea();
}
