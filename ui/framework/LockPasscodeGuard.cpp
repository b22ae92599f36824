/*
 * Counts wrong passcodes and makes the next try wait longer after each one past the free tries.
 * Verify refuses while a wait runs, otherwise compares and hands the outcome to RecordSuccess or
 * RecordFailure, which update the state and store it. In memory the end of the wait is on the
 * loop's clock, in the store on the wall clock; Load and Store convert between them through the
 * time left. The public queries load the record on first use.
 */
#include "ui/framework/LockPasscodeGuard.h"

#include <algorithm>
#include <string>
#include <vector>

#include "bsx/Logging.h"
#include "clock/Clock.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"

namespace {

// Counts above this are no more dangerous than this and keep the arithmetic small.
constexpr int kMostFailuresKept = 1000;

// "<count>;<end>;<length>" into its three numbers; false when it is not that.
bool ParseRecord(const Bsx::CStringT& text, int& failures, int64_t& untilWallMs, int64_t& waitMs)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        const size_t mark = text.find(L';', start);
        parts.push_back(text.substr(start, mark == std::wstring::npos ? std::wstring::npos : mark - start));
        if (mark == std::wstring::npos)
            break;
        start = mark + 1;
    }
    // The outputs can be partly written when this fails, for example when only the third part is
    // bad, so callers may use them only after true.
    return parts.size() == 3 && Bsx::StringToInt(parts[0], &failures) && Bsx::StringToInt64(parts[1], &untilWallMs) &&
           Bsx::StringToInt64(parts[2], &waitMs) && failures >= 0 && waitMs >= 0;
}

} // namespace

LockPasscodeGuard& LockPasscodeGuard::GetInstance()
{
    static LockPasscodeGuard guard;
    return guard;
}

void LockPasscodeGuard::EnsureLoaded() const
{
    if (!m_loaded)
        Load();
}

void LockPasscodeGuard::Load() const
{
    m_loaded = true;
    m_failures = 0;
    m_waitUntilMs = 0;
    m_waitMs = 0;
    QBTAppData* store = QBTAppData::GetInstance();
    const Bsx::CStringT text = store->GetValueFromLocalDB(kStoreKey);
    if (text.empty()) {
        // Nothing stored, or a record sealed for someone else or damaged: only the last is a fault.
        if (store->GetValueFromLocalConfig(kStoreKey, QBTKeyConstants::kLocalDBFileName).empty())
            return;
    }
    int failures = 0;
    int64_t untilWallMs = 0;
    int64_t waitMs = 0;
    // A text that came back empty although a raw value exists fails here too: it splits into one
    // part, not three.
    if (!ParseRecord(text, failures, untilWallMs, waitMs)) {
        // Neither a way round the guard nor a lock for ever: the first wait, from now.
        QBT_LOG(logging::LOG_WARNING) << "[WinQBT]"
                                      << "Class: LockPasscodeGuard, Load(), the stored record is unreadable ";
        m_failures = kFreeTries;
        m_waitMs = kFirstWaitMs;
        m_waitUntilMs = qbt::Clock::NowMs() + m_waitMs;
        Store();
        return;
    }
    m_failures = std::min(failures, kMostFailuresKept);
    m_waitMs = std::min(waitMs, kLongestWaitMs);
    // Wall-clock time is what outlives the program; a clock set back since must not stretch the
    // wait beyond the length it was made for.
    const int64_t left = std::clamp<int64_t>(untilWallMs - qbt::Clock::WallTimeMs(), 0, m_waitMs);
    // With a stored end 20 s ahead and a length of 60000, 20000 ms are left; after the wall clock
    // is set back an hour the difference is 3620000, which is cut to 60000.
    m_waitUntilMs = left > 0 ? qbt::Clock::NowMs() + left : 0;
    if (left > 0)
        QBT_LOG(logging::LOG_INFO) << "[WinQBT]"
                                   << "Class: LockPasscodeGuard, Load(), wrong passcodes: " << m_failures
                                   << ", next try in ms: " << left << " ";
}

void LockPasscodeGuard::Store() const
{
    Bsx::CStringT text;
    if (m_failures > 0) {
        // A wait that is over is stored as ending now, so a later Load finds nothing left of it
        // but keeps the count.
        const int64_t left = std::max<int64_t>(m_waitUntilMs - qbt::Clock::NowMs(), 0);
        text = std::to_wstring(m_failures) + L";" + std::to_wstring(qbt::Clock::WallTimeMs() + left) + L";" +
               std::to_wstring(m_waitMs);
    }
    if (!QBTAppData::GetInstance()->SetValueToLocalDB(kStoreKey, text))
        QBT_LOG(logging::LOG_WARNING) << "[WinQBT]"
                                      << "Class: LockPasscodeGuard, Store(), the guard cannot be stored ";
}

int LockPasscodeGuard::GetFailureCount() const
{
    EnsureLoaded();
    return m_failures;
}

int64_t LockPasscodeGuard::RemainingMs() const
{
    EnsureLoaded();
    const int64_t left = m_waitUntilMs - qbt::Clock::NowMs();
    return left > 0 ? left : 0;
}

int LockPasscodeGuard::RemainingSeconds() const
{
    // Rounding up keeps the countdown from showing 0 during a wait: 1 ms gives 1, 29001 ms gives
    // 30.
    return static_cast<int>((RemainingMs() + 999) / 1000);
}

bool LockPasscodeGuard::ConstantTimeEquals(const std::string& a, const std::string& b)
{
    // Walk the longer text whole so the time tells nothing about the length of a common prefix.
    const size_t length = a.size() > b.size() ? a.size() : b.size();
    // Starting at 1 for unequal lengths keeps a text from matching one that only adds zero bytes,
    // since missing bytes are read as 0 below.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned char>(x ^ y);
    }
    return diff == 0;
}

bool LockPasscodeGuard::Verify(const Bsx::CStringT& typed, const std::string& stored)
{
    // Even the right passcode gets false here, so a caller tells a wait from a mismatch by asking
    // IsWaiting.
    if (IsWaiting())
        return false;
    const std::string candidate = Bsx::WideToUtf8(typed);
    // An empty typed passcode is not just refused: it goes on to RecordFailure and counts as a
    // wrong try.
    const bool match = !candidate.empty() && !stored.empty() && ConstantTimeEquals(candidate, stored);
    if (match)
        RecordSuccess();
    else
        RecordFailure();
    return match;
}

void LockPasscodeGuard::RecordFailure()
{
    EnsureLoaded();
    m_failures = std::min(m_failures + 1, kMostFailuresKept);
    if (m_failures < kFreeTries) {
        Store();
        return;
    }
    int64_t wait = kFirstWaitMs;
    // Failure 3 waits 30 s, 4 waits 60, then 120, 240 and 480; failure 8 would reach 960 and is
    // cut to 900. Stopping at the limit also keeps a count of 1000 from overflowing the product.
    for (int extra = m_failures - kFreeTries; extra > 0 && wait < kLongestWaitMs; --extra)
        wait *= 2;
    if (wait > kLongestWaitMs)
        wait = kLongestWaitMs;
    m_waitMs = wait;
    m_waitUntilMs = qbt::Clock::NowMs() + wait;
    Store();
    QBT_LOG(logging::LOG_INFO) << "[WinQBT]"
                               << "Class: LockPasscodeGuard, RecordFailure(), wrong passcodes: " << m_failures
                               << ", next try in ms: " << wait << " ";
}

void LockPasscodeGuard::RecordSuccess()
{
    // Before the first load the store may hold a record, so it is cleared unread; with a known
    // count of 0 the write is saved.
    const bool hadRecord = !m_loaded || m_failures > 0;
    m_loaded = true;
    m_failures = 0;
    m_waitUntilMs = 0;
    m_waitMs = 0;
    if (hadRecord)
        Store();
}

void LockPasscodeGuard::Reset()
{
    RecordSuccess();
}

void LockPasscodeGuard::ReloadFromStore()
{
    Load();
}
