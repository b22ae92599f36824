/*
 * Exercises the settings file and the encrypted store through the QBTLocalDataUtils singleton,
 * with real files under a temporary home. The fixture drops the singleton around every test, while
 * the tests seed, damage or replace files behind its back through TempHome and IniFile and then
 * check what it returns, what is left on disk and what it logs. Values pass in and out as wide
 * strings; the settings hold them as plain text, the store as Base64 of sealed bytes that depend
 * on a separate key file. Most failure tests check two things together: the call reports failure
 * or an empty value, and the bytes already stored stay as they were. The Base64 tests at the end
 * call static functions and need no home.
 */
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

#include "PermissionChecks.h"
#include "core/QBTKeyConstants.h"
#include "support/FifoWatchdog.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"
#include "win_room/RoomInclude/DataProtection.h"
#include "win_room/RoomInclude/IniFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using QBTKeyConstants::kLocalDBFileName;
using QBTKeyConstants::kSettingsFileName;

// GoogleTest constructs the members before SetUp and destroys them after TearDown, so the
// temporary home exists before the first GetInstance of a test and outlives the last instance.
// Tests rely on this order: an instance kept from an earlier test could still hold state that
// belongs to another home.
class LocalDataTest : public ::testing::Test {
protected:
    void SetUp() override { QBTLocalDataUtils::DestroyInstance(); }
    void TearDown() override { QBTLocalDataUtils::DestroyInstance(); }

    QBTLocalDataUtils* Utils() { return QBTLocalDataUtils::GetInstance(); }
    // The raw text the encrypted store keeps for a key.
    std::string StoredText(const std::string& key)
    {
        // Reads through IniFile directly, so no unsealing takes place and a test can compare the
        // stored text before and after an operation. The section name must match the one the
        // singleton writes under.
        return IniFile::ReadValue(home.StorePath(), "CorvaneMeetingChat", key).value;
    }

    TempHome home;
};

// Stands for a full disk or a quota: every file write beyond a few bytes fails.
class FileSizeLimit {
public:
    // The limit and the signal handler belong to the whole process, so while an object lives they
    // also affect other threads and other files, a log file included. Keep its scope down to the
    // writes that have to fail.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // A write past the limit raises SIGXFSZ, which ends the process by default. Once it is
        // ignored, the write fails with EFBIG instead, and the code under test sees an ordinary
        // error. This has to come before the limit is lowered.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Just the soft limit changes. The hard limit stays, because a process without privileges
        // may raise its soft limit up to the hard one but cannot raise a lowered hard limit again.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse: the old limit returns first, so no write can raise the
    // signal after its former handler is back.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int){nullptr};
};

TEST_F(LocalDataTest, FoldersFollowTheConfigHome)
{
    EXPECT_EQ(Bsx::WideToUtf8(Utils()->GetDataFolder()), home.DataFolder());
    EXPECT_EQ(Bsx::WideToUtf8(Utils()->GetLogsFolder()), home.LogsFolder());
    EXPECT_EQ(Bsx::WideToUtf8(Utils()->GetConfigFilePath(kSettingsFileName)), home.SettingsPath());
}

struct ConfigCase {
    const char* name;
    std::wstring written;
};

// Each value runs as a test of its own, with a new fixture and so a new home; a value cannot pass
// because an earlier one left it on disk.
class SettingsRoundTrip : public LocalDataTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(SettingsRoundTrip, BothFilesReadBackWhatWasWritten)
{
    const std::wstring& value = GetParam().written;
    // The same value goes through both paths, since they can fail differently: the settings keep
    // it as text in a line, while the store seals and encodes it first, which makes it longer.
    ASSERT_TRUE(Utils()->SetValueToLocalConfig(L"conf.webserver", value));
    EXPECT_EQ(Utils()->GetValueFromLocalConfig(L"conf.webserver"), value);
    ASSERT_TRUE(Utils()->SetValueToLocalDB(L"RecentJoinMeetingList", value));
    EXPECT_EQ(Utils()->GetValueFromLocalDB(L"RecentJoinMeetingList"), value);
}

// The values aim at limits of the file format. The 70,000 characters of "veryLong" take two bytes
// each in UTF-8, 140,000 in all, so lengths in characters and in bytes differ. The outer blanks
// and quotes must not be trimmed, and "a=b;c#d" holds the key separator and both comment marks.
// The lambda turns the case name into the test name, so names may hold just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsRoundTrip,
    ::testing::Values(ConfigCase{"ascii", L"https://rooms.example"},
                      // Longer than the 6,143 bytes the profile buffer used to cut at, sealed and encoded.
                      ConfigCase{"long", std::wstring(9000, L'h') + L"|end"},
                      ConfigCase{"veryLong", std::wstring(70000, L'\x00e9')},
                      ConfigCase{"nonAscii", L"R\x00e4um \x65e5\x672c\x8a9e \x0001F600"},
                      ConfigCase{"blanksAndQuotes", L"  \"padded\"  "}, ConfigCase{"equalsAndSemicolon", L"a=b;c#d"}),
    [](const ::testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

// Covers two different ways to find nothing: at first neither file has been written, and after the
// write of "other" the settings file exists but lacks the key.
TEST_F(LocalDataTest, MissingFileAndMissingKeyReadEmpty)
{
    EXPECT_TRUE(Utils()->GetValueFromLocalConfig(L"conf.webserver").IsEmpty());
    EXPECT_TRUE(Utils()->GetValueFromLocalDB(L"Vexa").IsEmpty());
    ASSERT_TRUE(Utils()->SetValueToLocalConfig(L"other", L"1"));
    EXPECT_TRUE(Utils()->GetValueFromLocalConfig(L"conf.webserver").IsEmpty());
}

TEST_F(LocalDataTest, KeysAreCaseInsensitive)
{
    ASSERT_TRUE(Utils()->SetValueToLocalConfig(L"Qbt.Standalone.Run", L"yes"));
    EXPECT_EQ(Utils()->GetValueFromLocalConfig(L"qbt.standalone.run"), L"yes");
    ASSERT_TRUE(Utils()->SetValueToLocalConfig(L"QBT.STANDALONE.RUN", L"no"));
    EXPECT_EQ(Utils()->GetValueFromLocalConfig(L"qbt.standalone.run"), L"no");
    // The whole file is compared to show that the second write replaced the line instead of adding
    // one, and that the key takes the spelling of the latest write.
    EXPECT_EQ(TempHome::ReadFile(home.SettingsPath()), "[CorvaneMeetingChat]\nQBT.STANDALONE.RUN=no\n");
}

// An empty value is the way to delete a key, and a read cannot tell a deleted key from an empty
// one. That is why the test also looks into the raw files.
TEST_F(LocalDataTest, EmptyValueRemovesTheKeyInBothFiles)
{
    ASSERT_TRUE(Utils()->SetValueToLocalConfig(L"k", L"v"));
    ASSERT_TRUE(Utils()->SetValueToLocalConfig(L"keep", L"me"));
    ASSERT_TRUE(Utils()->SetValueToLocalConfig(L"k", L""));
    EXPECT_TRUE(Utils()->GetValueFromLocalConfig(L"k").IsEmpty());
    // The search text includes the equals sign so that the neighbour does not match: "keep=me"
    // contains "k" but not "k=".
    EXPECT_EQ(TempHome::ReadFile(home.SettingsPath()).find("k="), std::string::npos);
    EXPECT_EQ(Utils()->GetValueFromLocalConfig(L"keep"), L"me");

    ASSERT_TRUE(Utils()->SetValueToLocalDB(L"Vexa", L"token"));
    ASSERT_TRUE(Utils()->SetValueToLocalDB(L"Vexa", L""));
    EXPECT_TRUE(Utils()->GetValueFromLocalDB(L"Vexa").IsEmpty());
    EXPECT_EQ(TempHome::ReadFile(home.StorePath()).find("Vexa"), std::string::npos);
}

TEST_F(LocalDataTest, EmptyKeyIsRefusedEverywhere)
{
    EXPECT_FALSE(Utils()->SetValueToLocalConfig(L"", L"v"));
    EXPECT_TRUE(Utils()->GetValueFromLocalConfig(L"").IsEmpty());
    EXPECT_FALSE(Utils()->SetValueToLocalDB(L"", L"v"));
    EXPECT_TRUE(Utils()->GetValueFromLocalDB(L"").IsEmpty());
    // A refused write must not leave an empty file behind either, so both paths are checked for
    // existence after the reads and writes.
    EXPECT_NE(::access(home.SettingsPath().c_str(), F_OK), 0);
    EXPECT_NE(::access(home.StorePath().c_str(), F_OK), 0);
}

TEST_F(LocalDataTest, CommentsAndForeignLinesSurviveARewrite)
{
    const std::string original =
        "; written by hand\n[CorvaneMeetingChat]\n# keep\nmonitor.qbt=2\n??broken line\n[Other]\nx=1\n";
    ASSERT_TRUE(TempHome::WriteFile(home.SettingsPath(), original));
    ASSERT_TRUE(Utils()->SetValueToLocalConfig(L"conf.webserver", L"https://a"));
    // The new key goes after the last line of its own section, the broken one, and before [Other].
    // Added at the end of the file it would belong to the wrong section. Lines that do not parse
    // are copied through unchanged.
    EXPECT_EQ(TempHome::ReadFile(home.SettingsPath()),
              "; written by hand\n[CorvaneMeetingChat]\n# keep\nmonitor.qbt=2\n??broken "
              "line\nconf.webserver=https://a\n[Other]\nx=1\n");
    EXPECT_EQ(Utils()->GetValueFromLocalConfig(L"monitor.qbt"), L"2");
}

TEST_F(LocalDataTest, StoreValuesAreSealedAndPrivate)
{
    ASSERT_TRUE(Utils()->SetValueToLocalDB(L"Vexa", L"secret-refresh-token"));
    // Checks the raw text first for readable parts of the value, then that it decodes to bytes in
    // the sealed format, because Base64 alone would also hide the word "secret".
    const std::string stored = StoredText("Vexa");
    EXPECT_EQ(stored.find("secret"), std::string::npos);
    std::string bytes;
    ASSERT_TRUE(QBTLocalDataUtils::Base64Decode(stored, bytes));
    EXPECT_TRUE(DataProtection::LooksSealed(bytes));
    // Two writes of one value never give the same text: each has its own nonce.
    ASSERT_TRUE(Utils()->SetValueToLocalDB(L"RoomEmail", L"secret-refresh-token"));
    EXPECT_NE(StoredText("RoomEmail"), stored);

    struct stat st {};
    ASSERT_EQ(::stat(home.StorePath().c_str(), &st), 0);
    // The mask drops the file type bits, which st_mode also holds, and leaves the permissions:
    // read and write for the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(home.KeyPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
}

// The mode is widened between two writes, so the test fails if the mode were set just when the
// file is first created.
TEST_F(LocalDataTest, StoreFileModeIsRestoredOnWrite)
{
    ASSERT_TRUE(Utils()->SetValueToLocalDB(L"Vexa", L"a"));
    ASSERT_EQ(::chmod(home.StorePath().c_str(), 0644), 0);
    ASSERT_TRUE(Utils()->SetValueToLocalDB(L"Vexa", L"b"));
    struct stat st {};
    ASSERT_EQ(::stat(home.StorePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

struct TamperCase {
    const char* name;
    size_t byteIndex; // in the decoded sealed bytes; SIZE_MAX = last
};

class TamperedStoreValue : public LocalDataTest, public ::testing::WithParamInterface<TamperCase> {};

TEST_P(TamperedStoreValue, ReadsEmptyAndStaysStored)
{
    ASSERT_TRUE(Utils()->SetValueToLocalDB(L"Vexa", L"the-token"));
    std::string bytes;
    ASSERT_TRUE(QBTLocalDataUtils::Base64Decode(StoredText("Vexa"), bytes));
    // SIZE_MAX stands for the last byte because the length of the sealed value is not known when
    // the cases are listed. Other indexes are used as they are and must lie inside the sealed
    // bytes.
    const size_t index = GetParam().byteIndex == SIZE_MAX ? bytes.size() - 1 : GetParam().byteIndex;
    // XOR with 1 flips the lowest bit, so the byte is sure to change whatever it held; writing a
    // fixed value could by chance leave it as it was.
    bytes[index] = static_cast<char>(bytes[index] ^ 0x01);
    std::string tampered;
    ASSERT_TRUE(QBTLocalDataUtils::Base64EncodeText(bytes, tampered));
    int error = 0;
    // Goes around the singleton, which would seal the tampered text once more and so store a valid
    // value.
    ASSERT_TRUE(IniFile::WriteValue(home.StorePath(), "CorvaneMeetingChat", "Vexa", tampered, 0600, true, &error));

    EXPECT_TRUE(Utils()->GetValueFromLocalDB(L"Vexa").IsEmpty());
    EXPECT_EQ(StoredText("Vexa"), tampered) << "a failed read overwrites nothing";
}

// The case names tell which part of the sealed bytes each index falls in. A change to the layout,
// such as a longer nonce, would move the parts and needs new indexes here.
INSTANTIATE_TEST_SUITE_P(Bytes, TamperedStoreValue,
                         ::testing::Values(TamperCase{"nonce", 1}, TamperCase{"cipherText", 14},
                                           TamperCase{"tag", SIZE_MAX}),
                         [](const ::testing::TestParamInfo<TamperCase>& info) { return std::string(info.param.name); });

TEST_F(LocalDataTest, ValueSealedForAnotherUserReadsEmpty)
{
    ASSERT_TRUE(Utils()->SetValueToLocalDB(L"Key_QBWorkMode", L"2"));
    const std::string stored = StoredText("Key_QBWorkMode");
    // After the switch the store is still the same file, as the unchanged raw text below shows,
    // but the key that sealed its value is no longer found. The value must read as empty without
    // being removed, also when a different key is written to the same file later.
    home.SwitchDataHome("other-user");
    EXPECT_TRUE(Utils()->GetValueFromLocalDB(L"Key_QBWorkMode").IsEmpty());
    EXPECT_EQ(StoredText("Key_QBWorkMode"), stored);
    // The other user's own values work under its own key.
    ASSERT_TRUE(Utils()->SetValueToLocalDB(L"RoomEmail", L"room@example"));
    EXPECT_EQ(Utils()->GetValueFromLocalDB(L"RoomEmail"), L"room@example");
    EXPECT_EQ(StoredText("Key_QBWorkMode"), stored);
}

// Text that is not in the sealed format is returned as it stands, so a store can be filled by
// hand. Reading it does not need a key file.
TEST_F(LocalDataTest, HandEditedPlainTextReadsBackAsWritten)
{
    ASSERT_TRUE(
        TempHome::WriteFile(home.StorePath(), "[CorvaneMeetingChat]\nKey_QBWorkMode=1\nRoomEmail=room@example\n"));
    EXPECT_EQ(Utils()->GetValueFromLocalDB(L"Key_QBWorkMode"), L"1");
    EXPECT_EQ(Utils()->GetValueFromLocalDB(L"RoomEmail"), L"room@example");
}

TEST_F(LocalDataTest, DamagedKeyFileIsLeftAloneAndNothingSeals)
{
    ASSERT_TRUE(Utils()->SetValueToLocalDB(L"Vexa", L"the-token"));
    const std::string stored = StoredText("Vexa");
    // Five bytes instead of the 32 a key has. Replacing the damaged key by a new one would make
    // the values already stored unreadable for good, so reading and writing both fail and the key
    // file keeps its content.
    ASSERT_TRUE(TempHome::WriteFile(home.KeyPath(), "short"));
    EXPECT_TRUE(Utils()->GetValueFromLocalDB(L"Vexa").IsEmpty());
    EXPECT_FALSE(Utils()->SetValueToLocalDB(L"Vexa", L"new-token"));
    EXPECT_EQ(StoredText("Vexa"), stored);
    EXPECT_EQ(TempHome::ReadFile(home.KeyPath()), "short");
}

// The settings, the store and the key at start: a FIFO in the place of any of them is refused
// without waiting, nothing is written over it, and the other files keep working.
TEST_F(LocalDataTest, AFifoInPlaceOfAnyFileIsRefusedWithoutWaitingAndKept)
{
    ASSERT_TRUE(Utils()->SetValueToLocalConfig(L"conf.webserver", L"https://one.example"));
    ASSERT_TRUE(Utils()->SetValueToLocalDB(L"Vexa", L"the-token"));
    const std::string paths[] = {home.SettingsPath(), home.StorePath(), home.KeyPath()};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // Saved before the FIFO takes the place of the file, so that the round can put the same
        // bytes back at its end.
        const std::string kept = TempHome::ReadFile(path);
        Bsx::CStringT setting;
        Bsx::CStringT token;
        // Opening a FIFO for reading normally blocks until a writer opens it, which would hang the
        // caller. The reads come before the writes, so that they still see the values from the
        // start of the round.
        EXPECT_TRUE(ReturnsWithFifoAt(path, [&] {
            setting = Utils()->GetValueFromLocalConfig(L"conf.webserver");
            token = Utils()->GetValueFromLocalDB(L"Vexa");
            (void)Utils()->SetValueToLocalConfig(L"conf.webserver", L"https://two.example");
            (void)Utils()->SetValueToLocalDB(L"Vexa", L"another-token");
        })) << "a start waited on a FIFO";
        // A setting depends on its own file alone, but a token needs both the store and the key.
        // So the token is empty in two of the three rounds, and the setting in one.
        EXPECT_EQ(setting.IsEmpty(), path == home.SettingsPath());
        EXPECT_EQ(token.IsEmpty(), path != home.SettingsPath());
        // The FIFO is still there: at its place, or kept aside beside it.
        int fifos = 0;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
            fifos += entry.is_fifo() ? 1 : 0;
        EXPECT_EQ(fifos, 1);
        // The FIFO may have been renamed, so it is found by its type and not by its path. It has
        // to be gone before the file is written back, or that write would go to the FIFO.
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
            if (entry.is_fifo())
                std::filesystem::remove(entry.path());
        }
        ASSERT_TRUE(TempHome::WriteFile(path, kept));
        if (path == home.KeyPath())
            ::chmod(path.c_str(), 0600);
        ASSERT_TRUE(Utils()->SetValueToLocalConfig(L"conf.webserver", L"https://one.example"));
        ASSERT_TRUE(Utils()->SetValueToLocalDB(L"Vexa", L"the-token"));
    }
}

// A settings file or store far larger than either grows (a sparse file of 1 GiB) is never read
// whole: its values take their defaults, nothing is written over it, and the log says so once.
TEST_F(LocalDataTest, AFileFarLargerThanAnySettingsFileIsRefusedUnreadAndKept)
{
    ASSERT_TRUE(Utils()->SetValueToLocalConfig(L"conf.webserver", L"https://one.example"));
    ASSERT_TRUE(Utils()->SetValueToLocalDB(L"Vexa", L"the-token"));
    // 1 shifted by 30 is 1,073,741,824, the number of bytes the log line below has to name; both
    // must change together.
    constexpr off_t kHuge = off_t{1} << 30;
    for (const std::string& path : {home.SettingsPath(), home.StorePath()}) {
        SCOPED_TRACE(path);
        const std::string kept = TempHome::ReadFile(path);
        // Growing a file with truncate adds a hole and no data, so the test needs hardly any disk
        // space. The original content still stands at the start, so a reader that took in just the
        // beginning would find the value and fail the test.
        ASSERT_EQ(::truncate(path.c_str(), kHuge), 0);
        LogCapture log("too_large");
        // Twenty reads of both files against a single expected log line show that the report is
        // not repeated. The comparisons also check that the file of normal size still gives its
        // value.
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(Utils()->GetValueFromLocalConfig(L"conf.webserver").IsEmpty(), path == home.SettingsPath());
            EXPECT_EQ(Utils()->GetValueFromLocalDB(L"Vexa").IsEmpty(), path == home.StorePath());
        }
        EXPECT_FALSE(path == home.SettingsPath() ? Utils()->SetValueToLocalConfig(L"conf.webserver", L"https://two")
                                                 : Utils()->SetValueToLocalDB(L"Vexa", L"another-token"));
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_size, kHuge) << "written over";
        const std::string text = log.Text();
        EXPECT_EQ(LogCapture::Occurrences(text, path + " holds 1073741824 bytes, far more than such a file may"), 1u)
            << text;
        // Shrinks the file to its former content, because the next round expects this one to be
        // readable again.
        ASSERT_TRUE(TempHome::WriteFile(path, kept));
    }
}

// A FIFO as the settings file is asked for at every read of a setting: it is refused each time,
// and said once.
TEST_F(LocalDataTest, AFifoAsTheSettingsFileIsToldOnceHoweverOftenItIsRead)
{
    ASSERT_TRUE(Utils()->SetValueToLocalConfig(L"conf.webserver", L"https://one.example"));
    LogCapture log("fifo_once");
    EXPECT_TRUE(ReturnsWithFifoAt(home.SettingsPath(), [&] {
        for (int i = 0; i < 200; ++i)
            (void)Utils()->GetValueFromLocalConfig(L"conf.webserver");
    }));
    // Two messages are counted, the reason for the refusal and the failure of the read itself.
    // After 200 reads each may appear once, so that a setting polled often does not flood the log.
    const std::string text = log.Text();
    EXPECT_EQ(LogCapture::Occurrences(text, home.SettingsPath() + " is a FIFO, not a regular file"), 1u) << text;
    EXPECT_EQ(LogCapture::Occurrences(text, "GetValueFromLocalConfig, Failed!"), 1u) << text;
    ::unlink(home.SettingsPath().c_str());
}

TEST_F(LocalDataTest, UnwritableDataFolderKeepsStoredValues)
{
    ASSERT_TRUE(Utils()->SetValueToLocalConfig(L"conf.webserver", L"https://old"));
    ASSERT_TRUE(Utils()->SetValueToLocalDB(L"Vexa", L"old-token"));
    {
        // Sixteen bytes cannot hold even the section line, which takes 21 with its line end, so no
        // complete file can be written. The braces end the limit before the next part.
        FileSizeLimit full(16);
        EXPECT_FALSE(Utils()->SetValueToLocalConfig(L"conf.webserver", L"https://new"));
        EXPECT_FALSE(Utils()->SetValueToLocalDB(L"Vexa", L"new-token"));
    }
    // Mode 0500 lets the owner read and enter the folder but not create or rename files in it.
    // This makes a write fail at a different step than the size limit does, where the file can be
    // created but not filled.
    ASSERT_EQ(::chmod(home.DataFolder().c_str(), 0500), 0);
    {
        PermissionChecksApply asAnyone;
        EXPECT_FALSE(Utils()->SetValueToLocalConfig(L"conf.webserver", L"https://new"));
        EXPECT_FALSE(Utils()->SetValueToLocalDB(L"Vexa", L"new-token"));
    }
    ASSERT_EQ(::chmod(home.DataFolder().c_str(), 0700), 0);
    EXPECT_EQ(Utils()->GetValueFromLocalConfig(L"conf.webserver"), L"https://old");
    EXPECT_EQ(Utils()->GetValueFromLocalDB(L"Vexa"), L"old-token");
}

// A writer killed between its temporary copy and the rename leaves the copy; the token a later
// sign-out removes must not live on in it, and the store itself stays.
TEST_F(LocalDataTest, SignOutAlsoRemovesOldCopiesOfTheStore)
{
    ASSERT_TRUE(Utils()->SetValueToLocalDB(L"RoomEmail", L"r@example"));
    ASSERT_TRUE(Utils()->SetValueToLocalDB(L"Vexa", L"the-token"));
    const std::string copy = home.StorePath() + ".k1LLed";
    std::filesystem::copy_file(home.StorePath(), copy);
    // Sets the access and modification times five minutes back, so that the copy looks left behind
    // and not like one a running writer is still filling.
    const timespec old[2] = {{::time(nullptr) - 300, 0}, {::time(nullptr) - 300, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), old, 0), 0);
    // Removing the token is what triggers the cleanup. RoomEmail is in the same store to show that
    // the real file loses one key and nothing else.
    ASSERT_TRUE(Utils()->SetValueToLocalDB(L"Vexa", L""));
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_TRUE(Utils()->GetValueFromLocalDB(L"Vexa").IsEmpty());
    EXPECT_EQ(Utils()->GetValueFromLocalDB(L"RoomEmail"), L"r@example");
}

TEST_F(LocalDataTest, MissingDataFolderFailsTheWrite)
{
    // The folder goes before the first use of the singleton in this test, so neither creating the
    // instance nor writing a value may bring it back.
    std::filesystem::remove_all(home.DataFolder());
    EXPECT_FALSE(Utils()->SetValueToLocalConfig(L"k", L"v"));
    EXPECT_FALSE(Utils()->SetValueToLocalDB(L"k", L"v"));
    EXPECT_TRUE(Utils()->GetValueFromLocalConfig(L"k").IsEmpty());
}

TEST_F(LocalDataTest, CorruptStoreLinesDoNotHideGoodValues)
{
    ASSERT_TRUE(Utils()->SetValueToLocalDB(L"Vexa", L"the-token"));
    std::string contents = TempHome::ReadFile(home.StorePath());
    // The junk lands right after the section line and before the value, where the lone "[" could
    // be taken for the start of a new section and hide what follows. The length of 16 is given
    // because the text starts with a zero byte, at which a plain literal would end.
    contents.insert(contents.find('\n') + 1, std::string("\x00\xff\xfe garbage\n=\n[\n", 16));
    ASSERT_TRUE(TempHome::WriteFile(home.StorePath(), contents));
    EXPECT_EQ(Utils()->GetValueFromLocalDB(L"Vexa"), L"the-token");
    ASSERT_TRUE(Utils()->SetValueToLocalDB(L"RoomEmail", L"r@example"));
    EXPECT_EQ(Utils()->GetValueFromLocalDB(L"Vexa"), L"the-token");
    // The write of RoomEmail has rewritten the store by now, and the junk lines must have been
    // carried over.
    EXPECT_NE(TempHome::ReadFile(home.StorePath()).find("garbage"), std::string::npos);
}

// A store that holds none of its section is kept aside under its name and the time, once, with a
// log line; the store starts empty and takes new values. Files that hold the section, or nothing
// but blanks and comments, stay where they are.
TEST_F(LocalDataTest, AStoreOfForeignBytesIsKeptAsideAndTheStoreStartsEmpty)
{
    std::string random(3000, '\0');
    // A fixed seed gives the same bytes in every run, so a failure can be repeated. The unsigned
    // arithmetic wraps at 32 bits, and the shift takes higher bits because the low bits of such a
    // generator repeat after a few steps.
    uint32_t seed = 47;
    for (char& c : random) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    struct Case {
        const char* name;
        std::string contents;
        bool aside;
    };
    const Case cases[] = {
        {"random bytes", random, true},
        {"another program's file", "{\"rooms\": [1, 2]}\n", true},
        {"another section only", "[Other]\nVexa=x\n", true},
        {"empty", "", false},
        {"comments and blanks", "; nothing yet\n\n", false},
        {"its section, empty", "[CorvaneMeetingChat]\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the folder between cases; a copy kept aside by an earlier case would otherwise be
        // counted again below.
        for (const auto& entry : std::filesystem::directory_iterator(home.DataFolder()))
            std::filesystem::remove(entry.path());
        ASSERT_TRUE(TempHome::WriteFile(home.StorePath(), c.contents));
        LogCapture log("store");
        EXPECT_TRUE(Utils()->GetValueFromLocalDB(L"Vexa").IsEmpty());
        // The second read runs after the store has been moved away. It must find an empty store
        // and neither keep nor log anything again.
        EXPECT_TRUE(Utils()->GetValueFromLocalDB(L"RoomEmail").IsEmpty());
        std::vector<std::string> kept;
        for (const auto& entry : std::filesystem::directory_iterator(home.DataFolder()))
            if (entry.path().filename().string().rfind("controller.db.damaged-", 0) == 0)
                kept.push_back(entry.path().string());
        const std::string text = log.Text();
        if (!c.aside) {
            EXPECT_TRUE(kept.empty());
            EXPECT_EQ(TempHome::ReadFile(home.StorePath()), c.contents);
            EXPECT_EQ(text.find("holds no readable section"), std::string::npos) << text;
            continue;
        }
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(TempHome::ReadFile(kept.front()), c.contents) << "kept as it was";
        // The store is moved and not copied, and reading alone does not create a new one. The file
        // comes back with the first write below.
        EXPECT_FALSE(std::filesystem::exists(home.StorePath()));
        const size_t first = text.find("holds no readable section");
        ASSERT_NE(first, std::string::npos) << text;
        EXPECT_EQ(text.find("holds no readable section", first + 1), std::string::npos) << "logged once";
        EXPECT_NE(text.find("kept as " + kept.front()), std::string::npos) << text;
        // The store takes values again, without the foreign bytes.
        ASSERT_TRUE(Utils()->SetValueToLocalDB(L"Vexa", L"the-token"));
        EXPECT_EQ(Utils()->GetValueFromLocalDB(L"Vexa"), L"the-token");
        // The first eight bytes are enough to recognise the foreign content. For
        // "[Other]\nVexa=x\n" they are the section line with its line end, which a new store has
        // no reason to contain.
        EXPECT_EQ(TempHome::ReadFile(home.StorePath()).find(c.contents.substr(0, 8)), std::string::npos);
    }
}

// A settings file that holds none of its section says so once in the log, naming the file; its
// keys read as absent (the defaults) and the file stays as it was. Files that hold the section, or
// nothing but blanks and comments, say nothing.
TEST_F(LocalDataTest, ADamagedSettingsFileIsReportedOnceAndReadsAsDefaults)
{
    struct Case {
        const char* name;
        std::string contents;
        bool damaged;
    };
    // The damaged cases have content but lack the section line; a key above any section, as in
    // "cut before its section", counts as absent. The first text needs its length of 19, since it
    // begins with a zero byte.
    const Case cases[] = {
        {"foreign bytes", std::string("\x00\xff\xfe\x01garbage\nmore=\x80\n", 19), true},
        {"another section only", "[Other]\nWebServer=x\n", true},
        {"cut before its section", "WebServer=https://a.example.invalid\n", true},
        {"empty", "", false},
        {"comments and blanks", "; nothing yet\n\n", false},
        {"its section", "[CorvaneMeetingChat]\nWebServer=https://a.example.invalid\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with a new instance, so that nothing remembered about the previous file
        // can suppress or repeat a report.
        QBTLocalDataUtils::DestroyInstance();
        ASSERT_TRUE(TempHome::WriteFile(home.SettingsPath(), c.contents));
        LogCapture log("settings");
        const Bsx::CStringT first = Utils()->GetValueFromLocalConfig(L"WebServer", kSettingsFileName);
        (void)Utils()->GetValueFromLocalConfig(L"StandaloneRun", kSettingsFileName);
        (void)Utils()->GetValueFromLocalConfig(L"WebServer", kSettingsFileName);
        const std::string text = log.Text();
        EXPECT_EQ(TempHome::ReadFile(home.SettingsPath()), c.contents) << "left as it was";
        const size_t at = text.find("the settings file " + home.SettingsPath());
        if (!c.damaged) {
            EXPECT_EQ(at, std::string::npos) << text;
            continue;
        }
        EXPECT_TRUE(first.IsEmpty()) << "the default";
        ASSERT_NE(at, std::string::npos) << text;
        // The search starts at the file's name, so the words about the default have to follow it
        // in the log.
        EXPECT_NE(text.find("takes its default", at), std::string::npos) << text;
        EXPECT_EQ(text.find("the settings file", at + 1), std::string::npos) << "logged once: " << text;
    }
}

// An empty text means that no encoding is given: the case then checks just the single line and the
// way back.
struct Base64Case {
    std::string bytes;
    std::string text;
};

TEST(LocalDataBase64, EncodesOneLineWithPaddingAndDecodesExactly)
{
    // The cases cover the three possible remainders of a length divided by 3: "foob" is one full
    // group and one byte, hence eight characters ending in "==". The 100 bytes of 0xff become 34
    // groups or 136 characters, beyond the 64 or 76 at which many encoders break a line.
    const Base64Case cases[] = {
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {std::string("\0\x01\x02", 3), "AAEC"},
        {std::string(100, '\xff'), std::string()},
    };
    for (const Base64Case& c : cases) {
        std::string text;
        ASSERT_TRUE(QBTLocalDataUtils::Base64EncodeText(c.bytes, text));
        if (!c.text.empty()) {
            EXPECT_EQ(text, c.text);
        }
        EXPECT_EQ(text.find('\n'), std::string::npos);
        std::string decoded;
        ASSERT_TRUE(QBTLocalDataUtils::Base64Decode(text, decoded));
        EXPECT_EQ(decoded, c.bytes) << text;
    }
}

TEST(LocalDataBase64, RefusesWhatIsNotBase64)
{
    std::string out;
    EXPECT_FALSE(QBTLocalDataUtils::Base64EncodeText("", out));
    // The texts fail for different reasons: nothing at all, a length that is not a multiple of
    // four, characters outside the alphabet, and a line break inside. The last would decode to
    // "foob" without the break, so line breaks are not skipped.
    for (const char* bad : {"", "Zg=", "Z", "!!!!", "Zm9v\nYg=="})
        EXPECT_FALSE(QBTLocalDataUtils::Base64Decode(bad, out)) << bad;
}

// DecodeBase64Text is meant for text and cuts five bytes down to "ab". Sealed values can hold zero
// bytes anywhere, so the tests above decode them with Base64Decode, which keeps all bytes.
TEST(LocalDataBase64, DecodedTextEndsAtTheFirstZeroByte)
{
    std::string text;
    ASSERT_TRUE(QBTLocalDataUtils::Base64EncodeText(std::string("ab\0cd", 5), text));
    std::string decoded;
    ASSERT_TRUE(QBTLocalDataUtils::DecodeBase64Text(text, decoded));
    EXPECT_EQ(decoded, "ab");
}

} // namespace
