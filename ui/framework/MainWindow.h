#pragma once

// The controller's one full-screen window. It holds the page, dialog and most-top containers,
// closes or exits the program on request (asking for the lock passcode when one is set),
// follows display changes, takes a launch URL handed over by a second instance, forwards input
// to listening pages and routes pointer messages so that a finger stays with the control it went
// down on.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bsx/BsxString.h"
#include "bsx/TimerProc.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "ui/framework/IMainWindowEvent.h"
#include "ui/framework/QBTWindowBase.h"

class MainWindow : public QBTWindowBase, public Bsx::CTimerProc, public INotifcationHandler {
public:
    static constexpr const wchar_t* kWindowClassName = L"qbt_main_window_class";
    static constexpr UINT kClassStyle = DuiLib::UI_CS_VREDRAW | DuiLib::UI_CS_HREDRAW | DuiLib::UI_CS_DBLCLKS;
    static constexpr DWORD kStyle = DuiLib::UI_WS_POPUP | DuiLib::UI_WS_CLIPSIBLINGS | DuiLib::UI_WS_CLIPCHILDREN;
    static constexpr DWORD kExStyle = DuiLib::UI_WS_EX_WINDOWEDGE;
    static constexpr UINT kSkinResourceId = 101;
    static constexpr UINT kIconResourceId = 107;
    static constexpr UINT kStartTimerMs = 2000;
    static constexpr UINT kRefitTimerMs = 2000;
    static constexpr UINT kExitTimerMs = 5000;
    static constexpr ULONG_PTR kCopyDataLaunchUrl = 1;
    // Pointer messages the windowing layer does not name.
    static constexpr UINT kMsgPointerLeave = 0x024A;
    static constexpr UINT kMsgPointerCaptureChanged = 0x024C;
    // The control flag by which a control takes part in pointer routing.
    static constexpr UINT kPointerRoutingFlag = 8;

    static MainWindow* GetInstance();
    // Deletes the window object (shutdown by the start-up code, and tests); the next GetInstance
    // makes a new one.
    static void DestroyInstance();
    // Creates the window full screen on the chosen monitor and shows it; null on failure.
    HWND CreateAndShow();

    ~MainWindow() override;

    [[nodiscard]] const wchar_t* GetWindowClassName() const override { return kWindowClassName; }
    [[nodiscard]] UINT GetClassStyle() const override { return kClassStyle; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hwnd) override {}
    [[nodiscard]] virtual UINT GetSkinResourceId() const { return kSkinResourceId; }
    virtual void InitWindow();

    DuiLib::CControlUI* CreateControl(const wchar_t* className) override;
    // Custom controls of other parts of the program, by layout class name; the three the main
    // window knows ("AvatarUI", "ClosedCaption", "ChatSettings") get a plain control until theirs
    // is registered.
    using ControlFactory =
        std::function<DuiLib::CControlUI*(DuiLib::CPaintManagerUI*, DuiLib::IDialogBuilderCallback*)>;
    static void RegisterControlFactory(const std::wstring& className, ControlFactory factory);

    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    void AddListener(IMainWindowEvent* listener);
    void RemoveListener(IMainWindowEvent* listener);
    void EnableTouch(int id);
    void DisableTouch(int id);
    void SetTopMost();
    void SetExitProcessTimer(UINT elapseMs);
    void FitToTouchMonitor();
    void HideTaskbar();
    void ShowTaskbar();

    [[nodiscard]] DuiLib::CContainerUI* GetNormalPageContainer() const { return m_normalPageContainer; }
    [[nodiscard]] DuiLib::CContainerUI* GetDialogContainer() const { return m_dialogContainer; }
    [[nodiscard]] DuiLib::CContainerUI* GetMostTopContainer() const { return m_mostTopContainer; }
    [[nodiscard]] bool IsForceEnd() const { return m_forceEnd; }
    [[nodiscard]] bool IsTouchRegistered() const { return !m_touchUsers.empty(); }
    [[nodiscard]] bool IsStartTimerArmed() const { return m_startTimer != 0; }
    [[nodiscard]] bool IsRefitTimerArmed() const { return m_refitTimer != 0; }
    [[nodiscard]] bool IsExitTimerArmed() const { return m_exitTimer != 0; }
    [[nodiscard]] DuiLib::CControlUI* GetTrackedControl(UINT pointerId) const;
    // How often the window was fitted to the touch monitor (display changes refit it).
    [[nodiscard]] int GetFitCount() const { return m_fitCount; }

protected:
    void OnTimer(uintptr_t id) override;
    // Escape: the dialog on top that closes by its one button closes as that button does.
    void OnDialogCancel() override;

private:
    MainWindow();

    LRESULT OnCreate();
    void InitContainers();
    void OnDestroy();
    void OnClose();
    LRESULT OnQueryEndSession();
    void OnEndSession(WPARAM ending);
    void OnDisplayChange();
    void OnSettingChange(WPARAM wParam, LPARAM lParam);
    LRESULT OnCopyData(LPARAM lParam);
    void OnChar(WPARAM wParam);
    void OnTouch(WPARAM wParam, LPARAM lParam);
    void OnButtonDown(WPARAM wParam, LPARAM lParam);
    void OnMouseLeave(WPARAM wParam, LPARAM lParam);
    LRESULT OnPointerDown(WPARAM wParam, LPARAM lParam, bool& useDefault);
    LRESULT OnPointerUpdate(WPARAM wParam, LPARAM lParam, bool& useDefault);
    LRESULT OnPointerUp(WPARAM wParam, LPARAM lParam, bool& useDefault);
    LRESULT OnPointerLeave(WPARAM wParam, LPARAM lParam);
    LRESULT OnPointerCaptureChanged();
    bool OnTrackedControlDestroy(DuiLib::CControlUI* control);
    void OnSwitchToPanelMode();
    void OnNeedProxyAuth();
    void OnNetworkChanged();
    void OnSignedOutByRoom();

    // canceled: the press ends without its release (TEventUI::bCanceled).
    void Deliver(DuiLib::CControlUI* control, int type, POINT pt, UINT pointerId, WPARAM wParam, LPARAM lParam,
                 bool canceled = false);
    void WatchControl(DuiLib::CControlUI* control);
    void UnwatchIfUntracked(DuiLib::CControlUI* control);
    void ForEachListener(const std::function<void(IMainWindowEvent*)>& call);
    void KillOwnTimer(uintptr_t& timer);

    Bsx::CStringT m_className{L"MainWindow"};
    DuiLib::CContainerUI* m_normalPageContainer = nullptr;
    DuiLib::CContainerUI* m_dialogContainer = nullptr;
    DuiLib::CContainerUI* m_mostTopContainer = nullptr;
    uintptr_t m_startTimer = 0;
    uintptr_t m_refitTimer = 0;
    uintptr_t m_exitTimer = 0;
    bool m_forceEnd = false;
    std::map<UINT, DuiLib::CControlUI*> m_trackedPointers;
    bool m_destroying = false;
    std::set<int> m_touchUsers;
    std::vector<IMainWindowEvent*> m_listeners;
    // Whether the program started room-hosted (a touch monitor attached): only then does losing
    // the touch monitor end it.
    bool m_roomHosted = false;
    int m_fitCount = 0;
};
