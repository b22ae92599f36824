#pragma once

// The main page's tab contents are built by the areas of the program that own them (the join page
// and sign-in entrance with the main road, meet now and the phone with the calling pages, the
// meeting list with the home pages). Each area registers a maker for its sub-page here, so the
// main page needs none of their headers; a sub-page with no maker is shown as a plain page.

#include <functional>

#include "duilib/UIlib.h"

// The tab numbers are the main page's HomeTab values; the sign-in entrance has no tab of its own.
enum class HomeSubPage {
    MeetNow = 1,
    MeetingList = 2,
    JoinMeeting = 3,
    Presentation = 4,
    Phone = 5,
    Settings = 6,
    LoginEntrance = 7,
};

// Builds the sub-page (layout and all) with the main page's paint manager and builder callback;
// null when it cannot be built.
using HomeSubPageFactory =
    std::function<DuiLib::CControlUI*(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)>;

// A later registration of the same sub-page replaces the earlier.
void RegisterHomeSubPage(HomeSubPage which, HomeSubPageFactory factory);
// The sub-page from its maker; null when none is registered or it could not be built.
[[nodiscard]] DuiLib::CControlUI* CreateHomeSubPage(HomeSubPage which, DuiLib::CPaintManagerUI* paintManager,
                                                    DuiLib::IDialogBuilderCallback* owner);
void ClearHomeSubPages();
