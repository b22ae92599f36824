/*
 * Asks how the meeting went, over up to three pages, and sends one report. Showing the dialog
 * starts a timer; a good rating, "not my meeting" or a timeout sends at once, while a thumb-down
 * leads to the share-more page and from there, if wanted, to the reasons page. These ways out meet
 * in SendAndClose, which turns a FeedbackRecord into texts for the controller and has the factory
 * remove the dialog. Along the way a stored flag is set to true when the dialog times out or is
 * dismissed and to false when the user answers. DoInit has to run first, as it finds the controls
 * and binds their events.
 */
#include "ui/pages/controls/feedback/FeedbackMainDialog.h"

#include "bsx/Logging.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTUtils.h"
#include "duilib/UIAccessibility.h"
#include "msaa/QAcc.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/PageKit.h"

#include <cwctype>

namespace {

// Entry i is the text of check box i + 1, and JoinReasons reports that box as kReasonCodes[i]; a
// change of order here needs the same change there.
constexpr UINT kCheckBoxTexts[8] = {str::kICouldNotHearOthers,        str::kOthersCouldNotHearMe,
                                    str::kTheAudioEchoedOrWasNoisy,   str::kTheVideoWasFrozenOrBlurry,
                                    str::kTheSharedScreenDidNotShow,  str::kTheMeetingDropped,
                                    str::kTheControllerDidNotRespond, str::kSomethingElse};

// A control the layout lacks is skipped. The accessible name is set only on request, which DoInit
// does for titles and instructions but not for buttons with a caption.
void SetTextById(DuiLib::CControlUI* control, UINT id, bool accessible)
{
    if (!control)
        return;
    control->SetText(LoadStringFromRes(id));
    if (accessible)
        SetAccessibleNameOfControl(control, LoadStringFromRes(id));
}

// Moves both ends inwards past white space: for "  ann " first stops at 2 and last at 5, giving
// "ann". Text of blanks alone gives an empty string, because the ends stop where they meet.
Bsx::CStringT FeedbackMainDialogTrim(const Bsx::CStringT& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::iswspace(static_cast<wint_t>(text[first])))
        ++first;
    while (last > first && std::iswspace(static_cast<wint_t>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

void SetAutoDisappear(bool value)
{
    QBTAppData::GetInstance()->SetBoolValue(value, QBTKeyConstants::Key_FeedbackAutoDisapear);
}

} // namespace

FeedbackMainDialog::FeedbackMainDialog(DuiLib::CPaintManagerUI* paintManager,
                                       DuiLib::IDialogBuilderCallback* builderCallback)
{
    SetName(L"FeedbackMainDialog");
    // A missing layout is logged and construction goes on, so the methods below test the control
    // pointers before using them.
    if (!page_kit::BuildLayout(this, kLayoutId, builderCallback, paintManager)) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: FeedbackMainDialog, FeedbackMainDialog(), layout 184 is missing ";
    }
}

FeedbackMainDialog::~FeedbackMainDialog()
{
    // The timer calls back into this object, so it must not outlive it.
    StopAutoCloseTimer();
}

void FeedbackMainDialog::DoInit()
{
    m_questionPage = page_kit::Find<DuiLib::CContainerUI>(this, L"FeedbackMainDialog_ThumbUpDown_Layout");
    m_shareMorePage = page_kit::Find<DuiLib::CContainerUI>(this, L"FeedbackMainDialog_ShareMore_Layout");
    m_reasonsPage = page_kit::Find<DuiLib::CContainerUI>(this, L"FeedbackMainDialog_ExtraInfo_Layout");
    m_mainLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"FeedbackMainDialog_Main_Layout");
    m_question = page_kit::Find<DuiLib::CLabelUI>(this, L"FeedbackMainDialog_HowExperience_Title");
    m_thanks = page_kit::Find<DuiLib::CLabelUI>(this, L"FeedbackMainDialog_ThanksShare_Title");
    m_thumbUp = page_kit::Find<DuiLib::CButtonUI>(this, L"FeedbackMainDialog_ThumbUp_Button");
    m_thumbDown = page_kit::Find<DuiLib::CButtonUI>(this, L"FeedbackMainDialog_ThumbDown_Button");
    m_notMine = page_kit::Find<DuiLib::CButtonUI>(this, L"FeedbackMainDialog_NotMyMeeting_Button");
    m_thatsAll = page_kit::Find<DuiLib::CButtonUI>(this, L"FeedbackMainDialog_ThatsAll_Button");
    m_shareMore = page_kit::Find<DuiLib::CButtonUI>(this, L"FeedbackMainDialog_YesShareMore_Button");
    m_return = page_kit::Find<DuiLib::CButtonUI>(this, L"FeedbackMainDialog_Return_Button");
    m_returnLayout = FindSubControl(L"FeedbackMainDialog_ReturnButton_Layout");
    m_close = page_kit::Find<DuiLib::CButtonUI>(this, L"FeedbackMainDialog_Close_Button");
    m_commit = page_kit::Find<DuiLib::CButtonUI>(this, L"FeedbackMainDialog_Commit_Button");
    m_account = FindSubControl(L"FeedbackMainDialog_Account_Edit");
    m_domain = FindSubControl(L"FeedbackMainDialog_Domain_Edit");

    SetTextById(m_question, str::kHowWasYourMeetingExperience, true);
    if (m_thumbUp)
        SetAccessibleNameOfControl(m_thumbUp, LoadStringFromRes(str::kGood));
    if (m_thumbDown)
        SetAccessibleNameOfControl(m_thumbDown, LoadStringFromRes(str::kNotGood));
    SetTextById(m_notMine, str::kThisWasNotMyMeeting, false);
    SetTextById(m_thanks, str::kThanksForLettingUsKnowWould, true);
    SetTextById(FindSubControl(L"FeedbackMainDialog_CanProviderMore_Label"), str::kAFewDetailsHelpUsMake, true);
    SetTextById(m_thatsAll, str::kThatsAll, false);
    SetTextById(m_shareMore, str::kYesShareMore, false);
    SetTextById(m_return, str::kBack, false);
    SetTextById(m_close, str::kClose, false);
    SetTextById(FindSubControl(L"FeedbackMainDialog_BadFeedbackInstruction"), str::kWhatWentWrongChooseAllThat, true);
    SetTextById(m_commit, str::kSubmit, false);
    // The names count from 1 and the arrays from 0: m_boxes[0] is "FeedbackMainDialog_CheckBox_1"
    // with the first text. The boxes share the buttons' handler, which tells them apart by message
    // type.
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i] =
            page_kit::Find<DuiLib::CCheckBoxUI>(this, L"FeedbackMainDialog_CheckBox_" + std::to_wstring(i + 1));
        SetTextById(m_boxes[i], kCheckBoxTexts[i], false);
        if (m_boxes[i])
            m_boxes[i]->OnNotify += DuiLib::MakeDelegate(this, &FeedbackMainDialog::OnButtonClicked);
    }
    // The edits are kept as plain controls, and the prompt text needs the edit type; the cast also
    // passes over a null pointer.
    if (auto* account = dynamic_cast<DuiLib::CEditUI*>(m_account))
        account->SetPromptText(LoadStringFromRes(str::kYourAccountOptional));
    if (auto* domain = dynamic_cast<DuiLib::CEditUI*>(m_domain))
        domain->SetPromptText(LoadStringFromRes(str::kDomain));
    // Buttons and edits report to one handler. The layout around the Back button is bound as well,
    // so a tap beside its caption also goes back.
    for (DuiLib::CControlUI* c :
         {static_cast<DuiLib::CControlUI*>(m_thumbUp), static_cast<DuiLib::CControlUI*>(m_thumbDown),
          static_cast<DuiLib::CControlUI*>(m_notMine), static_cast<DuiLib::CControlUI*>(m_thatsAll),
          static_cast<DuiLib::CControlUI*>(m_shareMore), static_cast<DuiLib::CControlUI*>(m_return), m_returnLayout,
          static_cast<DuiLib::CControlUI*>(m_close), static_cast<DuiLib::CControlUI*>(m_commit), m_account, m_domain}) {
        if (c)
            c->OnNotify += DuiLib::MakeDelegate(this, &FeedbackMainDialog::OnButtonClicked);
    }
    for (DuiLib::CControlUI* edit : {m_account, m_domain}) {
        if (edit)
            edit->OnEvent += DuiLib::MakeDelegate(this, &FeedbackMainDialog::OnEditEvent);
    }
    // A long thanks line widens the card (and the reasons page with it).
    if (m_thanks) {
        // A text 760 wide makes both 800; at 700 or less the layout's own widths stay.
        const int width = static_cast<int>(m_thanks->MeasureText(9999).cx);
        if (width > 700) {
            for (DuiLib::CContainerUI* c : {m_mainLayout, m_reasonsPage}) {
                if (c)
                    c->SetFixedWidth(width + 40);
            }
        }
    }
    if (m_returnLayout && m_return)
        m_returnLayout->SetFixedWidth(static_cast<int>(m_return->MeasureText(9999).cx) + 30);
}

// The timer runs only while the dialog is shown: hiding it stops the countdown, so a hidden dialog
// does not send a report by itself, and showing it again starts the full time anew.
void FeedbackMainDialog::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (!visible) {
        StopAutoCloseTimer();
        return;
    }
    StartAutoCloseTimer();
    if (m_question)
        m_question->SetFocus();
}

// Also used when the user moves to the share-more page, which gives that page the full time. The
// old timer is killed first; otherwise its id would be overwritten and it could no longer be
// stopped.
void FeedbackMainDialog::StartAutoCloseTimer()
{
    SetAutoDisappear(true);
    StopAutoCloseTimer();
    m_timer = SetTimer(0, kAutoCloseMs);
}

void FeedbackMainDialog::StopAutoCloseTimer()
{
    if (m_timer) {
        KillTimer(m_timer);
        m_timer = 0;
    }
}

void FeedbackMainDialog::OnTimer(uintptr_t id)
{
    // Ignores a tick that belongs to a timer already stopped or replaced.
    if (id != m_timer)
        return;
    StopAutoCloseTimer();
    SetAutoDisappear(true);
    // Nobody answered in time, so the record goes out with its default values, even if a
    // thumb-down had led to the share-more page.
    SendAndClose(FeedbackRecord{});
}

void FeedbackMainDialog::ShowPage(Page page)
{
    if (m_questionPage)
        m_questionPage->SetVisible(page == Page::Question);
    if (m_shareMorePage)
        m_shareMorePage->SetVisible(page == Page::ShareMore);
    if (m_reasonsPage)
        m_reasonsPage->SetVisible(page == Page::Reasons);
    // The card is as tall as the page it shows.
    DuiLib::CContainerUI* shown = page == Page::Question    ? m_questionPage
                                  : page == Page::ShareMore ? m_shareMorePage
                                                            : m_reasonsPage;
    if (m_mainLayout && shown) {
        // The page needs a fixed height for this: a page of 300 with insets of 20 above and below
        // makes the card 340.
        const RECT inset = m_mainLayout->GetInset();
        m_mainLayout->SetFixedHeight(shown->GetFixedHeight() + inset.top + inset.bottom);
    }
    // A reader hears a later step's title as it comes, as the question's when the dialog shows:
    // the focus goes there (Tab goes on to its buttons), and the dialog is named by it now.
    if (page != Page::Question && FrameworkServices::IsScreenReaderRunning()) {
        DuiLib::CControlUI* title =
            page == Page::ShareMore ? m_thanks : FindSubControl(L"FeedbackMainDialog_BadFeedbackInstruction");
        QAccNotifyNameChanged(GetAccProxyObject());
        if (title && m_pManager)
            m_pManager->SetFocus(title);
    }
}

Bsx::CStringT FeedbackMainDialog::Trimmed(DuiLib::CControlUI* edit) const
{
    return edit ? FeedbackMainDialogTrim(edit->GetText()) : Bsx::CStringT();
}

// Runs each time the reasons page is opened, so ticks and an account entered before going back are
// gone. The boxes are cleared without notifications, and the submit button is disabled last, which
// fits a page with nothing ticked.
void FeedbackMainDialog::ResetExtraInfo()
{
    for (DuiLib::CCheckBoxUI* box : m_boxes) {
        if (box)
            box->SetCheckWithoutNotify(false);
    }
    if (m_account)
        m_account->SetText(L"");
    if (m_domain) {
        const Bsx::CStringT email = QBTAppData::GetInstance()->GetStringValue(QBTKeyConstants::RoomEmail);
        const size_t at = email.find(L'@');
        m_domain->SetText(at == Bsx::CStringT::npos ? Bsx::CStringT() : email.substr(at + 1));
    }
    if (m_commit)
        m_commit->SetEnabled(false);
}

bool FeedbackMainDialog::IsAccountValid(const Bsx::CStringT& account, const Bsx::CStringT& domain)
{
    if (account.empty())
        return true;
    if (domain.empty())
        return false;
    return QBTUtils::IsValidEmail(account + L"@" + domain);
}

// Called on each change of a box or an edit. Submitting needs at least one ticked box and an
// account that is empty or valid, so the click handler can join the address without testing it
// again.
void FeedbackMainDialog::UpdateCommitButton()
{
    if (!m_commit)
        return;
    bool any = false;
    for (DuiLib::CCheckBoxUI* box : m_boxes)
        any = any || (box && box->GetCheck());
    m_commit->SetEnabled(any && IsAccountValid(Trimmed(m_account), Trimmed(m_domain)));
}

// Lists the codes in box order, with a comma before each one but the first: ticking boxes 1 and 3
// gives kReasonCodes[0], a comma and kReasonCodes[2]. No tick gives an empty string.
Bsx::CStringT FeedbackMainDialog::JoinReasons(const std::array<bool, 8>& checked)
{
    Bsx::CStringT reasons;
    for (size_t i = 0; i < checked.size(); ++i) {
        if (!checked[i])
            continue;
        if (!reasons.empty())
            reasons += L",";
        reasons += std::to_wstring(kReasonCodes[i]);
    }
    return reasons;
}

// The reasons count only with rating 2: "3,5" gives "NOT GOOD|3,5", and without reasons the bar is
// left out too. A rating outside 0 to 2 gives an empty text.
Bsx::CStringT FeedbackMainDialog::BuildRatingText(const FeedbackRecord& record)
{
    switch (record.rating) {
    case 1:
        return L"GOOD";
    case 2:
        return record.reasons.empty() ? Bsx::CStringT(L"NOT GOOD") : L"NOT GOOD|" + record.reasons;
    case 0:
        return L"NONE";
    default:
        return {};
    }
}

// Note, name and meeting number appear only when they are not empty; the version and device lines
// are always written. Each part brings its own leading line breaks, so leaving one out does not
// leave a gap.
Bsx::CStringT FeedbackMainDialog::BuildReportText(const FeedbackRecord& record)
{
    QBTAppData* store = QBTAppData::GetInstance();
    Bsx::CStringT report;
    if (!record.note.empty())
        report += L"\r\n" + record.note;
    if (!record.name.empty())
        report += L"\r\n\r\nName:" + record.name;
    report += L"\r\n\r\nVexaPresence Version: " + store->GetStringValue(QBTKeyConstants::Key_VexaPresenceVersion);
    report += L"\r\nDevice info: " + QBTUtils::GetOSName() + QBTUtils::GetOSVersion() + QBTUtils::GetDeviceModel();
    const Bsx::CStringT meeting = store->GetStringValue(QBTKeyConstants::Key_LastMeetingNumber);
    if (!meeting.empty())
        report += L"\r\nMeeting Number: " + meeting;
    return report;
}

void FeedbackMainDialog::SendAndClose(const FeedbackRecord& record)
{
    // One report per dialog, whatever arrives after the first (a second tap, the timer).
    if (m_sent)
        return;
    // Set before anything is sent, so a call arriving during the lines below returns at once.
    m_sent = true;
    StopAutoCloseTimer();
    QBTController::GetInstance()->SendFeedback(BuildRatingText(record), BuildReportText(record), record.account);
    // The factory removes this dialog: nothing of it is touched after this line.
    DialogFactory::GetInstance()->CloseFeedbackDialog();
}

// One handler for boxes, edits and buttons, split by message type: selection and text changes only
// refresh the submit button, and clicks move between pages or send. After a branch that calls
// SendAndClose the dialog may be gone, so nothing but the return may follow.
bool FeedbackMainDialog::OnButtonClicked(DuiLib::TNotifyUI* msg)
{
    if (!msg)
        return true;
    DuiLib::CControlUI* sender = msg->pSender;
    if (msg->sType == DuiLib::DUI_MSGTYPE_SELECTCHANGED) {
        for (DuiLib::CCheckBoxUI* box : m_boxes) {
            if (box && sender == box)
                UpdateCommitButton();
        }
        return true;
    }
    if (msg->sType == DuiLib::DUI_MSGTYPE_TEXTCHANGED) {
        if (sender == m_account || sender == m_domain)
            UpdateCommitButton();
        return true;
    }
    // The null check matters for the comparisons below: a null sender would match the pointer of a
    // control the layout lacks and could send a rating.
    if (msg->sType != DuiLib::DUI_MSGTYPE_CLICK || !sender)
        return true;
    // A local, not a member, so it stays valid while SendAndClose has the dialog removed.
    FeedbackRecord record;
    if (sender == m_thumbUp) {
        SetAutoDisappear(false);
        record.rating = 1;
        SendAndClose(record);
    } else if (sender == m_thumbDown || sender == m_return || sender == m_returnLayout) {
        // Nothing is recorded yet: rating 2 is set by the buttons that end the later pages. Back
        // comes here too, and so restarts the time limit that the reasons page had stopped.
        StartAutoCloseTimer();
        ShowPage(Page::ShareMore);
    } else if (sender == m_notMine) {
        // The record keeps its default rating, as the user did not judge the meeting.
        SetAutoDisappear(true);
        SendAndClose(record);
    } else if (sender == m_thatsAll) {
        SetAutoDisappear(false);
        record.rating = 2;
        SendAndClose(record);
    } else if (sender == m_shareMore) {
        // The reasons page has no time limit.
        StopAutoCloseTimer();
        SetAutoDisappear(false);
        ShowPage(Page::Reasons);
        ResetExtraInfo();
    } else if (sender == m_close) {
        // Closing still sends rating 2, but without reasons, and the flag marks it as dismissed.
        SetAutoDisappear(true);
        record.rating = 2;
        SendAndClose(record);
    } else if (sender == m_commit) {
        SetAutoDisappear(false);
        // The boxes are read at the click itself; one the layout lacks counts as not ticked.
        std::array<bool, 8> checked{};
        for (size_t i = 0; i < m_boxes.size(); ++i)
            checked[i] = m_boxes[i] && m_boxes[i]->GetCheck();
        record.rating = 2;
        record.reasons = JoinReasons(checked);
        const Bsx::CStringT account = Trimmed(m_account);
        // Without an account the address stays empty, even though the domain may have been filled
        // in from the room's.
        if (!account.empty())
            record.account = account + L"@" + Trimmed(m_domain);
        SendAndClose(record);
    }
    return true;
}

bool FeedbackMainDialog::OnEditEvent(DuiLib::TEventUI* event)
{
    // Waits for the release of a tap on one of the two edits before bringing up the on-screen
    // keyboard.
    if (event && event->Type == DuiLib::UIEVENT_BUTTONUP && (event->pSender == m_account || event->pSender == m_domain))
        QBTUtils::ShowVirtualKeyboard();
    return true;
}

// Creates no dialog by itself: the factory runs the function when it builds a feedback dialog,
// with the paint manager and builder callback of that moment.
void RegisterFeedbackDialog()
{
    DialogFactory::RegisterOwnDialog(DialogType::Feedback,
                                     [](const DialogBuildContext& context) -> DuiLib::CControlUI* {
                                         return new FeedbackMainDialog(context.paintManager, context.builderCallback);
                                     });
}
