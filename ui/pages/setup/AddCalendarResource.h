#pragma once

// The calendar resource page (page type 32): first the account's calendar services, then the
// resources of the one chosen; a tapped resource is assigned to the new room. The list can be
// searched, a resource typed by hand (services of types 4 and 5), the calendar skipped.

#include <vector>

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "ui/pages/setup/SetUpItem.h"

// The search bar is shown once the rows (and the enter-by-hand button) no longer fit.
[[nodiscard]] bool CalendarSearchBarShown(int rows, bool enterByHandShown, int windowHeight);
// Whether a service of this type takes a resource typed by hand.
[[nodiscard]] bool TakesTypedResource(const CalendarServiceInfo& service);
// The services or resources whose name holds the text (ignoring case), sorted by name.
[[nodiscard]] std::vector<CalendarServiceInfo> FilterServices(const std::vector<CalendarServiceInfo>& services,
                                                              const std::wstring& text);
[[nodiscard]] std::vector<CalendarResourceInfo> FilterResources(const std::vector<CalendarResourceInfo>& resources,
                                                                const std::wstring& text);

class AddCalendarResource : public DuiLib::CContainerUI, public ISetupItemCallBack, public INotifcationHandler {
public:
    static constexpr unsigned int kLayoutId = 201;
    static constexpr int kSearchReserve = 224;
    static constexpr int kEnterByHandHeight = 92;

    AddCalendarResource(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~AddCalendarResource() override;

    void DoInit() override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    void OnCalendarResourceItemClick(CalendarResourceInfo resource) override;
    void OnRoomItemClick(CalendarServiceInfo service) override;
    void OnLocationItemClick(LocationItemInfo location) override;

    void RefreshList();
    void FilterList(const std::wstring& text);
    void myAssignRoomCalendarResult(int result);
    void OnKeyboardStateChanged(int a);
    void SelectCalendarService_SetupLater_Button_Click();

    // True while the page lists calendar services, false while it lists resources.
    [[nodiscard]] bool IsServiceLevel() const { return m_serviceLevel; }
    [[nodiscard]] DuiLib::CListUI* GetList() const { return m_list; }

private:
    bool OnClick(DuiLib::TNotifyUI* msg);
    bool OnSearchTextChanged(DuiLib::TNotifyUI* msg);
    bool OnSearchEditEvent(DuiLib::TEventUI* event);
    void ShowResourceList(const std::vector<CalendarResourceInfo>& resources);
    void AddRow(SetUpItem* row, bool chosen);
    void SetBackText(unsigned int stringId);
    void ClearSearch();
    void UpdateSearchBar();

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* m_owner = nullptr;
    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CLabelUI* m_backLabel = nullptr;
    DuiLib::CControlUI* m_backArea = nullptr;
    DuiLib::CButtonUI* m_signOut = nullptr;
    DuiLib::CButtonUI* m_skip = nullptr;
    DuiLib::CButtonUI* m_clear = nullptr;
    DuiLib::CRichEditUI* m_search = nullptr;
    DuiLib::CListUI* m_list = nullptr;
    DuiLib::CControlUI* m_listLayout = nullptr;
    DuiLib::CControlUI* m_listColumn = nullptr;
    DuiLib::CControlUI* m_searchBar = nullptr;
    DuiLib::CButtonUI* m_enterByHand = nullptr;
    DuiLib::CControlUI* m_keyboardSpacer = nullptr;
    bool m_serviceLevel = true;
    bool m_enterByHandBound = false;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    int m_columnWidth = 0;
};
