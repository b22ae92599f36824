// The simulated room's answers to pairing, scripted sign-in results, connection failures and the
// push channel.

#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimRoomService.h"

#include "bsx/Logging.h"

#include <algorithm>
#include <random>

namespace qbt_sdk::sim {

namespace {

// Random per run, like every key and token of the simulated room.
std::string RandomToken()
{
    // The bounds 0 and 15 are inclusive and index the sixteen digits of kDigits, so the two have
    // to change together. Sixty-four characters of four bits each make a 256-bit token.
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string out(64, '0');
    for (char& c : out) {
        c = kDigits[digit(device)];
    }
    return out;
}

// Reported by OnPrepareReconnect when there is no refresh token to connect with.
constexpr int32_t kPushConnectFailed = 1;
// Goes out with an empty token from OnRenewPushToken. It shares its number with the constant above
// but belongs to a different event.
constexpr int32_t kTokenRenewalFailed = 1;

} // namespace

// Turns the found room into its position by pointer subtraction, which holds only while
// FindRoomByAddress returns an element of m_scenario.rooms itself and not a copy. An unknown
// address gives -1, so callers must check before indexing.
int SimRoomService::FindRoomIndexByAddress(const std::string& address) const
{
    const SimRoom* room = FindRoomByAddress(address);
    return room ? static_cast<int>(room - m_scenario.rooms.data()) : -1;
}

// Uses up one scripted result per call and returns true when it has answered with a failure. With
// the script {SignedIn, X}, the first call returns false, the second queues X and returns true,
// and later calls return false. The position is shared with OnPassLoginToken.
bool SimRoomService::AnswerScriptedSignIn()
{
    const std::vector<int32_t>& results = m_scenario.login.signInResults;
    if (m_signInResultIndex >= results.size()) {
        return false;
    }
    const int32_t result = results[m_signInResultIndex++];
    // A scripted success uses up its place in the list but queues nothing; false leaves the
    // sign-in to the caller.
    if (result == ToInt(WebSignInResult::SignedIn)) {
        return false;
    }
    QueueSignInFailure(result);
    return true;
}

// Returns true when this attempt was answered as unreachable. With connectFailures at 2, the first
// two calls fail, counting down to 1 and then 0, and the third returns false.
bool SimRoomService::AnswerScriptedConnectFailure()
{
    // A negative count means the scenario's number has not been loaded yet. The clamp to 0
    // matters: a negative scenario value would otherwise pass the zero check below and fail every
    // attempt. LoseRoomDuringMeeting sets the count directly, which also skips this load.
    if (m_connectFailuresLeft < 0) {
        m_connectFailuresLeft = std::max(m_scenario.login.connectFailures, 0);
    }
    if (m_connectFailuresLeft == 0) {
        return false;
    }
    --m_connectFailuresLeft;
    m_connectedRoom = nullptr;
    m_roomVerified = false;
    QueueConnect("myConnect",
                 [](IQBTAppConnectQBEvent& sink) { sink.myConnect(ToInt(RoomConnectReason::Unreachable)); });
    return true;
}

// The room is forgotten at once, while the sink hears of it when the queued event is delivered.
// The meeting phase is not touched here; LoseRoomDuringMeeting resets it before calling this.
void SimRoomService::CloseRoomConnection(int32_t reason)
{
    m_connectedRoom = nullptr;
    m_roomVerified = false;
    QueueConnect("onCloseWithReason", [reason](IQBTAppConnectQBEvent& sink) { sink.onCloseWithReason(reason); });
}

void SimRoomService::ClosePushChannel(int32_t code)
{
    m_pushUp = false;
    QueuePush("onPushNotificationClosed",
              [code](IPushNotificationConnectEvent& sink) { sink.onPushNotificationClosed(code); });
    // The push code is passed on unchanged as the room's close reason, after the push event, so
    // the sinks hear of the push channel first.
    if (static_cast<PushCloseReason>(code) == PushCloseReason::OtherDeviceSignedIn) {
        // Another device took the room: its link to this controller goes too.
        CloseRoomConnection(code);
    }
}

void SimRoomService::QueuePush(std::string name, std::function<void(IPushNotificationConnectEvent&)> event)
{
    // The sink is looked up when the event is delivered, not when it is queued, so the interface
    // registered at that moment gets it. The name is copied twice, as the entry's label and for
    // the log line.
    m_pending.push_back({name, [this, name, event = std::move(event)] {
                             if (IPushNotificationConnectEvent* sink = PushSink()) {
                                 event(*sink);
                             } else {
                                 QBT_LOG(logging::LOG_VERBOSE) << "qbt_sdk sim: no push interface for " << name;
                             }
                         }});
}

ServiceResult SimRoomService::OnQueryWithPairingCode(const ServiceCall& call)
{
    const std::string code = TextArg(call, 0);
    const SimScenario::Login& login = m_scenario.login;
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: pairing query from " << TextArg(call, 1);

    int32_t result = login.wrongPairingResult;
    int roomIndex = -1;
    // The refusals come before the valid codes, so a code listed as both expired and valid is
    // refused as expired, and one that has paired before is refused though it is still in
    // pairingCodes.
    if (Contains(login.expiredPairingCodes, code)) {
        result = login.expiredPairingResult;
    } else if (Contains(login.usedPairingCodes, code) || Contains(m_usedPairingCodes, code)) {
        result = login.usedPairingResult;
    } else {
        // An empty code matches nothing, even if the scenario has an entry without a code.
        const auto it =
            std::find_if(login.pairingCodes.begin(), login.pairingCodes.end(),
                         [&](const SimScenario::PairingCode& c) { return !code.empty() && c.code == code; });
        // A code that points outside the room list keeps the wrong-code result and is not marked
        // as used.
        if (it != login.pairingCodes.end() && it->room >= 0 &&
            static_cast<std::size_t>(it->room) < m_scenario.rooms.size()) {
            roomIndex = it->room;
            result = 0;
            m_usedPairingCodes.push_back(code); // a code pairs once
            SaveState();
        }
    }
    // A refusal carries an empty address and key; the result number alone tells the reason.
    if (result != 0) {
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: pairing code refused, result = " << result;
        QueueWeb("myQueryWithParingCodeResult", [result](IQBTAppWebEvent& sink) {
            sink.myQueryWithParingCodeResult(result, std::wstring(), std::wstring());
        });
        return {};
    }
    // m_roomKeys runs parallel to the scenario's rooms, so one index serves both. The address and
    // key are copied into the event because it is delivered after this call has returned.
    const SimRoom& room = m_scenario.rooms[static_cast<std::size_t>(roomIndex)];
    const std::wstring address = Utf8ToWide(room.appAddress);
    const std::wstring key = Utf8ToWide(m_roomKeys[static_cast<std::size_t>(roomIndex)]);
    QueueWeb("myQueryWithParingCodeResult",
             [address, key](IQBTAppWebEvent& sink) { sink.myQueryWithParingCodeResult(0, address, key); });
    return {};
}

ServiceResult SimRoomService::OnPrepareReconnect(const ServiceCall&)
{
    ServiceResult answer;
    if (m_refreshToken.empty()) {
        // Nothing signed in: the push server has nobody to connect.
        QueuePush("onPushNotificationConnected",
                  [](IPushNotificationConnectEvent& sink) { sink.onPushNotificationConnected(kPushConnectFailed); });
        answer.flag = false;
        return answer;
    }
    m_pushUp = true;
    QueuePush("onPushNotificationConnected", [](IPushNotificationConnectEvent& sink) {
        sink.onPushNotificationConnected(ToInt(PushConnectReason::Connected));
    });
    // Each successful reconnect uses up one scripted close. With a single code in the list, the
    // first call queues connected and then closed and leaves m_pushUp false; the second call stays
    // connected. The answer is the same in both cases.
    const std::vector<int32_t>& closes = m_scenario.login.pushCloseCodes;
    if (m_pushCloseIndex < closes.size()) {
        ClosePushChannel(closes[m_pushCloseIndex++]);
    }
    return answer;
}

ServiceResult SimRoomService::OnStopPushNotification(const ServiceCall&)
{
    // Closed by the controller itself: no close event comes back for that.
    m_pushUp = false;
    return {};
}

ServiceResult SimRoomService::OnRenewPushToken(const ServiceCall&)
{
    // The push channel's own token; the account's refresh token stays as it is.
    const std::wstring token = Utf8ToWide(m_refreshToken.empty() ? std::string() : RandomToken());
    // RandomToken never returns an empty string, so an empty token here means that no account is
    // signed in.
    const int32_t result = token.empty() ? kTokenRenewalFailed : 0;
    QueueApp("onRefreshXMPPTokenResult",
             [result, token](IQBTAppEvent& sink) { sink.onRefreshXMPPTokenResult(result, token); });
    return {};
}

ServiceResult SimRoomService::OnPassLoginToken(const ServiceCall& call)
{
    const std::string token = TextArg(call, 0);
    const std::string roomEmail = TextArg(call, 1);
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: sign-in handed to the room application for " << roomEmail;

    // The room application signs itself in with the handed-over token, as the controller's own
    // refresh-token sign-in would, and reports the result through the presence events.
    int32_t result = ToInt(WebSignInResult::SignedIn);
    const std::vector<int32_t>& scripted = m_scenario.login.signInResults;
    // Takes from the same list and position as AnswerScriptedSignIn, so the next scripted result
    // goes to whichever sign-in comes first.
    if (m_signInResultIndex < scripted.size()) {
        result = scripted[m_signInResultIndex++];
    }
    const SimRoom* room = FindRoomByAddress(roomEmail);
    // The token and address are checked only while the result is still a success, so a scripted
    // failure wins over both. If token and address are both bad, the answer is TokenRejected.
    if (result == ToInt(WebSignInResult::SignedIn) && !IsCurrentRefreshToken(token)) {
        result = ToInt(WebSignInResult::TokenRejected);
    } else if (result == ToInt(WebSignInResult::SignedIn) && room == nullptr) {
        result = ToInt(WebSignInResult::BadAddress);
    }
    // Past this block the room pointer is not null, since a missing room has become BadAddress;
    // the index below depends on that.
    if (result != ToInt(WebSignInResult::SignedIn)) {
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: the room application's sign-in failed, result = " << result;
        QueueApp("myVexaPresenceLoginFailed", [result](IQBTAppEvent& sink) { sink.myVexaPresenceLoginFailed(result); });
        return {};
    }
    // Signed in, the room hands the controller a token of its own (replacing the one it was
    // given) with the room's address and key; the controller signs in with them and connects.
    const auto index = static_cast<std::size_t>(room - m_scenario.rooms.data());
    PresenceLoginInfo login;
    // Issued only once the sign-in has succeeded, so a refused one does not replace the current
    // refresh token.
    login.refreshToken = Utf8ToWide(IssueRefreshToken());
    login.roomEmail = Utf8ToWide(room->address);
    login.roomKey = Utf8ToWide(m_roomKeys[index]);
    QueueApp("myVexaPresenceLoginWithVexa", [login](IQBTAppEvent& sink) { sink.myVexaPresenceLoginWithVexa(login); });
    return {};
}

} // namespace qbt_sdk::sim
