#pragma once

// The controller's side of the link with the room application when both run on the same PC. It
// owns the IPC client and is its sink: it keeps the link state, sends a keep-alive every 3 s while
// linked, restarts the client every 3 s while not, ends the program when the room application
// stays out of reach, and turns each message of the room application into store values, SDK
// calls, notifications or the end of the program. Every sender tests that the link is up first.
// UI thread only.

#include "bsx/BsxString.h"
#include "bsx/TimerProc.h"
#include "core/QBTNotificationIds.h"
#include "win_room/InternalQBT/InternalQBTIPCClient.h"

#include <cstdint>
#include <functional>

class IPCConnectMgr : public IInternalQBTIPCClientSink, public Bsx::CTimerProc {
public:
    static constexpr uint32_t kLinkTimerMs = 3000;
    static constexpr int kMaxFailedTicks = 3;
    static constexpr const wchar_t* kRoomAddress = L"tcp|pkg|rlb://127.0.0.1:9086";

    // The controller operations the manager calls. Defaults reach the controller and the
    // framework; tests record instead.
    struct Hooks {
        std::function<void()> logoutToJoinOnlyMode;
        std::function<void()> startConnectToRoom;
        std::function<bool(bool quiet)> loginWithRefreshToken;
        std::function<void(const Bsx::CStringT& text, bool flag1, bool flag2, int seconds)> showConnectingDialog;
        std::function<void(int exitCode)> postQuit;
    };

    static IPCConnectMgr* GetInstance();
    // Ends the link and deletes the manager (shutdown and tests).
    static void DestroyInstance();
    [[nodiscard]] static bool HasInstance();

    ~IPCConnectMgr();
    IPCConnectMgr(const IPCConnectMgr&) = delete;
    IPCConnectMgr& operator=(const IPCConnectMgr&) = delete;

    void SetHooks(Hooks hooks);
    [[nodiscard]] static Hooks DefaultHooks();

    void Start();
    // Stops the client and the link timer.
    void Stop();

    // Senders: each sends only while linked; false otherwise.
    bool SendSignOut();
    bool SendExit();
    bool SendRestart();
    bool SendShutdown();
    bool SendReboot();
    bool SendRetryLogin();
    // The proxy sign-in dialog's answer; the password goes only to the checked room application.
    static bool SendProxyCredentials(IPCConnectMgr* manager, const Bsx::CStringT& proxyHost, int32_t port,
                                     const Bsx::CStringT& userName, const Bsx::CStringT& password, int32_t isCancel);

    [[nodiscard]] bool IsLinked() const { return m_linkState == 1; }
    [[nodiscard]] int32_t GetLinkState() const { return m_linkState; }
    [[nodiscard]] int32_t GetFailedTickCount() const { return m_failedTickCount; }

    // IInternalQBTIPCClientSink
    void OnInitInfo(const Bsx::CStringT& guid, const Bsx::CStringT& deviceId, int32_t isQBLogined,
                    int32_t isIoTDevice) override;
    void OnIPCChannelError() override;
    void OnNeedProxyAuth(const Bsx::CStringT& proxyHost, int32_t port) override;
    void OnConfirmExit() override;
    void OnURLActionEmail(const Bsx::CStringT& email) override;
    void OnConfirmRestart() override;
    void OnNetworkChanged(int32_t networkChangeType) override;
    void OnLoginInfo(const Bsx::CStringT& refreshKey, const Bsx::CStringT& roomEmail,
                     const Bsx::CStringT& roomKey) override;
    void OnSignOut() override;
    void OnUpdateDeviceId(const Bsx::CStringT& deviceId) override;

protected:
    void OnTimer(uintptr_t id) override;

private:
    // Whether the room is signed in and connected (its call state), so a link that comes back
    // has nothing to wait for.
    [[nodiscard]] static bool RoomIsConnected();

    IPCConnectMgr();
    static void Post(QBTNotificationId id);

    InternalQBTIPCClient m_client;
    uintptr_t m_timerId{0};
    int32_t m_linkState{0};
    int32_t m_failedTickCount{0};
    int32_t m_lastNetworkChangeType{-1};
    Hooks m_hooks;
};
