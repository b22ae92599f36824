// The application utilities: the crash reporter's switch and set-up, the logs folder, localised
// texts, the screen-reader test and the UI font.

#include "StartupTestSupport.h"

#include "QbtBuildConfig.h"
#include "core/QBTAppUtils.h"
#include "core/startup/QBTStartup.h"
#include "crash/CrashReporter.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets a new fixture and so its own env. The settings path is asked from the code under
// test, so a file written here lies where that code will look for it.
class AppUtilsTest : public ::testing::Test {
protected:
    [[nodiscard]] std::string SharedSettingsPath() const
    {
        return Bsx::WideToUtf8(QBTAppUtils::GetSharedSettingsFilePath());
    }
    void WriteSharedSettings(const std::string& contents)
    {
        fs::create_directories(fs::path(SharedSettingsPath()).parent_path());
        // A failed assertion here returns only from this helper; the calling test goes on.
        ASSERT_TRUE(TempHome::WriteFile(SharedSettingsPath(), contents));
    }

    startup_test::StartupEnvironment env;
};

TEST_F(AppUtilsTest, SharedSettingsFileLiesInTheMakersDataFolder)
{
    // The expected path is built by hand from the config home, because SharedSettingsPath itself
    // calls the code under test.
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
    // The value must be "yes" as a whole, in any case, under the right section and key. Whatever
    // else is found, or nothing at all, leaves the crash handler enabled.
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
        // Without this, the "missing file" case would read the file left by the "empty" case
        // before it. The error code form keeps a failed removal from throwing.
        fs::remove(SharedSettingsPath(), ignored);
        if (c.contents)
            WriteSharedSettings(c.contents);
        EXPECT_EQ(QBTAppUtils::IsCrashHandlerDisabled(), c.disabled);

        // The installation reads the switch itself: it answers -1 and installs nothing when the
        // switch is on, and 0 once the handler is in place.
        const int result = QBTAppUtils::InstallCrashHandler();
        if (c.disabled) {
            EXPECT_EQ(result, -1);
            EXPECT_FALSE(crash::IsInstalled());
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(crash::IsInstalled());
        }
        // The handler belongs to the process, not to the fixture. Left installed, it would hide a
        // failed installation in the next case and upset later tests that expect none.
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
    // Seven characters and the terminating zero fill the buffer, so "yes12345" is kept as
    // "yes1234". That is still longer than "yes", so cutting a long value cannot switch the crash
    // handler off.
    const Case cases[] = {
        {L"yes", true}, {L"yEs", true}, {L"yes1234", false}, {L"yes12345", false},
        {L"", false},   {L"ye", false}, {L"no", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QBTAppUtils::IsCrashSwitchValueOn(c.value), c.on) << Bsx::WideToUtf8(c.value);
}

TEST_F(AppUtilsTest, SetupRecordCarriesTheBuildSettingsAndTheLogsFolder)
{
    // The folder is passed in, not looked up, and must come back unchanged in dumpFolder; the test
    // never creates it.
    const crash::SetupRecord record = QBTAppUtils::MakeCrashSetupRecord(L"/some/logs");
    EXPECT_EQ(record.size, 100);
    EXPECT_EQ(record.appLabel, QBT_APP_LABEL);
    EXPECT_EQ(record.version, QBT_APP_VERSION);
    EXPECT_EQ(record.reportEmail, QBT_REPORT_EMAIL);
    EXPECT_EQ(record.title, QBT_APP_TITLE);
    EXPECT_EQ(record.privacyUrl, QBT_PRIVACY_URL);
    // These numbers are written out instead of taken from shared constants, so changing one in the
    // record fails here.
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
    // The parent folder is missing, so making only the logs level fails. The next check makes sure
    // the failed call did not create the parent on the way.
    EXPECT_FALSE(QBTAppUtils::GetLogsFolder(buffer));
    EXPECT_FALSE(fs::exists(env.Home().AppFolder()));
    // The crash switch is not set here, so -1 has a second meaning: there is no folder to write
    // dumps to.
    EXPECT_EQ(QBTAppUtils::InstallCrashHandler(), -1);
    EXPECT_FALSE(crash::IsInstalled());

    // Start-up makes the folders first; then the probe passes and leaves nothing behind.
    ASSERT_TRUE(QBTStartup::PrepareAppFolders());
    ASSERT_TRUE(QBTAppUtils::GetLogsFolder(buffer));
    EXPECT_EQ(Bsx::WideToUtf8(buffer), env.Home().LogsFolder());
    // Searching backwards from position 0 can match only at the start of the name, so a result of
    // 0 means the name begins with the probe prefix. Other files in the folder are allowed.
    for (const auto& entry : fs::directory_iterator(env.Home().LogsFolder()))
        EXPECT_NE(entry.path().filename().string().rfind(QBTAppUtils::kLogsProbePrefix, 0), 0u) << entry.path();

    // The logs folder alone is created again when only it is missing.
    fs::remove_all(env.Home().LogsFolder());
    // The application folder is still there, so one level is enough this time.
    EXPECT_TRUE(QBTAppUtils::GetLogsFolder(buffer));
    EXPECT_TRUE(fs::is_directory(env.Home().LogsFolder()));
}

TEST_F(AppUtilsTest, LogsFolderFailures)
{
    EXPECT_FALSE(QBTAppUtils::GetLogsFolder(nullptr));

    // Not writable, in a way root meets too: a file stands where the logs folder should be.
    wchar_t buffer[QBTAppUtils::kMaxPathChars] = {};
    const std::string logs = env.Home().LogsFolder();
    // The path must be free first, since opening a directory for writing fails.
    fs::remove_all(logs);
    std::FILE* f = std::fopen(logs.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_FALSE(QBTAppUtils::GetLogsFolder(buffer));
    EXPECT_EQ(QBTAppUtils::InstallCrashHandler(), -1) << "no crash handler without a logs folder";
    EXPECT_FALSE(crash::IsInstalled());
    // The blocking file has to go before the next call, which makes the folder in its place.
    fs::remove(logs);
    ASSERT_TRUE(QBTAppUtils::GetLogsFolder(buffer)) << "the folder is made again once the file is gone";

    // A path that does not fit the buffer is refused, not cut.
    const std::string longHome = env.Home().Root() + "/" + std::string(240, 'x');
    // The folders really exist, so the refusal below comes from the length and not from a missing
    // parent.
    fs::create_directories(longHome + "/CorvaneMeeting Dozov/logs");
    startup_test::ScopedEnv config("XDG_CONFIG_HOME", longHome);
    EXPECT_FALSE(QBTAppUtils::GetLogsFolder(buffer));
    // The form without a buffer has no result flag and reports the same failure as an empty
    // string.
    EXPECT_TRUE(QBTAppUtils::GetLogsFolder().empty());
}

TEST_F(AppUtilsTest, LoadStringFromResMatchesTheLoader)
{
    // Texts can be loaded only between this call and ReslibShutdown; the last check shows that a
    // known id gives an empty text afterwards.
    ASSERT_TRUE(ReslibStartup(LoadResourceModule(), 0));
    const Bsx::CStringT title = QBTAppUtils::LoadStringFromRes(str::kCorvaneRoomsController);
    EXPECT_FALSE(title.empty());
    // The named id and the plain number 1000 must lead to the same text, which also ties the
    // constant to that number.
    EXPECT_EQ(title, ::LoadStringFromRes(1000u));
    // An id without a text gives an empty string, not an error.
    EXPECT_TRUE(QBTAppUtils::LoadStringFromRes(0x7FFFFFF0u).empty());
    ReslibShutdown();
    EXPECT_TRUE(QBTAppUtils::LoadStringFromRes(str::kCorvaneRoomsController).empty());
}

TEST_F(AppUtilsTest, ScreenReaderNames)
{
    struct Case {
        const char* name;
        bool reader;
    };
    // The whole name is compared without regard to case. The ending belongs to it: "nvda" without
    // ".exe" is no reader, and neither is "orca.exe" with it. "xorca" shows that a matching tail
    // is not enough.
    const Case cases[] = {
        {"narrator.exe", true}, {"NARRATOR.EXE", true}, {"nvda.exe", true}, {"NVDA.exe", true},
        {"jfw.exe", true},      {"orca", true},         {"Orca", true},     {"orca.exe", false},
        {"nvda", false},        {"narrator", false},    {"", false},        {"xorca", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QBTAppUtils::IsScreenReaderProcessName(c.name), c.reader) << c.name;
}

// A process folder of the test's own, laid out as /proc: "self" and one folder per process.
class FakeProcesses {
public:
    // Clears whatever an earlier run left, then adds "self", the asking program. Its user 1000,
    // bus and login session 3 are what the other processes are measured against.
    explicit FakeProcesses(const std::string& root) : m_root(root)
    {
        fs::remove_all(m_root);
        Add("self", "qbt_controller", "/usr/bin/qbt_controller", 1000,
            {"DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus", "XDG_SESSION_ID=3"});
    }
    ~FakeProcesses() { fs::remove_all(m_root); }
    // comm is the kernel's short name; argv the NUL-separated command line given as spaces.
    void Add(const std::string& pid, const std::string& comm, std::string argv, unsigned uid,
             const std::vector<std::string>& environment)
    {
        const std::string folder = m_root + "/" + pid;
        fs::create_directories(folder);
        ASSERT_TRUE(TempHome::WriteFile(folder + "/comm", comm + "\n"));
        // Each space becomes a separator, so "python3 /usr/bin/orca --replace" turns into three
        // arguments. An argument that itself contains a space cannot be expressed this way.
        std::replace(argv.begin(), argv.end(), ' ', '\0');
        ASSERT_TRUE(TempHome::WriteFile(folder + "/cmdline", argv + std::string(1, '\0')));
        // The Uid line holds the real, effective, saved and file system user, in that order; here
        // all four are the same.
        ASSERT_TRUE(TempHome::WriteFile(folder + "/status", "Name:\t" + comm + "\nUmask:\t0022\nUid:\t" +
                                                                std::to_string(uid) + "\t" + std::to_string(uid) +
                                                                "\t" + std::to_string(uid) + "\t" +
                                                                std::to_string(uid) + "\n"));
        std::string block;
        // The zero is added as a string of length one, because a "\0" literal would be read as
        // empty. With no variables the file is written empty.
        for (const std::string& each : environment)
            block += each + std::string(1, '\0');
        ASSERT_TRUE(TempHome::WriteFile(folder + "/environ", block));
    }
    void Remove(const std::string& pid) { fs::remove_all(m_root + "/" + pid); }
    [[nodiscard]] const std::string& Root() const { return m_root; }

private:
    std::string m_root;
};

// Only a reader of this user and this session counts: another user's reader on a shared machine,
// or this user's in another session, speaks for another screen.
TEST_F(AppUtilsTest, ScreenReaderProcessIsSeen)
{
    // The same address as the one "self" carries, so a case that uses it shares the asking
    // program's bus.
    const std::string ourBus = "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus";
    struct Case {
        const char* what;
        const char* comm;
        const char* argv;
        unsigned uid;
        std::vector<std::string> environment;
        bool counts;
    };
    // The user is checked apart from the bus: user 0 on our bus does not count. An added guid does
    // not make it another bus. Without a bus the login session decides, 3 against 7, and with
    // neither the reader is left out. The name may also come from the command line: from the
    // script after "python3", or from the program when the short name, which the kernel cuts at 15
    // characters, tells nothing.
    const Case cases[] = {
        {"Orca of this session", "orca", "/usr/bin/python3 /usr/bin/orca", 1000, {ourBus, "XDG_SESSION_ID=3"}, true},
        {"Orca of another user",
         "orca",
         "/usr/bin/python3 /usr/bin/orca",
         1001,
         {"DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1001/bus"},
         false},
        {"Orca of another user on our bus", "orca", "orca", 0, {ourBus}, false},
        {"a reader on another bus of ours",
         "orca",
         "orca",
         1000,
         {"DBUS_SESSION_BUS_ADDRESS=unix:path=/tmp/other"},
         false},
        {"our bus named with its id", "orca", "orca", 1000, {ourBus + ",guid=0123456789abcdef"}, true},
        {"no bus, another login session", "orca", "orca", 1000, {"XDG_SESSION_ID=7"}, false},
        {"no bus, our login session", "orca", "orca", 1000, {"XDG_SESSION_ID=3"}, true},
        {"the session cannot be told", "NVDA.exe", "NVDA.exe", 1000, {}, false},
        {"a script of the interpreter", "python3", "python3 /usr/bin/orca --replace", 1000, {ourBus}, true},
        {"a long name by its program", "jfw-helper-proc", "/opt/x/jfw.exe", 1000, {ourBus}, true},
        {"no reader", "sleep", "/bin/sleep 100", 1000, {ourBus}, false},
    };
    for (const Case& c : cases) {
        // Made anew for each case and removed at its end, so a reader from one case cannot be
        // found in the next.
        FakeProcesses processes(env.Home().Root() + "/proc");
        processes.Add("4242", c.comm, c.argv, c.uid, c.environment);
        // The answer is the process number of the reader, or 0 when none counts.
        EXPECT_EQ(QBTAppUtils::FindScreenReader(processes.Root()), c.counts ? 4242 : 0) << c.what;
    }
    // A process folder that cannot be opened is answered like one without readers.
    EXPECT_EQ(QBTAppUtils::FindScreenReader(env.Home().Root() + "/no-such-folder"), 0);
}

// A program started with neither a session bus nor a login session (a plain shell on a display
// of its own) counts a reader only on its own X display: another person's reader on another
// display is not this screen's.
TEST_F(AppUtilsTest, WithoutBusOrLoginSessionTheDisplayTiesTheReader)
{
    struct Case {
        const char* what;
        std::vector<std::string> environment;
        bool counts;
    };
    // The display number alone is compared: ":3.0" is screen 0 of display 3 and matches ":3". A
    // reader that names no display is not counted, since nothing ties it to this screen.
    const Case cases[] = {
        {"a reader on another display", {"DISPLAY=:7"}, false},
        {"a reader on our display", {"DISPLAY=:3"}, true},
        {"a reader on our display, its screen named", {"DISPLAY=:3.0"}, true},
        {"a reader that names no display", {}, false},
    };
    for (const Case& c : cases) {
        FakeProcesses processes(env.Home().Root() + "/proc");
        // Writes the files of "self" again. The constructor gave it a bus and a login session, and
        // with those in place the display would not be what decides.
        processes.Add("self", "qbt_controller", "/usr/bin/qbt_controller", 1000, {"DISPLAY=:3"});
        processes.Add("4242", "orca", "/usr/bin/python3 /usr/bin/orca", 1000, c.environment);
        EXPECT_EQ(QBTAppUtils::FindScreenReader(processes.Root()), c.counts ? 4242 : 0) << c.what;
    }
}

// The answer is logged when it changes, not at every question.
TEST_F(AppUtilsTest, ScreenReaderAnswerIsLoggedOnceWhenItChanges)
{
    FakeProcesses processes(env.Home().Root() + "/proc");
    // Answers 1 or 0, unlike FindScreenReader, which gives the process number.
    const auto ask = [&processes] { return QBTAppUtils::IsScreenReaderRunning(processes.Root()); };
    const auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    (void)ask(); // whatever an earlier test left as the last answer
    // Starts after the first question, so a change from an earlier test's answer to 0 is not
    // captured.
    LogCapture log("screen_reader");
    EXPECT_EQ(ask(), 0);
    processes.Add("77", "orca", "orca", 1000, {"DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus"});
    // The answers from here on are 1, 1, 0, 0 after a settled 0. That makes two changes, and so
    // one line of each kind in the log.
    EXPECT_EQ(ask(), 1);
    EXPECT_EQ(ask(), 1);
    processes.Remove("77");
    EXPECT_EQ(ask(), 0);
    EXPECT_EQ(ask(), 0);
    const std::string text = log.Text();
    EXPECT_EQ(count(text, "a screen reader of this session runs (process 77)"), 1u) << text;
    EXPECT_EQ(count(text, "no screen reader of this session runs"), 1u) << text;
}

TEST_F(AppUtilsTest, UIFontIsChosenOncePerProcess)
{
    // The choice is kept for the whole process, so an earlier test may already have made it; the
    // checks hold either way.
    const Bsx::CStringT first = QBTAppUtils::GetUIFontName();
    const Bsx::CStringT second = QBTAppUtils::GetUIFontName();
    EXPECT_EQ(first, second);
    // Which of the two it is depends on the fonts of the machine, so both are accepted and the
    // flag below must agree with the choice.
    EXPECT_TRUE(first == L"Segoe UI" || first == L"Arial") << Bsx::WideToUtf8(first);
    EXPECT_EQ(QBTAppUtils::IsPreferredUIFontFound(), first == L"Segoe UI");
    // Still 1 after two calls: the second one must not go through the fonts again.
    EXPECT_EQ(QBTAppUtils::GetUIFontEnumerationCount(), 1);
}

TEST_F(AppUtilsTest, ReportsACurrentSystem)
{
    // Compared with the number 1, so another non-zero answer would fail as well.
    EXPECT_EQ(QBTAppUtils::IsWindows10OrLater(), 1);
}

} // namespace
