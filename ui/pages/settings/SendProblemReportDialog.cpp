/*
 * Shows a problem report form, checks its recipient, sends the report as HTML through the
 * controller and waits for the answer. Creating the window finds the controls, fills the form and
 * sets the state of the send button, in that order, since each step uses what the one before it
 * set up. Sending keeps a copy of the three texts, hides the form and starts a timer; a
 * ProblemReportResult notification or that timer ends the wait, whichever comes first. On failure
 * a tip is shown and a second timer asks the factory for the form again, filled from the kept
 * texts. On success or a close by the user, the kept texts are no longer used.
 */
#include "ui/pages/settings/SendProblemReportDialog.h"

#include <algorithm>
#include <cstdio>

#include "QbtBuildConfig.h"
#include "bsx/Logging.h"
#include "clock/Clock.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"

namespace {

// Holds the instance constructed last, or null; it does not own the dialog.
SendProblemReportDialog* g_sendProblemReportDialogCurrent = nullptr;

constexpr DWORD kEditMouseEvents = 0x20000;
// Both colours share the RGB value 0E72ED and differ only in the alpha byte: FF is opaque, 66 is
// 102/255, or 40 percent.
constexpr DWORD kSendColor = 0xFF0E72ED;
constexpr DWORD kSendDisabledColor = 0x660E72ED;

// Puts value in place of the first "%s" by cutting the string, not by a printf call, so percent
// signs inside value stay plain text. With "Account: %s" and "50%d" the result is "Account: 50%d".
// A format without "%s" comes back unchanged and value is dropped.
std::wstring Format(UINT id, const std::wstring& value)
{
    const std::wstring format = QBTAppUtils::LoadStringFromRes(id);
    std::wstring out;
    const size_t at = format.find(L"%s");
    if (at == std::wstring::npos)
        return format;
    out = format.substr(0, at) + value + format.substr(at + 2);
    return out;
}

qbt::LocalTime Now()
{
    // The clock gives milliseconds and ToLocal is handed whole seconds, hence the division by
    // 1000.
    qbt::LocalTime now;
    (void)qbt::Clock::ToLocal(qbt::Clock::WallTimeMs() / 1000, now);
    return now;
}

// A missing control reads as empty text, the same as an empty box.
std::wstring TextOf(const DuiLib::CControlUI* control)
{
    return control ? std::wstring(control->GetText()) : std::wstring();
}

} // namespace

SendProblemReportDialog::SendProblemReportDialog()
{
    g_sendProblemReportDialogCurrent = this;
    RegisterNotifications();
}

SendProblemReportDialog* SendProblemReportDialog::Current()
{
    return g_sendProblemReportDialogCurrent;
}

SendProblemReportDialog::~SendProblemReportDialog()
{
    // Clears the pointer only if it still names this object. If a second dialog was constructed
    // before this one is destroyed, the pointer already names the second and must stay.
    if (g_sendProblemReportDialogCurrent == this)
        g_sendProblemReportDialogCurrent = nullptr;
    KillOwnTimer(m_answerTimer);
    KillOwnTimer(m_returnTimer);
}

void SendProblemReportDialog::RegisterNotifications()
{
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::ProblemReportResult, this);
}

void SendProblemReportDialog::OnNotification(QBTNotificationId id, int a, int)
{
    if (id == QBTNotificationId::ProblemReportResult)
        OnSendResult(a);
}

// Month and day are padded to two digits and the year to four, so 2024, 3, 7 ends in "2024/03/07".
std::wstring SendProblemReportDialog::FormatSubject(int year, int month, int day)
{
    wchar_t text[96];
    std::swprintf(text, sizeof text / sizeof text[0], L"Problem Report for Vexa Dozov - %04d/%02d/%02d", year, month,
                  day);
    return text;
}

bool SendProblemReportDialog::IsUsableRecipient(const std::wstring& recipient)
{
    const size_t at = recipient.find(L'@');
    if (at == std::wstring::npos || at != recipient.rfind(L'@'))
        return false;
    if (at == 0 || at + 1 >= recipient.size())
        return false;
    const size_t dot = recipient.find(L'.', at);
    return dot != std::wstring::npos && dot != at + 1 && dot + 1 < recipient.size();
}

std::wstring SendProblemReportDialog::BuildHtmlBody(const std::wstring& content)
{
    // Everything the user typed is text in the mail: markup characters are escaped before the
    // line breaks and blanks become markup of our own.
    std::wstring body;
    // Only a first guess that saves reallocations; the string still grows when many characters
    // turn into longer entities.
    body.reserve(content.size() * 2);
    for (size_t i = 0; i < content.size(); ++i) {
        const wchar_t c = content[i];
        switch (c) {
        case L'&':
            body += L"&amp;";
            break;
        case L'<':
            body += L"&lt;";
            break;
        case L'>':
            body += L"&gt;";
            break;
        case L'"':
            body += L"&quot;";
            break;
        case L'\'':
            body += L"&#39;";
            break;
        case L' ':
            body += L"&nbsp;";
            break;
        case L'\r':
            body += L"<br>";
            // A CR LF pair is one line end, so the LF is skipped here; otherwise it would add a
            // second break. "a\r\nb" becomes "a<br>b", while a lone CR or a lone LF also gives one
            // break.
            if (i + 1 < content.size() && content[i + 1] == L'\n')
                ++i;
            break;
        case L'\n':
            body += L"<br>";
            break;
        default:
            body += c;
            break;
        }
    }
    return L"<html><head></head><body>" + body + L"</body></html>";
}

// Prefers the room name and falls back to text3 when that is empty. Both the account line of the
// report and the reporter string in SendReport come from here, so the two agree as long as the
// login info does not change.
std::wstring SendProblemReportDialog::AccountText()
{
    const LoginInfo login = QBTAppData::GetInstance()->GetLoginInfo();
    return Bsx::Utf8ToWide(!login.roomName.empty() ? login.roomName : login.text3);
}

std::wstring SendProblemReportDialog::BuildReportText()
{
    QBTAppData* store = QBTAppData::GetInstance();
    const std::string roomText = store->GetRoomInfo().roomText3;
    std::wstring text;
    text += Format(str::kRoomVersion, Bsx::Utf8ToWide(store->GetRoomVersion())) + L"\r\n";
    // An empty room text is written as the literal "(null)", so the line still shows that there
    // was no value.
    text += Format(str::kRoom2409, roomText.empty() ? std::wstring(L"(null)") : Bsx::Utf8ToWide(roomText)) + L"\r\n";
    text += Format(str::kAccount, AccountText()) + L"\r\n";
    text += L"\r\n";
    text += std::wstring(QBTAppUtils::LoadStringFromRes(str::kPleaseDescribeTheProblemBelow)) + L"\r\n";
    return text;
}

LRESULT SendProblemReportDialog::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_CREATE:
        SetWindowIcon();
        if (CreatePaintManagerAndLayout(kLayoutId, L"xml")) {
            InitWindowFont();
            InitWindow();
        }
        return 0;
    case WM_DESTROY:
        OnDestroy();
        break;
    case kMsgNotifyClick: {
        auto* sender = reinterpret_cast<DuiLib::CControlUI*>(wParam);
        // The null test on sender matters because m_cancel and m_send can be null themselves;
        // without it a null sender would match a missing button.
        if (sender && sender == m_cancel)
            Close();
        else if (sender && sender == m_send)
            SendReport();
        break;
    }
    case WM_SHOWWINDOW:
        if (wParam) {
            if (m_content)
                QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard();
        }
        break;
    case WM_KEYDOWN:
        // The key reaches the edit first; the button follows its new text afterwards.
        PostMessage(kMsgUpdateSendButton, 0, 0);
        // Return acts only when a button has the focus. In an edit it does nothing here, and the
        // message goes on to the base class like other keys.
        if (wParam == VK_RETURN)
            OnReturnKey();
        break;
    case kMsgUpdateSendButton:
        UpdateSendButton();
        return 0;
    default:
        break;
    }
    return QBTWindowBase::HandleMessage(uMsg, wParam, lParam);
}

void SendProblemReportDialog::InitWindow()
{
    FindControls();
    FillReport();
    UpdateSendButton();
}

void SendProblemReportDialog::FindControls()
{
    if (!m_paintManager)
        return;
    auto find = [this](const wchar_t* name) { return m_paintManager->FindControl(name); };
    // A control that is absent or of another type leaves its pointer null, which is why the later
    // methods test the pointers before using them.
    m_title = dynamic_cast<DuiLib::CLabelUI*>(find(L"SendProblemReportDialog_Title_Label"));
    m_cancel = dynamic_cast<DuiLib::CButtonUI*>(find(L"SendProblemReportDialog_Cancel_Button"));
    m_send = dynamic_cast<DuiLib::CButtonUI*>(find(L"SendProblemReportDialog_Send_Button"));
    m_toTip = dynamic_cast<DuiLib::CLabelUI*>(find(L"SendProblemReportDialog_ToTip_Label"));
    m_to = dynamic_cast<DuiLib::CRichEditUI*>(find(L"SendProblemReportDialog_To_RichEdit"));
    m_subjectTip = dynamic_cast<DuiLib::CLabelUI*>(find(L"SendProblemReportDialog_SubjectTip_Label"));
    m_subject = dynamic_cast<DuiLib::CRichEditUI*>(find(L"SendProblemReportDialog_Subject_RichEdit"));
    m_content = dynamic_cast<DuiLib::CRichEditUI*>(find(L"SendProblemReportDialog_Content_RichEdit"));
    for (DuiLib::CRichEditUI* edit : {m_to, m_subject, m_content}) {
        if (!edit)
            continue;
        // The flag is added to the mask the edit already has, so the events it reports by now stay
        // switched on.
        edit->SetEventMask(edit->GetEventMask() | kEditMouseEvents);
        edit->OnEvent += DuiLib::MakeDelegate(this, &SendProblemReportDialog::OnEditEvent);
    }
    if (m_to) {
        IQBTAppService* service = QBTController::GetInstance()->GetService();
        // The recipient can be edited only in domain login mode; without a service the box is
        // read-only too.
        m_to->SetReadOnly(!(service && service->IsDomainLoginMode()));
    }
    SetTexts();
}

void SendProblemReportDialog::SetTexts()
{
    if (m_cancel)
        m_cancel->SetText(QBTAppUtils::LoadStringFromRes(str::kCancel));
    if (m_send)
        m_send->SetText(QBTAppUtils::LoadStringFromRes(str::kSend));
    if (m_toTip)
        m_toTip->SetText(QBTAppUtils::LoadStringFromRes(str::kTo));
    if (m_subjectTip)
        m_subjectTip->SetText(QBTAppUtils::LoadStringFromRes(str::kSubject));
    // The boxes are spoken by the lines beside them, the report's own by the dialog's title.
    for (const auto& [edit, id] : {std::pair{m_to, str::kTo}, std::pair{m_subject, str::kSubject},
                                   std::pair{m_content, str::kSendProblemReport}})
        if (edit)
            SetAccessibleNameOfControl(edit, QBTAppUtils::LoadStringFromRes(id));
}

void SendProblemReportDialog::FillReport()
{
    if (!m_to || !m_subject || !m_content)
        return;
    // The kept texts live in the object and not in the controls, so they survive the destruction
    // of the window and can fill the next one.
    if (m_keepTexts) {
        // The form comes back after a failed send with what it held then.
        m_to->SetText(m_keptRecipient);
        m_subject->SetText(m_keptSubject);
        m_content->SetText(m_keptContent);
    } else {
        m_to->SetText(QBT_PROBLEM_REPORT_RECIPIENT);
        const qbt::LocalTime now = Now();
        m_subject->SetText(FormatSubject(now.year, now.month, now.day));
        m_content->SetText(BuildReportText());
    }
    // The title copies the subject as filled in here; later edits of the subject do not change it.
    if (m_title)
        m_title->SetText(m_subject->GetText());
    m_content->SetFocus();
    // An empty selection at the end of the text puts the caret after the prepared lines, where the
    // user goes on writing.
    m_content->SetSel(static_cast<int>(m_content->GetText().size()), static_cast<int>(m_content->GetText().size()));
}

// Send is enabled only when all three boxes hold text and the recipient passes IsUsableRecipient.
// SendReport relies on this enabled state and does not check the texts again.
void SendProblemReportDialog::UpdateSendButton()
{
    if (!m_send || !m_to || !m_subject || !m_content)
        return;
    const std::wstring recipient = TextOf(m_to);
    const bool filled = !recipient.empty() && !TextOf(m_subject).empty() && !TextOf(m_content).empty();
    const bool usable = filled && IsUsableRecipient(recipient);
    m_send->SetEnabled(usable);
    m_send->SetBkColor(usable ? kSendColor : kSendDisabledColor);
}

void SendProblemReportDialog::OnReturnKey()
{
    if (!m_paintManager)
        return;
    DuiLib::CControlUI* focus = m_paintManager->GetFocus();
    if (focus && focus == m_cancel)
        Close();
    else if (focus && focus == m_send && m_send->IsEnabled())
        SendReport();
}

bool SendProblemReportDialog::OnEditEvent(DuiLib::TEventUI* event)
{
    if (event && event->Type == DuiLib::UIEVENT_BUTTONUP)
        QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard();
    // Returning true lets the edit go on with its own handling of the event, such as placing the
    // caret.
    return true;
}

void SendProblemReportDialog::SendReport()
{
    // m_waiting blocks a second send while an answer is still due.
    if (!m_send || !m_to || !m_subject || !m_content || !m_send->IsEnabled() || m_waiting)
        return;
    // The texts are copied before anything can fail, since both failure paths bring the form back
    // from these copies.
    m_keptRecipient = TextOf(m_to);
    m_keptSubject = TextOf(m_subject);
    m_keptContent = TextOf(m_content);
    m_keepTexts = true;

    const qbt::LocalTime now = Now();
    wchar_t reporter[512];
    // The time is added with dots and two digits each: 9:05:07 gives "<account> - 09.05.07".
    std::swprintf(reporter, sizeof reporter / sizeof reporter[0], L"%ls - %02d.%02d.%02d", AccountText().c_str(),
                  now.hour, now.minute, now.second);

    QBTController* controller = QBTController::GetInstance();
    // The window is hidden, not closed, because this object still has to receive the result and
    // its timers.
    ShowWindow(false, false);
    QBTVirtualKeyboardUtils::GetInstance()->CloseKeyboard();
    if (!controller->GetService()) {
        // Nothing would ever answer: say so at once instead of leaving the form hidden for good.
        QBT_LOG(1) << "[WinQBT]"
                   << "Class: SendProblemReportDialog, SendReport(), no room service ";
        FailAndReturnForm();
        return;
    }
    // Set before the call, so a result that arrived during it would still be accepted. The timer
    // started afterwards would then find m_waiting false in OnTimer and do nothing.
    m_waiting = true;
    controller->SendProblemReport(m_keptRecipient, m_keptSubject, BuildHtmlBody(m_keptContent), reporter);
    KillOwnTimer(m_answerTimer);
    m_answerTimer = SetTimer(0, kAnswerTimeoutMs);
}

void SendProblemReportDialog::OnSendResult(int a)
{
    // An answer that comes after the timeout ends here with a log line, because OnTimer has
    // already cleared m_waiting and reported the failure.
    if (!m_waiting) {
        QBT_LOG(1) << "[WinQBT]"
                   << "Class: SendProblemReportDialog, OnSendResult(), no report waits, result=" << a << " ";
        return;
    }
    m_waiting = false;
    KillOwnTimer(m_answerTimer);
    // Only 1 counts as success; any other value brings the form back.
    if (a != 1) {
        FailAndReturnForm();
        return;
    }
    // Cleared so that the next form starts with fresh texts and not with those of the report just
    // sent.
    m_keepTexts = false;
    DialogFactory* factory = DialogFactory::GetInstance();
    factory->CloseSendProblemReportDialog(true);
    factory->ShowNormalTipDialog(kTipSeconds, false,
                                 QBTAppUtils::LoadStringFromRes(str::kYourProblemReportWasSentThank));
}

void SendProblemReportDialog::FailAndReturnForm()
{
    DialogFactory* factory = DialogFactory::GetInstance();
    factory->ShowNormalTipDialog(kTipSeconds, false, QBTAppUtils::LoadStringFromRes(str::kTheProblemReportCouldNotBe));
    KillOwnTimer(m_returnTimer);
    // The delay equals the time given to the tip, so the form is asked for when the tip's time is
    // up. An earlier return timer is stopped first, which leaves at most one pending.
    m_returnTimer = SetTimer(0, static_cast<uint32_t>(kTipSeconds) * 1000u);
}

void SendProblemReportDialog::OnTimer(uintptr_t id)
{
    // Zero in a timer member means that no timer runs, so an id of 0 would wrongly match an idle
    // member.
    if (id == 0)
        return;
    if (id == m_answerTimer) {
        KillOwnTimer(m_answerTimer);
        if (!m_waiting)
            return;
        m_waiting = false;
        QBT_LOG(1) << "[WinQBT]"
                   << "Class: SendProblemReportDialog, OnTimer(), no answer to the report ";
        FailAndReturnForm();
    } else if (id == m_returnTimer) {
        // Stopping the timer on its first tick makes it fire once; otherwise it would ask for the
        // form again after each interval.
        KillOwnTimer(m_returnTimer);
        if (m_keepTexts)
            DialogFactory::GetInstance()->ShowSendProblemReportDialog();
    }
}

// Takes the member by reference and sets it to zero, so a second call does nothing and OnTimer no
// longer matches the old id.
void SendProblemReportDialog::KillOwnTimer(uintptr_t& timer)
{
    if (timer)
        KillTimer(timer);
    timer = 0;
}

void SendProblemReportDialog::Close()
{
    // A form closed by the user is done with: the next one starts afresh.
    m_keepTexts = false;
    // A return timer still running from a failed send would otherwise fire after the close.
    KillOwnTimer(m_returnTimer);
    DialogFactory::GetInstance()->CloseSendProblemReportDialog(true);
}

void SendProblemReportDialog::OnDestroy()
{
    // The factory destroys the window itself (a close, a page change) or goes with the program.
    m_title = nullptr;
    // The pointers are dropped with the window because this object may outlive its controls;
    // methods called later then meet null and return early.
    m_cancel = nullptr;
    m_send = nullptr;
    m_toTip = nullptr;
    m_to = nullptr;
    m_subjectTip = nullptr;
    m_subject = nullptr;
    m_content = nullptr;
}
