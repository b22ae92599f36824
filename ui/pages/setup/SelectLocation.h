#pragma once

// The location step (page type 31): the account's location tree walked level by level, with the
// breadcrumb of the location entered, a search of the rows shown, and a tap on a location that
// can be assigned giving it to the new room. Skip, back and Sign Out as on the other steps.

#include <map>
#include <string>
#include <vector>

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "ui/pages/setup/SetUpItem.h"

// The rows of the top view: the locations of the first level code, in the order 60, 50, 40, 30,
// 20, 10, 70, 80, that the tree holds, each with the names above it as its path.
[[nodiscard]] std::vector<LocationItemInfo> CollectRootRows(const LocationNode& root);
// Breadcrumb texts by location id for every location at or under the top rows.
void BuildPathMaps(const std::vector<LocationItemInfo>& rows, std::map<std::string, std::string>& paths);
// The location whose child has the id, searched under `node`; false when none.
[[nodiscard]] bool FindParent(const LocationNode& node, const std::string& childId, LocationNode& parent);
[[nodiscard]] bool LocationSearchBarShown(int rows, int windowHeight);
// The text of the top view's back area: 2046 with a calendar chosen, 2047 with calendars offered, 2448.
[[nodiscard]] unsigned int LocationBackTextId();
// Ascending by name, ignoring case.
[[nodiscard]] bool CompareLocationByName(const LocationNode& a, const LocationNode& b);

class SelectLocation : public DuiLib::CContainerUI, public ISetupItemCallBack, public INotifcationHandler {
public:
    static constexpr unsigned int kLayoutId = 203;
    static constexpr int kSearchReserve = 203;

    SelectLocation(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~SelectLocation() override;

    void DoInit() override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    void OnCalendarResourceItemClick(CalendarResourceInfo) override {}
    void OnRoomItemClick(CalendarServiceInfo) override {}
    void OnLocationItemClick(LocationItemInfo location) override;

    void ShowRootLevel();
    void ShowChildren(const LocationItemInfo& location);
    void myAssignRoomLocationResult(int result);
    void OnKeyboardStateChanged(int a);

    [[nodiscard]] bool IsTopView() const { return m_topView; }
    [[nodiscard]] const std::vector<std::wstring>& GetEnteredIds() const { return m_enteredIds; }
    [[nodiscard]] DuiLib::CListUI* GetList() const { return m_list; }

private:
    bool OnClick(DuiLib::TNotifyUI* msg);
    bool OnSearchTextChanged(DuiLib::TNotifyUI* msg);
    bool OnSearchEditEvent(DuiLib::TEventUI* event);
    void Back();
    void AddRow(SetUpItemKind kind, LocationItemInfo info, bool chosen);
    void UpdateSearchBar();
    void ShowLocations(const std::vector<LocationNode>& children, bool searchResult);
    [[nodiscard]] std::string LastEnteredId() const;

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* m_owner = nullptr;
    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CLabelUI* m_breadcrumb = nullptr;
    DuiLib::CControlUI* m_backArea = nullptr;
    DuiLib::CLabelUI* m_backLabel = nullptr;
    DuiLib::CButtonUI* m_signOut = nullptr;
    DuiLib::CButtonUI* m_skip = nullptr;
    DuiLib::CButtonUI* m_clear = nullptr;
    DuiLib::CRichEditUI* m_search = nullptr;
    DuiLib::CListUI* m_list = nullptr;
    DuiLib::CControlUI* m_listLayout = nullptr;
    DuiLib::CControlUI* m_searchBar = nullptr;
    DuiLib::CControlUI* m_keyboardSpacer = nullptr;

    LocationItemInfo m_current;
    std::vector<LocationItemInfo> m_topRows;
    std::map<std::string, std::string> m_paths;
    std::vector<std::wstring> m_enteredIds;
    std::wstring m_breadcrumbText;
    bool m_topView = true;
    int m_windowHeight = 0;
};
