#include "ui/framework/LockPasscodeGuard.h"

#include "bsx/Logging.h"
#include "clock/Clock.h"

LockPasscodeGuard& LockPasscodeGuard::GetInstance()
{
    static LockPasscodeGuard guard;
    return guard;
}

int64_t LockPasscodeGuard::RemainingMs() const
{
    const int64_t left = m_waitUntilMs - qbt::Clock::NowMs();
    return left > 0 ? left : 0;
}

int LockPasscodeGuard::RemainingSeconds() const
{
    return static_cast<int>((RemainingMs() + 999) / 1000);
}

bool LockPasscodeGuard::ConstantTimeEquals(const std::string& a, const std::string& b)
{
    // Walk the longer text whole so the time tells nothing about the length of a common prefix.
    const size_t length = a.size() > b.size() ? a.size() : b.size();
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
    if (IsWaiting())
        return false;
    const std::string candidate = Bsx::WideToUtf8(typed);
    const bool match = !candidate.empty() && !stored.empty() && ConstantTimeEquals(candidate, stored);
    if (match)
        RecordSuccess();
    else
        RecordFailure();
    return match;
}

void LockPasscodeGuard::RecordFailure()
{
    ++m_failures;
    if (m_failures < kFreeTries)
        return;
    int64_t wait = kFirstWaitMs;
    for (int extra = m_failures - kFreeTries; extra > 0 && wait < kLongestWaitMs; --extra)
        wait *= 2;
    if (wait > kLongestWaitMs)
        wait = kLongestWaitMs;
    m_waitUntilMs = qbt::Clock::NowMs() + wait;
    QBT_LOG(logging::LOG_INFO) << "[WinQBT]"
                               << "Class: LockPasscodeGuard, RecordFailure(), wrong passcodes: " << m_failures
                               << ", next try in ms: " << wait << " ";
}

void LockPasscodeGuard::RecordSuccess()
{
    m_failures = 0;
    m_waitUntilMs = 0;
}

void LockPasscodeGuard::Reset()
{
    RecordSuccess();
}
