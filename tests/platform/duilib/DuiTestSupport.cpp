/*
 * Drives a paint manager without a window so that tests can press, type and look at the result. A
 * Page builds its layout from XML, and its input methods pack their arguments into window messages
 * that go straight to the manager's MessageHandler. The page's recorder is registered as a
 * notifier, so what the controls send lands in notes, where Count and Types search it.
 * Notifications sent asynchronously wait on the page's clock until RunPending is called.
 */
#include "DuiTestSupport.h"

#include "win/WinTypes.h"

namespace duitest {

using namespace DuiLib;

void NotifyRecorder::Notify(TNotifyUI& msg)
{
    // The sender is kept by name rather than by pointer, so a record stays readable after its
    // control is gone.
    records.push_back({msg.sType, msg.pSender ? msg.pSender->GetName() : std::wstring(), msg.wParam, msg.lParam});
}

int NotifyRecorder::Count(const std::wstring& type, const std::wstring& sender) const
{
    int n = 0;
    for (const NotifyRecord& r : records) {
        // An empty sender matches every record of the type, including those that had no sender.
        if (r.type == type && (sender.empty() || r.sender == sender))
            ++n;
    }
    return n;
}

std::vector<std::wstring> NotifyRecorder::Types(const std::wstring& sender) const
{
    std::vector<std::wstring> out;
    for (const NotifyRecord& r : records) {
        if (r.sender == sender)
            out.push_back(r.type);
    }
    return out;
}

Page::Page(const std::string& xml, int width, int height, IDialogBuilderCallback* callback)
    : manager(std::make_unique<CPaintManagerUI>())
{
    manager->Init(nullptr);
    // Without a window there is no client area to ask for, so the layout pass below works from
    // this size.
    manager->SetClientSize(width, height);
    CDialogBuilder builder;
    root = builder.CreateFromXml(xml, callback, manager.get(), nullptr);
    // A layout that fails to build leaves root null and nothing attached.
    if (root)
        manager->AttachDialog(root);
    manager->AddNotifier(&notes);
    manager->UpdateLayout();
    // "windowinit" and the like are not what the tests look at.
    RunPending();
    // Cleared after the pending run, because queued notifications would otherwise still arrive in
    // a cleared list.
    notes.Clear();
}

Page::~Page()
{
    // Members die in reverse order, which would destroy notes before the manager that still points
    // to it, so the manager goes first.
    manager.reset();
}

POINT Page::CenterOf(const std::wstring& name) const
{
    return CenterOf(Find(name));
}

POINT Page::CenterOf(const CControlUI* control) const
{
    // A missing control gives a point outside the client area. For a rectangle of 10,10,390,60 the
    // centre is 200,35.
    if (!control)
        return {-1, -1};
    const RECT& r = control->GetPos();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Page::Down(POINT pt, UINT pointerId)
{
    LRESULT r = 0;
    // The low word of wParam carries the pointer id; the zero high word means no pointer flags, so
    // the pointer is not marked as primary.
    manager->MessageHandler(WM_POINTERDOWN, MAKEWPARAM(static_cast<int>(pointerId), 0), MAKELPARAM(pt.x, pt.y), r);
}

void Page::Move(POINT pt, UINT pointerId)
{
    LRESULT r = 0;
    manager->MessageHandler(WM_POINTERUPDATE, MAKEWPARAM(static_cast<int>(pointerId), 0), MAKELPARAM(pt.x, pt.y), r);
}

void Page::Up(POINT pt, UINT pointerId)
{
    LRESULT r = 0;
    manager->MessageHandler(WM_POINTERUP, MAKEWPARAM(static_cast<int>(pointerId), 0), MAKELPARAM(pt.x, pt.y), r);
}

void Page::Tap(POINT pt, UINT pointerId)
{
    Down(pt, pointerId);
    Up(pt, pointerId);
    // Two taps in a row are two presses, not a double click.
    clock.AdvanceMs(1000);
}

void Page::MouseDown(POINT pt)
{
    LRESULT r = 0;
    manager->MessageHandler(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y), r);
}

void Page::MouseUp(POINT pt)
{
    LRESULT r = 0;
    manager->MessageHandler(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y), r);
}

void Page::MouseMove(POINT pt)
{
    LRESULT r = 0;
    // The zero wParam says that no button is held, so this is a hover and not a drag.
    manager->MessageHandler(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y), r);
}

void Page::KeyDown(UINT vk)
{
    LRESULT r = 0;
    manager->MessageHandler(WM_KEYDOWN, vk, 0, r);
}

void Page::KeyUp(UINT vk)
{
    LRESULT r = 0;
    manager->MessageHandler(WM_KEYUP, vk, 0, r);
}

void Page::Char(wchar_t c)
{
    LRESULT r = 0;
    manager->MessageHandler(WM_CHAR, static_cast<WPARAM>(c), 0, r);
}

void Page::Type(const std::wstring& text)
{
    // Each character goes in as a WM_CHAR of its own, with no key down or key up around it.
    for (wchar_t c : text)
        Char(c);
}

} // namespace duitest
