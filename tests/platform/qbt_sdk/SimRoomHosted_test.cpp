// The simulated service's hosted answers: mail, feedback, downloads, the echo test, the lock
// passcode, the push token and the scenario's events after a sign-in with the room application's
// key.

#include "qbt_sdk/sim/SimRoomApp.h"
#include "qbt_sdk/sim/SimRoomService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qbt_sdk::sim::SimRoomService;
using qbt_sdk::sim::SimScenario;

// Records the names (and one value) of the events it gets.
class Recorder final : public qbt_sdk::IQBTAppWebEvent, public qbt_sdk::IQBTAppEvent {
public:
    // names[i] and values[i] describe the same event, because Add appends to both. Tests match
    // them by index, so the two lists must be cleared together.
    std::vector<std::string> names;
    std::vector<int> values;
    // What GetSSLVerifyInfo answers. It has to be set before the sign-in that should see it.
    bool verify{true};

    void onSendEmailResult(uint32_t r) override { Add("mail", int(r)); }
    void onSendFeedbackResult(int32_t r) override { Add("feedback", r); }
    void onDownloadFileResult(const std::wstring&, int32_t r) override { Add("download", r); }
    void myWebLoginFinish(int32_t r, const LoginInfo*) override { Add("signIn", r); }
    // This one is a question, not a report: the service takes its answer from info once the call
    // returns. The recorded value is the answer given, 1 for verification on and 0 for off.
    void GetSSLVerifyInfo(SSLVerifyInfo* info) override
    {
        info->verifyServerCertificate = verify;
        Add("tls", verify);
    }
    void VTLS_NotifyCertItemVerifyFailed(const CertificateInfo*) override { Add("certificate", 0); }
    void onWebErrorCode(int32_t code) override { Add("webError", code); }
    void myGetReleaseNote(const LoginInfo*) override { Add("releaseNote", 0); }
    void onWebinarRoleChangedNotification(int32_t s) override { Add("webinarRole", s); }
    void onAudioEchoTestResultNotification(const AudioEchoTestResult& r) override { Add("echo", r.value0); }
    void onPasscodeVerifyResultNotification(int32_t r) override { Add("passcode", r); }
    // An empty token is recorded as -1 whatever r says, so a renewal that brought no token cannot
    // pass for a successful one.
    void onRefreshXMPPTokenResult(int32_t r, std::wstring token) override { Add("pushToken", token.empty() ? -1 : r); }
    void onVerifyConnectionFinished(int32_t r) override { Add("verify", r); }
    void onRemoteControlRestart(bool, int32_t d) override { Add("restart", d); }
    void onRoomDeletedOnWebNotification(const RoomDeletedInfo& i) override
    {
        Add("roomDeleted", int(i.roomIds.size()));
    }
    void onRoomPromptNotification(bool show) override { Add("prompt", show); }

private:
    void Add(const char* name, int value)
    {
        names.emplace_back(name);
        values.push_back(value);
    }
};

class SimRoomHostedTest : public ::testing::Test {
protected:
    // A second call in the same test replaces the service, but the recorder keeps what it has
    // already heard. A test that needs a fresh record clears the lists itself.
    void Make(SimScenario scenario)
    {
        service = std::make_unique<SimRoomService>(std::move(scenario));
        service->RegisterWebEvent(&events);
        service->RegisterAppEvent(&events);
    }
    void PumpAll()
    {
        // The fixed number of rounds leaves room for events that lead to further events, and still
        // ends if the service keeps queuing.
        for (int i = 0; i < 50; ++i)
            service->Pump();
    }
    // The key is set through a free function, not on the service, so it would outlive the fixture
    // and reach the next test.
    void TearDown() override { qbt_sdk::sim::SetHostedRefreshKey(""); }

    // Declared before the service, which is given its address: members are destroyed in reverse
    // order, so the recorder outlives the service.
    Recorder events;
    std::unique_ptr<SimRoomService> service;
};

TEST_F(SimRoomHostedTest, AnswersMailFeedbackDownloadsEchoTestPasscodeAndPushToken)
{
    SimScenario scenario;
    scenario.lockPasscode = "1234";
    Make(scenario);
    EXPECT_TRUE(service->SendEmail(L"a@example.invalid", L"t", L"s", L"", {}));
    service->SendFeedback(L"5", L"fine", L"");
    EXPECT_TRUE(service->DownloadFile(L"https://x.invalid/a.png", L"/tmp/a.png", 0, 0));
    // The call returns false, yet a result still arrives: the second download entry, with value 5.
    EXPECT_FALSE(service->DownloadFile(L"https://x.invalid/a.png", L"", 0, 0));
    // Each call gets its own echo result: 1 for the call with 0, then 0 for the call with 1.
    service->SetAudioEchoTestRunning(0);
    service->SetAudioEchoTestRunning(1);
    // The four changes build on each other, so their order matters: only the second one succeeds,
    // and it decides which current passcode the last two must give.
    service->ChangeLockPasscode(L"0000", L"5678");
    service->ChangeLockPasscode(L"1234", L"5678");
    service->ChangeLockPasscode(L"1234", L"9999"); // the passcode is 5678 now
    service->ChangeLockPasscode(L"5678", L"12");   // too short
    service->RenewPushToken();
    PumpAll();
    EXPECT_EQ(events.names, (std::vector<std::string>{"mail", "feedback", "download", "download", "echo", "echo",
                                                      "passcode", "passcode", "passcode", "passcode", "pushToken"}));
    // A picture the room does not have fails (1); a wrong current passcode is 86, a refused new
    // one 2245; the push token needs a signed-in account.
    EXPECT_EQ(events.values, (std::vector<int>{0, 0, 1, 5, 1, 0, 86, 0, 86, 2245, -1}));
}

TEST_F(SimRoomHostedTest, AScenarioScriptsThePasscodeChangeAnswer)
{
    SimScenario scenario;
    scenario.lockPasscode = "1234";
    // The scripted result replaces the real outcome: the current passcode below is right and would
    // otherwise answer 0.
    scenario.lockPasscodeChangeResult = 7;
    Make(scenario);
    service->ChangeLockPasscode(L"1234", L"5678");
    PumpAll();
    EXPECT_EQ(events.values, (std::vector<int>{7}));
}

TEST_F(SimRoomHostedTest, TheRoomApplicationsKeySignsInAndTheScenarioEventsFollow)
{
    SimScenario scenario;
    // An entry may carry a number after a colon, which comes back as the event's value:
    // "restart:30" is recorded as restart with 30.
    scenario.hostedEvents = {"verifyConnection", "releaseNote", "webError1001", "restart:30",
                             "roomDeleted",      "prompt",      "webinarRole:2"};
    Make(scenario);
    // A rejected token ends the attempt early: there is no certificate question and none of the
    // scenario's events follow.
    service->LoginWithRefreshToken(L"not-the-key", L"sim-room@example.invalid");
    PumpAll();
    EXPECT_EQ(events.names, (std::vector<std::string>{"signIn"}));
    EXPECT_EQ(events.values.back(), ToInt(WebSignInResult::TokenRejected));
    events.names.clear();
    events.values.clear();
    const std::string key = qbt_sdk::sim::NewHostedRefreshKey();
    // The service already exists at this point, so the key has to be looked up at sign-in and not
    // when the service is built.
    qbt_sdk::sim::SetHostedRefreshKey(key);
    service->LoginWithRefreshToken(Bsx::Utf8ToWide(key), L"sim-room@example.invalid");
    PumpAll();
    EXPECT_EQ(events.names, (std::vector<std::string>{"tls", "signIn", "verify", "releaseNote", "webError", "restart",
                                                      "roomDeleted", "prompt", "webinarRole"}));
    EXPECT_EQ(events.values[1], ToInt(WebSignInResult::SignedIn));
    // Index 5 is the restart entry: tls, signIn, verify, releaseNote and webError come before it.
    EXPECT_EQ(events.values[5], 30);
}

TEST_F(SimRoomHostedTest, AFailingCertificateHoldsTheSignInUntilItIsTrusted)
{
    SimScenario scenario;
    scenario.certificateFailure = true;
    Make(scenario);
    const std::string key = qbt_sdk::sim::NewHostedRefreshKey();
    qbt_sdk::sim::SetHostedRefreshKey(key);
    service->LoginWithRefreshToken(Bsx::Utf8ToWide(key), L"sim-room@example.invalid");
    PumpAll();
    EXPECT_EQ(events.names, (std::vector<std::string>{"tls", "certificate"}));
    // Refusing adds no event, so the count stays at the two recorded above. The sign-in has to be
    // started again before trust can let it through.
    service->AnswerCertificateTrust(CertificateInfo{}, false, false);
    PumpAll();
    EXPECT_EQ(events.names.size(), 2u) << "an untrusted certificate leaves the sign-in stopped";
    service->LoginWithRefreshToken(Bsx::Utf8ToWide(key), L"sim-room@example.invalid");
    PumpAll();
    service->AnswerCertificateTrust(CertificateInfo{}, true, true);
    PumpAll();
    EXPECT_EQ(events.names.back(), "signIn");
    // Without verification the failure never shows.
    events.names.clear();
    events.verify = false;
    // A new service on the same failing scenario, so the trust given to the previous one cannot be
    // the reason the failure stays hidden.
    Make(scenario);
    service->LoginWithRefreshToken(Bsx::Utf8ToWide(key), L"sim-room@example.invalid");
    PumpAll();
    EXPECT_EQ(events.names, (std::vector<std::string>{"tls", "signIn"}));
}

} // namespace
