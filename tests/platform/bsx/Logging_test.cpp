/*
 * Exercises the file logger by writing lines through QBT_LOG or logging::WriteLine, closing the
 * log and reading the file back as raw UTF-8 bytes. The open file and the minimum level belong to
 * the process, not to a test, so the fixture gives each test a new temporary folder and afterwards
 * closes the log, restores the level and deletes the folder. Log files are read only after
 * CloseLogFile, which also writes out a repeat count that is still open. Where the one-second
 * repeat window matters, a ManualClock stands in for real time, so the window moves only when the
 * test advances it.
 */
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
#include "clock/ManualClock.h"
#include "support/FifoWatchdog.h"

namespace {

// A file that is empty or cannot be opened gives an empty string, not an error, so a check that
// some text is absent means something only beside one that finds text.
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
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // array and not a string literal.
        char templ[] = "/tmp/bsx_log_XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        m_root = templ;
        m_savedLevel = logging::GetMinLogLevel();
    }
    void TearDown() override
    {
        // Closing comes before remove_all so that the logger does not keep a file open in a
        // deleted folder and the next test starts with none.
        logging::CloseLogFile();
        logging::SetMinLogLevel(m_savedLevel);
        std::filesystem::remove_all(m_root);
    }
    // SetUp creates only m_root, so neither level of this path exists at first and InitLogFile has
    // to create both.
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
    // The id is that of the thread that logged, which is also the one checking here. The file name
    // follows the bracket directly, so it is written without its directory.
    EXPECT_NE(text.find("[INFO] [" + std::to_string(::gettid()) + "] Logging_test.cpp:"), std::string::npos) << text;
    // The wide é (U+00E9) comes out as the UTF-8 bytes C3 A9 among narrow text, true prints as 1,
    // and the logger adds the newline itself.
    EXPECT_NE(text.find("[WinQBT] Class: QBTController, Init(), room Salle \xC3\xA9t\xC3\xA9, ok 1, n 42\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[ERROR]"), std::string::npos);
    EXPECT_NE(text.find("[WinQBT] wide \xE4\xBC\x9A"), std::string::npos);
    // Line starts with a date and time: "2024-05-06 14:30:00.123 ".
    ASSERT_GE(text.size(), 24u);
    // In the 24-character prefix the year takes offsets 0 to 3, the date ends at 9, and the eight
    // characters of the time fill 11 to 18, which puts the dot at 19.
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[10], ' ');
    EXPECT_EQ(text[19], '.');
}

// Keeps only the nine permission bits. When stat fails, the zeroed struct makes the result 0,
// which cannot pass for 0600.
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
    // Under this umask a file created with 0666 would end up 0644, so finding 0600 shows that the
    // logger asks for the narrower mode itself.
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
    // truncate extends the empty file to 10485760 bytes without writing any data.
    ASSERT_EQ(::truncate(Bsx::WideToUtf8(full).c_str(), 10 * 1024 * 1024), 0);
    ASSERT_TRUE(logging::InitLogFile(LogsFolder(), L"full"));
    // The mode is already narrowed when the file is opened, before any line is written to it.
    EXPECT_EQ(ModeOf(full), 0600u);
    QBT_LOG(1) << "after the rotation";
    logging::CloseLogFile();
    ::umask(oldMask);
    // The rotated file takes the name full.1.log and keeps its narrowed mode, while the line that
    // set off the rotation goes to the new full.log.
    EXPECT_EQ(ModeOf(LogsFolder() + L"/full.1.log"), 0600u);
    EXPECT_EQ(ModeOf(full), 0600u);
    EXPECT_NE(ReadAll(full).find("after the rotation"), std::string::npos);
}

TEST_F(LoggingTest, LevelsBelowTheMinimumAreNotWritten)
{
    ASSERT_TRUE(logging::InitLogFile(LogsFolder(), L"levels"));
    // The minimum is inclusive: with 2 set, level 1 is dropped and level 2 is written.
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
            // Thread and line number make each of the 800 texts different, so none can be folded
            // into a repeat count.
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
        // Two lines mixed together would either lose the " end" at the close of a line or put two
        // workers on one line, which would bring the count below 800.
        EXPECT_EQ(line.substr(line.size() - 4), " end") << line;
        ++whole;
    }
    EXPECT_EQ(whole, kThreads * kLines);
}

size_t CountOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // Moving on by one character also counts overlapping matches: "aa" is found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A line repeated in a flood is written once, then as one line per second with its count; other
// lines keep coming through whole and in their place.
TEST_F(LoggingTest, RepeatedLinesAreSummarisedOncePerSecondWithTheirCount)
{
    qbt::ManualClock clock;
    ASSERT_TRUE(logging::InitLogFile(LogsFolder(), L"flood"));
    logging::SetMinLogLevel(0);
    auto flood = [](int times) {
        for (int i = 0; i < times; ++i)
            QBT_LOG(0) << "CopyData: dropped a connection that sent nothing";
    };
    // The first of these 1000 lines is written and opens the window; the other 999 are only
    // counted.
    flood(1000);
    QBT_LOG(1) << "another line";
    clock.AdvanceMs(999);
    // Still inside the window at 999 ms, these ten bring the count to 999 + 10 = 1009. The line
    // logged at 1000 ms then finds the window over.
    flood(10);
    clock.AdvanceMs(1);
    QBT_LOG(1) << "after the first second";
    // Three more seconds of flood, in steps of 100 ms.
    for (int step = 0; step < 30; ++step) {
        // Ten steps of 100 lines fill each second, so the three seconds give three summaries of
        // 1000 and no plain copy between them.
        flood(100);
        clock.AdvanceMs(100);
    }
    QBT_LOG(1) << "after the flood";
    clock.AdvanceMs(5000);
    QBT_LOG(1) << "much later";
    flood(1);
    logging::CloseLogFile();

    const std::string text = ReadAll(LogsFolder() + L"/flood.log");
    const std::string line = "CopyData: dropped a connection that sent nothing";
    // Written one by one, the 4011 flood lines would take more than 190000 bytes.
    EXPECT_LT(text.size(), 4000u) << text;
    // The newline in the search text matches only the plain form, because a summary has a space
    // and a bracket after the same words.
    EXPECT_NE(text.find(line + "\n"), std::string::npos);
    EXPECT_NE(text.find(line + " [repeated 1009 more times in the last second]"), std::string::npos) << text;
    EXPECT_EQ(CountOf(text, line + " [repeated 1000 more times in the last second]"), 3u) << text;
    // Once quiet, the line is written again as it comes.
    EXPECT_EQ(CountOf(text, line + "\n"), 2u) << text;
    for (const char* other : {"another line", "after the first second", "after the flood", "much later"})
        EXPECT_EQ(CountOf(text, other), 1u) << other;
    // A summary stands where its window ended: after the lines logged during the window and before
    // the line that came once it was over.
    EXPECT_LT(text.find("another line"), text.find("[repeated 1009"));
    EXPECT_LT(text.find("[repeated 1009"), text.find("after the first second"));
}

// Lines that differ are never taken for repeats, and a count still open is written on close.
TEST_F(LoggingTest, DifferentLinesAreAllWrittenAndAnOpenCountIsWrittenOnClose)
{
    qbt::ManualClock clock;
    ASSERT_TRUE(logging::InitLogFile(LogsFolder(), L"mixed"));
    logging::SetMinLogLevel(0);
    for (int i = 0; i < 500; ++i)
        QBT_LOG(1) << "connection " << i;
    // The clock does not move here, so the two held repeats can reach the file only through the
    // close.
    for (int i = 0; i < 3; ++i)
        logging::WriteLine(2, "[WinQBT] same");
    logging::CloseLogFile();
    const std::string text = ReadAll(LogsFolder() + L"/mixed.log");
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(CountOf(text, "connection " + std::to_string(i) + "\n"), 1u) << i;
    EXPECT_EQ(CountOf(text, "[WinQBT] same\n"), 1u);
    EXPECT_EQ(CountOf(text, "[WARNING]"), 2u) << "the count keeps the level of its line";
    EXPECT_NE(text.find("[WinQBT] same [repeated 2 more times in the last second]"), std::string::npos) << text;
}

// A test clock made anew starts over at its origin: a window of the old clock does not hide lines.
TEST_F(LoggingTest, ALineIsWrittenAgainAfterTheClockWentBack)
{
    ASSERT_TRUE(logging::InitLogFile(LogsFolder(), L"back"));
    logging::SetMinLogLevel(0);
    auto once = [] { QBT_LOG(1) << "the same line"; };
    {
        qbt::ManualClock first;
        first.AdvanceMs(60000);
        // This opens a window at 60000 ms. The second clock starts far below that, so comparing
        // its time only with the end of the old window would wrongly hold the line back.
        once();
    }
    qbt::ManualClock second;
    once();
    logging::CloseLogFile();
    EXPECT_EQ(CountOf(ReadAll(LogsFolder() + L"/back.log"), "the same line\n"), 2u);
}

TEST_F(LoggingTest, UnusableFolderKeepsLinesOnStderr)
{
    // /proc takes no new directories, even from root, so this fails whichever user runs the tests.
    EXPECT_FALSE(logging::InitLogFile(L"/proc/no_such_place/logs", L"x"));
    EXPECT_TRUE(logging::GetLogFilePath().empty());
    testing::internal::CaptureStderr();
    QBT_LOG(3) << "still visible";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("still visible"), std::string::npos);
}

TEST_F(LoggingTest, AFifoInPlaceOfTheLogFileIsRefusedWithoutWaitingAndKept)
{
    // The folder has to exist beforehand, because the FIFO must be in place before InitLogFile
    // runs.
    std::filesystem::create_directories(Bsx::WideToUtf8(LogsFolder()));
    const std::string path = Bsx::WideToUtf8(LogsFolder()) + "/fifo.log";
    // Starting from true makes the later check prove that InitLogFile ran and returned false.
    bool opened = true;
    EXPECT_TRUE(ReturnsWithFifoAt(path, [&] { opened = logging::InitLogFile(LogsFolder(), L"fifo"); }))
        << "the log file's open waited on a FIFO";
    EXPECT_FALSE(opened);
    EXPECT_TRUE(logging::GetLogFilePath().empty());
    struct stat info {};
    // lstat looks at the path itself, so a FIFO that had been deleted or swapped for a file or
    // link would show.
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "left as it was";
    testing::internal::CaptureStderr();
    QBT_LOG(3) << "still visible";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("still visible"), std::string::npos);
}

} // namespace
