#pragma once

// A deterministic stand-in for the room application and the conference service. It answers the
// operations the way a real room does, with events queued now and delivered over the following
// pumps (a few per pump, in queue order), never outside Pump.
//
// It covers the first steps: e-mail and refresh-token sign-in (web slots 0 and 1), the connection
// to the room application (connection events, then the room information) and the day's meeting
// list. Other operations are accepted and answered with nothing. Each answer is one entry of a
// handler table, so answers for more operations slot in beside the existing ones.
//
// Credentials are checked as a service would: an empty or malformed e-mail, an unknown account or
// a wrong password fail; refresh tokens are random per run, each sign-in replaces the previous one,
// and an unknown, replaced or withdrawn token fails. No credential is ever logged.

#include "qbt_sdk/QBTAppServiceDispatcher.h"
#include "qbt_sdk/sim/SimScenario.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qbt_sdk::sim {

// Result codes of the web sign-in that the simulated service answers with.
inline constexpr int32_t kSignInSuccess = 0;
inline constexpr int32_t kSignInBadAddress = 1001;    // empty or malformed e-mail, unknown room
inline constexpr int32_t kSignInBadPassword = 1002;   // unknown account or wrong password
inline constexpr int32_t kSignInTokenRejected = 1006; // unknown, replaced or withdrawn token

// Reason of a failed room connection and of a room connection the room closed.
inline constexpr int32_t kConnectUnreachable = 2;
inline constexpr int32_t kConnectKeyRejected = 3;

class SimRoomService : public QBTAppServiceDispatcher {
public:
    using WallClock = std::function<int64_t()>;

    // The clock gives "now" in UTC milliseconds; by default the clock layer's wall time.
    explicit SimRoomService(SimScenario scenario, WallClock wallClock = {});
    ~SimRoomService() override;

    SimRoomService(const SimRoomService&) = delete;
    SimRoomService& operator=(const SimRoomService&) = delete;

    [[nodiscard]] const SimScenario& Scenario() const { return m_scenario; }
    // Events queued and not yet delivered.
    [[nodiscard]] std::size_t PendingEventCount() const { return m_pending.size(); }
    // Whether the text is an e-mail address the service would accept.
    [[nodiscard]] static bool IsWellFormedEmail(const std::string& email);

protected:
    ServiceResult Dispatch(const ServiceCall& call) override;

private:
    using Handler = ServiceResult (SimRoomService::*)(const ServiceCall&);
    struct PendingEvent {
        std::string name;
        std::function<void()> deliver;
    };

    static const std::unordered_map<std::string_view, Handler>& Handlers();

    ServiceResult OnPump(const ServiceCall& call);
    ServiceResult OnLoginWithEmail(const ServiceCall& call);
    ServiceResult OnLoginWithRefreshToken(const ServiceCall& call);
    ServiceResult OnStartConnectToRoom(const ServiceCall& call);
    ServiceResult OnConnectToQB(const ServiceCall& call);
    ServiceResult OnCloseQBConnection(const ServiceCall& call);
    ServiceResult OnRefreshCalendar(const ServiceCall& call);
    ServiceResult OnSignOutQB(const ServiceCall& call);
    ServiceResult OnGetVersion(const ServiceCall& call);
    ServiceResult OnGetDisplayVersion(const ServiceCall& call);
    ServiceResult OnGetWebServer(const ServiceCall& call);
    ServiceResult OnIsDomainLoginMode(const ServiceCall& call);

    void QueueWeb(std::string name, std::function<void(IQBTAppWebEvent&)> event);
    void QueueConnect(std::string name, std::function<void(IQBTAppConnectQBEvent&)> event);
    void QueueApp(std::string name, std::function<void(IQBTAppEvent&)> event);
    void QueueSignInFailure(int32_t result);
    void QueueMeetingList();

    [[nodiscard]] const SimRoom* FindRoomByAddress(const std::string& address) const;
    [[nodiscard]] const SimRoom* FindRoomByAppAddress(const std::string& appAddress) const;
    [[nodiscard]] std::string IssueRefreshToken();
    [[nodiscard]] bool IsCurrentRefreshToken(const std::string& token) const;
    [[nodiscard]] LoginInfo BuildLoginInfo(const SimRoom& room, const std::string& refreshToken) const;
    [[nodiscard]] std::vector<MeetingItem> BuildMeetingList() const;

    // ----- Answers by family (SimRoom<Family>.cpp); each family adds its handlers to Handlers()

    // login: sign-in results, pairing codes, room set-up

    // meeting: start, join, call status, exit, room information, in-meeting status

    // calls: call-outs, SIP, web settings, participants, invitations

    // devices: devices, cameras, sharing, chat, contacts, calendar

    // hosted: certificates, mail, downloads, connection checks
    // Runs a successful sign-in's answer now, or holds it until the controller trusts the
    // scenario's failing certificate; asks the TLS settings first.
    void QueueSignInAfterCertificateCheck(std::function<void(IQBTAppWebEvent&)> answer);
    void QueueHostedEvents();
    [[nodiscard]] bool IsHostedRefreshKey(const std::string& token) const;
    ServiceResult OnAnswerCertificateTrust(const ServiceCall& call);
    ServiceResult OnSetAudioEchoTestRunning(const ServiceCall& call);
    ServiceResult OnChangeLockPasscode(const ServiceCall& call);
    ServiceResult OnRenewPushToken(const ServiceCall& call);
    ServiceResult OnSendEmail(const ServiceCall& call);
    ServiceResult OnSendFeedback(const ServiceCall& call);
    ServiceResult OnDownloadFile(const ServiceCall& call);
    std::function<void(IQBTAppWebEvent&)> m_heldSignIn;
    bool m_certificateTrusted{false};

    // services: participants pages, pins, far-end camera, chat, ultrasound, schedule window

    SimScenario m_scenario;
    WallClock m_wallClock;
    std::deque<PendingEvent> m_pending;
    bool m_pumping{false};
    // The one refresh token the account accepts now; empty when none was handed out.
    std::string m_refreshToken;
    // Room keys of this run, one per room of the scenario (same order).
    std::vector<std::string> m_roomKeys;
    // The room application the controller reached, and whether it accepted the room key.
    const SimRoom* m_connectedRoom{nullptr};
    bool m_roomVerified{false};
};

} // namespace qbt_sdk::sim
