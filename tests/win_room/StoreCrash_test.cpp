// A process killed while it writes the encrypted store leaves a file that parses, in which every
// value is one that was written whole: the old one or a new one, never half of one.

#include "bsx/Logging.h"
#include "support/TempHome.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cwchar>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const wchar_t* kKeys[] = {L"RecentJoinMeetingList", L"PSTN_PHONE_CALLOUT_HISTORY"};

// A large value that tells its own generation and key, so a cut or mixed value is recognised.
std::wstring ValueFor(int key, int generation)
{
    const std::wstring head = L"gen:" + std::to_wstring(generation) + L":key:" + std::to_wstring(key) + L":";
    return head + std::wstring(40000 + generation % 7 * 1000, static_cast<wchar_t>(L'a' + generation % 26)) + L":end";
}

bool IsWholeValue(const std::wstring& value, int key, int& generation)
{
    if (value.rfind(L"gen:", 0) != 0)
        return false;
    generation = static_cast<int>(std::wcstol(value.c_str() + 4, nullptr, 10));
    return value == ValueFor(key, generation);
}

// Writes new generations of both keys until killed; one byte on the pipe after each finished pair.
[[noreturn]] void WriteForever(int progressFd)
{
    QBTLocalDataUtils* utils = QBTLocalDataUtils::GetInstance();
    for (int generation = 1;; ++generation) {
        for (int key = 0; key < 2; ++key)
            if (!utils->SetValueToLocalDB(kKeys[key], ValueFor(key, generation)))
                ::_exit(3);
        const char tick = 1;
        if (::write(progressFd, &tick, 1) != 1)
            ::_exit(4);
    }
}

class StoreCrashTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        m_oldLevel = logging::GetMinLogLevel();
        logging::SetMinLogLevel(4);
        QBTLocalDataUtils::DestroyInstance();
        for (int key = 0; key < 2; ++key)
            ASSERT_TRUE(QBTLocalDataUtils::GetInstance()->SetValueToLocalDB(kKeys[key], ValueFor(key, 0)));
    }
    void TearDown() override
    {
        QBTLocalDataUtils::DestroyInstance();
        logging::SetMinLogLevel(m_oldLevel);
    }

    TempHome home;
    int m_oldLevel{0};
};

TEST_P(StoreCrashTest, KilledWriterLeavesOldOrNewValues)
{
    const int ticksBeforeKill = GetParam();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        WriteForever(fds[1]);
    }
    ::close(fds[1]);
    // Wait for the child's progress, then kill it at once: it is then inside its next write.
    for (int i = 0; i < ticksBeforeKill; ++i) {
        char tick = 0;
        ASSERT_EQ(::read(fds[0], &tick, 1), 1) << "the writer stopped early";
    }
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer exit status " << WEXITSTATUS(status);

    const std::string contents = TempHome::ReadFile(home.StorePath());
    ASSERT_EQ(contents.rfind("[CorvaneMeetingChat]\n", 0), 0u);
    ASSERT_EQ(contents.back(), '\n');

    QBTLocalDataUtils::DestroyInstance();
    int generations[2] = {-1, -1};
    for (int key = 0; key < 2; ++key) {
        const std::wstring value = QBTLocalDataUtils::GetInstance()->GetValueFromLocalDB(kKeys[key]);
        ASSERT_TRUE(IsWholeValue(value, key, generations[key]))
            << "key " << key << " holds a value of " << value.size() << " characters";
        EXPECT_GE(generations[key], ticksBeforeKill > 0 ? ticksBeforeKill - 1 : 0);
    }
    // The second key is written after the first, so it can only lag by one generation.
    EXPECT_TRUE(generations[1] == generations[0] || generations[1] == generations[0] - 1);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, StoreCrashTest, ::testing::Values(0, 1, 2, 5, 11));

} // namespace
