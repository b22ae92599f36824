#pragma once

// What a tap on a control that closes or leads back must do. A dialog whose closing button (OK,
// Cancel, Close, Done, a common dialog's buttons) was tapped goes, or shows why it stays (a new
// line, as a wrong passcode's); Back (and the "< page" return buttons) changes the screen. The
// answer may wait on the room: the effect may come in the waits that follow the tap.

#include <cstdint>
#include <string>

#include "duilib/UIlib.h"
#include "explorer/Replay.h"

class ExplorerApp;

namespace explorer {

// The shown state under a root: each shown control's name and text, in order. Two equal states
// are the same screen to a person.
[[nodiscard]] std::string ShownState(DuiLib::CControlUI* root);

class TapEffects {
public:
    // Before the action is given: what a tap is for, from the control under the finger.
    void Before(ExplorerApp& app, const ExplorerAction& action);
    // After the step: what was broken, empty while all is well (or the effect may still come).
    [[nodiscard]] std::string After(ExplorerApp& app, const ExplorerAction& action);

    // How long after the tap the effect may come, in the waits that follow it.
    static constexpr int64_t kEffectWithinMs = 5'000;

private:
    enum class Expect {
        Nothing,
        DialogGoes,
        ScreenChanges
    };
    [[nodiscard]] std::string StateNow() const;

    Expect m_expect = Expect::Nothing;
    DuiLib::CControlUI* m_dialog = nullptr;
    std::string m_before;
    std::string m_control;
    int64_t m_tappedAtMs = 0;
    bool m_fresh = false; // the next step is the tap's own
};

} // namespace explorer
