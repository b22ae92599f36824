/*
 * Checks an INI reader and writer first on plain strings and then on real files. The string tests
 * are tables of rows: each row goes through one shared body that calls FindValue or UpdateContents
 * and compares the result. The round-trip tests feed what the writer produced to the reader, so
 * quoting and trimming have to agree. The disk tests share a fixture with a temporary folder and a
 * path in it, where no file exists until a test writes one. They follow ReadValue, WriteValue and
 * RemoveValue through line ends, permissions, error codes and the files lying beside the target.
 */
#include "win_room/RoomInclude/IniFile.h"

#include "PermissionChecks.h"
#include "support/FifoWatchdog.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The tables below spell this section name out in their contents, so a change here has to be made
// in every row too.
constexpr const char* kSection = "CorvaneMeetingChat";

struct ReadCase {
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* name;
    std::string contents;
    std::string key;
    bool found;
    // Compared only when found is true; rows that expect no match leave it empty.
    std::string value;
};

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

// Rows worth knowing before changing the parser: blanks around an unquoted value go, but those
// inside quotes stay, so k=" v " gives " v " with its blanks. Only the first "=" splits a line, so
// k=a=b== gives "a=b==". A "[broken" line without its closing bracket does not end the section,
// because k=v after it is still found.
TEST_P(IniReadTest, FindsWhatTheProfileFunctionsWould)
{
    const ReadCase& c = GetParam();
    // Starts with text so that the emptyValue row proves something: FindValue has to overwrite it
    // with an empty string, not merely return true.
    std::string value = "untouched";
    EXPECT_EQ(IniFile::FindValue(c.contents, kSection, c.key, value), c.found);
    if (c.found) {
        EXPECT_EQ(value, c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    ::testing::Values(
        ReadCase{"plain", "[CorvaneMeetingChat]\nconf.webserver=https://a\n", "conf.webserver", true, "https://a"},
        ReadCase{"keyCaseInsensitive", "[CorvaneMeetingChat]\nConf.WebServer=x\n", "CONF.WEBSERVER", true, "x"},
        ReadCase{"sectionCaseInsensitive", "[corvanemeetingchat]\nk=v\n", "k", true, "v"},
        ReadCase{"blanksAroundTrimmed", "[CorvaneMeetingChat]\n  k  =  v w  \n", "k", true, "v w"},
        ReadCase{"quotesRemoved", "[CorvaneMeetingChat]\nk=\" v \"\n", "k", true, " v "},
        ReadCase{"crlf", "[CorvaneMeetingChat]\r\nk=v\r\n", "k", true, "v"},
        ReadCase{"bom", "\xEF\xBB\xBF[CorvaneMeetingChat]\nk=v\n", "k", true, "v"},
        ReadCase{"otherSectionIgnored", "[Other]\nk=v\n[CorvaneMeetingChat]\nj=w\n", "k", false, ""},
        ReadCase{"keyBeforeAnySection", "k=v\n[CorvaneMeetingChat]\n", "k", false, ""},
        ReadCase{"commentNotAKey", "[CorvaneMeetingChat]\n;k=v\n#k=w\n", "k", false, ""},
        ReadCase{"corruptLinesSkipped", "[CorvaneMeetingChat]\n\x01\x02garbage\n[broken\n=novalue\nk=v\n", "k", true,
                 "v"},
        ReadCase{"firstOfDuplicates", "[CorvaneMeetingChat]\nk=1\nk=2\n", "k", true, "1"},
        ReadCase{"emptyValue", "[CorvaneMeetingChat]\nk=\n", "k", true, ""},
        ReadCase{"valueWithEquals", "[CorvaneMeetingChat]\nk=a=b==\n", "k", true, "a=b=="},
        ReadCase{"noTrailingNewline", "[CorvaneMeetingChat]\nk=v", "k", true, "v"},
        ReadCase{"nonAscii", "[CorvaneMeetingChat]\n\xC3\xA9t\xC3\xA9=\xE6\x97\xA5\xE6\x9C\xAC\n", "\xC3\xA9t\xC3\xA9",
                 true, "\xE6\x97\xA5\xE6\x9C\xAC"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

struct UpdateCase {
    const char* name;
    std::string before;
    std::string key;
    const char* value; // null removes
    std::string after;
};

class IniUpdateTest : public ::testing::TestWithParam<UpdateCase> {};

// The expected text is the whole file, so a row also fails when a comment, blank line or foreign
// section changes along the way.
TEST_P(IniUpdateTest, RewritesOnlyWhatChanges)
{
    const UpdateCase& c = GetParam();
    // A std::string cannot be built from null, so removal is carried by the pointer passed below;
    // the empty string made here is then never handed over.
    const std::string value = c.value ? c.value : "";
    EXPECT_EQ(IniFile::UpdateContents(c.before, kSection, c.key, c.value ? &value : nullptr), c.after);
}

// A new key goes after the section's last line with text, ahead of the blank lines before the next
// header. Removal takes every spelling of the key: both k=1 and K=3 go. Values that start or end
// with blanks or quotes get one extra pair of quotes, which the reader strips again. Where a lone
// "\r" would stand directly before a "\n", the two would read as one break and a blank line would
// vanish; insertBeforeABlankLfLine therefore ends its new line with "\r\n", although the file's
// first break is "\r".
INSTANTIATE_TEST_SUITE_P(
    Cases, IniUpdateTest,
    ::testing::Values(
        UpdateCase{"newFile", "", "k", "v", "[CorvaneMeetingChat]\nk=v\n"},
        UpdateCase{"replaceKeepsComments", "; mine\n[CorvaneMeetingChat]\n# note\nk=old\nother=1\n", "k", "new",
                   "; mine\n[CorvaneMeetingChat]\n# note\nk=new\nother=1\n"},
        UpdateCase{"appendInSectionBeforeNext", "[CorvaneMeetingChat]\na=1\n\n[Next]\nb=2\n", "k", "v",
                   "[CorvaneMeetingChat]\na=1\nk=v\n\n[Next]\nb=2\n"},
        UpdateCase{"newSectionAfterOthers", "[Other]\nx=1", "k", "v", "[Other]\nx=1\n\n[CorvaneMeetingChat]\nk=v\n"},
        UpdateCase{"unknownLinesKept", "[CorvaneMeetingChat]\n??? what\nk=1\n", "k", "2",
                   "[CorvaneMeetingChat]\n??? what\nk=2\n"},
        UpdateCase{"removeDropsDuplicates", "[CorvaneMeetingChat]\nk=1\na=2\nK=3\n", "k", nullptr,
                   "[CorvaneMeetingChat]\na=2\n"},
        UpdateCase{"removeMissingUnchanged", "[CorvaneMeetingChat]\na=2\n", "k", nullptr,
                   "[CorvaneMeetingChat]\na=2\n"},
        UpdateCase{"removeLeavesOtherSections", "[Other]\nk=1\n[CorvaneMeetingChat]\nk=2\n", "k", nullptr,
                   "[Other]\nk=1\n[CorvaneMeetingChat]\n"},
        UpdateCase{"crlfKept", "[CorvaneMeetingChat]\r\na=1\r\n", "k", "v", "[CorvaneMeetingChat]\r\na=1\r\nk=v\r\n"},
        UpdateCase{"blanksQuoted", "", "k", " v ", "[CorvaneMeetingChat]\nk=\" v \"\n"},
        UpdateCase{"quotesQuoted", "", "k", "\"v\"", "[CorvaneMeetingChat]\nk=\"\"v\"\"\n"},
        UpdateCase{"emptySectionHeaderLast", "[CorvaneMeetingChat]", "k", "v", "[CorvaneMeetingChat]\nk=v\n"},
        // A rewritten line keeps its own break: the file's first one ("\r") before the blank "\n"
        // line that follows would make one "\r\n" of the two, and the blank line would be gone.
        UpdateCase{"rewriteKeepsItsLineBreak", "[CorvaneMeetingChat]\rK=1\n+=old\n\n[N]\nk=3", "+", "2",
                   "[CorvaneMeetingChat]\rK=1\n+=2\n\n[N]\nk=3"},
        UpdateCase{"insertBeforeABlankLfLine", "[CorvaneMeetingChat]\rK=1\n\n[N]\n", "x", "1",
                   "[CorvaneMeetingChat]\rK=1\nx=1\r\n\n[N]\n"},
        UpdateCase{"newSectionAfterALoneCr", "[Other]\nx=1\r", "k", "v",
                   "[Other]\nx=1\r\r\n[CorvaneMeetingChat]\nk=v\n"}),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

// Every value the writer accepts reads back byte for byte.
TEST(IniFileRoundTrip, ValuesReadBackAsWritten)
{
    // Most of these would come back changed if written bare: blanks at the ends would be trimmed
    // and surrounding quotes removed. The others hold characters that have a meaning elsewhere in
    // a line, or are long enough to be cut by a small fixed buffer.
    const std::string values[] = {"plain",
                                  " lead",
                                  "trail ",
                                  "\"quoted\"",
                                  "\"",
                                  "a=b",
                                  ";not a comment",
                                  "#",
                                  std::string(20000, 'x'),
                                  "\xC3\xA4\xC3\xB6\xC3\xBC \xF0\x9F\x98\x80",
                                  "tab\there"};
    for (const std::string& value : values) {
        const std::string contents = IniFile::UpdateContents("", kSection, "k", &value);
        std::string read;
        // Stops at the first value that is not found, since comparing the still empty string would
        // add nothing.
        ASSERT_TRUE(IniFile::FindValue(contents, kSection, "k", read)) << value;
        EXPECT_EQ(read, value);
    }
}

TEST(IniFileRoundTrip, RefusesWhatCouldNotBeReadBack)
{
    // The break would end the value early: only "two" would read back, and "lines" would become a
    // line of its own.
    EXPECT_FALSE(IniFile::IsWritableValue("two\nlines"));
    // The length is passed because a string built from the bare literal would stop at the NUL and
    // hold just "nul", which has nothing wrong with it.
    EXPECT_FALSE(IniFile::IsWritableValue(std::string("nul\0byte", 8)));
    // Written with the value v this gives the line a=b=v, which reads back as key a with value
    // "b=v".
    EXPECT_FALSE(IniFile::IsWritableKey("a=b"));
    EXPECT_FALSE(IniFile::IsWritableKey("[section"));
    EXPECT_FALSE(IniFile::IsWritableKey(";comment"));
    // Blanks around a key are trimmed, so nothing would be left of this one, and the reader skips
    // lines with an empty key.
    EXPECT_FALSE(IniFile::IsWritableKey("  "));
    EXPECT_TRUE(IniFile::IsWritableKey("Key_QBWorkMode"));
}

class IniFileOnDisk : public ::testing::Test {
protected:
    TempHome home;
    // Must stay declared after home, because members are initialized in declaration order and this
    // one calls home.
    std::string path = home.DataFolder() + "/test.ini";
};

// Every kind of line end, and none after the last line: writing one key (new or existing)
// changes no other value, and the lines not written keep their bytes.
struct LineEndCase {
    const char* name;
    std::string contents;
    std::string addedLines; // what a new key's line ends with
};

// GoogleTest finds this through the argument's namespace and uses it to print the parameter;
// without it the object would be shown as raw bytes. It has to stay in the same namespace as
// LineEndCase.
void PrintTo(const LineEndCase& c, std::ostream* os)
{
    *os << c.name;
}

// Uses WithParamInterface because TestWithParam brings its own Test base, and the fixture already
// has one.
class IniLineEndTest : public IniFileOnDisk, public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(IniLineEndTest, ValuesSurviveWritesOfOtherKeys)
{
    const LineEndCase& c = GetParam();
    ASSERT_TRUE(TempHome::WriteFile(path, c.contents));
    const std::pair<const char*, const char*> expected[] = {{"RoomName", "Board"}, {"Email", "a@b"}};
    // Reads the two keys of the tested section and one key of a different section, so damage on
    // either side of the header shows up.
    auto check = [&](const char* when) {
        for (const auto& [key, value] : expected)
            EXPECT_EQ(IniFile::ReadValue(path, kSection, key).value, value) << key << " " << when;
        EXPECT_EQ(IniFile::ReadValue(path, "Other", "x").value, "1") << when;
    };
    check("before");
    int error = 0;
    // Here "Other" is a key inside the tested section; it has nothing to do with the [Other]
    // section whose x is checked above.
    ASSERT_TRUE(IniFile::WriteValue(path, kSection, "Other", "1", 0600, false, &error));
    check("after adding a key");
    EXPECT_EQ(IniFile::ReadValue(path, kSection, "Other").value, "1");
    const std::string afterAdd = TempHome::ReadFile(path);
    // New lines take the file's first kind of break, not that of the line before them:
    // crlfEndingInLoneCr ends in "\r", yet the added line is expected to end in "\r\n".
    EXPECT_NE(afterAdd.find("Other=1" + c.addedLines), std::string::npos) << afterAdd;
    // The key exists now, so this write replaces a line where the one before inserted it.
    ASSERT_TRUE(IniFile::WriteValue(path, kSection, "Other", "2", 0600, false, &error));
    ASSERT_TRUE(IniFile::RemoveValue(path, kSection, "Other", &error));
    check("after changing and removing it");
    // KeyMissing rather than FileMissing: the removal takes the line and leaves the file.
    EXPECT_EQ(IniFile::ReadValue(path, kSection, "Other").status, IniFile::ReadStatus::KeyMissing);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, IniLineEndTest,
    ::testing::Values(
        LineEndCase{"lf", "[Other]\nx=1\n[CorvaneMeetingChat]\nRoomName=Board\nEmail=a@b\n", "\n"},
        LineEndCase{"crlf", "[Other]\r\nx=1\r\n[CorvaneMeetingChat]\r\nRoomName=Board\r\nEmail=a@b\r\n", "\r\n"},
        LineEndCase{"loneCr", "[Other]\rx=1\r[CorvaneMeetingChat]\rRoomName=Board\rEmail=a@b\r", "\r"},
        LineEndCase{"crlfEndingInLoneCr", "[Other]\r\nx=1\r\n[CorvaneMeetingChat]\r\nEmail=a@b\r\nRoomName=Board\r",
                    "\r\n"},
        LineEndCase{"lfNoneAtEnd", "[Other]\nx=1\n[CorvaneMeetingChat]\nRoomName=Board\nEmail=a@b", "\n"},
        LineEndCase{"crlfNoneAtEnd", "[Other]\r\nx=1\r\n[CorvaneMeetingChat]\r\nEmail=a@b\r\nRoomName=Board", "\r\n"},
        LineEndCase{"mixed", "[Other]\nx=1\r[CorvaneMeetingChat]\r\nRoomName=Board\rEmail=a@b\n", "\n"},
        LineEndCase{"sectionLastAndBlankLines",
                    "[Other]\r\nx=1\r\n\r\n[CorvaneMeetingChat]\r\nRoomName=Board\r\n\rEmail=a@b\r\r\n", "\r\n"}),
    [](const ::testing::TestParamInfo<LineEndCase>& info) { return std::string(info.param.name); });

TEST_F(IniFileOnDisk, MissingFileReadsAsMissing)
{
    const IniFile::ReadResult r = IniFile::ReadValue(path, kSection, "k");
    EXPECT_EQ(r.status, IniFile::ReadStatus::FileMissing);
    EXPECT_TRUE(r.value.empty());
    int error = 0;
    // Removing counts as done when there is no file, as the key is absent already.
    EXPECT_TRUE(IniFile::RemoveValue(path, kSection, "k", &error));
    EXPECT_NE(::access(path.c_str(), F_OK), 0) << "removing from a missing file creates nothing";
}

TEST_F(IniFileOnDisk, AFifoInPlaceOfTheFileReadsAsAnErrorAndIsNeverWritten)
{
    IniFile::ReadResult read;
    // Starts as true so that the check below passes only if WriteValue really ran and returned
    // false.
    bool wrote = true;
    // Opening a FIFO for reading normally blocks until a writer opens it, so both calls run inside
    // this helper instead of directly in the test.
    EXPECT_TRUE(ReturnsWithFifoAt(path, [&] {
        read = IniFile::ReadValue(path, kSection, "k");
        int error = 0;
        wrote = IniFile::WriteValue(path, kSection, "k", "v", 0600, false, &error);
    })) << "a read waited on a FIFO";
    EXPECT_EQ(read.status, IniFile::ReadStatus::ReadError);
    EXPECT_FALSE(wrote);
    struct stat info {};
    // Looks at the entry itself: a writer that renamed a new file over the path would have left a
    // regular file here.
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "replaced";
}

TEST_F(IniFileOnDisk, WriteCreatesPrivateFileAndLeavesNoTemporary)
{
    int error = 0;
    ASSERT_TRUE(IniFile::WriteValue(path, kSection, "k", "v", 0600, true, &error));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(IniFile::ReadValue(path, kSection, "k").value, "v");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(home.DataFolder()))
        ++entries;
    // The one entry is test.ini; a temporary left behind would make it two.
    EXPECT_EQ(entries, 1);
}

TEST_F(IniFileOnDisk, ForcedModeIsRestoredEvenWithoutChange)
{
    int error = 0;
    ASSERT_TRUE(IniFile::WriteValue(path, kSection, "k", "v", 0600, true, &error));
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    // Key and value are the same as before, so the contents give no reason to write; the mode must
    // still go from 0644 back to 0600.
    ASSERT_TRUE(IniFile::WriteValue(path, kSection, "k", "v", 0600, true, &error));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(IniFileOnDisk, UnwritableFolderFailsAndKeepsTheFile)
{
    int error = 0;
    ASSERT_TRUE(IniFile::WriteValue(path, kSection, "k", "old", 0600, false, &error));
    // Creating or renaming entries needs write permission on the folder, so the write fails
    // although the file's own mode would allow it.
    ASSERT_EQ(::chmod(home.DataFolder().c_str(), 0500), 0);
    {
        // Mode bits do not hold back a process running as root, so the calls expected to fail are
        // made while this object lives. Its scope ends before the mode is put back.
        PermissionChecksApply asAnyone;
        EXPECT_FALSE(IniFile::WriteValue(path, kSection, "k", "new", 0600, false, &error));
        EXPECT_EQ(error, EACCES);
        EXPECT_FALSE(IniFile::RemoveValue(path, kSection, "k", &error));
        EXPECT_EQ(error, EACCES);
    }
    ::chmod(home.DataFolder().c_str(), 0700);
    EXPECT_EQ(IniFile::ReadValue(path, kSection, "k").value, "old");
}

TEST_F(IniFileOnDisk, UnreadableFileIsNeverReplaced)
{
    ASSERT_TRUE(TempHome::WriteFile(path, "[CorvaneMeetingChat]\nkeep=me\n"));
    // Write-only: the folder still lets entries be replaced, so a writer that took an unreadable
    // file for an empty one could swap in a file with just k=v and lose keep=me.
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    {
        PermissionChecksApply asAnyone;
        EXPECT_EQ(IniFile::ReadValue(path, kSection, "keep").status, IniFile::ReadStatus::ReadError);
        int error = 0;
        EXPECT_FALSE(IniFile::WriteValue(path, kSection, "k", "v", 0600, false, &error));
        EXPECT_EQ(error, EACCES);
    }
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(TempHome::ReadFile(path), "[CorvaneMeetingChat]\nkeep=me\n");
}

// Leftovers of interrupted writes: only "<name>.XXXXXX" files of ours older than a minute go.
TEST_F(IniFileOnDisk, StaleTemporariesGoOnTheNextWriteAndNothingElse)
{
    const std::string folder = home.DataFolder();
    int error = 0;
    ASSERT_TRUE(IniFile::WriteValue(path, kSection, "k", "v", 0600, false, &error));
    // Makes a leftover with real contents and, if asked, sets its access and modification times
    // back 120 seconds, well past the one-minute limit.
    auto make = [&](const std::string& name, bool old) {
        const std::string p = folder + "/" + name;
        EXPECT_TRUE(TempHome::WriteFile(p, "[CorvaneMeetingChat]\nVexa=old-token\n"));
        if (old) {
            const timespec times[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
            EXPECT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
        }
    };
    const char* removed[] = {"test.ini.Ab3dE9", "test.ini.zzzzzz"};
    // Apart from the fresh one, each name misses the pattern in one way: five or seven characters
    // in place of six, a dash among the six, a short suffix, or a different name in front.
    const char* kept[] = {"test.ini.Q1w2E3" /* fresh */,
                          "test.ini.abcde",
                          "test.ini.abcdefg",
                          "test.ini.ab-def",
                          "test.ini.bak",
                          "other.ini.Ab3dE9",
                          "xtest.ini.Ab3dE9"};
    for (const char* name : removed)
        make(name, true);
    make(kept[0], false);
    // Everything from index 1 on is old, so age cannot be what saves these files; only their names
    // can.
    for (size_t i = 1; i < std::size(kept); ++i)
        make(kept[i], true);
    std::filesystem::create_directory(folder + "/test.ini.Dir123");
    std::filesystem::create_symlink(folder + "/test.ini.bak", folder + "/test.ini.Lnk123");

    // The value changes from v to w, so this write has new contents to put on disk.
    ASSERT_TRUE(IniFile::WriteValue(path, kSection, "k", "w", 0600, false, &error));
    for (const char* name : removed)
        EXPECT_FALSE(std::filesystem::exists(folder + "/" + name)) << name;
    for (const char* name : kept)
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + name)) << name;
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/test.ini.Dir123"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/test.ini.Lnk123"));
    EXPECT_EQ(IniFile::ReadValue(path, kSection, "k").value, "w");

    // A removal is a write too.
    make("test.ini.Rm0vEd", true);
    ASSERT_TRUE(IniFile::RemoveValue(path, kSection, "k", &error));
    EXPECT_FALSE(std::filesystem::exists(folder + "/test.ini.Rm0vEd"));
    // Removing the section's last key does not delete the file.
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(IniFileOnDisk, MissingFolderFails)
{
    int error = 0;
    // The writer does not create a missing parent folder; it fails and passes the system's error
    // on.
    EXPECT_FALSE(IniFile::WriteValue(home.Root() + "/absent/test.ini", kSection, "k", "v", 0600, false, &error));
    EXPECT_EQ(error, ENOENT);
}

} // namespace
