// The account, certificate, connection-check and remote-control handlers, the group-policy reader
// and the trust-certificate dialog.

#include "HostedFixture.h"
#include "core/QBTNotificationIds.h"

#include "support/ExpectInside.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTPolicyConfig.h"
#include "qbt_sdk/sim/SimRoomApp.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "strings/StringIds.h"
#include "ui/framework/CommonDialog.h"

namespace {

namespace K = QBTKeyConstants;

using HostedEventsTest = HostedFixture;

// Every text a dialog shows, in tree order.
void CollectTexts(DuiLib::CControlUI* control, std::vector<std::wstring>& texts)
{
    // DialogShowsText passes on the result of GetDialog as it is. A null gives an empty list, so a
    // dialog that isn't built simply shows no text.
    if (!control)
        return;
    if (!control->GetText().empty())
        texts.push_back(control->GetText());
    // A container's own text is taken before its children's, and other controls end the recursion.
    if (auto* container = dynamic_cast<DuiLib::CContainerUI*>(control)) {
        for (int i = 0; i < container->GetCount(); ++i)
            CollectTexts(container->GetItemAt(i), texts);
    }
}

// Whether the dialog of that type is built and shows exactly this text somewhere.
bool DialogShowsText(DialogType type, const std::wstring& text)
{
    // Visibility isn't checked, so text on a hidden control counts too. Tests that care whether a
    // button can be seen ask the button itself.
    std::vector<std::wstring> texts;
    CollectTexts(DialogFactory::GetInstance()->GetDialog(type), texts);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// One row gives the two sources a value can come from, the policy file and the in-memory value,
// and the answer GetCertificateTrustPolicy must give for them.
struct PolicyCase {
    const char* name;
    const char* fileValue; // nullptr: no line
    int memory;            // -1 none, 0 false, 1 true
    // 1: certificates are verified and a failing one is refused without asking. 0: they are
    // verified and the user decides. -1: they aren't verified and no dialog comes up.
    int expected;
};

// Only the exact lower-case words count: "TRUE", "Yes" and an empty value give 0, just as an
// absent line does. A value in memory wins over the file in both directions.
const PolicyCase kPolicyCases[] = {
    {"yes", "yes", -1, 1},
    {"true", "true", -1, 1},
    {"no", "no", -1, -1},
    {"false", "false", -1, -1},
    {"TRUE", "TRUE", -1, 0},
    {"Yes", "Yes", -1, 0},
    {"empty", "", -1, 0},
    {"absent", nullptr, -1, 0},
    {"memory false over yes", "yes", 0, -1},
    {"memory true over no", "no", 1, 1},
};

// Policy 63 read under the root of how the program runs, then through the TLS question, the
// certificate failure and the trust dialog with its answer.
TEST_F(HostedEventsTest, Policy63ByRootThroughTheTlsQuestionAndTheTrustDialog)
{
    for (const bool hosted : {false, true}) {
        const std::string root = hosted ? "Vexa Dozov" : "Vexa Dozov Controllers";
        const std::string otherRoot = hosted ? "Vexa Dozov Controllers" : "Vexa Dozov";
        // This setting selects the root checked below: "0" leads to the room root, an empty one to
        // the controllers root.
        m_configuredMonitor = hosted ? L"0" : L"";
        for (const PolicyCase& c : kPolicyCases) {
            SCOPED_TRACE(root + ": " + c.name);
            WritePolicy(root, c.fileValue);
            // The other root gets a value with a different outcome, so reading the wrong one shows
            // up in every row: "yes" would give 1 where -1 is expected, and "no" would give -1
            // where 0 or 1 is expected.
            WritePolicy(otherRoot, c.expected == -1 ? "yes" : "no"); // never read
            // The last row of the first pass leaves true in memory. If it stayed, it would
            // override the "no" row of the second pass and turn its -1 into 1.
            Bsx::ClearBooleanPolicyValuesInMemory();
            if (c.memory >= 0)
                Bsx::SetBooleanPolicyValueInMemory(63, c.memory == 1);
            QBTPolicyConfig* policies = QBTController::GetInstance()->GetPolicyConfig();
            // Comes after the monitor setting, the file and the memory value are in place, so that
            // the checks below see this row's values.
            policies->RegisterPolicyObserver();
            EXPECT_EQ(policies->GetRegistryRoot(),
                      hosted ? QBTPolicyConfig::kRoomRoot : QBTPolicyConfig::kControllersRoot);
            EXPECT_TRUE(policies->IsPumpTimerArmed());
            EXPECT_EQ(QBTPolicyConfig::GetCertificateTrustPolicy(), c.expected);

            SSLVerifyInfo info;
            sink->GetSSLVerifyInfo(&info);
            // Only -1 switches verification off. The path of the CA file is filled in either way.
            EXPECT_EQ(info.verifyServerCertificate, c.expected != -1);
            EXPECT_NE(info.caFilePath.find("qcacert.pem"), std::string::npos);

            CertificateInfo certificate;
            certificate.siteName = "rooms.example.invalid";
            DialogFactory* dialogs = DialogFactory::GetInstance();
            sink->VTLS_NotifyCertItemVerifyFailed(&certificate);
            // The certificate is stored even when the policy keeps the dialog from showing.
            EXPECT_EQ(QBTAppData::GetInstance()->GetCertificateInfo().siteName, "rooms.example.invalid");
            // With verification off there is no dialog and so no answer to check; the rest of the
            // loop is for 0 and 1.
            if (c.expected == -1) {
                EXPECT_FALSE(dialogs->IsDialogShown(DialogType::TrustCertificate));
                continue;
            }
            ASSERT_TRUE(dialogs->IsDialogShown(DialogType::TrustCertificate));
            CommonDialog* dialog = dialogs->GetCommonDialog(DialogType::TrustCertificate);
            ASSERT_NE(dialog, nullptr);
            // Forgets the calls made so far, so that the count below covers only what the click
            // causes.
            service.Clear();
            if (c.expected == 0) {
                // The user decides: two buttons, the site named; the first one trusts.
                EXPECT_NE(dialog->m_pMessage->GetText().find(L"rooms.example.invalid"), std::wstring::npos);
                ASSERT_TRUE(dialog->m_pFirstButton && dialog->m_pFirstButton->IsOwnVisible());
                // The click is made by hand: a notification with the button as its sender goes
                // straight to the button's handler, without any mouse input.
                DuiLib::TNotifyUI click;
                click.sType = L"click";
                click.pSender = dialog->m_pFirstButton;
                dialog->m_pFirstButton->OnNotify(&click);
            } else {
                // The policy decided: the user is only told, and the one button trusts nothing.
                ASSERT_TRUE(dialog->m_pSingleButton && dialog->m_pSingleButton->IsOwnVisible());
                DuiLib::TNotifyUI click;
                click.sType = L"click";
                click.pSender = dialog->m_pSingleButton;
                dialog->m_pSingleButton->OnNotify(&click);
            }
            // Drains the message loop first, so that anything the click posted is done before the
            // dialog and the recorded calls are checked.
            win::MessageLoop::Current()->RunPending();
            EXPECT_FALSE(dialogs->IsDialogShown(DialogType::TrustCertificate));
            const auto answers = service.CallsNamed("AnswerCertificateTrust");
            // One click must give exactly one answer; a second one would show up here.
            ASSERT_EQ(answers.size(), 1u);
            // Arguments are recorded as text. For 0 the first button was clicked, which gives
            // "true"; for 1 the single button gives "false". The third argument must repeat the
            // second.
            EXPECT_EQ(answers[0].args[1], c.expected == 0 ? "true" : "false");
            EXPECT_EQ(answers[0].args[2], answers[0].args[1]);
        }
    }
}

// A missing provider must act like an absent policy, that is 0: verification stays on and a
// failure leads to the question.
TEST_F(HostedEventsTest, WithoutAPolicyProviderCertificatesAreVerifiedAndTheUserIsAsked)
{
    qpref::DestroyPolicyProvider();
    EXPECT_EQ(QBTPolicyConfig::GetCertificateTrustPolicy(), 0);
    SSLVerifyInfo info;
    sink->GetSSLVerifyInfo(&info);
    EXPECT_TRUE(info.verifyServerCertificate);
    // The site name is left empty on purpose, so the message must fall back to "unknown site".
    CertificateInfo certificate;
    sink->VTLS_NotifyCertItemVerifyFailed(&certificate);
    ASSERT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::TrustCertificate));
    CommonDialog* dialog = DialogFactory::GetInstance()->GetCommonDialog(DialogType::TrustCertificate);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->m_pMessage->GetText().find(L"unknown site"), std::wstring::npos);
}

// Delays are in seconds, and 0 to 600 are accepted, both ends included. An accepted restart arms
// one timer, which closes the connection when it fires. The simulated clock makes the exact moment
// testable.
TEST_F(HostedEventsTest, RemoteRestartDelays)
{
    struct Case {
        int32_t delay;
        bool armed;
    };
    for (const Case& c : {Case{0, true}, Case{600, true}, Case{601, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.delay);
        sink->onRemoteControlRestart(true, c.delay);
        EXPECT_EQ(sink->GetRestartTimerId() != 0, c.armed);
        // A refused delay leaves the id at 0, because the timer of each accepted row before it has
        // already fired.
        if (!c.armed)
            continue;
        service.Clear();
        // Stops one millisecond before the deadline: 600 seconds give 599,999 ms, with no close
        // yet, and the next millisecond must bring it. A delay of 0 advances by 0 here and fires
        // within the single millisecond below.
        m_clock->AdvanceMs(int64_t(c.delay) * 1000 - (c.delay > 0 ? 1 : 0));
        if (c.delay > 0) {
            EXPECT_EQ(service.CountOf("CloseQBConnection"), 0u);
        }
        m_clock->AdvanceMs(1);
        EXPECT_EQ(service.CountOf("CloseQBConnection"), 1u);
        // Firing also clears the id, so a nonzero id means a restart is pending.
        EXPECT_EQ(sink->GetRestartTimerId(), 0u);
    }
    sink->onRemoteControlRestart(true, 600);
    sink->onRemoteControlRestart(true, 601); // refused: the pending one stays
    EXPECT_NE(sink->GetRestartTimerId(), 0u);
    sink->onRemoteControlRestart(true, 10); // replaces the pending one
    // Cleared after the replacement, so that the count starts with the 10-second timer alone.
    service.Clear();
    m_clock->AdvanceMs(10000);
    EXPECT_EQ(service.CountOf("CloseQBConnection"), 1u);
    // Goes past the point where the replaced 600-second timer would have fired. The count staying
    // at 1 shows that it was cancelled and not just joined by the new one.
    m_clock->AdvanceMs(600000);
    EXPECT_EQ(service.CountOf("CloseQBConnection"), 1u);
    // Nothing is pending at this point, so this shows that false arms no timer even with a delay
    // in range.
    sink->onRemoteControlRestart(false, 5);
    EXPECT_EQ(sink->GetRestartTimerId(), 0u);
}

// Reserved names must be refused for writing and for reading alike, while other names pass through
// to the store.
TEST_F(HostedEventsTest, TheSdkCannotReachTheProgramsOwnStoreEntries)
{
    QBTAppData* store = QBTAppData::GetInstance();
    // Real values are stored first, so that the checks after the loop can tell whether a refused
    // write got through.
    ASSERT_TRUE(store->SaveToken(K::kRefreshTokenDBKey, L"the-token"));
    ASSERT_TRUE(store->SetWorkMode(1));
    for (const wchar_t* name :
         {L"Vexa", L"vexa", L"Key_QBWorkMode", L"RecentJoinMeetingList", L"PSTN_PHONE_CALLOUT_HISTORY",
          L"SIP_PHONE_CALLOUT_HISTORY", L"CLOUD_PBX_CALLOUT_HISTORY", L"InternalQBTWhiteList", L"RoomEmail"}) {
        SCOPED_TRACE(Bsx::WideToUtf8(name));
        EXPECT_FALSE(sink->SetWebServerAddress(name, L"planted"));
        // Starts with a marker, because a refused read must leave the caller's string alone as
        // well as return false.
        std::wstring value = L"unchanged";
        EXPECT_FALSE(sink->GetWebServerAddress(name, value));
        EXPECT_EQ(value, L"unchanged");
    }
    EXPECT_EQ(store->GetValueFromLocalDB(K::kRefreshTokenDBKey), L"the-token");
    EXPECT_EQ(store->GetWorkMode(), 1);
    // Its own names go to the encrypted store, the web server to the settings file.
    EXPECT_TRUE(sink->SetWebServerAddress(L"sdk.cookie", L"v1"));
    std::wstring value;
    EXPECT_TRUE(sink->GetWebServerAddress(L"sdk.cookie", value));
    EXPECT_EQ(value, L"v1");
    EXPECT_TRUE(sink->SetWebServerAddress(L"Conf.WebServer", L"elsewhere")); // another name by case
    EXPECT_TRUE(sink->SetWebServerAddress(L"conf.webserver", L"https://rooms.example.invalid"));
    EXPECT_EQ(store->GetStringValue(K::kConfWebServer), L"https://rooms.example.invalid");
    EXPECT_TRUE(sink->GetWebServerAddress(L"conf.webserver", value));
    EXPECT_EQ(value, L"https://rooms.example.invalid");
    // An empty address is a valid value: writing and reading it both succeed, unlike a refused
    // name, which returns false.
    EXPECT_TRUE(sink->SetWebServerAddress(L"conf.webserver", L""));
    EXPECT_TRUE(sink->GetWebServerAddress(L"conf.webserver", value));
    EXPECT_EQ(value, L"");
}

// The harmless code goes first: 1001 changes the state, after which a 1002 that wrongly reset the
// connection could no longer be noticed.
TEST_F(HostedEventsTest, WebErrorOnly1001ResetsTheConnection)
{
    // The connection reset puts the room back to signed out (call state 1).
    QBTStateMachine::GetInstance()->SetState(QBTCallState::kNoMeeting);
    sink->onWebErrorCode(1002);
    EXPECT_EQ(QBTStateMachine::GetInstance()->GetState(), QBTCallState::kNoMeeting);
    sink->onWebErrorCode(1001);
    EXPECT_EQ(QBTStateMachine::GetInstance()->GetState(), QBTCallState::kSignedOut);
}

// In work mode 2 nothing happens. In mode 1 the last meeting number is removed whatever the
// result, and a tip follows unless the auto-disappear flag is true. The result only picks the
// text: 0 means sent, 1 and 7 mean not sent.
TEST_F(HostedEventsTest, FeedbackResults)
{
    QBTAppData* store = QBTAppData::GetInstance();
    DialogFactory* dialogs = DialogFactory::GetInstance();
    struct Case {
        const char* name;
        int workMode;
        // Absent and false are separate rows because they are stored differently, yet both must
        // show the tip.
        int autoDisappear; // -1 absent
        int result;
        bool tip;
        bool numberRemoved;
        unsigned int textId; // of the tip
    };
    for (const Case& c : {Case{"panel", 2, -1, 0, false, false, 0}, Case{"auto", 1, 1, 0, false, true, 0},
                          Case{"auto, failed", 1, 1, 7, false, true, 0}, Case{"plain", 1, -1, 0, true, true, 2475},
                          Case{"not auto", 1, 0, 0, true, true, 2475}, Case{"failed", 1, -1, 7, true, true, 2474},
                          Case{"failed, not auto", 1, 0, 1, true, true, 2474}}) {
        SCOPED_TRACE(c.name);
        // A tip left over from the row before would make the check for a shown tip meaningless.
        dialogs->CloseNormalTipDialog();
        ASSERT_TRUE(store->SetWorkMode(c.workMode));
        store->RemoveBoolValue(K::Key_FeedbackAutoDisapear);
        if (c.autoDisappear >= 0)
            store->SetBoolValue(c.autoDisappear == 1, K::Key_FeedbackAutoDisapear);
        // Set again for every row, since most rows remove it.
        store->SetStringValue(K::Key_LastMeetingNumber, L"123");
        sink->onSendFeedbackResult(c.result);
        EXPECT_EQ(dialogs->IsDialogShown(DialogType::NormalTip), c.tip);
        EXPECT_EQ(store->GetStringValue(K::Key_LastMeetingNumber).IsEmpty(), c.numberRemoved);
        if (c.tip) {
            const std::wstring sent(LoadStringFromRes(str::kThankYouForYourFeedback));
            const std::wstring notSent(LoadStringFromRes(str::kYourFeedbackCouldNotBeSent));
            // Both texts must load and differ. Otherwise the pair of checks below, one text
            // present and the other absent, couldn't tell success from failure.
            ASSERT_FALSE(sent.empty());
            ASSERT_NE(sent, notSent);
            EXPECT_TRUE(DialogShowsText(DialogType::NormalTip, c.textId == 2475 ? sent : notSent));
            EXPECT_FALSE(DialogShowsText(DialogType::NormalTip, c.textId == 2475 ? notSent : sent));
        }
    }
}

// Role values other than 1 and 2 must change nothing. The second half covers the release note,
// which refreshes the login data but must keep one field of it.
TEST_F(HostedEventsTest, WebinarRoleChangesAndTheReleaseNote)
{
    QBTAppData* store = QBTAppData::GetInstance();
    MeetingInfo meeting;
    meeting.meetingNumber = "42";
    store->meetingInfo = meeting;
    for (int32_t state : {0, 3}) {
        sink->onWebinarRoleChangedNotification(state);
        EXPECT_EQ(store->meetingInfo.meetingNumber, "42");
    }
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::Connecting));
    // Role 1 (panelist) and role 2 (attendee) each leave the meeting with their own message.
    for (const auto& [role, textId] : {std::pair<int32_t, unsigned int>{1, 2426}, {2, 2425}}) {
        SCOPED_TRACE(role);
        // The previous role cleared the meeting, changed the state and opened the connecting
        // dialog, so all three are put back before the next one.
        store->meetingInfo = meeting;
        QBTStateMachine::GetInstance()->SetState(QBTCallState::kInMeeting);
        DialogFactory::GetInstance()->CloseConnectingDialog();
        sink->onWebinarRoleChangedNotification(role);
        EXPECT_TRUE(store->meetingInfo.meetingNumber.empty());
        EXPECT_EQ(QBTStateMachine::GetInstance()->GetState(), QBTCallState::kNoMeeting);
        EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::Connecting));
        const std::wstring text(LoadStringFromRes(textId));
        ASSERT_FALSE(text.empty());
        EXPECT_TRUE(DialogShowsText(DialogType::Connecting, text));
    }
    // If both messages were the same text, swapping them between the roles would go unnoticed
    // above.
    ASSERT_NE(std::wstring(LoadStringFromRes(str::kThisRoomIsNowAnAttendee)),
              std::wstring(LoadStringFromRes(str::kThisRoomIsNowAPanelist)));

    LoginInfo before;
    before.text2 = "room-presence@example.invalid";
    before.roomName = "Old";
    store->SetLoginInfo(before);
    LoginInfo refreshed;
    // Differs from the stored value so that an overwrite would show: the name and key must come
    // from the new data, while this field keeps its old value.
    refreshed.text2 = "other";
    refreshed.roomName = "New";
    refreshed.roomKey = "k";
    // Has to exist before the call, so that it's there to count the notification when the loop
    // runs.
    Counter account(QBTNotificationId::ReleaseNote);
    sink->myGetReleaseNote(&refreshed);
    win::MessageLoop::Current()->RunPending();
    EXPECT_EQ(store->GetLoginInfo().roomName, "New");
    EXPECT_EQ(store->GetLoginInfo().roomKey, "k");
    EXPECT_EQ(store->GetLoginInfo().text2, "room-presence@example.invalid");
    bool value = false;
    EXPECT_TRUE(store->GetBoolValue(K::Key_CanCreateRoom, value) && value);
    EXPECT_EQ(account.count, 1);
}

TEST_F(HostedEventsTest, ConnectionChecksRoomDeletedAndPrompt)
{
    QBTAppData* store = QBTAppData::GetInstance();
    DialogFactory* dialogs = DialogFactory::GetInstance();
    sink->onVerifyConnectionFinished(1);
    // Starts as the opposite of what is expected. GetBoolValue returns whether the entry was found
    // and puts its value here, so an untouched variable fails the check.
    bool value = true;
    EXPECT_TRUE(store->GetBoolValue(K::Key_ConnectionVerified, value) && !value);
    EXPECT_TRUE(dialogs->IsDialogShown(DialogType::ConnectionClosed)) << "a standalone controller shows it";
    // Closes the dialog of the standalone case; otherwise the hosted case would find it still
    // open.
    dialogs->CloseAllDialogs(true);
    // This flag alone makes the controller count as hosted for the second run of the same failed
    // check.
    store->SetBoolValue(true, K::Key_IPC_IsSupportIPC);
    sink->onVerifyConnectionFinished(1);
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::ConnectionClosed))
        << "a hosted one leaves it to the room application";
    // 5 stands for any failure code here: it must leave the entry false, and the 0 that follows
    // must turn it true.
    sink->onConnectionVerifiedNotification(5);
    EXPECT_TRUE(store->GetBoolValue(K::Key_ConnectionVerified, value) && !value);
    sink->onConnectionVerifiedNotification(0);
    EXPECT_TRUE(store->GetBoolValue(K::Key_ConnectionVerified, value) && value);

    LoginInfo login;
    // This is the field the deleted ids are compared with. The list "a", "b" doesn't contain it,
    // so the first notice must be ignored.
    login.text2 = "room-jid";
    store->SetLoginInfo(login);
    RoomDeletedInfo other;
    other.roomIds = {"a", "b"};
    sink->onRoomDeletedOnWebNotification(other);
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::RoomDeleted));
    RoomDeletedInfo ours;
    // The id appears twice, after one that doesn't match: the whole list has to be searched, and a
    // duplicate does no harm.
    ours.roomIds = {"a", "room-jid", "room-jid"};
    sink->onRoomDeletedOnWebNotification(ours);
    EXPECT_TRUE(dialogs->IsDialogShown(DialogType::RoomDeleted));

    sink->onRoomPromptNotification(true);
    EXPECT_TRUE(dialogs->IsDialogShown(DialogType::RoomYesNoPrompt));
    // The same notification opens and closes the prompt, depending on its argument.
    sink->onRoomPromptNotification(false);
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::RoomYesNoPrompt));
}

// Each part calls one handler and then checks the stored value, the posted notification, or both.
// Notifications are delivered by the message loop, so it runs before a count is read.
TEST_F(HostedEventsTest, EchoTestResultsBannerTroubleShootingAndPushToken)
{
    QBTAppData* store = QBTAppData::GetInstance();
    Counter echo(QBTNotificationId::AudioEchoTestResult);
    AudioEchoTestResult idle;
    sink->onAudioEchoTestResultNotification(idle);
    // Needed even though nothing is expected: without it a posted notification would still be
    // waiting, and the count of 0 would prove nothing.
    win::MessageLoop::Current()->RunPending();
    EXPECT_EQ(echo.count, 0) << "state 0 without data posts nothing";
    AudioEchoTestResult running;
    running.value0 = 1;
    // Moves the simulated clock off its start before the result arrives, since the time stored
    // with it must be above 0.
    m_clock->AdvanceMs(5000);
    sink->onAudioEchoTestResultNotification(running);
    win::MessageLoop::Current()->RunPending();
    EXPECT_EQ(echo.count, 1);
    EXPECT_GT(store->audioEchoTestTimeMs, 0);
    // A running test also brings up its own page.
    EXPECT_TRUE(PageController::GetInstance()->IsCurrentPage(PageType::AudioEchoTest));

    Counter banner(QBTNotificationId::TopBannerOption);
    sink->onDisplayTopBannerNotification(true);
    win::MessageLoop::Current()->RunPending();
    bool value = false;
    EXPECT_TRUE(store->GetBoolValue(K::Key_DisplayTopBanner, value) && value);
    EXPECT_EQ(banner.count, 1);

    AudioTroubleShootingInfo trouble;
    trouble.values = {1, 2, 3};
    sink->onAudioTroubleShootingSupportNotification(&trouble);
    EXPECT_TRUE(store->GetBoolValue(K::Key_AudioTroubleShootingSupported, value) && value);
    EXPECT_EQ(store->audioTroubleShooting.values[2], 3);

    Counter mail(QBTNotificationId::SendEmailResult);
    sink->onSendEmailResult(7);
    win::MessageLoop::Current()->RunPending();
    // The result code travels with the notification as its first value.
    EXPECT_EQ(mail.lastA, 7);
}

} // namespace

namespace {

// Draws both forms of the dialog and saves them as PNG files, checking texts, buttons and
// positions as well, so the test can fail without anyone looking at the pictures.
TEST_F(HostedEventsTest, SavesPicturesOfTheTrustDialog)
{
    struct Case {
        const char* file;
        const char* policy;
    };
    // No policy gives the question with two buttons; "yes" gives the notice with one.
    for (const Case& c : {Case{"trust_certificate_ask.png", nullptr}, Case{"trust_certificate_refused.png", "yes"}}) {
        SCOPED_TRACE(c.file);
        WritePolicy("Vexa Dozov Controllers", c.policy);
        // Makes the policy just written take effect before the certificate failure is reported.
        QBTController::GetInstance()->GetPolicyConfig()->RegisterPolicyObserver();
        CertificateInfo certificate;
        certificate.siteName = "rooms.example.invalid";
        sink->VTLS_NotifyCertItemVerifyFailed(&certificate);
        DuiLib::CPaintManagerUI* pm = MainWindow::GetInstance()->GetPaintManager();
        pm->SetPaintTarget({}, {});
        // Marks the layout as outdated so that Paint computes it anew. The positions read below
        // are only meaningful after that.
        pm->NeedUpdate();
        ASSERT_TRUE(pm->Paint());
        // What the picture must show: the title, the message of the case with its buttons, and
        // the card whole inside the window.
        CommonDialog* dialog = DialogFactory::GetInstance()->GetCommonDialog(DialogType::TrustCertificate);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->IsVisible());
        EXPECT_TRUE(DialogShowsText(DialogType::TrustCertificate,
                                    std::wstring(LoadStringFromRes(str::kCertificateNotVerified))));
        const bool asks = c.policy == nullptr;
        ASSERT_NE(dialog->m_pMessage, nullptr);
        if (asks) {
            EXPECT_NE(dialog->m_pMessage->GetText().find(L"rooms.example.invalid"), std::wstring::npos);
            ASSERT_TRUE(dialog->m_pFirstButton && dialog->m_pFirstButton->IsVisible());
            ASSERT_TRUE(dialog->m_pSecondButton && dialog->m_pSecondButton->IsVisible());
            EXPECT_EQ(dialog->m_pFirstButton->GetText(), std::wstring(LoadStringFromRes(str::kTrust)));
            EXPECT_EQ(dialog->m_pSecondButton->GetText(), std::wstring(LoadStringFromRes(str::kDontTrust)));
        } else {
            EXPECT_EQ(dialog->m_pMessage->GetText(),
                      std::wstring(LoadStringFromRes(str::kTheServerCertificateCouldNotBe)));
            ASSERT_TRUE(dialog->m_pSingleButton && dialog->m_pSingleButton->IsVisible());
            EXPECT_EQ(dialog->m_pSingleButton->GetText(), std::wstring(LoadStringFromRes(str::kDontTrust)));
            // Passes when the button is missing as well as when it's hidden.
            EXPECT_FALSE(dialog->m_pFirstButton && dialog->m_pFirstButton->IsVisible());
        }
        ASSERT_NE(dialog->m_pContainer, nullptr);
        const RECT card = dialog->m_pContainer->GetPos();
        // The minimum width depends on the form: 470 for the question, 320 for the notice.
        const RECT screen = pm->GetRoot()->GetPos();
        // At least as wide as asked; wider only where the title needs it, which then fits.
        EXPECT_GE(card.right - card.left, asks ? 470 : 320);
        ASSERT_NE(dialog->m_pTitle, nullptr);
        qbt_test::ExpectInside(dialog->m_pTitle->GetPos(), card);
        qbt_test::ExpectInside(card, screen);
        const std::string path = std::string(QBT_TEST_BINARY_DIR) + "/" + c.file;
        ASSERT_TRUE(pm->SavePng(path));
        std::printf("trust dialog picture: %s\n", path.c_str());
        // Closed here and the loop drained, so that the next case starts without this dialog.
        DialogFactory::GetInstance()->CloseDialog(DialogType::TrustCertificate);
        win::MessageLoop::Current()->RunPending();
    }
}

} // namespace

namespace {

// The simulated service asks the TLS settings at sign-in, reports its failing certificate and
// signs the room in only once the user trusts it in the dialog.
class SimCertificateTest : public HostedFixture {
protected:
    // The base fixture sets up first, then the controller is shut down, given the simulated
    // service and started again. Swapping the service between Uninit and Init keeps the controller
    // from running on the old one.
    void SetUp() override
    {
        HostedFixture::SetUp();
        QBTController::GetInstance()->Uninit();
        qbt_sdk::sim::SimScenario scenario;
        scenario.certificateFailure = true;
        scenario.hostedEvents = {"verifyConnection", "webinarRole:1"};
        sim = std::make_unique<qbt_sdk::sim::SimRoomService>(scenario);
        qbt_set_service_for_testing(sim.get());
        QBTController::GetInstance()->Init();
        // Fetched again because the controller was restarted; the one from the base setup belongs
        // to the earlier run.
        sink = QBTController::GetInstance()->GetEventSink();
        // Must equal the refresh token stored below, as the simulated service checks the sign-in
        // against it.
        qbt_sdk::sim::SetHostedRefreshKey("hosted-key");
        QBTAppData* store = QBTAppData::GetInstance();
        store->SetStringValue(K::RoomEmail, L"sim-room@example.invalid");
        store->SetStringValue(K::VexaRefreshToken, L"hosted-key");
    }
    void TearDown() override
    {
        // The key is set through a free function and not on the service object, so it would
        // outlast this test if it weren't reset.
        qbt_sdk::sim::SetHostedRefreshKey("");
        HostedFixture::TearDown();
        // Comes after the base teardown: the service was handed out as a raw pointer and has to
        // outlive whatever still uses it there.
        sim.reset();
    }
    std::unique_ptr<qbt_sdk::sim::SimRoomService> sim;
};

// The sign-in runs in two halves around the click. The first stretch of simulated time ends at the
// certificate question with no room name stored; the second, after the user agrees, completes it.
TEST_F(SimCertificateTest, SignInWaitsForTheUsersTrust)
{
    ASSERT_TRUE(QBTController::GetInstance()->LoginWithRefreshToken(true));
    // The simulated service moves on only with this clock, so the test never really waits.
    m_clock->AdvanceMs(1500);
    DialogFactory* dialogs = DialogFactory::GetInstance();
    ASSERT_TRUE(dialogs->IsDialogShown(DialogType::TrustCertificate));
    EXPECT_TRUE(QBTAppData::GetInstance()->GetLoginInfo().roomName.empty()) << "held until trusted";
    CommonDialog* dialog = dialogs->GetCommonDialog(DialogType::TrustCertificate);
    ASSERT_NE(dialog, nullptr);
    DuiLib::TNotifyUI click;
    click.sType = L"click";
    click.pSender = dialog->m_pFirstButton;
    dialog->m_pFirstButton->OnNotify(&click);
    // Trusting doesn't finish the sign-in at once: the service needs more simulated time to
    // deliver the room data.
    m_clock->AdvanceMs(1500);
    EXPECT_FALSE(QBTAppData::GetInstance()->GetLoginInfo().roomName.empty());
    bool verified = false;
    EXPECT_TRUE(QBTAppData::GetInstance()->GetBoolValue(K::Key_ConnectionVerified, verified) && verified);
}

// The counterpart with policy "false", which turns verification off. The same 1500 ms that led to
// the question above are now enough for the room name to arrive.
TEST_F(SimCertificateTest, PolicyFalseSkipsVerificationAndTheDialog)
{
    WritePolicy("Vexa Dozov Controllers", "false");
    // Must come before the login, because the service asks for the TLS settings at sign-in.
    QBTController::GetInstance()->GetPolicyConfig()->RegisterPolicyObserver();
    ASSERT_TRUE(QBTController::GetInstance()->LoginWithRefreshToken(true));
    m_clock->AdvanceMs(1500);
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::TrustCertificate));
    EXPECT_FALSE(QBTAppData::GetInstance()->GetLoginInfo().roomName.empty());
}

} // namespace

namespace {

// The result acts on the dialog that is open, so it's shown first. 1 keeps it open with an error
// text; 0 closes it and puts a tip in its place.
TEST_F(HostedEventsTest, PasscodeChangeResultReachesTheChangePasscodeDialog)
{
    DialogFactory* dialogs = DialogFactory::GetInstance();
    dialogs->ShowDialog(DialogType::ChangeLockPasscode, {.closeCurrent = true, .force = true}, {});
    sink->onPasscodeVerifyResultNotification(1);
    ASSERT_TRUE(dialogs->IsDialogShown(DialogType::ChangeLockPasscode)) << "a refused change keeps the dialog";
    CommonDialog* dialog = dialogs->GetCommonDialog(DialogType::ChangeLockPasscode);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->m_pErrorTips, nullptr);
    EXPECT_FALSE(dialog->m_pErrorTips->GetText().empty());
    sink->onPasscodeVerifyResultNotification(0);
    // Run before the checks so that the closing and the tip that follows are complete.
    win::MessageLoop::Current()->RunPending();
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::ChangeLockPasscode));
    EXPECT_TRUE(dialogs->IsDialogShown(DialogType::NormalTip));
}

} // namespace
