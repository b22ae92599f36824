/*
 * Drives the shared QBTController through its life: binding to the SDK service, running its
 * timers, choosing the language, passing work to hooks and signing in at start-up. The fixture
 * supplies a recording service and a manual clock, so the tests read SDK calls back by name and
 * let time pass in exact steps. Init comes first wherever a test needs the service or the timers,
 * and service.Clear then separates the calls of the start from those under test. TearDown calls
 * Uninit and drops the hooks, because the controller outlives the single test.
 */
#include "core/controller/ControllerTestEnv.h"

#include "core/QBTKeyConstants.h"
#include "core/sink/QBTAppEvent.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Keeps the order and the repeats of names and drops those not in wanted. Tests can thus fix the
// order of the binding calls while Init stays free to make other calls between them.
std::vector<std::string> Only(const std::vector<std::string>& names, const std::vector<std::string>& wanted)
{
    std::vector<std::string> out;
    for (const std::string& name : names) {
        if (std::find(wanted.begin(), wanted.end(), name) != wanted.end())
            out.push_back(name);
    }
    return out;
}

// Serves as a filter, so its own order has no effect on the results. A new binding call has to be
// added here before the order checks can see it.
const std::vector<std::string> kBindingCalls{"IsDomainLoginMode",
                                             "InitLogging",
                                             "RegisterWebEvent",
                                             "RegisterConnectQBEvent",
                                             "RegisterPushNotificationEvent",
                                             "RegisterAppEvent",
                                             "SetUILanguage",
                                             "UnregisterAppEvent",
                                             "UnregisterConnectQBEvent",
                                             "UnregisterWebEvent"};

class QBTControllerTest : public ControllerTestEnv {};

TEST_F(QBTControllerTest, InitBindsTheSdkInOrder)
{
    QBTController* controller = QBTController::GetInstance();
    controller->Init();

    // Logging is set up before the first sink is registered, and the language is set once all four
    // sinks are in place.
    EXPECT_EQ(
        Only(service.CallNames(), kBindingCalls),
        (std::vector<std::string>{"IsDomainLoginMode", "InitLogging", "RegisterWebEvent", "RegisterConnectQBEvent",
                                  "RegisterPushNotificationEvent", "RegisterAppEvent", "SetUILanguage"}));

    const std::vector<RecordedCall> logging = service.CallsNamed("InitLogging");
    // The size is asserted because the next lines index logging[0]; in the same way the argument
    // pointers are tested before they are dereferenced.
    ASSERT_EQ(logging.size(), 1u);
    ASSERT_NE(logging[0].Value<uint32_t>(1), nullptr);
    // 10485760 is 10 * 1024 * 1024.
    EXPECT_EQ(*logging[0].Value<uint32_t>(1), 10485760u);
    ASSERT_NE(logging[0].Value<uint32_t>(2), nullptr);
    EXPECT_EQ(*logging[0].Value<uint32_t>(2), 10u);

    // One object serves all four interfaces.
    QBTAppEvent* sink = controller->GetEventSink();
    // The sink derives from four interfaces, whose subobjects can lie at different addresses, so
    // it is cast to the interface in question before the pointers are compared.
    EXPECT_EQ(service.WebEvents(), static_cast<qbt_sdk::IQBTAppWebEvent*>(sink));
    EXPECT_EQ(service.AppEvents(), static_cast<qbt_sdk::IQBTAppEvent*>(sink));
    EXPECT_EQ(service.ConnectEvents(), static_cast<qbt_sdk::IQBTAppConnectQBEvent*>(sink));
    EXPECT_EQ(service.PushEvents(), static_cast<qbt_sdk::IPushNotificationConnectEvent*>(sink));

    EXPECT_TRUE(controller->IsPumpTimerArmed());
    EXPECT_TRUE(controller->IsStateTimerArmed());
    // Init also obtains the player through the fixture's factory and initialises it once.
    EXPECT_EQ(ultrasound.init, 1);
}

TEST_F(QBTControllerTest, UninitUnregistersAllButThePushInterface)
{
    QBTController* controller = QBTController::GetInstance();
    controller->Init();
    // Drops the recorded calls of Init but not the registered sinks: the push sink is still there
    // after Uninit.
    service.Clear();

    controller->Uninit();

    // The sinks go in the reverse order of their registration, with the push sink left out.
    EXPECT_EQ(Only(service.CallNames(), kBindingCalls),
              (std::vector<std::string>{"UnregisterAppEvent", "UnregisterConnectQBEvent", "UnregisterWebEvent"}));
    EXPECT_EQ(service.WebEvents(), nullptr);
    EXPECT_EQ(service.AppEvents(), nullptr);
    EXPECT_EQ(service.ConnectEvents(), nullptr);
    EXPECT_NE(service.PushEvents(), nullptr);
    EXPECT_EQ(controller->GetService(), nullptr);
    EXPECT_FALSE(controller->IsPumpTimerArmed());
    EXPECT_FALSE(controller->IsStateTimerArmed());
    EXPECT_FALSE(IQBTUltraSonicPlayer::HasInstance());

    // No pump runs after shutdown.
    service.Clear();
    // 1000 ms would bring six pumps at the period of 150 ms if the timer were still running.
    clock.AdvanceMs(1000);
    EXPECT_EQ(service.CountOf("Pump"), 0u);
}

TEST_F(QBTControllerTest, WithoutServiceTheControllerStaysInert)
{
    // The test service is taken away and the environment asks for no SDK, so Init ends with a null
    // service.
    qbt_set_service_for_testing(nullptr);
    setenv("QBT_SDK", "none", 1);
    QBTController* controller = QBTController::GetInstance();
    controller->Init();
    // Removed right after Init, so that later tests in this process do not inherit the setting.
    unsetenv("QBT_SDK");

    EXPECT_EQ(controller->GetService(), nullptr);
    EXPECT_FALSE(controller->IsPumpTimerArmed());
    EXPECT_FALSE(controller->IsStateTimerArmed());
    EXPECT_FALSE(IQBTUltraSonicPlayer::HasInstance());
    EXPECT_TRUE(service.Calls().empty());
    // Without a service to ask, both version getters answer with a fixed text.
    EXPECT_EQ(controller->GetQBTVersion(), L"1.0.0.0");
    EXPECT_EQ(controller->GetQBTDisplayVersion(), L"1.0.0.0");
    EXPECT_FALSE(controller->PrepareReconnect());

    // Every operation is skipped by its null test.
    controller->SetAudioMuted(true);
    controller->ToggleVideoMute();
    controller->Uninit();
    EXPECT_TRUE(service.Calls().empty());
}

TEST_F(QBTControllerTest, SecondInitKeepsTheServiceItHolds)
{
    QBTController* controller = QBTController::GetInstance();
    controller->Init();

    RecordingQBTAppService other;
    qbt_set_service_for_testing(&other);
    // Cleared so that the registration counted below is the second Init's own: the sinks are
    // registered again, on the service already held.
    service.Clear();
    controller->Init();

    EXPECT_EQ(controller->GetService(), &service);
    EXPECT_TRUE(other.Calls().empty());
    EXPECT_EQ(service.CountOf("RegisterWebEvent"), 1u);

    // The timers were armed again, not doubled: one pump per period.
    service.Clear();
    clock.AdvanceMs(150);
    EXPECT_EQ(service.CountOf("Pump"), 1u);
    // other is destroyed at the end of this body, before TearDown runs, so the global pointer is
    // turned back to the fixture's service first.
    qbt_set_service_for_testing(&service);
}

TEST_F(QBTControllerTest, PumpRunsEvery150MsAndDeliversInjectedEvents)
{
    QBTController* controller = QBTController::GetInstance();
    controller->Init();
    service.Clear();

    MeetingItem meeting;
    meeting.topic = "Weekly";
    // The injected event waits until a pump runs: the meeting list is still empty at 149 ms and
    // filled at 150 ms.
    injector.MeetingListUpdated({meeting});

    clock.AdvanceMs(149);
    EXPECT_EQ(service.CountOf("Pump"), 0u);
    EXPECT_TRUE(QBTAppData::GetInstance()->GetMeetingList().empty());

    clock.AdvanceMs(1);
    EXPECT_EQ(service.CountOf("Pump"), 1u);
    ASSERT_EQ(QBTAppData::GetInstance()->GetMeetingList().size(), 1u);
    EXPECT_EQ(QBTAppData::GetInstance()->GetMeetingList()[0].topic, "Weekly");

    // 150 + 450 = 600 ms have passed since Init, hence four pumps in total; the count has not been
    // cleared in between.
    clock.AdvanceMs(450);
    EXPECT_EQ(service.CountOf("Pump"), 4u);
}

TEST_F(QBTControllerTest, StateTimerPeriodFollowsTheClampTable)
{
    QBTController* controller = QBTController::GetInstance();
    controller->Init();
    QBTAppEvent* sink = controller->GetEventSink();

    struct Case {
        int serviceSeconds;
        int64_t periodSeconds;
    };
    // The sink does the clamping, in seconds: zero and less give 3600, 1 rises to 900 and 100000
    // falls to 86400. The timer must be armed after each change.
    const Case cases[] = {{-5, 3600}, {0, 3600},      {1, 900},       {900, 900},
                          {901, 901}, {86399, 86399}, {86400, 86400}, {100000, 86400}};
    for (const Case& c : cases) {
        sink->ApplyStateTimerPeriod(c.serviceSeconds);
        EXPECT_EQ(QBTController::GetStateTimerPeriodMs(), c.periodSeconds * 1000) << c.serviceSeconds;
        EXPECT_TRUE(controller->IsStateTimerArmed());
    }

    // Zero or less straight to the controller keeps the old period.
    controller->SetStateTimerPeriod(1200);
    // Past the sink there is no default of one hour: the controller ignores both calls, so the
    // 1200 set just before remains.
    controller->SetStateTimerPeriod(0);
    controller->SetStateTimerPeriod(-7);
    EXPECT_EQ(QBTController::GetStateTimerPeriodMs(), 1200 * 1000);
    controller->SetStateTimerPeriod(900);
}

TEST_F(QBTControllerTest, LanguageTables)
{
    struct Case {
        UINT languageId;
        UINT table;
        const wchar_t* code;
    };
    // Table and code are separate lookups, as Italian shows: 1040 has its own code but the English
    // table 507. The ids 1028, 1042 and 0 get the same pair as English, 1033.
    const Case cases[] = {{2052, 508, L"zh-CN"}, {3076, 509, L"zh-TW"}, {1031, 510, L"de"}, {3082, 511, L"es"},
                          {1036, 512, L"fr"},    {1041, 513, L"jp"},    {1046, 514, L"pt"}, {1049, 515, L"ru"},
                          {1033, 507, L"en"},    {1040, 507, L"it"},    {1028, 507, L"en"}, {1042, 507, L"en"},
                          {0, 507, L"en"}};
    for (const Case& c : cases) {
        EXPECT_EQ(QBTController::GetStringTableId(c.languageId), c.table) << c.languageId;
        EXPECT_EQ(QBTController::GetLanguageCode(c.languageId), c.code) << c.languageId;
    }
}

TEST_F(QBTControllerTest, LoadLanguageResourceUsesTheSettingsFileAsItStands)
{
    // 1028 is taken over although it has no table of its own: the controller reports 1028, while
    // table and code come out as English. The locale zh_TW, in contrast, is turned into 3076 in
    // the next test.
    ASSERT_TRUE(QBTLocalDataUtils::GetInstance()->SetValueToLocalConfig(QBTKeyConstants::kLanguageIdKey, L"1028"));
    QBTController* controller = QBTController::GetInstance();
    EXPECT_TRUE(controller->LoadLanguageResource());
    EXPECT_EQ(controller->GetUILanguageId(), 1028u);
    EXPECT_EQ(QBTController::GetStringTableId(controller->GetUILanguageId()), 507u);
    EXPECT_EQ(QBTController::GetLanguageCode(controller->GetUILanguageId()), L"en");

    // The second load replaces the first id, so the setting is read again and not kept from the
    // earlier call.
    ASSERT_TRUE(QBTLocalDataUtils::GetInstance()->SetValueToLocalConfig(QBTKeyConstants::kLanguageIdKey, L"1049"));
    EXPECT_TRUE(controller->LoadLanguageResource());
    EXPECT_EQ(controller->GetUILanguageId(), 1049u);
}

TEST_F(QBTControllerTest, LanguageFallsBackToTheUserLocale)
{
    struct Case {
        const char* locale;
        UINT languageId;
    };
    // Both traditional Chinese locales end on the Hong Kong table; text that does not parse
    // counts as no setting.
    const Case cases[] = {
        {"zh_TW.UTF-8", 3076}, {"zh_HK.UTF-8", 3076}, {"de_DE.UTF-8", 1031}, {"pt_BR.UTF-8", 1046}, {"C", 1033}};
    const char* saved = std::getenv("LC_ALL");
    // Copied at once, because the setenv calls below may overwrite or free the text that getenv
    // points to.
    const std::string savedValue = saved ? saved : "";
    // abc is not a number, which makes the controller turn to the locale.
    ASSERT_TRUE(QBTLocalDataUtils::GetInstance()->SetValueToLocalConfig(QBTKeyConstants::kLanguageIdKey, L"abc"));
    for (const Case& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        QBTController* controller = QBTController::GetInstance();
        EXPECT_TRUE(controller->LoadLanguageResource());
        EXPECT_EQ(controller->GetUILanguageId(), c.languageId) << c.locale;
    }
    // A null pointer means the variable was unset, which is restored as unset and not as an empty
    // value.
    if (saved)
        setenv("LC_ALL", savedValue.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST_F(QBTControllerTest, PreTranslateMessageHandsEveryMessageToTheUiLayer)
{
    std::vector<UINT> seen;
    QBTController::Hooks hooks;
    // The hook records the message and decides the result, so the two return values below must be
    // the hook's own.
    hooks.translateMessage = [&seen](MSG* msg) {
        seen.push_back(msg->message);
        return msg->message == WM_KEYDOWN;
    };
    QBTController* controller = QBTController::GetInstance();
    controller->SetHooks(hooks);
    MSG key{};
    key.message = WM_KEYDOWN;
    MSG paint{};
    paint.message = WM_PAINT;
    EXPECT_TRUE(controller->PreTranslateMessage(&key));
    EXPECT_FALSE(controller->PreTranslateMessage(&paint));
    EXPECT_EQ(seen, (std::vector<UINT>{WM_KEYDOWN, WM_PAINT}));
}

TEST_F(QBTControllerTest, FeedbackTimerFiresOnce)
{
    int shown = 0;
    QBTController::Hooks hooks;
    hooks.showFeedbackDialog = [&shown] { ++shown; };
    QBTController* controller = QBTController::GetInstance();
    controller->SetHooks(hooks);
    controller->Init();

    controller->ArmFeedbackTimer(300);
    // 299 ms is one short of the delay; the next millisecond fires the timer, and the further 1000
    // ms show that it does not repeat.
    clock.AdvanceMs(299);
    EXPECT_EQ(shown, 0);
    clock.AdvanceMs(1);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(controller->IsFeedbackTimerArmed());
    clock.AdvanceMs(1000);
    EXPECT_EQ(shown, 1);
}

TEST_F(QBTControllerTest, VersionTextsComeFromTheSdkAsTheyAre)
{
    // Set before Init, so the answers are ready whenever the controller asks.
    service.SetReturn("GetVersion", L"5.2.1");
    service.SetReturn("GetDisplayVersion", L"");
    QBTController* controller = QBTController::GetInstance();
    controller->Init();
    EXPECT_EQ(controller->GetQBTVersion(), L"5.2.1");
    EXPECT_EQ(controller->GetQBTDisplayVersion(), L"");
}

} // namespace

// What the start-up sign-in does with the stored token and e-mail, and which page it falls back to.
TEST_F(QBTControllerTest, AutoLoginSendsTheStoredTokenOrShowsTheFallbackPage)
{
    // This test sits outside the unnamed namespace but can still use QBTControllerTest, since the
    // names in it are visible throughout this translation unit.
    struct Case {
        const wchar_t* roomEmail;
        const wchar_t* token;
        bool supportsIpc;
        bool sdkAccepts;
        bool sent;
        int fallbackPage; // 0: no page shown
        bool connecting;
    };
    // Just the first row signs in. In the second the SDK is asked but refuses, in the third the
    // e-mail is missing, and both fall back to page 28. The last has no token and supports IPC,
    // and falls back to page 1. The connecting dialog appears for the accepted request alone.
    const Case cases[] = {
        {L"room@example.invalid", L"token-1", false, true, true, 0, true},
        {L"room@example.invalid", L"token-1", false, false, false, 28, false},
        {L"", L"token-1", false, true, false, 28, false},
        {L"room@example.invalid", L"", true, true, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "email=" << (c.roomEmail[0] ? 1 : 0) << " token=" << (c.token[0] ? 1 : 0)
                                        << " ipc=" << c.supportsIpc << " accepts=" << c.sdkAccepts);
        QBTController* controller = QBTController::GetInstance();
        int shownPage = 0;
        int connectingShown = 0;
        QBTController::Hooks hooks;
        // shownPage changes through this hook alone, so 0 after AutoLogin means that no page was
        // requested.
        hooks.showPage = [&](PageType type, bool, const Bsx::CStringT&) { shownPage = TypeNumber(type); };
        hooks.showConnectingDialog = [&](const Bsx::CStringT&, bool, bool, int) { ++connectingShown; };
        controller->SetHooks(hooks);
        controller->Init();
        // Drops the calls made by Init, so the sign-in requests counted below belong to AutoLogin.
        service.Clear();
        service.SetReturn("LoginWithRefreshToken", c.sdkAccepts);

        QBTAppData* store = QBTAppData::GetInstance();
        store->SetStringValue(QBTKeyConstants::RoomEmail, c.roomEmail);
        store->SetStringValue(QBTKeyConstants::VexaRefreshToken, c.token);
        store->SetBoolValue(c.supportsIpc, QBTKeyConstants::Key_IPC_IsSupportIPC);

        EXPECT_EQ(controller->AutoLogin(), c.sent);
        EXPECT_EQ(shownPage, c.fallbackPage);
        EXPECT_EQ(connectingShown, c.connecting ? 1 : 0);
        const std::vector<RecordedCall> logins = service.CallsNamed("LoginWithRefreshToken");
        // The request depends on e-mail and token being non-empty, not on its success: in the
        // refused second row it is still made once, and the login type is still stored as 1.
        if (c.roomEmail[0] && c.token[0]) {
            ASSERT_EQ(logins.size(), 1u);
            EXPECT_EQ(store->GetIntValue(QBTKeyConstants::Key_LoginType), 1);
        } else {
            EXPECT_TRUE(logins.empty());
        }
        // Gives the next row a fresh start: Uninit lets Init bind anew, and destroying the store
        // removes this row's e-mail, token and login type.
        controller->Uninit();
        QBTAppData::DestroyInstance();
    }
}
