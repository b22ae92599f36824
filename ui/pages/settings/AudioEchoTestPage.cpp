/*
 * Runs the audio check-up page as a state machine over the AudioEchoTestResult stored in
 * QBTAppData. A notification makes ApplyResult read that result and show one of four views:
 * running, failed, undetermined or success. Some states also start a countdown, whose timer
 * updates the text and at the end moves a waiting test on or leaves a rated one. Clicks come
 * together in OnNotify, which tells the service and, except for a retest, leaves the page. The
 * levels' dialog at the end takes its texts from the same rating table as the page.
 */
#include "ui/pages/settings/AudioEchoTestPage.h"

#include <algorithm>

#include "clock/Clock.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/settings/SettingsStyle.h"

namespace {

constexpr int kMaxCountdown = 60;
constexpr int kButtonWidth = 255;
constexpr DWORD kPoorColour = 0xFFFF742E;
constexpr DWORD kRatedColour = 0xFF91E5C7;

// One row per rating level. detail is the string id of the short rating name and text that of the
// sentence explaining it; an id of 0 means there is no string.
struct AudioEchoTestPageRating {
    int level;
    UINT detail;
    UINT text;
};
constexpr AudioEchoTestPageRating kAudioEchoTestPageRatings[] = {
    {5, str::kExcellent, str::kTheRoomSoundsClearNothingNeeds},
    {4, str::kGood, str::kTheRoomSoundsGoodSmallEchoes},
    {3, str::kFair, str::kSomeEchoOrNoiseCanBe},
    {2, str::kPoor, str::kMuchEchoOrNoiseMoveThe},
    {1, str::kBad, str::kTheFarEndCanHardlyUnderstand},
    {0, str::kUnableToDetermine, str::kTheRoomWasTooQuietOr},
    {-1, str::kRated, 0}};

// Gives null for a level outside -1 to 5, so callers have to test the result.
const AudioEchoTestPageRating* EchoRatingOf(int level)
{
    const auto it = std::find_if(std::begin(kAudioEchoTestPageRatings), std::end(kAudioEchoTestPageRatings),
                                 [level](const AudioEchoTestPageRating& r) { return r.level == level; });
    return it == std::end(kAudioEchoTestPageRatings) ? nullptr : &*it;
}

AudioEchoTestResult Stored()
{
    return QBTAppData::GetInstance()->GetAudioEchoTestResult();
}

void SetLabel(DuiLib::CLabelUI* label, const Bsx::CStringT& text)
{
    if (label)
        label->SetText(text);
}

void Focus(DuiLib::CControlUI* control)
{
    if (control)
        control->SetFocus();
}

} // namespace

// Returns the short name, such as the kExcellent string for level 5. An unknown level gives an
// empty string, which the views take as a sign to leave their label alone.
Bsx::CStringT AudioEchoTestPage::GetAudioLevelRatingDetail(int level)
{
    const AudioEchoTestPageRating* r = EchoRatingOf(level);
    return r && r->detail ? LoadStringFromRes(r->detail) : Bsx::CStringT();
}

// Level -1 is in the table but has no explanation, so it gives an empty string here although it
// has a name.
Bsx::CStringT AudioEchoTestPage::GetAudioLevelRatingText(int level)
{
    const AudioEchoTestPageRating* r = EchoRatingOf(level);
    return r && r->text ? LoadStringFromRes(r->text) : Bsx::CStringT();
}

AudioEchoTestPage::AudioEchoTestPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback)
{
    SetName(L"AudioEchoTestPage");
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
    RegisterNotifications();
    SetTag(TypeNumber(kPageType));
}

AudioEchoTestPage::~AudioEchoTestPage()
{
    // The timer reports to this object, so it must not outlive it.
    StopCountdown();
}

void AudioEchoTestPage::RegisterNotifications()
{
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::AudioEchoTestResult, this);
}

void AudioEchoTestPage::DoInit()
{
    DuiLib::CContainerUI::DoInit();
    // An id of 0 leaves the label's text as it is, for labels whose text depends on the result and
    // is set later.
    auto label = [this](const wchar_t* name, UINT id = 0) {
        auto* l = page_kit::Find<DuiLib::CLabelUI>(this, name);
        if (l && id)
            l->SetText(LoadStringFromRes(id));
        return l;
    };
    // Every button gets the same click handler, and OnNotify tells them apart by comparing
    // pointers with the members stored here.
    auto button = [this](const wchar_t* name, UINT id) {
        auto* b = page_kit::Find<DuiLib::CButtonUI>(this, name);
        if (b) {
            b->SetText(LoadStringFromRes(id));
            SetAccessibleNameOfControl(b, LoadStringFromRes(id));
            DuiLib::OnClick(b, this, &AudioEchoTestPage::OnNotify);
        }
        return b;
    };
    m_running = page_kit::Find<DuiLib::CControlUI>(this, L"AudioEchoTest_Running_VLayout");
    m_runningTitle = label(L"AudioEchoTest_Ruuning_Title", str::kStartingTheAudioCheckUp);
    m_gifLayout = page_kit::Find<DuiLib::CControlUI>(this, L"AudioEchoTest_Gif_Layout");
    m_gif = page_kit::Find<DuiLib::CControlUI>(this, L"AudioEchoTest_Running_Gif");
    m_progressLayout = page_kit::Find<DuiLib::CControlUI>(this, L"AudioEchoTest_Progress_Layout");
    m_progress = page_kit::Find<DuiLib::CProgressUI>(this, L"AudioEchoTest_Running_Progressbar");
    m_runningCancel = button(L"AudioEchoTest_Running_Cancel", str::kCancel);
    m_failed = page_kit::Find<DuiLib::CControlUI>(this, L"AudioEchoTest_Failed_VLayout");
    m_failedTitle = label(L"AudioEchoTest_Failed_Title", str::kAudioCheckUpResult);
    m_failedResult = label(L"AudioEchoTest_Failed_Result", str::kTheAudioCheckUpCouldNot);
    m_failedCountdown = label(L"AudioEchoTest_Failed_Countdown_Label");
    m_failedRestart = button(L"AudioEchoTest_Failed_Restart_Button", str::kRestart);
    m_failedCancel = button(L"AudioEchoTest_Failed_Cancel_Button", str::kCancel);
    m_failedButtons = page_kit::Find<DuiLib::CControlUI>(this, L"AudioEchoTest_Failed_BtnLayout");
    m_undetermined = page_kit::Find<DuiLib::CControlUI>(this, L"AudioEchoTest_UnDetermined_VLayout");
    m_undeterminedTitle = label(L"AudioEchoTest_Undetermined_Title", str::kAudioCheckUpResult);
    m_undeterminedName = label(L"AudioEchoTest_Undetermined_UnableDetermine");
    m_undeterminedTips = label(L"AudioEchoTest_Undetermined_UnableDetermine_Tips");
    m_retest = button(L"AudioEchoTest_Undetermine_Retest_Button", str::kTestAgain);
    m_undeterminedCancel = button(L"AudioEchoTest_Undermine_Cancel_Button", str::kCancel);
    m_success = page_kit::Find<DuiLib::CControlUI>(this, L"AudioEchoTest_Success_VLayout");
    m_successTitle = label(L"AudioEchoTest_Success_Title", str::kAudioCheckUpResult);
    m_successResult = label(L"AudioEchoTest_Success_Result");
    m_successTips = label(L"AudioEchoTest_Success_Tips_Label");
    m_successButtons = page_kit::Find<DuiLib::CControlUI>(this, L"AudioEchoTest_Success_BtnLayout");
    (void)label(L"AudioEchoTest_Success_Ok_Label", str::kOK);
    (void)label(L"AudioEchoTest_Failed_Ok_Label", str::kOK);
    // These OK rows are layouts and not buttons, so the click is hooked on the whole row.
    for (DuiLib::CControlUI* row : {m_failedButtons, m_successButtons})
        DuiLib::OnClick(row, this, &AudioEchoTestPage::OnNotify);
    if (m_retest && m_undeterminedCancel) {
        // Both buttons get the widest of the three values so that they line up: own widths of 200
        // and 300 make both 300, while 200 and 220 make both 255.
        const int width = std::max({kButtonWidth, m_retest->GetFixedWidth(), m_undeterminedCancel->GetFixedWidth()});
        m_retest->SetFixedWidth(width);
        m_undeterminedCancel->SetFixedWidth(width);
    }
}

void AudioEchoTestPage::SetVisible(bool visible)
{
    // Resets the page before it appears, so that the view of an earlier test does not show first.
    if (visible)
        ShowStarting();
    DuiLib::CContainerUI::SetVisible(visible);
    // ShowStarting may have asked for the focus while the page was still hidden, so it is asked
    // for again now.
    if (visible)
        Focus(m_runningTitle);
}

void AudioEchoTestPage::OnNotification(QBTNotificationId id, int, int)
{
    // A result that arrives while the page is hidden is not applied, and a later show begins with
    // the starting view whatever is stored.
    if (id == QBTNotificationId::AudioEchoTestResult && IsVisible())
        ApplyResult();
}

void AudioEchoTestPage::ShowView(DuiLib::CControlUI* view)
{
    for (DuiLib::CControlUI* v : {m_running, m_failed, m_undetermined, m_success})
        settings::Show(v, v == view);
}

// Tells whether the OK row may be shown and clicked: after a rating, or after a failure with flag
// unset. A failure with flag set offers Restart and Cancel instead.
bool AudioEchoTestPage::IsButtonRowOffered() const
{
    const AudioEchoTestResult r = Stored();
    const auto state = static_cast<EchoState>(r.value0);
    return state == EchoState::Rated || (state == EchoState::Failed && !r.flag);
}

void AudioEchoTestPage::ShowStarting()
{
    ShowView(m_running);
    SetLabel(m_runningTitle, LoadStringFromRes(str::kStartingTheAudioCheckUp));
    // The animation and the progress bar take turns: the animation shows while starting, the bar
    // while testing.
    settings::Show(m_gifLayout, true);
    settings::Show(m_progressLayout, false);
    Focus(m_runningTitle);
}

// Chooses the view from value0. The other fields depend on the state: value1 is the seconds before
// a waiting test begins, value2 the progress, value3 the seconds counted after a rating or
// failure, and value4 the rating level. An unknown state leaves the page as it is.
void AudioEchoTestPage::ApplyResult()
{
    const AudioEchoTestResult r = Stored();
    switch (static_cast<EchoState>(r.value0)) {
    case EchoState::NoTest:
        Leave();
        break;
    case EchoState::Waiting:
        ShowView(m_running);
        // The title with the seconds is written by the first timer tick, not here.
        StartCountdown(r.value1);
        break;
    case EchoState::Starting:
        ShowStarting();
        break;
    case EchoState::Testing:
        ShowView(m_running);
        SetLabel(m_runningTitle, LoadStringFromRes(str::kTestingTheRoomsAudio));
        settings::Show(m_gifLayout, false);
        settings::Show(m_progressLayout, true);
        if (m_progress)
            m_progress->SetValue(r.value2);
        break;
    case EchoState::Rated:
        ShowSuccess(r.value4);
        StartCountdown(r.value3);
        break;
    case EchoState::Failed:
        ShowFailed();
        StartCountdown(r.value3);
        break;
    case EchoState::Undetermined:
        ShowUndetermined(r.value4);
        break;
    default:
        break;
    }
}

void AudioEchoTestPage::StartCountdown(int seconds)
{
    // Accepts 1 to 60 seconds, and only with a stored start time, because OnTimer measures the
    // remaining time from it.
    if (seconds < 1 || seconds > kMaxCountdown || QBTAppData::GetInstance()->audioEchoTestTimeMs <= 0)
        return;
    m_countdown = seconds;
    // An old timer has to be killed before m_timer takes the new id, or nothing could stop it any
    // more.
    StopCountdown();
    m_timer = SetTimer(0, kTickMs);
}

// An m_timer of 0 means that no timer runs, so this can be called at any time and more than once.
void AudioEchoTestPage::StopCountdown()
{
    if (m_timer) {
        KillTimer(m_timer);
        m_timer = 0;
    }
}

void AudioEchoTestPage::OnTimer(uintptr_t id)
{
    if (id != m_timer)
        return;
    // Worked out afresh from the stored start time on each tick, so late ticks do not make the
    // countdown drift. With a start at 100000, a count of 10 and the clock at 103400, 6600 ms
    // remain.
    const int64_t remainingMs =
        QBTAppData::GetInstance()->audioEchoTestTimeMs + int64_t{m_countdown} * 1000 - qbt::Clock::NowMs();
    if (remainingMs <= 0) {
        // Stopped before the finishing step so that this step runs once per countdown.
        StopCountdown();
        OnCountdownFinished();
        return;
    }
    // Rounds up to whole seconds: 6600 ms shows 7 and 1 ms still shows 1, so 0 is never displayed.
    UpdateCountdownText(static_cast<int>((remainingMs + 999) / 1000));
}

// Writes the seconds into the label of the state stored now. A rated result also counts down but
// gets no text.
void AudioEchoTestPage::UpdateCountdownText(int remaining)
{
    const auto status = static_cast<EchoState>(Stored().value0);
    wchar_t text[256];
    if (status == EchoState::Waiting) {
        // The string resource is itself the format, so each translation must keep exactly one
        // integer placeholder and fit the buffer with its end mark.
        std::swprintf(text, 256, LoadStringFromRes(str::kTheTestBeginsInSeconds).c_str(), remaining);
        SetLabel(m_runningTitle, text);
    } else if (status == EchoState::Failed) {
        std::swprintf(text, 256, LoadStringFromRes(str::kSecondsLeftToRestartTheCheck).c_str(), remaining);
        SetLabel(m_failedCountdown, text);
    }
}

// A waiting test goes on to testing and a rated one leaves the page. A failed one is left alone
// here, so its view stays open until a button or a new result changes it.
void AudioEchoTestPage::OnCountdownFinished()
{
    AudioEchoTestResult r = Stored();
    if (static_cast<EchoState>(r.value0) == EchoState::Waiting) {
        // Only the state is replaced in the copy; progress and the other values go back to the
        // store unchanged. ApplyResult then shows the testing view.
        r.value0 = ToInt(EchoState::Testing);
        QBTAppData::GetInstance()->SetAudioEchoTestResult(r);
        ApplyResult();
    } else if (static_cast<EchoState>(r.value0) == EchoState::Rated) {
        Leave();
    }
}

void AudioEchoTestPage::ShowSuccess(int level)
{
    ShowView(m_success);
    settings::Show(m_successButtons, false);
    settings::Show(m_successButtons, IsButtonRowOffered());
    // Level -1 has a name but no explanation, so the tips label is hidden for it.
    settings::Show(m_successTips, level != -1);
    if (m_successResult)
        m_successResult->SetTextColor(level == 2 ? kPoorColour : kRatedColour);
    const Bsx::CStringT name = GetAudioLevelRatingDetail(level);
    const Bsx::CStringT description = GetAudioLevelRatingText(level);
    // For a level outside the table both strings are empty, and the labels keep their earlier
    // text.
    if (!name.empty())
        SetLabel(m_successResult, name);
    if (!description.empty())
        SetLabel(m_successTips, description);
    Focus(m_successTitle);
}

void AudioEchoTestPage::ShowFailed()
{
    ShowView(m_failed);
    // Clears the seconds left from an earlier failure, which would otherwise stay until the first
    // tick.
    SetLabel(m_failedCountdown, L"");
    // The flag picks the way out: when set, Restart and Cancel show; when unset,
    // IsButtonRowOffered brings up the OK row in their place.
    const bool restart = Stored().flag;
    settings::Show(m_failedRestart, restart);
    settings::Show(m_failedCancel, restart);
    settings::Show(m_failedButtons, false);
    settings::Show(m_failedButtons, IsButtonRowOffered());
    Focus(m_failedTitle);
}

void AudioEchoTestPage::ShowUndetermined(int level)
{
    ShowView(m_undetermined);
    // Only level 0 has texts for this view; with another level the labels stay as they were.
    if (level == 0) {
        const Bsx::CStringT name = GetAudioLevelRatingDetail(0);
        const Bsx::CStringT description = GetAudioLevelRatingText(0);
        if (!name.empty())
            SetLabel(m_undeterminedName, name);
        if (!description.empty())
            SetLabel(m_undeterminedTips, description);
    }
    Focus(m_undeterminedTitle);
}

// Stops the countdown, resets the controls and takes the page away. It sends nothing to the
// service, so callers make their request before they call it.
void AudioEchoTestPage::Leave()
{
    StopCountdown();
    if (m_progress)
        m_progress->SetValue(0);
    settings::Show(m_failedButtons, false);
    settings::Show(m_successButtons, false);
    // Hidden, it uncovers the page it was shown over. Built once and kept in its place, it lies
    // under a page built after it (a meeting the room joined before the room's last report came):
    // then it goes alone, and the page on top stays.
    PageController* pages = PageController::GetInstance();
    if (pages->IsCurrentPage(kPageType))
        pages->HideCurrentPage();
    else
        pages->SwitchPage(false, {}, kPageType);
}

// Cancel and the OK rows send 1, and a retest sends 0. Without a service the request is dropped,
// yet the callers carry on.
void AudioEchoTestPage::SetRunning(int value)
{
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->SetAudioEchoTestRunning(value);
}

void AudioEchoTestPage::OnNotify(DuiLib::CControlUI* sender)
{
    if (sender == m_runningCancel || sender == m_failedCancel || sender == m_undeterminedCancel) {
        SetRunning(1);
        Leave();
    } else if (sender == m_failedRestart) {
        if (IQBTAppService* service = QBTController::GetInstance()->GetService())
            service->RestartAfterFailedAudioEchoTest(1);
        Leave();
    } else if (sender == m_retest) {
        // The page stays open here and changes view when the next result arrives.
        SetRunning(0);
    } else if ((sender == m_failedButtons || sender == m_successButtons) && IsButtonRowOffered()) {
        // The row's condition is read again from the store at the click, so a click is ignored if
        // the state has moved on since the row was shown.
        SetRunning(1);
        Leave();
    }
}

// ----- The rating levels' dialog ----------------------------------------------------------------

AudioEchoTestLevelInfoDialog::AudioEchoTestLevelInfoDialog(DuiLib::CPaintManagerUI* paintManager,
                                                           DuiLib::IDialogBuilderCallback* callback)
{
    SetName(L"AudioEchoTestLevelInfoDialog");
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
}

void AudioEchoTestLevelInfoDialog::DoInit()
{
    DuiLib::CContainerUI::DoInit();
    m_close = page_kit::Find<DuiLib::CButtonUI>(this, L"AudioEchoTestLevelInfo_CloseButton");
    if (m_close) {
        SetAccessibleNameOfControl(m_close, LoadStringFromRes(str::kClose));
        DuiLib::OnClick(m_close, this, &AudioEchoTestLevelInfoDialog::OnCloseClick);
    }
    SetLabel(page_kit::Find<DuiLib::CLabelUI>(this, L"AudioEchoInfoDialog_Title"),
             LoadStringFromRes(str::kAudioCheckUpRatings));
    SetLabel(page_kit::Find<DuiLib::CLabelUI>(this, L"AudioEchoInfoDialog_Tips"),
             LoadStringFromRes(str::kTheRatingTellsHowWellPeople));
    // Lists only the real grades, 5 down to 1; levels 0 and -1 have no row in this dialog.
    const std::pair<const wchar_t*, int> rows[] = {{L"AudioEchoInfoDialog_Excellent", 5},
                                                   {L"AudioEchoInfoDialog_Good", 4},
                                                   {L"AudioEchoInfoDialog_Fair", 3},
                                                   {L"AudioEchoInfoDialog_Poor", 2},
                                                   {L"AudioEchoInfoDialog_Bad", 1}};
    for (const auto& [name, level] : rows) {
        SetLabel(page_kit::Find<DuiLib::CLabelUI>(this, name), AudioEchoTestPage::GetAudioLevelRatingDetail(level));
        // The label for the explanation is found by suffix: the row AudioEchoInfoDialog_Good has
        // its text in AudioEchoInfoDialog_Good_Desc.
        const std::wstring desc = std::wstring(name) + L"_Desc";
        SetLabel(page_kit::Find<DuiLib::CLabelUI>(this, desc.c_str()),
                 AudioEchoTestPage::GetAudioLevelRatingText(level));
    }
}

void AudioEchoTestLevelInfoDialog::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    // The focus is set after the dialog is visible and lands on the close button, so the keyboard
    // can dismiss it at once.
    if (visible)
        Focus(m_close);
}

void AudioEchoTestLevelInfoDialog::OnCloseClick()
{
    DialogFactory::GetInstance()->CloseAudioEchoTestLevelInfoDialog();
}
