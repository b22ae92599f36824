#pragma once

// Screen readers speak what takes the keyboard's focus. When the screen changes under a reader
// without a focus move (a page, a dialog or the most-top page shown or gone), the focus is put
// on the first control of what now lies on top, so that the reader speaks the new screen.

#include "win/WinTypes.h"

namespace DuiLib {
class CControlUI;
class CPaintManagerUI;
} // namespace DuiLib

namespace ReaderFocus {

// Once the change has settled (200 ms on the loop's clock), and only while a reader is on the
// accessibility bus: KeepOnTopNow.
void KeepOnTop();
// When the focus is not on a control that shows in the top page or dialog (or the most-top
// page), it goes to the first control a finger can use there: a button, a row, a tab; an entry
// only when there is nothing else, since an entry's focus opens the on-screen keyboard.
void KeepOnTopNow();
// A key comes from the keyboard: a check still waiting for the screen to settle is made now, so
// that a key pressed at once after a change starts from where the reader will be.
void BeforeKey();
// A check waits for the screen to settle (the focus goes on by itself, or at the next key).
[[nodiscard]] bool IsSettling();
// A page that lay over this one closed (a call's page over the home page): while a reader runs,
// the next check puts the focus back on the control of page that had it when the other came,
// over what page's own show put; that control disabled meanwhile, the focus stays where the show
// put it, else goes to the tab of the page that shows. A dialog over it meanwhile keeps this for
// when the page lies on top; another page drops it.
void PageUncovered(DuiLib::CControlUI* page);
// Whether the focus is to go back into page so (a page shown again then puts none of its own, which
// a reader would hear first).
[[nodiscard]] bool GivesFocusBackTo(const DuiLib::CControlUI* page);
// Whether a reader listens and the focus was last in area on a control that still shows there
// (KeepOnTop then puts it back there, once what lies over area has gone).
[[nodiscard]] bool KeepsAPlaceIn(DuiLib::CControlUI* area);
// Follows where the focus goes in the main window's pages and dialogs (follow), or stops; the
// last place in each is where the focus goes back to when it lies on top again. Meanwhile Tab
// and Shift+Tab walk only the controls that LiesOnTop.
void FollowFocus(DuiLib::CPaintManagerUI* manager, bool follow);
// Whether control lies in what is on top (the most-top page, else the top dialog, else the page
// shown last), or outside the pages and dialogs: not in a page kept beneath the page shown over
// it (the settings under the screen order page), which still takes no key.
[[nodiscard]] bool LiesOnTop(const DuiLib::CControlUI* control);
// The main window got the keyboard, or a reader came to the bus: while a reader runs, the focus
// is put on what lies on top when it is not there (KeepOnTop), so that the reader speaks the
// window and then the control it starts from; tellFocus: a focus already there is told again
// (the window's own activation tells it by itself).
void WindowActivated(bool tellFocus);
// A window dialog (a pop-up window of its own over the main window) was shown or is going:
// while a reader runs, readers hear it take the keyboard and the control its focus is on (its
// first control when none), and hear it let the keyboard go.
void WindowDialogShown(DuiLib::CPaintManagerUI* dialog, bool shown);
// A pop-up menu opened over a window (owner) closed: while a reader runs, the focus of the main
// window, when it is the owner, is told again, since the reader was in the menu (the window
// kept the keyboard all along, and its focus never moved).
void MenuClosed(HWND owner);
// Characters typed on a keyboard went into line (a number the page shows as it is dialled):
// while a reader runs, the focus goes to the line, so that the reader speaks it as it changes.
void FollowTyping(DuiLib::CControlUI* line);
// A page or pane that opens puts the focus on its section: while a reader runs, on the first
// control a finger can use there (a reader speaks it, where the section itself is only a
// nameless panel), else, or when it holds none, on the section itself.
void FocusSection(DuiLib::CControlUI* section);
// A page's word on where a reader lands next (an error line that came with no focus move): the
// next check puts the focus there when it shows in the top page; dropped when it does not.
void Prefer(DuiLib::CControlUI* control);

} // namespace ReaderFocus
