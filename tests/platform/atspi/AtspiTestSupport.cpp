/*
 * Builds a window whose paint manager holds a small tree of controls, and raises alert events for
 * its label. The window forwards messages through a raw pointer to the manager, which the test
 * object owns.
 */
#include "AtspiTestSupport.h"

#include "duilib/UIAccNotify.h"

namespace atspitest {

LRESULT ManagedWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled)
{
    LRESULT result = 0;
    // Without a manager handled becomes false and the result stays 0.
    handled = manager && manager->MessageHandler(msg, wParam, lParam, result);
    return result;
}

TestWindow::TestWindow() : manager(std::make_unique<DuiLib::CPaintManagerUI>())
{
    window.manager = manager.get();
    (void)window.Create(L"qbt_atspi_test_window", L"Accessibility test", 0, false, SIZE{640, 480});
    manager->Init(window.GetHWND(), L"atspi_test");
    manager->SetClientSize(640, 480);
    root = new DuiLib::CVerticalLayoutUI();
    button = new DuiLib::CButtonUI();
    button->SetName(L"mute_button");
    label = new DuiLib::CLabelUI();
    label->SetText(L"Room 4");
    edit = new DuiLib::CEditUI();
    edit->SetPasswordMode(true);
    check = new DuiLib::CCheckBoxUI();
    check->SetText(L"Remember");
    row = new DuiLib::CListContainerElementUI();
    alert = new DuiLib::CLabelUI();
    alert->SetName(L"alert_info");
    for (DuiLib::CControlUI* c : std::initializer_list<DuiLib::CControlUI*>{button, label, edit, check, row, alert})
        root->Add(c);
    manager->AttachDialog(root);
    alert->GetAccProxyObject()->SetLabelProxyType(1);
    window.Show(true);
}

TestWindow::~TestWindow()
{
    // Cleared first, because destroying the window can still send messages, and the manager is
    // already freed by then.
    window.manager = nullptr;
    manager.reset();
    window.Destroy();
}

void Announce(DuiLib::CLabelUI* alert, const std::wstring& text)
{
    // Set before the event, so a listener that reads the label on hearing the alert gets the new
    // text.
    alert->SetText(text);
    // The label must already be attached to a manager, which is dereferenced here for its window.
    DuiLib::AccNotifyEvent(DuiLib::EVENT_SYSTEM_ALERT, alert->GetManager()->GetPaintWindow(), DuiLib::OBJID_CLIENT,
                           alert->GetAccProxyObject()->GetChildId());
}

} // namespace atspitest
