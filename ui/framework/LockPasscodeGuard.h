#pragma once

// One guard for every dialog that checks the room's lock passcode (settings unlock, locked system
// actions, the desktop sign-off, the passcode change): after three wrong passcodes in a row the
// dialogs wait 30 s before the next try, and every further wrong try doubles the wait up to
// 15 minutes. A matching passcode resets the count. Time is the loop's clock, so the wait holds
// across closing and reopening a dialog. The count and the end of the wait (as wall-clock time)
// are kept in the encrypted store and read on first use, so a restart gives no fresh tries; a
// stored wait never outlasts the wait it was made for, and a stored record that cannot be read
// counts as three wrong tries just made. The passcodes themselves are never kept, logged or shown.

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

    [[nodiscard]] int GetFailureCount() const;
    // Tests: forget everything, the stored record too.
    void Reset();
    // Forgets what is in memory and reads the stored record again, as a program start does.
    void ReloadFromStore();

    // The encrypted-store key of the record: "<count>;<end of wait, UTC ms>;<length of wait, ms>".
    static constexpr const wchar_t* kStoreKey = L"LockPasscodeGuard";

    // Equality of two byte strings that takes the same time wherever they differ.
    [[nodiscard]] static bool ConstantTimeEquals(const std::string& a, const std::string& b);

private:
    LockPasscodeGuard() = default;

    void EnsureLoaded() const;
    void Load() const;
    void Store() const;

    // Read from the store on first use; a const query may be the first.
    mutable bool m_loaded = false;
    mutable int m_failures = 0;
    mutable int64_t m_waitUntilMs = 0; // the loop's clock
    mutable int64_t m_waitMs = 0;      // length of the wait in force
};
