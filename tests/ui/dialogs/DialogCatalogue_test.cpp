// Each dialog type of the catalogue as table rows: what it shows, what its buttons send to the
// room SDK, post or store, and whether it closes.

#include <cstdlib>
#include <functional>

#include "DialogsFixture.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTStateMachine.h"
#include "qbt_sdk/qbt_sdk.h"
#include "reslib/reslib.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "support/TestResources.h"
#include "ui/framework/PageController.h"

namespace K = QBTKeyConstants;

namespace {

// Opens the dialogs, types into their boxes and clicks their buttons, then compares the recorded
// service calls, posted notifications, stored values and shown dialogs with what is expected. The
// fixture first fills the shared store and participant list, because the dialogs take texts and
// choices from there. A test sets any further store value before it opens a dialog, clears the
// recorded calls before the click it judges, and often runs the pending work before it asserts.
// The store is one instance for a whole test, so a value set for one dialog stays for the next
// unless it is reset.
enum class Button {
    First,
    Second,
    Single
};

// The switch has no default, so a compiler can warn when an enumerator is added without a case;
// the nullptr at the end covers only a value outside the enum.
DuiLib::CControlUI* ButtonOf(CommonDialog* dialog, Button button)
{
    switch (button) {
    case Button::First:
        return dialog->m_pFirstButton;
    case Button::Second:
        return dialog->m_pSecondButton;
    case Button::Single:
        return dialog->m_pSingleButton;
    }
    return nullptr;
}

// One click on one dialog with its expected effects. The two call strings must never be null: the
// test reads the first character of one and searches for the other.
struct ButtonCase {
    const char* name;
    int type;
    std::wstring text;
    // Invoked for each row without a check, and an empty std::function would throw, so a row with
    // nothing to prepare passes a function that does nothing.
    std::function<void(CommonDialog&)> prepare; // after the dialog opened (typing, ...)
    Button button;
    const char* call;     // the SDK call the button makes, "" none
    // Searched for as a substring, and an empty string is found in any text, so "" accepts
    // whatever arguments were sent.
    const char* callArgs; // a part of the call's text ("Name(a, b)"), "" any
    // 0 means the row checks no notification, so an unexpected posting passes unnoticed and a
    // notification whose id is 0 cannot be tested here.
    unsigned int notification;
    int notificationA;
    // False for the passcode change, whose dialog stays open until the room has answered.
    bool closes;
};

class DialogCatalogueTest : public DialogsFixture {
protected:
    void SetUp() override
    {
        DialogsFixture::SetUp();
        QBTAppData* store = QBTAppData::GetInstance();
        MeetingInfo meeting;
        meeting.text0 = "Weekly review";
        meeting.meetingNumber = "123456789";
        // The comma and the colon are deliberate test data: the recording report has to carry this
        // text unchanged between its own separators.
        meeting.text1 = "Weekly, review:1";
        store->SetMeetingInfo(meeting);
        ParticipantRecord me;
        // The same number is the default data of SetAction, so a participant action set up without
        // explicit data points at this record.
        me.userId = 2048;
        me.isHost = true;
        me.isMyself = true;
        me.userName = "Board Room";
        QBTParticipantsUtil::GetInstance()->InitParticipants({me});
        // Host and port are stored apart; the proxy dialog shows them joined as
        // "proxy.example.invalid:8080", and its cancel row looks for the port in the call.
        store->SetStringValue(K::Key_ProxyHost, L"proxy.example.invalid");
        store->SetIntValue(8080, K::Key_ProxyPort);
    }
};

// Selects what dialog 12 asks and what its second button does. Call it before Open; the values
// stay in the store, so a later dialog sees the last action set.
void SetAction(int action, int data = 2048)
{
    QBTAppData::GetInstance()->SetIntValue(action, K::Key_DialogActionType);
    QBTAppData::GetInstance()->SetIntValue(data, K::Key_DialogActionData);
}

TEST_F(DialogCatalogueTest, ButtonsAnswerTheRoomPostAndClose)
{
    const auto none = [](CommonDialog&) {};
    // The lambda keeps the pointer and not a copy of the text, which holds for string literals; a
    // temporary string's buffer would be gone by the time the row runs.
    const auto typeInput = [](const wchar_t* text) { return [text](CommonDialog& d) { Type(d.m_pInputBox, text); }; };
    const auto typePassword = [](const wchar_t* text) {
        return [text](CommonDialog& d) { Type(d.m_pPasswordBox, text); };
    };
    // Rows that share a notification differ in its value: 42 posts 119 with 0 for the first button
    // and 1 for the second. Row 12 relies on the loop setting action 0, which makes the second
    // button lock the meeting.
    const ButtonCase cases[] = {
        {"11 claim host", 11, L"", typeInput(L"123456"), Button::Second, "ClaimHost", "123456", 0, 0, true},
        {"11 cancel", 11, L"", none, Button::First, "", "", 0, 0, true},
        {"12 lock", 12, L"", [](CommonDialog&) {}, Button::Second, "SetMeetingLocked", "true", 0, 0, true},
        {"13 address", 13, L"", typeInput(L"rec@example.invalid"), Button::Second,
         "SetCloudRecordingNotificationEmail", "rec@example.invalid", 0, 0, true},
        {"14 ok", 14, L"Saved", none, Button::Single, "", "", 0, 0, true},
        {"15 record", 15, L"", none, Button::Second, "SetMeetingRecording", "1, 0", 0, 0, true},
        {"35 share", 35, L"", none, Button::Second, "", "", 113, 0, true},
        {"42 first", 42, L"", none, Button::First, "", "", 119, 0, true},
        {"42 second", 42, L"", none, Button::Second, "", "", 119, 1, true},
        {"6 cancel", 6, L"", none, Button::First, "SendProxyCredentials", "8080", 0, 0, true},
        {"6 sign in", 6, L"", [](CommonDialog& d) {
             Type(d.m_pInputBox, L"user");
             Type(d.m_pPasswordBox, L"secret");
         },
         Button::Second, "SendProxyCredentials", "user", 0, 0, true},
        {"16 reconnect", 16, L"", [](CommonDialog&) {
             QBTAppData::GetInstance()->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
             QBTAppData::GetInstance()->SetStringValue(K::VexaRefreshToken, L"refresh-token-16");
         },
         Button::First, "LoginWithRefreshToken", "boardroom@example.invalid", 0, 0, true},
        {"3 rename preset", 3, L"", typeInput(L" Door "), Button::Second, "RenameCameraPreset", " Door ", 80, 0, true},
        {"4 rename camera", 4, L"Cam", typeInput(L"Front"), Button::Second, "", "", 48, 0, true},
        {"7 leave", 7, L"", none, Button::First, "LeaveJoiningMeeting", "", 0, 0, true},
        {"7 send", 7, L"", typePassword(L"pw"), Button::Second, "SendMeetingPassword", "", 0, 0, true},
        {"24 not now", 24, L"Start video?", none, Button::First, "RespondToVideoUnmuteRequest", "(0)", 0, 0, true},
        {"24 start", 24, L"Start video?", none, Button::Second, "RespondToVideoUnmuteRequest", "(1)", 0, 0, true},
        {"25 unmute", 25, L"Unmute?", none, Button::First, "RespondToAudioUnmuteRequest", "(0)", 0, 0, true},
        {"26 stay muted", 26, L"Unmute?", none, Button::Second, "RespondToAudioUnmuteRequest", "(1)", 0, 0, true},
        {"21 unlock as host", 21, L"", none, Button::Second, "SetMeetingLocked", "false", 0, 0, true},
        {"39 first", 39, L"", none, Button::First, "AnswerRoomYesNoPrompt", "(0)", 0, 0, true},
        {"39 second", 39, L"", none, Button::Second, "AnswerRoomYesNoPrompt", "(1)", 0, 0, true},
        {"40 first", 40, L"", none, Button::First, "SetMeetingWideOption", "true", 0, 0, true},
        {"40 second", 40, L"", none, Button::Second, "SetMeetingWideOption", "false", 0, 0, true},
        {"32 trust", 32, L"", none, Button::First, "AnswerCertificateTrust", "true", 0, 0, true},
        {"32 refuse", 32, L"", none, Button::Second, "AnswerCertificateTrust", "false", 0, 0, true},
        {"43 keep", 43, L"Ann", none, Button::First, "", "", 121, 0, true},
        {"43 replace", 43, L"Ann", none, Button::Second, "", "", 121, 1, true},
        {"44 keep", 44, L"", none, Button::First, "", "", 122, 0, true},
        {"44 replace", 44, L"", none, Button::Second, "", "", 122, 1, true},
        {"46 ok", 46, L"", none, Button::Single, "", "", 0, 0, true},
        {"50 sign out", 50, L"", none, Button::First, "", "", 1, 0, true},
        {"50 sign in", 50, L"", none, Button::Second, "", "", 0, 0, true},
        {"51 ok", 51, L"", none, Button::Single, "CloseQBConnection", "", 0, 0, true},
        {"52 ok", 52, L"", none, Button::Single, "", "", 0, 0, true},
        {"53 change", 53, L"", [](CommonDialog& d) {
             Type(d.m_pSecondPasswordBox, L"4321");
             Type(d.m_pThirdPasswordBox, L"4321");
         },
         Button::Second, "ChangeLockPasscode", "4321", 0, 0, false},
        {"53 cancel", 53, L"", none, Button::First, "", "", 0, 0, true},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetAction(0);
        // Created anew for each row and before the dialog opens, so a posting from an earlier row
        // cannot satisfy this one.
        NotificationLog posted({QBTNotificationId::SignOut, QBTNotificationId::DeviceDisplayNameChanged,
                                QBTNotificationId::CameraPresetRenamed, QBTNotificationId::SharingNoticeAcknowledged,
                                QBTNotificationId::MultiShareAnswer, QBTNotificationId::ScreenSourceAnswer,
                                QBTNotificationId::SecondScreenSourceAnswer});
        CommonDialog* dialog = Open(static_cast<DialogType>(c.type), c.text);
        // A failed ASSERT leaves the whole test, so the remaining rows do not run; a failed EXPECT
        // further down lets them go on.
        ASSERT_NE(dialog, nullptr);
        c.prepare(*dialog);
        // Cleared after opening and typing, so that the counts below belong to the click alone.
        service.Clear();
        DuiLib::CControlUI* button = ButtonOf(dialog, c.button);
        ASSERT_TRUE(Shown(button));
        ASSERT_TRUE(button->IsEnabled());
        Click(button);
        RunPending();
        // The two branches differ in strictness. A named call must occur exactly once, but other
        // calls may accompany it, as the ReportUIEvent that dialog 13 also sends. A row without a
        // call demands an empty list, so even a report would fail it.
        if (*c.call) {
            const auto calls = service.CallsNamed(c.call);
            ASSERT_EQ(calls.size(), 1u) << c.call;
            EXPECT_NE(calls[0].ToString().find(c.callArgs), std::string::npos) << calls[0].ToString();
        } else {
            EXPECT_EQ(service.CallNames(), std::vector<std::string>{}) << "a button with no request sends none";
        }
        if (c.notification) {
            EXPECT_EQ(posted.LastA(c.notification), c.notificationA);
        }
        EXPECT_EQ(dialogs->IsDialogShown(static_cast<DialogType>(c.type)), !c.closes);
        // Takes away a dialog that the row left open, such as the passcode change, and lets its
        // closing work finish before the next row begins.
        dialogs->CloseAllDialogs(true);
        RunPending();
        // The reconnect row puts a token and an address into the shared store; without this, the
        // rows after it would run with them present.
        QBTAppData::GetInstance()->RemoveStringValue(K::VexaRefreshToken);
        QBTAppData::GetInstance()->RemoveStringValue(K::RoomEmail);
    }
}

// The participant-action codes: title and the second button's action.
TEST_F(DialogCatalogueTest, ParticipantActionCodes)
{
    // Each call text includes the opening bracket or first argument where that matters:
    // "SetMeetingLocked(true" and "SetMeetingLocked(false" tell actions 0 and 1 apart. Action 7
    // stands for a code with no title and no request, whose dialog must still close.
    struct Case {
        int action;
        const char* call;
        bool titled;
    } cases[] = {{0, "SetMeetingLocked(true", true},      {1, "SetMeetingLocked(false", true},
                 {2, "ConfirmedParticipantAction", true}, {3, "RemoveUser", true},
                 {5, "SetParticipantOptionC", true},      {7, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        SetAction(c.action);
        CommonDialog* dialog = Open(DialogType{12});
        EXPECT_EQ(!TextOf(dialog->m_pTitle).empty(), c.titled);
        service.Clear();
        Click(dialog->m_pSecondButton);
        RunPending();
        const auto names = service.CallNames();
        if (*c.call) {
            // Stricter than the button table: this must be the only call of any name, which is why
            // the last recorded one can be examined.
            ASSERT_EQ(names.size(), 1u);
            EXPECT_NE(service.Calls().back().ToString().find(c.call), std::string::npos)
                << service.Calls().back().ToString();
        } else {
            EXPECT_TRUE(names.empty());
        }
        EXPECT_FALSE(dialogs->IsDialogShown(DialogType{12}));
    }
    // Removal with the capability flag adds the second line.
    QBTAppData::GetInstance()->meetingCapabilities[21] = 1;
    // The loop left action 7 in the store, so 3 has to be set again, and before Open, for the
    // removal title to be built.
    SetAction(3);
    CommonDialog* dialog = Open(DialogType{12});
    // The line break is part of the searched text, so the sentence must start a line of its own
    // and not merely occur in the title.
    EXPECT_NE(TextOf(dialog->m_pTitle).find(L"\r\n" + std::wstring(LoadStringFromRes(str::kTheyWillNotBeAbleTo))),
              std::wstring::npos);
}

// Enablement: the second button waits for what it needs.
TEST_F(DialogCatalogueTest, SecondButtonWaitsForItsInput)
{
    CommonDialog* claim = Open(DialogType{11});
    // Only the first element names std::pair: it fixes the list's element type, and the braced
    // ones convert to it. The lengths 5 and 6 lie on either side of the limit at which the button
    // becomes enabled.
    for (auto [text, enabled] : {std::pair{L"12345", false}, {L"123456", true}, {L"12345678901", true}}) {
        Type(claim->m_pInputBox, text);
        EXPECT_EQ(claim->m_pSecondButton->IsEnabled(), enabled) << text;
    }
    EXPECT_EQ(claim->m_pInputBox->GetMaxChar(), 10) << "an 11th character cannot be typed";
    EXPECT_TRUE(claim->m_pInputBox->IsPasswordMode()) << "the host key is masked";

    // From here on the earlier pointer is no longer used; the same holds at each further Open, so
    // the test does not depend on a previous dialog still existing.
    CommonDialog* mail = Open(DialogType{13});
    for (auto [text, enabled] : {std::pair{L"not-an-address", false}, {L"a@example.invalid", true}}) {
        Type(mail->m_pInputBox, text);
        EXPECT_EQ(mail->m_pSecondButton->IsEnabled(), enabled) << text;
    }

    CommonDialog* proxy = Open(DialogType{6});
    // Checked with no box filled, then one, then both, since only user name and password together
    // enable the button.
    EXPECT_FALSE(proxy->m_pSecondButton->IsEnabled());
    Type(proxy->m_pInputBox, L"user");
    EXPECT_FALSE(proxy->m_pSecondButton->IsEnabled());
    Type(proxy->m_pPasswordBox, L"pw");
    EXPECT_TRUE(proxy->m_pSecondButton->IsEnabled());
    EXPECT_EQ(TextOf(proxy->m_pMessage), L"proxy.example.invalid:8080");

    CommonDialog* password = Open(DialogType{7});
    EXPECT_FALSE(password->m_pSecondButton->IsEnabled());
    Type(password->m_pPasswordBox, L"x");
    EXPECT_TRUE(password->m_pSecondButton->IsEnabled());
    // Emptying the box must disable the button again, so enablement has to follow each change and
    // not just the first character.
    Type(password->m_pPasswordBox, L"");
    EXPECT_FALSE(password->m_pSecondButton->IsEnabled());

    CommonDialog* change = Open(DialogType{53});
    Type(change->m_pSecondPasswordBox, L"1");
    EXPECT_FALSE(change->m_pSecondButton->IsEnabled());
    // One character in each of the two new boxes is enough here: length and sameness do not hold
    // the button back, and differing entries are reported only after the click.
    Type(change->m_pThirdPasswordBox, L"1");
    EXPECT_TRUE(change->m_pSecondButton->IsEnabled()) << "the current box may stay empty";
}

// A tap on an edit box brings the keyboard up; a press that lost its pointer does not.
TEST_F(DialogCatalogueTest, TheKeyboardComesOnlyForATapOnTheBox)
{
    CommonDialog* claim = Open(DialogType{11});
    ASSERT_NE(claim->m_pInputBox, nullptr);
    // Opening the dialog may itself bring up the keyboard, so the checks compare with the count
    // taken after it and not with zero.
    const int shownWithTheDialog = log.keyboardShows;
    // Hands the box a release event directly, with no press before it, so the canceled flag is the
    // only difference between the two calls.
    const auto release = [&](bool canceled) {
        DuiLib::TEventUI up;
        up.Type = DuiLib::UIEVENT_BUTTONUP;
        up.pSender = claim->m_pInputBox;
        up.bCanceled = canceled;
        claim->m_pInputBox->OnEvent(&up);
    };
    release(true);
    EXPECT_EQ(log.keyboardShows, shownWithTheDialog) << "a press that lost its pointer brings nothing";
    release(false);
    EXPECT_EQ(log.keyboardShows, shownWithTheDialog + 1) << "a tap brings the keyboard";
}

// The change-passcode checks and the room's answers 0, 86, 2245 and 7.
TEST_F(DialogCatalogueTest, ChangeLockPasscodeChecksAndResults)
{
    CommonDialog* dialog = Open(DialogType{53});
    // Current 1111 with new 2222 and 3333 fails the comparison of the two new entries.
    Type(dialog->m_pPasswordBox, L"1111");
    Type(dialog->m_pSecondPasswordBox, L"2222");
    Type(dialog->m_pThirdPasswordBox, L"3333");
    service.Clear();
    Click(dialog->m_pSecondButton);
    EXPECT_EQ(TextOf(dialog->m_pErrorTips), LoadStringFromRes(str::kTheNewPasscodesDoNotMatch));
    // Both new entries now match each other but equal the current 1111, so the first check passes
    // and the second one reports.
    Type(dialog->m_pSecondPasswordBox, L"1111");
    Type(dialog->m_pThirdPasswordBox, L"1111");
    Click(dialog->m_pSecondButton);
    EXPECT_EQ(TextOf(dialog->m_pErrorTips), LoadStringFromRes(str::kTheNewPasscodeMustDifferFrom));
    // Covers both attempts, as nothing was cleared in between: a failed local check must not reach
    // the room.
    EXPECT_EQ(service.CountOf("ChangeLockPasscode"), 0u);

    // 86 and 2245 have messages of their own; 7 stands for any other code and gets the general
    // message with the number in it.
    struct Result {
        int code;
        std::wstring error;
    } results[] = {{86, LoadStringFromRes(str::kTheCurrentPasscodeIsWrong)},
                   {2245, LoadStringFromRes(str::kTheNewPasscodeIsNotAllowed)},
                   {7, qbt_test::TableText(str::kThePasscodeCouldNotBeChanged, 7)}};
    for (const Result& r : results) {
        SCOPED_TRACE(r.code);
        // The new boxes are filled in every round, so it does not matter whether a refusal empties
        // them. The current one keeps 1111, from which 2222 differs, so both local checks pass.
        Type(dialog->m_pSecondPasswordBox, L"2222");
        Type(dialog->m_pThirdPasswordBox, L"2222");
        Click(dialog->m_pSecondButton);
        EXPECT_TRUE(Shown(dialog->m_pWaitingLoginLayout));
        // Plays the room's answer by calling the handler directly. The waiting layout must be up
        // before it and gone after it, with the dialog still open for another try.
        dialogs->OnPasscodeVerifyResult(r.code);
        EXPECT_FALSE(Shown(dialog->m_pWaitingLoginLayout));
        EXPECT_NE(TextOf(dialog->m_pErrorTips).find(r.error), std::wstring::npos) << TextOf(dialog->m_pErrorTips);
        EXPECT_TRUE(dialogs->IsDialogShown(DialogType{53}));
    }
    dialogs->OnPasscodeVerifyResult(0);
    RunPending();
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType{53}));
    EXPECT_TRUE(dialogs->IsDialogShown(DialogType::NormalTip));
    // Nothing is asserted afterwards; the test only needs the call to return when no passcode
    // dialog is open.
    dialogs->OnPasscodeVerifyResult(0); // without the dialog: ignored
}

// Type 17: its labels name what the buttons do; the passcode dialog returns to it (17 -> 20 -> 17).
TEST_F(DialogCatalogueTest, SignedInElsewhereLeadsToThePasscodeAndBack)
{
    // Reason 0 comes last and stays in the store, so the dialog used below and the one shown on
    // the way back are both built for it.
    for (auto [reason, id] : {std::pair{3, 2270u}, {9, 2272u}, {0, 2271u}}) {
        QBTAppData::GetInstance()->SetIntValue(reason, K::Key_OtherDeviceLoginReason);
        CommonDialog* dialog = Open(DialogType{17});
        EXPECT_EQ(TextOf(dialog->m_pMessage), LoadStringFromRes(id)) << reason;
    }
    CommonDialog* dialog = dialogs->GetCommonDialog(DialogType{17});
    EXPECT_EQ(TextOf(dialog->m_pFirstButton), LoadStringFromRes(str::kSignOut)) << "the first button signs out";
    EXPECT_EQ(TextOf(dialog->m_pSecondButton), LoadStringFromRes(str::kReconnect)) << "the second reconnects";
    Click(dialog->m_pFirstButton);
    RunPending();
    EXPECT_EQ(dialogs->GetCurrentDialogType(), DialogType{20});
    EXPECT_EQ(dialogs->GetPreviousDialogType(), DialogType{17});
    Click(dialogs->GetCommonDialog(DialogType{20})->m_pFirstButton);
    RunPending();
    ASSERT_TRUE(dialogs->IsDialogShown(DialogType{17}));
    // Fetched again and not read through the earlier pointer, because the dialog may have been
    // rebuilt on its way back.
    EXPECT_EQ(TextOf(dialogs->GetCommonDialog(DialogType{17})->m_pMessage),
              LoadStringFromRes(str::kThisRoomWasSignedInOnAnother));
}

// Type 32 closed by anything but its buttons answers false, once.
TEST_F(DialogCatalogueTest, TrustQuestionIsAnsweredOnceWhateverClosesIt)
{
    Open(DialogType{32});
    dialogs->CloseAllDialogs(true);
    RunPending();
    // An ASSERT, because the next line takes the first element and would read past an empty list.
    ASSERT_EQ(service.CountOf("AnswerCertificateTrust"), 1u);
    EXPECT_NE(service.CallsNamed("AnswerCertificateTrust")[0].ToString().find("false"), std::string::npos);
    service.Clear();
    CommonDialog* dialog = Open(DialogType{32});
    Click(dialog->m_pFirstButton);
    // Closes the dialog before the pending work of the click has run, so the button and the
    // closing both have a chance to answer; the count must still be 1.
    dialogs->CloseDialog(DialogType::TrustCertificate);
    RunPending();
    EXPECT_EQ(service.CountOf("AnswerCertificateTrust"), 1u) << "a button answer is the only one";
    service.Clear();
    Open(DialogType{32});
    // The third way to close it: another dialog takes its place, with neither a button nor an
    // explicit close.
    Open(DialogType{16}); // replaces it
    RunPending();
    EXPECT_EQ(service.CountOf("AnswerCertificateTrust"), 1u);
}

// Without an SDK service, 6, 7 and 45 leave no waiting dialog behind.
TEST_F(DialogCatalogueTest, NoEndlessWaitWithoutAService)
{
    qbt_set_service_for_testing(nullptr);
    ::setenv("QBT_SDK", "none", 1);
    // The controller is restarted while QBT_SDK is set, so that Init sees it. The variable is
    // removed straight afterwards to keep it from later tests in the same process.
    QBTController::GetInstance()->Uninit();
    QBTController::GetInstance()->Init();
    ::unsetenv("QBT_SDK");
    // With a service present the cases below would prove nothing, so the test stops here if one
    // was created.
    ASSERT_EQ(QBTController::GetInstance()->GetService(), nullptr);
    MeetingItem booking;
    booking.reservationType = 1;
    booking.topic = "Planning";
    booking.meetingNumber = "555";
    // Selected before any dialog opens, so that type 45, which gets no typed input, has a meeting
    // to work on.
    QBTAppData::GetInstance()->SetSelectedMeeting(booking);
    const std::vector<std::pair<int, std::function<void(CommonDialog&)>>> cases = {
        {6,
         [](CommonDialog& d) {
             Type(d.m_pInputBox, L"u");
             Type(d.m_pPasswordBox, L"p");
         }},
        {7, [](CommonDialog& d) { Type(d.m_pPasswordBox, L"p"); }},
        {45, [](CommonDialog&) {}},
    };
    for (const auto& [type, prepare] : cases) {
        SCOPED_TRACE(type);
        CommonDialog* dialog = Open(static_cast<DialogType>(type));
        prepare(*dialog);
        Click(dialog->m_pSecondButton);
        RunPending();
        EXPECT_FALSE(dialogs->IsDialogShown(static_cast<DialogType>(type)));
        // With no service no answer can arrive to close a waiting dialog, so one shown here would
        // stay for good.
        EXPECT_FALSE(dialogs->IsDialogShown(DialogType::Connecting));
    }
}

// Type 13 reports the meeting's text, never the typed address.
TEST_F(DialogCatalogueTest, RecordingAddressReportNamesTheMeeting)
{
    CommonDialog* dialog = Open(DialogType{13});
    Type(dialog->m_pInputBox, L"someone@example.invalid");
    service.Clear();
    Click(dialog->m_pSecondButton);
    const auto reports = service.CallsNamed("ReportUIEvent");
    ASSERT_EQ(reports.size(), 1u);
    const std::string text = reports[0].ToString();
    // The meeting text from SetUp appears whole, its comma and colon included, after the 11 and
    // inside the double braces.
    EXPECT_NE(text.find("{{11:Weekly, review:1}}"), std::string::npos) << text;
    // Looks for the part before the domain, so an address with a shortened or altered domain would
    // be caught too.
    EXPECT_EQ(text.find("someone@"), std::string::npos);
    EXPECT_EQ(QBTAppData::GetInstance()->GetStringValue(K::Key_RecordingNotificationEmail), L"someone@example.invalid");
}

} // namespace

namespace {

// The builders that do more than fill: 31 keeps its own flag, the waiting dialog comes back over
// the SIP call page only while the room is joining, and the feedback dialog closes the proxy one.
TEST_F(DialogCatalogueTest, WaitingDialogsAndTheProxyGivingWay)
{
    QBTAppData* store = QBTAppData::GetInstance();
    Open(DialogType::WaitingForHostFree);
    EXPECT_TRUE(dialogs->IsDialogShown(DialogType::WaitingForHostFree));
    dialogs->CloseDialog(DialogType::WaitingForHostFree);
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::WaitingForHostFree));
    EXPECT_EQ(dialogs->GetShownCount(), 0);

    store->SetBoolValue(true, K::Key_WaitingForHost);
    dialogs->ShowWaitingForHostDialog();
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::WaitingForHost)) << "not while the room is not joining";
    // The stored flag alone was not enough above; the same call shows the dialog once the state is
    // joining.
    QBTStateMachine::GetInstance()->SetState(QBTCallState::kJoiningMeeting);
    dialogs->ShowWaitingForHostDialog();
    ASSERT_TRUE(dialogs->IsDialogShown(DialogType::WaitingForHost));
    // Stores a real value first, so that the -1 read after the click shows that the button removed
    // it.
    store->SetIntValue(0, K::Key_QBTMeetingType);
    // Puts up the connecting dialog too, so that the click has to take it away along with leaving
    // the meeting.
    dialogs->ShowConnectingDialog(L"", {}, 0);
    service.Clear();
    Click(dialogs->GetCommonDialog(DialogType::WaitingForHost)->m_pSingleButton);
    RunPending();
    EXPECT_EQ(store->GetIntValue(K::Key_QBTMeetingType), -1) << "removed";
    EXPECT_EQ(service.CountOf("LeaveJoiningMeeting"), 1u);
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::Connecting));
    // Starts as true so that only a key that is present and holds false passes; a missing key or
    // an untouched variable fails.
    bool waiting = true;
    EXPECT_TRUE(store->GetBoolValue(K::Key_WaitingForHost, waiting) && !waiting);

    // The proxy dialog has to be open first, since the check is that showing the feedback dialog
    // closes it.
    Open(DialogType::ProxyAuth);
    dialogs->ShowFeedbackDialog();
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::ProxyAuth));
    EXPECT_TRUE(dialogs->IsDialogShown(DialogType::Feedback));
}

} // namespace
