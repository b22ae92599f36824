#pragma once

// A ringing page comes over whatever a person was using, often with a finger already on its way
// to a button that lay where Accept now lies. For its first second the page's buttons take no
// tap (a press must begin a second after the page showed), so a call is answered only by someone
// who saw it ring.

#include "duilib/UIlib.h"

#include <cstdint>
#include <limits>

class RingingTapGuard {
public:
    static constexpr int64_t kSettleMs = 1000;

    // The page has just been shown: its buttons take no tap for the next second.
    void Arm();
    // Remembers when a press on `button` begins.
    void Watch(DuiLib::CControlUI* button);
    // Whether a click of `sender` is to be acted on: the press that made it (or, for a key or a
    // reader's action, the click itself) came at least a second after the page showed.
    [[nodiscard]] bool Allows(const DuiLib::CControlUI* sender) const;

private:
    bool OnButtonEvent(DuiLib::TEventUI* event);

    int64_t m_shownAtMs = std::numeric_limits<int64_t>::min() / 2;
    const DuiLib::CControlUI* m_pressed = nullptr;
    int64_t m_pressedAtMs = 0;
};
