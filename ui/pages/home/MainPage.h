#pragma once

// The home page (page type 3): a rail of six tabs (meet now, meeting list, join, presentation,
// phone, settings) beside the content frame that holds the tabs' sub-pages. Sub-pages come from
// the makers their areas register (HomeSubPages.h), are created on first use and destroyed when
// the page is hidden. The page picks the default tab, hides tabs by the sign-in record's flags,
// shows the sign-in entrance in join-only mode, goes back to the default tab ten minutes after the
// last tab change, reports the shown tab to the service and ends the quiet window on a touch.

#include "bsx/BsxTime.h"
#include "bsx/TimerProc.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "ui/framework/MainWindowEventBase.h"
#include "ui/pages/home/HomeSubPages.h"

#include <array>

enum HomeTab : int {
    HomeTabNone = 0,
    HomeTabMeetNow = 1,
    HomeTabMeetingList = 2,
    HomeTabJoin = 3,
    HomeTabPresentation = 4,
    HomeTabPhone = 5,
    HomeTabSettings = 6,
};

// The tab the home page is to show; survives the page being hidden, 0 after a sign-out.
inline HomeTab CurrentHomeTab = HomeTabNone;

class MainPage : public DuiLib::CContainerUI,
                 public DuiLib::IDialogBuilderCallback,
                 public INotifcationHandler,
                 public Bsx::CTimerProc,
                 public MainWindowEventBase {
public:
    static constexpr unsigned int kLayoutId = 104;
    static constexpr PageType kPageType = PageType::MainPage;
    static constexpr uint32_t kTimerPeriodMs = 60000;
    static constexpr int64_t kIdleResetSeconds = 600;
    static constexpr DWORD kSelectedColor = 0xFF2D8CFF;
    static constexpr DWORD kNormalColor = 0xFF7E7E7E;

    // The tab rail: the six cells stand below a top inset with a gap between them; a window too
    // low for the layout's 128-high cells under a 48 inset gets lower cells (the buttons keep
    // their height) under a 24 inset.
    struct RailMetrics {
        int topInset = 48;
        int cellHeight = 128;
    };
    [[nodiscard]] static RailMetrics RailMetricsFor(int windowHeight);

    MainPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~MainPage() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    void OnTimer(uintptr_t id) override;
    int OnMainWindowButtonDown(WPARAM wParam, LPARAM lParam) override;

    void UpdateNavigationBar();
    void RemoveContentPages();
    void ShowMeetNowPage(bool show) { ShowSubPage(HomeSubPage::MeetNow, show); }
    void ShowMeetingListPage(bool show) { ShowSubPage(HomeSubPage::MeetingList, show); }
    void ShowJoinMeetingPage(bool show) { ShowSubPage(HomeSubPage::JoinMeeting, show); }
    void ShowPresentationPage(bool show) { ShowSubPage(HomeSubPage::Presentation, show); }
    void ShowPhonePage(bool show) { ShowSubPage(HomeSubPage::Phone, show); }
    void ShowSettingsPage(bool show) { ShowSubPage(HomeSubPage::Settings, show); }
    void ShowLoginEntrance(bool show) { ShowSubPage(HomeSubPage::LoginEntrance, show); }

    [[nodiscard]] HomeTab GetDisplayedTab() const { return m_displayedTab; }
    // The sub-page of a tab (or of the sign-in entrance), null when it does not exist.
    [[nodiscard]] DuiLib::CControlUI* GetSubPage(HomeSubPage which) const;
    // The sub-page that is visible, null when none is.
    [[nodiscard]] DuiLib::CControlUI* GetVisibleSubPage() const;

private:
    void FitRailToWindow();
    struct Tab {
        const wchar_t* layout;
        const wchar_t* button;
        unsigned int textId;
        const wchar_t* image;
        const wchar_t* selectedImage;
        const wchar_t* dest;
    };
    static const std::array<Tab, 6>& Tabs();

    bool OnNavigationNotify(DuiLib::TNotifyUI* msg);
    void ShowSubPage(HomeSubPage which, bool show);
    void ShowTabSubPage(HomeTab tab, bool show);
    void SetButtonSelected(HomeTab tab, bool selected);
    void UpdateTabHighlight();
    void ShowCurrentTabContent();
    void SwitchToCurrentTab();
    void ApplyCallingTabsHidden();
    void RefreshAfterSignIn();
    void SelectDefaultTab();
    void ResetToDefaultTab();
    [[nodiscard]] static bool HasUpcomingMeeting();
    void OnAccountInfoChanged();
    void ReportTab();
    [[nodiscard]] bool IsIdle() const;
    void KillPageTimer();
    void SetLayoutVisible(HomeTab tab, bool visible);

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    Bsx::CStringT m_className{L"MainPage"};
    DuiLib::CControlUI* m_root = nullptr;
    DuiLib::CControlUI* m_navigation = nullptr;
    DuiLib::CContainerUI* m_contentFrame = nullptr;
    std::array<DuiLib::CControlUI*, 6> m_layouts{};
    std::array<DuiLib::CButtonUI*, 6> m_buttons{};
    // Indexed by HomeSubPage - 1.
    std::array<DuiLib::CControlUI*, 7> m_subPages{};
    HomeTab m_displayedTab = HomeTabNone;
    bool m_rememberedMeetingTabsFlag = false;
    uintptr_t m_timerId = 0;
    Bsx::CTime m_lastInteraction;
    bool m_userChose = true;
    // Shown again after a restart for a language: the settings stay the tab when sign-in ends.
    bool m_backToSettings = false;
};
