// The problem report and privacy policy windows on the simulated room: the form's rules, a report
// sent and answered, refused, unanswered or with no service at all (the form comes back with its
// text), and the privacy page handed to the browser at every showing.

#include "SettingsPagesFixture.h"
#include "support/TestResources.h"

#include "browser/BrcContainer.h"
#include "core/DialogType.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "support/ScopedEnv.h"
#include "ui/framework/IEBrowserContainerWnd.h"
#include "ui/pages/meeting/NormalTipDialog.h"
#include "ui/pages/settings/PrivacyPolicyDialog.h"
#include "ui/pages/settings/SendProblemReportDialog.h"

namespace {

// These helpers are static and work on plain text, so they are tested without the program or a
// signed-in room.
TEST(ProblemReportRules, SubjectRecipientAndBody)
{
    // Month and day are padded to two digits: 3 becomes 03.
    EXPECT_EQ(SendProblemReportDialog::FormatSubject(2021, 3, 3), L"Problem Report for Vexa Dozov - 2021/03/03");
    // The usable addresses have one @ with text before it, and a dot after it that has text on
    // both sides. Each refused one breaks one of these rules: "a@bc" has no dot after the @,
    // "a@.c" nothing between the two.
    struct Case {
        const wchar_t* recipient;
        bool usable;
    } cases[] = {
        {L"a@b.c", true},    {L"support@example.invalid", true},
        {L"ab.c", false},    {L"a@@b.c", false},
        {L"a@b@c.d", false}, {L"@b.c", false},
        {L"a@", false},      {L"a@.c", false},
        {L"a@b.", false},    {L"a@bc", false},
        {L"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendProblemReportDialog::IsUsableRecipient(c.recipient), c.usable) << Bsx::WideToUtf8(c.recipient);

    // Markup the user typed stays text; our own line breaks and blanks are markup.
    EXPECT_EQ(SendProblemReportDialog::BuildHtmlBody(L"a <b> & \"c\"\r\nd"),
              L"<html><head></head><body>a&nbsp;&lt;b&gt;&nbsp;&amp;&nbsp;&quot;c&quot;<br>d</body></html>");
    // A lone \r and a lone \n each make one break, while the pair \r\n above makes one break and
    // not two.
    EXPECT_EQ(SendProblemReportDialog::BuildHtmlBody(L"x\ry\nz"),
              L"<html><head></head><body>x<br>y<br>z</body></html>");
}

// Starts each test signed in. The tests open the form through DialogFactory, drive it by its
// controls, then compare what the simulated room received with the tip the user sees.
class ProblemReportTest : public SettingsPagesTest {
protected:
    void SetUp() override
    {
        SettingsPagesTest::SetUp();
        ASSERT_TRUE(SignInWithTestAccount());
    }
    // Looked up at each call, as the form closes and comes back within a test; null when there is
    // none.
    SendProblemReportDialog* Form() const { return SendProblemReportDialog::Current(); }
    // A form that exists but has no window, or a hidden one, does not count as shown.
    bool FormShown() const { return Form() && Form()->GetHWND() && Form()->IsWindowVisible(); }
    // Settle lets the opening finish before the check. The later tests rely on Form() not being
    // null after this.
    void Open()
    {
        DialogFactory::GetInstance()->ShowSendProblemReportDialog();
        Settle();
        ASSERT_TRUE(FormShown());
    }
    // Empty unless the tip is on screen now, so text left in a tip dialog that is no longer shown
    // is not taken for a new message.
    std::wstring TipText() const
    {
        auto* tip = dynamic_cast<NormalTipDialog*>(DialogFactory::GetInstance()->GetDialog(DialogType::NormalTip));
        return tip && DialogFactory::GetInstance()->IsDialogShown(DialogType::NormalTip) ? tip->GetTipText()
                                                                                         : std::wstring();
    }
    // Text set from code comes without a key press, and the key press is what starts the check of
    // the recipient, so the button is updated by hand.
    void SetRecipient(const std::wstring& text)
    {
        Form()->GetRecipientEdit()->SetText(text);
        Form()->UpdateSendButton();
    }
};

TEST_F(ProblemReportTest, TheFormIsPreparedAndTheAnswerClosesIt)
{
    Open();
    SendProblemReportDialog* form = Form();
    EXPECT_EQ(std::wstring(form->GetRecipientEdit()->GetText()), L"problem-reports@example.invalid");
    // rfind from position 0 tests for a prefix. The date after it changes from day to day and is
    // left out.
    EXPECT_EQ(std::wstring(form->GetSubjectEdit()->GetText()).rfind(L"Problem Report for Vexa Dozov - ", 0), 0u);
    const std::wstring content = form->GetContentEdit()->GetText();
    // The content opens with facts about the room, each ending in \r\n, so the user's own text can
    // start on a new line.
    EXPECT_NE(content.find(qbt_test::TableText(str::kRoomVersion, L"5.17.2") + L"\r\n"), std::wstring::npos)
        << Bsx::WideToUtf8(content);
    EXPECT_NE(content.find(qbt_test::TableText(str::kRoom2409, L"Boardroom, Level 3") + L"\r\n"), std::wstring::npos);
    EXPECT_NE(content.find(qbt_test::TableText(str::kAccount, L"Boardroom") + L"\r\n"), std::wstring::npos);
    EXPECT_TRUE(form->GetSendButton()->IsEnabled());
    SavePicture("settings_problem_report_form");

    // Appended to the prepared text with markup characters in it, to follow the escaping all the
    // way to the room.
    form->GetContentEdit()->SetText(content + L"The <screen> is dark");
    ASSERT_TRUE(Tap(L"SendProblemReportDialog_Send_Button"));
    Settle();
    ASSERT_EQ(Room().ProblemReports().size(), 1u);
    // The fields used here are 0 the recipient, 2 the HTML body and 3 a text that starts with the
    // room's name.
    const std::vector<std::string>& sent = Room().ProblemReports()[0];
    EXPECT_EQ(sent[0], "problem-reports@example.invalid");
    EXPECT_NE(sent[2].find("The&nbsp;&lt;screen&gt;&nbsp;is&nbsp;dark"), std::string::npos) << sent[2];
    EXPECT_EQ(sent[3].rfind("Boardroom - ", 0), 0u) << sent[3];
    // The report has reached the room by now; these rounds bring its answer back, which closes the
    // form and shows the tip.
    RunPumps(4);
    EXPECT_FALSE(FormShown());
    EXPECT_EQ(TipText(), QBTAppUtils::LoadStringFromRes(str::kYourProblemReportWasSentThank));
    SavePicture("settings_problem_report_sent");
}

// Escape on the keyboard closes the form, which takes its window's page kit with it, as the key
// is still being handled there; nothing is sent.
TEST_F(ProblemReportTest, EscapeClosesTheFormAndSendsNothing)
{
    Open();
    TypeKey(VK_ESCAPE);
    // The form closes while its own key message is still being handled, so the rounds let that
    // finish before the checks.
    RunPumps(4);
    EXPECT_FALSE(FormShown());
    EXPECT_TRUE(Room().ProblemReports().empty());
}

TEST_F(ProblemReportTest, ARoomTextMissingReadsNull)
{
    // Cleared before opening, because the form writes the room's details into its content when it
    // is prepared.
    Store()->roomInfo.roomText3.clear();
    Open();
    EXPECT_NE(std::wstring(Form()->GetContentEdit()->GetText())
                  .find(qbt_test::TableText(str::kRoom2409, L"(null)") + L"\r\n"),
              std::wstring::npos);
}

TEST_F(ProblemReportTest, SendFollowsTheRecipientAfterEachKey)
{
    Open();
    SendProblemReportDialog* form = Form();
    form->GetRecipientEdit()->SetReadOnly(false);
    form->GetRecipientEdit()->SetText(L"ab.c");
    // SendMessage returns once the key is handled, yet the button still has its old state: the
    // check is queued and runs in Settle. Checking at once would judge the text as it was before
    // the key.
    form->SendMessage(WM_KEYDOWN, 'X', 0);
    EXPECT_TRUE(form->GetSendButton()->IsEnabled()) << "the check runs after the key reached the edit";
    Settle();
    EXPECT_FALSE(form->GetSendButton()->IsEnabled());
    // The same path in the other direction: a usable address enables the button again.
    form->GetRecipientEdit()->SetText(L"a@b.c");
    form->SendMessage(WM_KEYDOWN, 'X', 0);
    Settle();
    EXPECT_TRUE(form->GetSendButton()->IsEnabled());
}

// A refused report, one never answered and one with no service: the failure tip, then the form
// again with what the user wrote.
TEST_F(ProblemReportTest, AFailedReportBringsTheFormBackWithItsText)
{
    struct Case {
        const char* name;
        const wchar_t* recipient;
        // How far the clock has to move before the failure shows. Only the unanswered report needs
        // the form's own time limit; the other two fail without it.
        uint64_t waitMs;
    } cases[] = {
        {"refused", L"refused@example.invalid", 0},
        {"unanswered", L"nobody@example.invalid", SendProblemReportDialog::kAnswerTimeoutMs},
        {"no service", L"problem-reports@example.invalid", 0},
    };
    // The room keeps its reports from one case to the next, so the count runs on: 1 after
    // "refused", 2 after "unanswered". With no service nothing reaches it.
    int reports = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        SetRecipient(c.recipient);
        const std::wstring text = std::wstring(Form()->GetContentEdit()->GetText()) + L"Nothing on screen";
        Form()->GetContentEdit()->SetText(text);
        // Stays null except in the "no service" case, where it holds the real service until it is
        // put back.
        IQBTAppService* service = nullptr;
        // Taken away only after the form is open, so just the sending meets a missing service.
        if (std::string(c.name) == "no service")
            service = Controller()->SwapServiceForTesting(nullptr);
        if (std::string(c.name) == "unanswered")
            Room().SetProblemReportsAnsweredForTesting(false);
        ASSERT_TRUE(Tap(L"SendProblemReportDialog_Send_Button"));
        Settle();
        if (service) {
            // Put back before the tip and the returning form are checked, so that only the tap ran
            // without it.
            Controller()->SwapServiceForTesting(service);
        } else {
            ++reports;
            EXPECT_EQ(Room().ProblemReports().size(), static_cast<size_t>(reports));
        }
        RunPumps(4);
        if (c.waitMs) {
            // Four rounds are enough for a refusal to arrive, so silence here means that the form
            // is still waiting and not that it has failed.
            EXPECT_TRUE(TipText().empty()) << "no tip while the answer may still come";
            AdvanceMs(c.waitMs);
        }
        EXPECT_FALSE(FormShown());
        EXPECT_EQ(TipText(), QBTAppUtils::LoadStringFromRes(str::kTheProblemReportCouldNotBe));
        if (std::string(c.name) == "refused")
            SavePicture("settings_problem_report_failed_tip");
        // Just past the time the tip stays up. The form returns only after the tip has gone.
        AdvanceMs(SendProblemReportDialog::kTipSeconds * 1000 + 100);
        ASSERT_TRUE(FormShown());
        // The whole content has to survive, the prepared lines as well as the words added to them.
        EXPECT_EQ(std::wstring(Form()->GetContentEdit()->GetText()), text);
        EXPECT_EQ(std::wstring(Form()->GetRecipientEdit()->GetText()), c.recipient);
        // Answers are switched on again for the next case; where they were never off this changes
        // nothing.
        Room().SetProblemReportsAnsweredForTesting(true);
        // Cancelling gives up the kept text, so the next Open gets a newly prepared form.
        ASSERT_TRUE(Tap(L"SendProblemReportDialog_Cancel_Button"));
        Settle();
        EXPECT_FALSE(FormShown());
    }
    // Cancelled: the next form starts afresh.
    Open();
    EXPECT_EQ(std::wstring(Form()->GetRecipientEdit()->GetText()), L"problem-reports@example.invalid");
}

// ----- Privacy policy

class PrivacyPolicyTest : public SettingsPagesTest {
protected:
    // Named apart from the fixture's Window(), which is the main window and not this dialog.
    PrivacyPolicyDialog* Window28() const { return PrivacyPolicyDialog::Current(); }
};

TEST_F(PrivacyPolicyTest, EveryShowingHandsThePageToTheBrowser)
{
    // "false" is a command that exits at once, so a launch that goes by BROWSER opens no real
    // browser.
    ScopedEnv browser("BROWSER", "false");
    ASSERT_TRUE(SignInWithTestAccount());
    DialogFactory* dialogs = DialogFactory::GetInstance();
    dialogs->ShowPrivacyPolicyDialog();
    Settle();
    PrivacyPolicyDialog* window = Window28();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(dialogs->IsDialogShown(DialogType::PrivacyPolicy));
    // A tenth of the main window's height off at the top and at the bottom.
    const RECT rc = window->GetWindowRect();
    // With a main window 1080 high, a tenth is 108, which leaves 1080 - 108 = 972 for the bottom
    // edge.
    EXPECT_EQ(rc.top, 108);
    EXPECT_EQ(rc.bottom, 972);
    ASSERT_NE(window->GetBrowser(), nullptr);
    EXPECT_EQ(window->GetNavigationCount(), 1);
    EXPECT_EQ(window->GetBrowser()->GetLastUrl(), QBTAppData::GetInstance()->GetPrivacyPolicyUrl());
    // The web view was started and told to show the privacy address.
    const std::string told = window->GetBrowser()->GetContainer()->WaitForLaunchesForTesting();
    // Lets messages from the launches arrive before the navigation errors are counted below.
    Settle();
    // The container reports its launches as text, one command to a line, so both the start and the
    // address can be searched for.
    EXPECT_NE(told.find("start\n"), std::string::npos) << told;
    EXPECT_NE(told.find("navigate " + std::string(QBTAppData::GetInstance()->GetPrivacyPolicyUrl())), std::string::npos)
        << told;
    EXPECT_EQ(window->GetBrowser()->GetNavigateErrorCount(), 0);
    SavePicture("settings_privacy_policy");

    ASSERT_TRUE(Tap(L"PrivacyPolicyDialog_Done_Button"));
    Settle();
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::PrivacyPolicy));
    // Closing has to take the backdrop along too, not just the dialog.
    EXPECT_EQ(dialogs->GetBackdrop(), nullptr);

    // Every later showing navigates again.
    dialogs->ShowPrivacyPolicyDialog();
    Settle();
    EXPECT_EQ(Window28(), window) << "the window is kept";
    // The count belongs to the window, which is the same object as before, so a second showing
    // makes it 2.
    EXPECT_EQ(window->GetNavigationCount(), 2);
    // This time the dialog is closed by another one taking its place, not by its own button.
    dialogs->ShowDialog(DialogType::UnlockSettings, {.closeCurrent = true, .force = true}, {});
    Settle();
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::PrivacyPolicy)) << "a dialog change closes it";
    // Waits for the second showing's launches too, so that none is still running when the test
    // ends.
    window->GetBrowser()->GetContainer()->WaitForLaunchesForTesting();
    Settle();
}

} // namespace
