// The simulated service's answers of the hosted family: the TLS check at sign-in with a failing
// certificate, the room application's refresh key, mail, feedback, downloads, the echo test, the
// lock passcode and the push token, and the scenario's connection checks and remote commands.

#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimRoomApp.h"
#include "qbt_sdk/sim/SimRoomService.h"

#include "bsx/BsxString.h"
#include "bsx/Logging.h"

#include <memory>
#include <random>

namespace qbt_sdk::sim {

namespace {

// "name:value" -> value as a number (fallback when missing).
int ValueOf(const std::string& event, int fallback)
{
    // Splits at the first colon: "restart:30" gives 30, while "restart" has no colon and gives the
    // fallback.
    const auto colon = event.find(':');
    if (colon == std::string::npos)
        return fallback;
    int value = fallback;
    // On a failed conversion the fallback is returned by name, so it does not matter what the
    // conversion left in value.
    return Bsx::StringToInt(event.substr(colon + 1), &value) ? value : fallback;
}

} // namespace

// While no key is set nothing matches, not even an empty token.
bool SimRoomService::IsHostedRefreshKey(const std::string& token) const
{
    const std::string key = GetHostedRefreshKey();
    return !key.empty() && SameSecret(token, key);
}

// Queues two steps: the first asks the application whether it verifies certificates, the second
// either delivers answer or reports the failing certificate and holds answer back. They must be
// queued in this order, since the second acts on what the first stored. A held sign-in continues
// in OnAnswerCertificateTrust.
void SimRoomService::QueueSignInAfterCertificateCheck(std::function<void(IQBTAppWebEvent&)> answer)
{
    // Shared between the two callbacks, which run after this method has returned, so a local
    // variable would no longer exist. Until the first one stores a reply, the value counts as
    // verifying.
    auto verify = std::make_shared<bool>(true);
    QueueWeb("GetSSLVerifyInfo", [verify](IQBTAppWebEvent& sink) {
        SSLVerifyInfo info;
        sink.GetSSLVerifyInfo(&info);
        *verify = info.verifyServerCertificate;
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: certificates verified = " << *verify;
    });
    QueueWeb("myWebLoginFinish", [this, verify, answer](IQBTAppWebEvent& sink) {
        // The sign-in stops only if all three hold: the application verifies, the scenario has a
        // failing certificate, and it has not been trusted before. After one trusted answer, later
        // sign-ins pass straight through.
        if (*verify && m_scenario.certificateFailure && !m_certificateTrusted) {
            // Kept for the user's decision. The return below also skips the hosted events, which
            // then wait until the sign-in is really delivered.
            m_heldSignIn = answer;
            CertificateInfo certificate;
            certificate.siteName = m_scenario.certificateSite;
            certificate.text0 = "CN=" + m_scenario.certificateSite;
            sink.VTLS_NotifyCertItemVerifyFailed(&certificate);
            return;
        }
        answer(sink);
        QueueHostedEvents();
    });
}

// Queues the scenario's scripted events in list order, going by the name before the colon. Values
// needed later are captured by copy, since the callbacks run after the loop variables are gone.
void SimRoomService::QueueHostedEvents()
{
    for (const std::string& event : m_scenario.hostedEvents) {
        // Without a colon, find returns npos and substr yields the whole text, so plain names need
        // no special case.
        const std::string name = event.substr(0, event.find(':'));
        if (name == "verifyConnection" || name == "verifyConnectionFailed") {
            const int32_t result = name == "verifyConnection" ? 0 : 1;
            QueueApp(name, [result](IQBTAppEvent& sink) { sink.onVerifyConnectionFinished(result); });
        } else if (name == "connectionVerified") {
            QueueApp(name, [](IQBTAppEvent& sink) { sink.onConnectionVerifiedNotification(0); });
        } else if (name == "releaseNote") {
            // The test for an empty list protects front(), which is undefined on an empty vector;
            // in that case a default LoginInfo is sent.
            const LoginInfo info =
                m_scenario.rooms.empty() ? LoginInfo{} : BuildLoginInfo(m_scenario.rooms.front(), m_refreshToken);
            QueueWeb(name, [info](IQBTAppWebEvent& sink) { sink.myGetReleaseNote(&info); });
        } else if (name == "webError1001") {
            QueueWeb(name, [](IQBTAppWebEvent& sink) { sink.onWebErrorCode(1001); });
        } else if (name == "restart") {
            const int32_t delay = ValueOf(event, 0);
            QueueApp(name, [delay](IQBTAppEvent& sink) { sink.onRemoteControlRestart(true, delay); });
        } else if (name == "roomDeleted") {
            RoomDeletedInfo deleted;
            // With no rooms in the scenario the notification is still sent, just without a room
            // added here.
            if (!m_scenario.rooms.empty())
                deleted.roomIds.push_back(m_scenario.rooms.front().address);
            QueueApp(name, [deleted](IQBTAppEvent& sink) { sink.onRoomDeletedOnWebNotification(deleted); });
        } else if (name == "prompt" || name == "promptClose") {
            const bool show = name == "prompt";
            QueueApp(name, [show](IQBTAppEvent& sink) { sink.onRoomPromptNotification(show); });
        } else if (name == "webinarRole") {
            // A bare "webinarRole" sends state 1, and "webinarRole:2" sends 2.
            const int32_t state = ValueOf(event, 1);
            QueueWeb(name, [state](IQBTAppWebEvent& sink) { sink.onWebinarRoleChangedNotification(state); });
        } else {
            // An unknown name is logged with its full text and skipped; the events after it are
            // still queued.
            QBT_LOG(logging::LOG_WARNING) << "qbt_sdk sim: unknown hosted event " << event;
        }
    }
}

// Ends the wait begun in QueueSignInAfterCertificateCheck: trust releases the held sign-in, while
// a refusal or a missing argument drops it.
ServiceResult SimRoomService::OnAnswerCertificateTrust(const ServiceCall& call)
{
    const bool* trust = call.Value<bool>(1);
    const bool trusted = trust && *trust;
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: certificate trusted = " << trusted;
    // Trust is recorded only when a sign-in is actually waiting, so an answer that arrives with
    // nothing held does not affect later certificate checks.
    if (!trusted || !m_heldSignIn) {
        m_heldSignIn = nullptr; // an untrusted certificate leaves the sign-in where it stopped
        return {};
    }
    m_certificateTrusted = true;
    // The held answer is queued directly and not through the certificate check again.
    QueueWeb("myWebLoginFinish", std::move(m_heldSignIn));
    // A moved-from std::function has an unspecified value, so it is cleared explicitly; the test
    // above relies on empty meaning that nothing is held.
    m_heldSignIn = nullptr;
    // The held path returned before queueing these, so they are queued here, after the sign-in
    // answer.
    QueueHostedEvents();
    return {};
}

// A nonzero first argument means stop; zero or a missing one means start. If RunEchoTest returns
// true there is nothing more to do here; otherwise one fixed state is reported, NoTest for a stop
// and Waiting for a start.
ServiceResult SimRoomService::OnSetAudioEchoTestRunning(const ServiceCall& call)
{
    const int32_t* stop = call.Value<int32_t>(0);
    if (RunEchoTest(stop && *stop != 0))
        return {};
    AudioEchoTestResult result;
    result.value0 = ToInt((stop && *stop != 0) ? AudioEchoTestState::NoTest : AudioEchoTestState::Waiting);
    QueueApp("onAudioEchoTestResultNotification",
             [result](IQBTAppEvent& sink) { sink.onAudioEchoTestResultNotification(result); });
    return {};
}

namespace {
constexpr int32_t kWrongCurrentPasscode = 86;
constexpr int32_t kNewPasscodeRefused = 2245;
// Compared with std::string::size(), so it counts bytes: "123" is refused and "1234" is accepted.
constexpr size_t kShortestPasscode = 4;
} // namespace

ServiceResult SimRoomService::OnChangeLockPasscode(const ServiceCall& call)
{
    const std::string current = TextArg(call, 0);
    const std::string replacement = TextArg(call, 1);
    // The room's answers: 86 the current passcode is wrong, 2245 the new one is refused (shorter
    // than four characters); a scenario may script any other failure.
    const std::string room = m_connectedRoom ? m_connectedRoom->address : m_signedInRoom;
    // The passcode kept for this room takes precedence; while there is none, the scenario's
    // passcode is the one to match.
    const std::string kept = RoomLockPasscode(room);
    // The order of the tests decides which code is reported: a scripted result wins over
    // everything, and a wrong current passcode is reported before a short new one. A wrong current
    // passcode with "12" as replacement therefore gives 86, not 2245.
    int32_t result = 0;
    if (m_scenario.lockPasscodeChangeResult != 0)
        result = m_scenario.lockPasscodeChangeResult;
    else if (!SameSecret(current, kept.empty() ? m_scenario.lockPasscode : kept))
        result = kWrongCurrentPasscode;
    else if (replacement.size() < kShortestPasscode)
        result = kNewPasscodeRefused;
    // Only a success changes anything, and then both places are updated: the scenario's value and
    // the one kept for the room, which the next change is compared with.
    if (result == 0) {
        m_scenario.lockPasscode = replacement;
        KeepRoomLockPasscode(room, replacement);
    }
    // The outcome travels only in this queued event; the returned ServiceResult is the default one
    // even when the change is refused.
    QueueApp("onPasscodeVerifyResultNotification",
             [result](IQBTAppEvent& sink) { sink.onPasscodeVerifyResultNotification(result); });
    return {};
}

// The call itself reports success through flag in every case. Whether the mail went out comes
// later in the queued result: 0 with recipients, 1 when the recipient text is empty.
ServiceResult SimRoomService::OnSendEmail(const ServiceCall& call)
{
    if (PanelActive())
        RecordPanelMail(call);
    const std::string recipients = TextArg(call, 0);
    const uint32_t result = recipients.empty() ? 1 : 0;
    QueueWeb("onSendEmailResult", [result](IQBTAppWebEvent& sink) { sink.onSendEmailResult(result); });
    ServiceResult answer;
    answer.flag = true;
    return answer;
}

ServiceResult SimRoomService::OnSendFeedback(const ServiceCall&)
{
    QueueWeb("onSendFeedbackResult", [](IQBTAppWebEvent& sink) { sink.onSendFeedbackResult(0); });
    return {};
}

} // namespace qbt_sdk::sim
