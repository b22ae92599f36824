#pragma once

// One guard for every dialog that checks the room's lock passcode (settings unlock, locked system
// actions, the desktop sign-off, the passcode change): after three wrong passcodes in a row the
// dialogs wait 30 s before the next try, and every further wrong try doubles the wait up to
// 15 minutes. A matching passcode resets the count. Time is the loop's clock, so the wait holds
// across closing and reopening a dialog. The passcodes themselves are never kept, logged or shown.

#include <cstdint>

#include "bsx/BsxString.h"

class LockPasscodeGuard {
public:
    static constexpr int kFreeTries = 3;
    static constexpr int64_t kFirstWaitMs = 30000;
    static constexpr int64_t kLongestWaitMs = 15 * 60 * 1000;

    static LockPasscodeGuard& GetInstance();

    // Whether a try must wait now, and how long (0 when it need not).
    [[nodiscard]] bool IsWaiting() const { return RemainingMs() > 0; }
    [[nodiscard]] int64_t RemainingMs() const;
    // The remaining wait in whole seconds, rounded up (what the countdown shows).
    [[nodiscard]] int RemainingSeconds() const;

    // Compares a typed passcode with the stored one (UTF-8) in time independent of where they
    // differ; an empty typed or stored passcode never matches. A try while waiting is refused
    // without comparing and counts nothing. A match resets the guard, a mismatch counts.
    [[nodiscard]] bool Verify(const Bsx::CStringT& typed, const std::string& stored);
    // A wrong passcode reported by someone else (the room's answer to a passcode change).
    void RecordFailure();
    void RecordSuccess();

    [[nodiscard]] int GetFailureCount() const { return m_failures; }
    // Tests: forget everything.
    void Reset();

    // Equality of two byte strings that takes the same time wherever they differ.
    [[nodiscard]] static bool ConstantTimeEquals(const std::string& a, const std::string& b);

private:
    LockPasscodeGuard() = default;

    int m_failures = 0;
    int64_t m_waitUntilMs = 0;
};
