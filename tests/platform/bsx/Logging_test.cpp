#include "bsx/Logging.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "bsx/BsxString.h"

namespace {

std::string ReadAll(const std::wstring& path)
{
    std::ifstream in(Bsx::WideToUtf8(path));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class LoggingTest : public testing::Test {
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/bsx_log_XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        m_root = templ;
        m_savedLevel = logging::GetMinLogLevel();
    }
    void TearDown() override
    {
        logging::CloseLogFile();
        logging::SetMinLogLevel(m_savedLevel);
        std::filesystem::remove_all(m_root);
    }
    std::wstring LogsFolder() const { return Bsx::Utf8ToWide(m_root) + L"/CorvaneMeeting Dozov/logs"; }

    std::string m_root;
    int m_savedLevel = 0;
};

TEST_F(LoggingTest, LinesReachTheFileWithTimeLevelAndThread)
{
    ASSERT_TRUE(logging::InitLogFile(LogsFolder(), L"controller"));
    EXPECT_EQ(logging::GetLogFilePath(), LogsFolder() + L"/controller.log");
    logging::SetMinLogLevel(0);
    const Bsx::CStringT room = L"Salle \u00E9t\u00E9";
    QBT_LOG(1) << "[WinQBT] Class: "
               << "QBTController"
               << ", Init(), room " << room << ", ok " << true << ", n " << 42;
    QBT_LOG(3) << L"[WinQBT] wide \u4F1A";
    logging::CloseLogFile();

    const std::string text = ReadAll(LogsFolder() + L"/controller.log");
    EXPECT_NE(text.find("[INFO] [" + std::to_string(::gettid()) + "] Logging_test.cpp:"), std::string::npos) << text;
    EXPECT_NE(text.find("[WinQBT] Class: QBTController, Init(), room Salle \xC3\xA9t\xC3\xA9, ok 1, n 42\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[ERROR]"), std::string::npos);
    EXPECT_NE(text.find("[WinQBT] wide \xE4\xBC\x9A"), std::string::npos);
    // Line starts with a date and time: "2024-05-06 14:30:00.123 ".
    ASSERT_GE(text.size(), 24u);
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[10], ' ');
    EXPECT_EQ(text[19], '.');
}

unsigned ModeOf(const std::wstring& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(Bsx::WideToUtf8(path).c_str(), &st), 0) << Bsx::WideToUtf8(path);
    return st.st_mode & 0777;
}

// The log is private whatever the umask: a new file, one an older version left open to others,
// and the fresh file a rotation starts.
TEST_F(LoggingTest, LogFilesAreCreatedPrivate)
{
    const mode_t oldMask = ::umask(022);
    ASSERT_TRUE(logging::InitLogFile(LogsFolder(), L"fresh"));
    QBT_LOG(1) << "line";
    logging::CloseLogFile();
    EXPECT_EQ(ModeOf(LogsFolder() + L"/fresh.log"), 0600u);

    // An old file open to others, already at the rotation size (sparse), so the next line rotates.
    const std::wstring full = LogsFolder() + L"/full.log";
    {
        std::ofstream out(Bsx::WideToUtf8(full));
    }
    ASSERT_EQ(::chmod(Bsx::WideToUtf8(full).c_str(), 0644), 0);
    ASSERT_EQ(::truncate(Bsx::WideToUtf8(full).c_str(), 10 * 1024 * 1024), 0);
    ASSERT_TRUE(logging::InitLogFile(LogsFolder(), L"full"));
    EXPECT_EQ(ModeOf(full), 0600u);
    QBT_LOG(1) << "after the rotation";
    logging::CloseLogFile();
    ::umask(oldMask);
    EXPECT_EQ(ModeOf(LogsFolder() + L"/full.1.log"), 0600u);
    EXPECT_EQ(ModeOf(full), 0600u);
    EXPECT_NE(ReadAll(full).find("after the rotation"), std::string::npos);
}

TEST_F(LoggingTest, LevelsBelowTheMinimumAreNotWritten)
{
    ASSERT_TRUE(logging::InitLogFile(LogsFolder(), L"levels"));
    logging::SetMinLogLevel(2);
    int evaluated = 0;
    QBT_LOG(1) << "hidden " << ++evaluated;
    QBT_LOG(2) << "shown";
    logging::CloseLogFile();
    const std::string text = ReadAll(LogsFolder() + L"/levels.log");
    EXPECT_EQ(text.find("hidden"), std::string::npos);
    EXPECT_NE(text.find("shown"), std::string::npos);
    EXPECT_EQ(evaluated, 0); // the stream of a filtered line is not even built
}

TEST_F(LoggingTest, LinesFromManyThreadsStayWhole)
{
    ASSERT_TRUE(logging::InitLogFile(LogsFolder(), L"threads"));
    logging::SetMinLogLevel(0);
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                QBT_LOG(1) << "worker " << t << " line " << i << " end";
        });
    for (auto& th : threads)
        th.join();
    logging::CloseLogFile();

    std::ifstream in(Bsx::WideToUtf8(LogsFolder() + L"/threads.log"));
    std::string line;
    int whole = 0;
    while (std::getline(in, line)) {
        if (line.find(" worker ") == std::string::npos)
            continue;
        EXPECT_EQ(line.substr(line.size() - 4), " end") << line;
        ++whole;
    }
    EXPECT_EQ(whole, kThreads * kLines);
}

TEST_F(LoggingTest, UnusableFolderKeepsLinesOnStderr)
{
    EXPECT_FALSE(logging::InitLogFile(L"/proc/no_such_place/logs", L"x"));
    EXPECT_TRUE(logging::GetLogFilePath().empty());
    testing::internal::CaptureStderr();
    QBT_LOG(3) << "still visible";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("still visible"), std::string::npos);
}

} // namespace
