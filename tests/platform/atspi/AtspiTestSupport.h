#pragma once

// A window of the UI library with a few controls, as the accessible tree sees it: a top-level
// window whose paint manager's root holds a button, a label, an edit box, a check box, a list
// row and the alert label of announcements.

#include <memory>

#include "duilib/UIlib.h"
#include "win/TopLevelWindow.h"

namespace atspitest {

class TestWindow {
public:
    TestWindow();
    ~TestWindow();

    win::TopLevelWindow window;
    std::unique_ptr<DuiLib::CPaintManagerUI> manager;
    DuiLib::CVerticalLayoutUI* root = nullptr;
    DuiLib::CButtonUI* button = nullptr;
    DuiLib::CLabelUI* label = nullptr;
    DuiLib::CEditUI* edit = nullptr;
    DuiLib::CCheckBoxUI* check = nullptr;
    DuiLib::CListContainerElementUI* row = nullptr;
    DuiLib::CLabelUI* alert = nullptr;
};

// Speaks text as the announcer does: the alert label takes it and the alert event is raised.
void Announce(DuiLib::CLabelUI* alert, const std::wstring& text);

} // namespace atspitest
