#pragma once

// A window of the UI library with a few controls, as the accessible tree sees it: a top-level
// window whose paint manager's root holds a button, a label, an edit box, a check box, a list
// row and the alert label of announcements.

#include <memory>

#include "duilib/UIlib.h"
#include "win/TopLevelWindow.h"

namespace atspitest {

// A top-level window whose messages go to its paint manager, as the program's windows do (a
// press posted through the window reaches the control under it).
class ManagedWindow : public win::TopLevelWindow {
public:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    DuiLib::CPaintManagerUI* manager = nullptr;
};

class TestWindow {
public:
    TestWindow();
    ~TestWindow();

    ManagedWindow window;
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
