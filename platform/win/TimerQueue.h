#pragma once

// Armed timers of the UI thread in a binary heap ordered by due time (internal). Setting,
// killing and firing cost O(log n). Killing or re-arming leaves the old heap entry behind; it is
// skipped when it surfaces, and the heap is rebuilt when such entries pile up. Not thread-safe:
// the message loop guards it.

#include "win/WinTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace win {

class TimerQueue {
public:
    using Callback = std::function<void(UINT_PTR)>;

    struct Fired {
        HWND hwnd{nullptr}; // nullptr: a thread timer
        UINT_PTR id{0};
    };

    UINT_PTR SetThreadTimer(UINT periodMs, Callback callback, int64_t now);
    bool ResetThreadTimer(UINT_PTR id, UINT periodMs, int64_t now);
    bool KillThreadTimer(UINT_PTR id);
    [[nodiscard]] std::shared_ptr<Callback> ThreadCallback(UINT_PTR id) const;

    UINT_PTR SetWindowTimer(HWND hwnd, UINT_PTR id, UINT periodMs, int64_t now);
    bool KillWindowTimer(HWND hwnd, UINT_PTR id);
    void KillWindowTimers(HWND hwnd);

    // Due time of the earliest armed timer.
    [[nodiscard]] std::optional<int64_t> NextDue();
    // Takes the earliest timer due at `now` whose heap entry is older than seqLimit, re-arms it
    // for its next period and reports it.
    bool PopDue(int64_t now, uint64_t seqLimit, Fired& out);
    // Sequence number the next heap entry gets (a limit that excludes what is armed from now on).
    [[nodiscard]] uint64_t NextSeq() const { return m_seq; }
    [[nodiscard]] size_t ArmedCount() const { return m_timers.size(); }

private:
    struct Timer {
        HWND hwnd{nullptr};
        UINT_PTR id{0};
        int64_t periodMs{0};
        uint64_t generation{0};
        std::shared_ptr<Callback> callback;
    };
    struct Entry {
        int64_t due{0};
        uint64_t seq{0};
        uint64_t key{0};
        uint64_t generation{0};
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
    };

    void Arm(uint64_t key, Timer& timer, int64_t due);
    [[nodiscard]] bool IsLive(const Entry& entry) const;
    void DropStaleTop();
    void CompactIfNeeded();

    std::unordered_map<uint64_t, Timer> m_timers;
    std::map<std::pair<uintptr_t, UINT_PTR>, uint64_t> m_windowTimers;
    std::vector<Entry> m_heap;
    uint64_t m_nextKey{1};
    uint64_t m_seq{1};
    uint64_t m_generation{1};
};

} // namespace win
