#pragma once

// The one list row of the room set-up pages: a location, a calendar service or a calendar
// resource, with its name and, for some kinds, a second line. A tap (release within 10 pixels of
// the press on each axis) hands a copy of the row's record to its owner page; what the tap means
// is the owner's business, and the owner may empty its list inside the call.

#include <string>

#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/pages/home/ListRowTap.h"

enum SetUpItemKind : int {
    LocationWithPath = 0,
    Location = 1,
    CalendarService = 2,
    CalendarResource = 3,
};

// A location and the names of the locations above it, joined by " > ".
struct LocationItemInfo {
    LocationNode node;
    std::string path;
};

class ISetupItemCallBack {
public:
    virtual void OnCalendarResourceItemClick(CalendarResourceInfo resource) = 0;
    virtual void OnRoomItemClick(CalendarServiceInfo service) = 0;
    virtual void OnLocationItemClick(LocationItemInfo location) = 0;

protected:
    virtual ~ISetupItemCallBack() = default;
};

// Ascending by name ignoring case: calendar services and calendar resources alike.
[[nodiscard]] bool CompareSetupItemByName(const CalendarServiceInfo& a, const CalendarServiceInfo& b);
[[nodiscard]] bool CompareSetupItemByName(const CalendarResourceInfo& a, const CalendarResourceInfo& b);

class SetUpItem;
// How an owner page adds a row: at the end of its list, 77 high, coloured when it is the current
// choice, reporting to the owner. A row the list does not take is deleted.
void AddSetupRow(DuiLib::CListUI* list, SetUpItem* row, bool chosen, ISetupItemCallBack* owner);

class SetUpItem : public DuiLib::CListContainerElementUI, public DuiLib::IDialogBuilderCallback {
public:
    static constexpr unsigned int kLayoutId = 202;

    SetUpItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner,
              CalendarServiceInfo service);
    SetUpItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner,
              CalendarResourceInfo resource);
    SetUpItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner, SetUpItemKind kind,
              LocationItemInfo location);
    ~SetUpItem() override = default;

    DuiLib::CControlUI* CreateControl(const wchar_t* className) override;
    void DoInit() override;
    void DoEvent(DuiLib::TEventUI& event) override;

    void SetCallBack(ISetupItemCallBack* callback) { m_callback = callback; }
    [[nodiscard]] const CalendarServiceInfo& GetService() const { return m_service; }

private:
    void Build(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    void ReportTap();

    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CLabelUI* m_content = nullptr;
    SetUpItemKind m_kind;
    LocationItemInfo m_location;
    CalendarServiceInfo m_service;
    CalendarResourceInfo m_resource;
    ISetupItemCallBack* m_callback = nullptr;
    list_rows::RowTap m_tap;
};
