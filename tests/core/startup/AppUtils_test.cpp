// The application utilities: the crash reporter's switch and set-up, the logs folder, localised
// texts, the screen-reader test and the UI font.

#include "StartupTestSupport.h"

#include "QbtBuildConfig.h"
#include "core/QBTAppUtils.h"
#include "core/QBTStartup.h"
#include "crash/CrashReporter.h"
#include "reslib/reslib.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <csignal>
#include <filesystem>
#include <string>

#include <sys/prctl.h>

namespace {

namespace fs = std::filesystem;

class AppUtilsTest : public ::testing::Test {
protected:
    [[nodiscard]] std::string SharedSettingsPath() const
    {
        return Bsx::WideToUtf8(QBTAppUtils::GetSharedSettingsFilePath());
    }
    void WriteSharedSettings(const std::string& contents)
    {
        fs::create_directories(fs::path(SharedSettingsPath()).parent_path());
        ASSERT_TRUE(TempHome::WriteFile(SharedSettingsPath(), contents));
    }

    startup_test::StartupEnvironment env;
};

TEST_F(AppUtilsTest, SharedSettingsFileLiesInTheMakersDataFolder)
{
    EXPECT_EQ(SharedSettingsPath(),
              env.Home().ConfigHome() + "/Vexa/data/" + Bsx::WideToUtf8(QBT_SHARED_SETTINGS_FILE));
}

TEST_F(AppUtilsTest, CrashSwitchCases)
{
    struct Case {
        const char* name;
        const char* contents; // nullptr: no file at all
        bool disabled;
    };
    const Case cases[] = {
        {"yes", "[CorvaneMeetingChat]\ncom.vexa.test.disable_crash_handler=yes\n", true},
        {"YES", "[CorvaneMeetingChat]\ncom.vexa.test.disable_crash_handler=YES\n", true},
        {"Yes", "[CorvaneMeetingChat]\ncom.vexa.test.disable_crash_handler=Yes\n", true},
        {"yesno", "[CorvaneMeetingChat]\ncom.vexa.test.disable_crash_handler=yesno\n", false},
        {"yes + 8 more", "[CorvaneMeetingChat]\ncom.vexa.test.disable_crash_handler=yes12345678\n", false},
        {"empty", "[CorvaneMeetingChat]\ncom.vexa.test.disable_crash_handler=\n", false},
        {"missing file", nullptr, false},
        {"no", "[CorvaneMeetingChat]\ncom.vexa.test.disable_crash_handler=no\n", false},
        {"other section", "[Other]\ncom.vexa.test.disable_crash_handler=yes\n", false},
        {"key missing", "[CorvaneMeetingChat]\nsomething=yes\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove(SharedSettingsPath(), ignored);
        if (c.contents)
            WriteSharedSettings(c.contents);
        EXPECT_EQ(QBTAppUtils::IsCrashHandlerDisabled(), c.disabled);

        const int result = QBTAppUtils::InstallCrashHandler();
        if (c.disabled) {
            EXPECT_EQ(result, -1);
            EXPECT_FALSE(crash::IsInstalled());
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(crash::IsInstalled());
        }
        crash::Uninstall();
    }
}

TEST_F(AppUtilsTest, OnlySevenCharactersOfTheSwitchCount)
{
    // What a buffer of 8 characters keeps of each value decides; only "yes" in any case counts.
    struct Case {
        const wchar_t* value;
        bool on;
    };
    const Case cases[] = {
        {L"yes", true}, {L"yEs", true}, {L"yes1234", false}, {L"yes12345", false},
        {L"", false},   {L"ye", false}, {L"no", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QBTAppUtils::IsCrashSwitchValueOn(c.value), c.on) << Bsx::WideToUtf8(c.value);
}

TEST_F(AppUtilsTest, SetupRecordCarriesTheBuildSettingsAndTheLogsFolder)
{
    const crash::SetupRecord record = QBTAppUtils::MakeCrashSetupRecord(L"/some/logs");
    EXPECT_EQ(record.size, 100);
    EXPECT_EQ(record.appLabel, QBT_APP_LABEL);
    EXPECT_EQ(record.version, QBT_APP_VERSION);
    EXPECT_EQ(record.reportEmail, QBT_REPORT_EMAIL);
    EXPECT_EQ(record.title, QBT_APP_TITLE);
    EXPECT_EQ(record.privacyUrl, QBT_PRIVACY_URL);
    EXPECT_EQ(record.options[0], 3u);
    EXPECT_EQ(record.options[1], 2u);
    EXPECT_EQ(record.options[2], 1u);
    EXPECT_EQ(record.flags, 0x807FFFu);
    EXPECT_EQ(record.dumpType, 0x1A25u);
    EXPECT_EQ(record.dumpFolder, L"/some/logs");
}

TEST_F(AppUtilsTest, LogsFolderOnAFreshHome)
{
    // A first run: the application folder does not exist yet, and only the last level is made.
    fs::remove_all(env.Home().AppFolder());
    wchar_t buffer[QBTAppUtils::kMaxPathChars] = {};
    EXPECT_FALSE(QBTAppUtils::GetLogsFolder(buffer));
    EXPECT_FALSE(fs::exists(env.Home().AppFolder()));
    EXPECT_EQ(QBTAppUtils::InstallCrashHandler(), -1);
    EXPECT_FALSE(crash::IsInstalled());

    // Start-up makes the folders first; then the probe passes and leaves nothing behind.
    ASSERT_TRUE(QBTStartup::PrepareAppFolders());
    ASSERT_TRUE(QBTAppUtils::GetLogsFolder(buffer));
    EXPECT_EQ(Bsx::WideToUtf8(buffer), env.Home().LogsFolder());
    for (const auto& entry : fs::directory_iterator(env.Home().LogsFolder()))
        EXPECT_NE(entry.path().filename().string().rfind(QBTAppUtils::kLogsProbePrefix, 0), 0u) << entry.path();

    // The logs folder alone is created again when only it is missing.
    fs::remove_all(env.Home().LogsFolder());
    EXPECT_TRUE(QBTAppUtils::GetLogsFolder(buffer));
    EXPECT_TRUE(fs::is_directory(env.Home().LogsFolder()));
}

TEST_F(AppUtilsTest, LogsFolderFailures)
{
    EXPECT_FALSE(QBTAppUtils::GetLogsFolder(nullptr));

    // Not writable, in a way root meets too: a file stands where the logs folder should be.
    wchar_t buffer[QBTAppUtils::kMaxPathChars] = {};
    const std::string logs = env.Home().LogsFolder();
    fs::remove_all(logs);
    std::FILE* f = std::fopen(logs.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_FALSE(QBTAppUtils::GetLogsFolder(buffer));
    EXPECT_EQ(QBTAppUtils::InstallCrashHandler(), -1) << "no crash handler without a logs folder";
    EXPECT_FALSE(crash::IsInstalled());
    fs::remove(logs);
    ASSERT_TRUE(QBTAppUtils::GetLogsFolder(buffer)) << "the folder is made again once the file is gone";

    // A path that does not fit the buffer is refused, not cut.
    const std::string longHome = env.Home().Root() + "/" + std::string(240, 'x');
    fs::create_directories(longHome + "/CorvaneMeeting Dozov/logs");
    startup_test::ScopedEnv config("XDG_CONFIG_HOME", longHome);
    EXPECT_FALSE(QBTAppUtils::GetLogsFolder(buffer));
    EXPECT_TRUE(QBTAppUtils::GetLogsFolder().empty());
}

TEST_F(AppUtilsTest, LoadStringFromResMatchesTheLoader)
{
    ASSERT_TRUE(ReslibStartup(LoadResourceModule(), 0));
    const Bsx::CStringT title = QBTAppUtils::LoadStringFromRes(1000);
    EXPECT_FALSE(title.empty());
    EXPECT_EQ(title, ::LoadStringFromRes(1000u));
    EXPECT_TRUE(QBTAppUtils::LoadStringFromRes(0x7FFFFFF0u).empty());
    ReslibShutdown();
    EXPECT_TRUE(QBTAppUtils::LoadStringFromRes(1000).empty());
}

TEST_F(AppUtilsTest, ScreenReaderNames)
{
    struct Case {
        const char* name;
        bool reader;
    };
    const Case cases[] = {
        {"narrator.exe", true}, {"NARRATOR.EXE", true}, {"nvda.exe", true}, {"NVDA.exe", true},
        {"jfw.exe", true},      {"orca", true},         {"Orca", true},     {"orca.exe", false},
        {"nvda", false},        {"narrator", false},    {"", false},        {"xorca", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QBTAppUtils::IsScreenReaderProcessName(c.name), c.reader) << c.name;
}

TEST_F(AppUtilsTest, ScreenReaderProcessIsSeen)
{
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A process that calls itself a screen reader and waits until told to end.
        ::prctl(PR_SET_NAME, "NVDA.exe", 0, 0, 0);
        ::close(gate[1]);
        char byte = 0;
        (void)::read(gate[0], &byte, 1);
        std::_Exit(0);
    }
    ::close(gate[0]);
    // The child renames itself right away; look until it has.
    int running = 0;
    for (int attempt = 0; attempt < 100000 && running == 0; ++attempt) {
        const std::string comm = TempHome::ReadFile("/proc/" + std::to_string(pid) + "/comm");
        if (comm.rfind("NVDA.exe", 0) == 0)
            running = QBTAppUtils::IsScreenReaderRunning();
        else
            sched_yield();
    }
    EXPECT_EQ(running, 1);
    ::close(gate[1]);
    EXPECT_EQ(startup_test::WaitForHelper(pid), 0);
}

TEST_F(AppUtilsTest, UIFontIsChosenOncePerProcess)
{
    const Bsx::CStringT first = QBTAppUtils::GetUIFontName();
    const Bsx::CStringT second = QBTAppUtils::GetUIFontName();
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first == L"Segoe UI" || first == L"Arial") << Bsx::WideToUtf8(first);
    EXPECT_EQ(QBTAppUtils::IsPreferredUIFontFound(), first == L"Segoe UI");
    EXPECT_EQ(QBTAppUtils::GetUIFontEnumerationCount(), 1);
}

TEST_F(AppUtilsTest, ReportsACurrentSystem)
{
    EXPECT_EQ(QBTAppUtils::IsWindows10OrLater(), 1);
}

} // namespace
