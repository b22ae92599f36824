/*
 * Lets the crash reporter write real reports by crashing forked children, and tests installation
 * and the folder probe in the test process itself. A child installs the handlers and then dies by
 * the requested signal, while the parent waits for it, checks how it ended and reads the reports
 * from the temporary folder. Installed handlers belong to the whole process, so TearDown
 * uninstalls them even after a test that failed halfway.
 */
#include "crash/CrashReporter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bsx/BsxString.h"

namespace {

namespace fs = std::filesystem;

crash::SetupRecord RecordFor(const std::string& folder)
{
    crash::SetupRecord r;
    r.appLabel = L"Test Controller";
    r.version = L"9.8.7";
    r.reportEmail = L"reports@example.invalid";
    r.title = L"Test Rooms Controller";
    r.privacyUrl = L"https://example.invalid/privacy";
    r.dumpFolder = Bsx::Utf8ToWide(folder);
    return r;
}

class CrashReporterTest : public testing::Test {
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/qbt_crash_XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        m_folder = templ;
    }
    void TearDown() override
    {
        crash::Uninstall();
        fs::remove_all(m_folder);
    }

    std::vector<std::string> Reports() const
    {
        std::vector<std::string> texts;
        for (const auto& entry : fs::directory_iterator(m_folder)) {
            // rfind with position 0 tries only the start of the name, so this is a prefix test
            // that skips other files.
            if (entry.path().filename().string().rfind(crash::kReportPrefix, 0) != 0)
                continue;
            std::ifstream in(entry.path());
            std::stringstream ss;
            ss << in.rdbuf();
            texts.push_back(ss.str());
        }
        return texts;
    }

    std::string m_folder;
};

// Kept out of line and away from the sanitizers so that the fault is a real SIGSEGV.
__attribute__((noinline, no_sanitize("address", "undefined"))) void WriteThroughNull()
{
    // Both the pointer and its target are volatile, so the compiler can neither assume the null
    // value nor drop the store.
    volatile int* volatile p = nullptr;
    *p = 1;
}

// Meant for a forked child and never returns: it ends by the signal, with 3 if the install is
// refused, or with 4 if no fault killed it. _exit skips the exit handlers and stream buffers
// inherited from the parent.
__attribute__((noinline)) void CrashInChild(const crash::SetupRecord& record, int how)
{
    // A core limit of zero keeps the intended crashes from leaving core files.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (crash::Install(record) != crash::kInstalled)
        ::_exit(3);
    if (how == SIGSEGV)
        WriteThroughNull();
    if (how == SIGABRT)
        ::abort();
    ::_exit(4);
}

int RunCrashingChild(const crash::SetupRecord& record, int how)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        CrashInChild(record, how);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // This is the raw wait status, to be read with WIFSIGNALED and WTERMSIG.
    return status;
}

TEST_F(CrashReporterTest, NullDereferenceDiesBySegvAndLeavesAReport)
{
    const int status = RunCrashingChild(RecordFor(m_folder), SIGSEGV);
    // After the report the process must still die by the original signal, so that its parent sees
    // a crash and not an ordinary exit.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    const std::string& text = reports[0];
    EXPECT_NE(text.find("Signal: 11 (SIGSEGV)"), std::string::npos) << text;
    EXPECT_NE(text.find("Version: 9.8.7"), std::string::npos) << text;
    EXPECT_NE(text.find("Application: Test Controller"), std::string::npos);
    // The 20 is the start of the year.
    EXPECT_NE(text.find("Time (UTC): 20"), std::string::npos);
    const size_t bt = text.find("Backtrace:\n");
    // Finding the heading first lets the search for an address start behind it, so a "[0x" higher
    // up does not count.
    ASSERT_NE(bt, std::string::npos);
    // backtrace_symbols_fd lines look like "binary(symbol+0x12) [0x...]".
    EXPECT_NE(text.find("[0x", bt), std::string::npos) << text;
    EXPECT_NE(text.find("End of report"), std::string::npos);
}

TEST_F(CrashReporterTest, AbortIsReportedAndStillKillsTheProcess)
{
    const int status = RunCrashingChild(RecordFor(m_folder), SIGABRT);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("(SIGABRT)"), std::string::npos);
}

TEST_F(CrashReporterTest, InstallUninstallRestoresPreviousHandlers)
{
    // The earlier handler may be something other than the default, so it is saved here and
    // compared after the uninstall.
    struct sigaction before {};
    ::sigaction(SIGSEGV, nullptr, &before);

    EXPECT_FALSE(crash::IsInstalled());
    ASSERT_EQ(crash::Install(RecordFor(m_folder)), crash::kInstalled);
    EXPECT_TRUE(crash::IsInstalled());
    EXPECT_EQ(crash::Install(RecordFor(m_folder)), crash::kAlreadyInstalled);
    struct sigaction during {};
    ::sigaction(SIGSEGV, nullptr, &during);
    EXPECT_NE(reinterpret_cast<void*>(during.sa_sigaction), reinterpret_cast<void*>(before.sa_sigaction));
    // With SA_ONSTACK the handler can run on an alternate stack, which it needs when the normal
    // one has overflowed.
    EXPECT_TRUE(during.sa_flags & SA_ONSTACK);

    crash::Uninstall();
    EXPECT_FALSE(crash::IsInstalled());
    struct sigaction after {};
    ::sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(reinterpret_cast<void*>(after.sa_sigaction), reinterpret_cast<void*>(before.sa_sigaction));
    crash::Uninstall(); // twice is harmless
}

TEST_F(CrashReporterTest, MissingFolderIsRefused)
{
    EXPECT_EQ(crash::Install(RecordFor(m_folder + "/missing")), crash::kNoDumpFolder);
    // An empty folder name gets the same refusal as a folder that does not exist.
    EXPECT_EQ(crash::Install(RecordFor("")), crash::kNoDumpFolder);
    EXPECT_FALSE(crash::IsInstalled());
}

TEST_F(CrashReporterTest, WriteProbeLeavesNothingBehind)
{
    EXPECT_TRUE(crash::CanWriteToFolder(Bsx::Utf8ToWide(m_folder), "vexatest"));
    // The probe has to remove whatever it created to try the folder.
    EXPECT_TRUE(fs::is_empty(m_folder));
    EXPECT_FALSE(crash::CanWriteToFolder(Bsx::Utf8ToWide(m_folder + "/missing"), "vexatest"));
    // Folders that refuse writes to root as well: a file standing where the folder should be,
    // and a real folder whose file system takes no new files.
    const std::string file = m_folder + "/plain-file";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_FALSE(crash::CanWriteToFolder(Bsx::Utf8ToWide(file), "vexatest"));
    EXPECT_FALSE(crash::CanWriteToFolder(L"/proc", "vexatest"));
    fs::remove(file);
    EXPECT_TRUE(fs::is_empty(m_folder)) << "a refused probe leaves nothing either";
}

} // namespace
