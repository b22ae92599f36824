#pragma once

// What a walk by keys holds after every key, as a blind person hears the program through a screen
// reader: the focus is on one showing, named control, and nothing unnamed is in the Tab order;
// Shift+Tab after Tab goes back where it was; a change of the focus, or of the focused control's
// enabled state, text, value or selection, is told to readers by its event; a key that only moves
// the focus asks nothing of the room; a dialog that opens takes the focus, and one that closes
// gives it back.

#include <cstddef>
#include <string>
#include <vector>

#include "duilib/UIlib.h"
#include "explorer/Replay.h"

class ExplorerApp;

namespace explorer {

class KeyChecks {
public:
    // Before the action is given: where the focus is, what the room was asked so far.
    void Before(ExplorerApp& app, const ExplorerAction& action);
    // After the step: what was broken, empty when all is well.
    [[nodiscard]] std::string After(ExplorerApp& app, const ExplorerAction& action);

private:
    struct Focus {
        DuiLib::CControlUI* control = nullptr;
        // The control's own name: one built later at the same address (a page built anew) is
        // another control when named otherwise.
        std::wstring id;
        // As the walk's messages name it (taken now: the control may go in the step).
        std::string shown;
        std::wstring name;
        bool enabled = false;
        std::wstring text;
        int value = 0; // a slider's or progress bar's
        bool pressed =
            false; // checked to readers: an option, a check box, a toggle (its label may say what a tap does next)
        // The list the focus is in (on the list or on one of its rows), and the row it has chosen.
        DuiLib::CControlUI* list = nullptr;
        int chosen = -1;
    };
    [[nodiscard]] static Focus FocusNow();

    Focus m_before;
    size_t m_callsBefore = 0;
    DialogType m_dialogBefore = DialogType::None;
    DialogType m_windowDialogBefore = DialogType::None;
    PageType m_mostTopBefore = PageType::None;
    // The control a Tab just left, for the Shift+Tab that may follow it.
    DuiLib::CControlUI* m_tabbedFrom = nullptr;
    DuiLib::CControlUI* m_tabbedTo = nullptr;
    // Its own name then: a control built later at the same address (a page built in the place of
    // another) is another one when otherwise named.
    std::wstring m_tabbedFromId;
    // The Tab stops of the focused window as that Tab was pressed.
    std::vector<DuiLib::CControlUI*> m_stopsAtTab;
    std::vector<DuiLib::CControlUI*> m_stopsBefore;
    // The control that had the focus when the dialog on top opened.
    DuiLib::CControlUI* m_beforeDialog = nullptr;
    // Its name then: a control found at the same address later is the same one only when still so
    // named (a page built anew may take the place of one that went).
    std::string m_beforeDialogName;
    // A dialog that went while the focus was still being put, judged once it is put; and the
    // most-top page as it went.
    DialogType m_dialogWent = DialogType::None;
    // A dialog that came while the focus was still being put, judged once it is put.
    DialogType m_dialogCame = DialogType::None;
    PageType m_mostTopAsItWent = PageType::None;
};

} // namespace explorer
