/*
 * Exercises path splitting and joining, per-user folder lookup, bounded reads of regular files,
 * and folder creation with existence queries. The path cases are pure string checks, while the
 * others work on the process environment or on a fresh folder under /tmp. Environment changes go
 * through a scope guard, so the folder lookups see the test's values and later tests get the old
 * ones back. The read test depends on its order of calls, because whether a refusal is logged
 * depends on what happened to that path before.
 */
#include "bsx/FileName.h"

#include "support/LogCapture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using Bsx::CFileName;

// Holds one environment variable at a test value for a scope; a null value means the variable is
// unset for that time. It changes the whole process, so code running on other threads would see it
// too.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        // The text is copied before the variable is changed, since setenv or unsetenv may
        // invalidate the pointer getenv returned.
        if (old)
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            ::setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::string m_old;
    // Tells a variable that was unset from one that was set but empty; m_old is empty in both
    // cases.
    bool m_had = false;
};

TEST(FileName, PartsTable)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
        const wchar_t* ext;
        const wchar_t* title;
        const wchar_t* dir;
    };
    // The extension starts at the last dot, so archive.tar.gz splits into archive.tar and .gz, but
    // a leading dot as in .hidden starts none. A trailing separator is dropped before splitting,
    // so /a/dir/ names dir inside /a. The root keeps its slash as a directory.
    const Case cases[] = {
        {L"/a/b/c.png", L"c.png", L".png", L"c", L"/a/b"},
        {L"/a/b/archive.tar.gz", L"archive.tar.gz", L".gz", L"archive.tar", L"/a/b"},
        {L"/a/.hidden", L".hidden", L"", L".hidden", L"/a"},
        {L"noext", L"noext", L"", L"noext", L""},
        {L"/a/dir/", L"dir", L"", L"dir", L"/a"},
        {L"/file", L"file", L"", L"file", L"/"},
        {L"C:\\x\\y.ini", L"y.ini", L".ini", L"y", L"C:/x"}, // backslashes are separators
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Bsx::WideToUtf8(c.path));
        EXPECT_EQ(CFileName::GetFileName(c.path), c.name);
        EXPECT_EQ(CFileName::GetExtension(c.path), c.ext);
        EXPECT_EQ(CFileName::GetFileTitle(c.path), c.title);
        EXPECT_EQ(CFileName::GetDirectory(c.path), c.dir);
    }
    // One separator ends up at the seam whether both sides bring one or neither does; an empty
    // left side adds none, so a relative path stays relative.
    EXPECT_EQ(CFileName::Join(L"/a/", L"/b"), L"/a/b");
    EXPECT_EQ(CFileName::Join(L"/a", L"b\\c"), L"/a/b/c");
    EXPECT_EQ(CFileName::Join(L"", L"b"), L"b");
    EXPECT_EQ(CFileName::Join(L"/", L"b"), L"/b");
}

TEST(FileName, SpecialFoldersFollowTheEnvironment)
{
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/custom/config/");
        ScopedEnv data("XDG_DATA_HOME", "/custom/data");
        ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/77");
        EXPECT_EQ(Bsx::GetRoamingAppDataFolder(), L"/custom/config");
        EXPECT_EQ(CFileName::GetSpecialDirectory(Bsx::kSpecialFolderAppData, 0), L"/custom/config");
        EXPECT_EQ(Bsx::GetLocalAppDataFolder(), L"/custom/data");
        EXPECT_EQ(Bsx::GetRuntimeFolder(), L"/run/user/77");
    }
    {
        ScopedEnv home("HOME", "/home/tester");
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        // A relative value counts as unset, so the result falls back to .local/share under HOME.
        ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
        ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
        EXPECT_EQ(Bsx::GetRoamingAppDataFolder(), L"/home/tester/.config");
        EXPECT_EQ(Bsx::GetLocalAppDataFolder(), L"/home/tester/.local/share");
        // Unlike the other two folders, this one has no fallback under HOME: unset gives an empty
        // path.
        EXPECT_EQ(Bsx::GetRuntimeFolder(), L"");
    }
    EXPECT_FALSE(CFileName::GetProgramDirectory().IsEmpty());
    EXPECT_TRUE(CFileName::IsFile(CFileName::GetProgramPath()));
}

// Only a regular file within its bound is read; a refusal is told once however often the path is
// asked for, and told again when the path breaks anew after a good read.
TEST(FileName, ARegularFileWithinItsBoundIsReadAndEachRefusalIsToldOnce)
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char templ[] = "/tmp/bsx_read_XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    const std::string folder = templ;
    const std::string file = folder + "/file";
    std::ofstream(file) << "0123456789";
    // Nobody writes to this FIFO, so an ordinary blocking open for reading would hang the test
    // instead of returning a refusal.
    ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
    // The link must give the same answer as the FIFO, which shows that the target's type decides.
    ASSERT_EQ(::symlink((folder + "/fifo").c_str(), (folder + "/link").c_str()), 0);
    struct Case {
        std::string path;
        uint64_t maxBytes;
        Bsx::FileRead read;
        int errorNumber;
        // Log text expected right after the path; null means the log is not checked for that case.
        const char* told;
    };
    // The bound is inclusive: ten bytes pass with a limit of 10 and are refused with 9.
    const Case cases[] = {
        {file, 10, Bsx::FileRead::Read, 0, nullptr},
        {file, 9, Bsx::FileRead::TooLarge, EFBIG, " holds 10 bytes, far more than such a file may (9)"},
        {folder + "/fifo", 100, Bsx::FileRead::NotRegular, EINVAL, " is a FIFO, not a regular file"},
        {folder + "/link", 100, Bsx::FileRead::NotRegular, EINVAL, " is a FIFO, not a regular file"},
        {folder, 100, Bsx::FileRead::NotRegular, EINVAL, " is a folder, not a regular file"},
        {folder + "/none", 100, Bsx::FileRead::Missing, ENOENT, nullptr},
    };
    LogCapture log("bsx_read");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " within " + std::to_string(c.maxBytes));
        for (int i = 0; i < 30; ++i) {
            // Stale starting values show that both outputs are written on every outcome: contents
            // are emptied on refusal and the error becomes 0 on success.
            std::string contents = "old";
            int error = -1;
            EXPECT_EQ(Bsx::ReadRegularFile(c.path, contents, &error, 0, c.maxBytes), c.read);
            EXPECT_EQ(error, c.errorNumber);
            EXPECT_EQ(contents, c.read == Bsx::FileRead::Read ? "0123456789" : "");
        }
    }
    // Mended, then broken again: told again.
    std::string contents;
    EXPECT_EQ(Bsx::ReadRegularFile(file, contents, nullptr, 0, 100), Bsx::FileRead::Read);
    EXPECT_EQ(Bsx::ReadRegularFile(file, contents, nullptr, 0, 9), Bsx::FileRead::TooLarge);
    const std::string text = log.Text();
    for (const Case& c : cases) {
        if (c.told) {
            // The file is told twice: once for its thirty refusals in the loop, and once after the
            // good read with limit 100 made the next refusal new.
            EXPECT_EQ(LogCapture::Occurrences(text, c.path + c.told), c.path == file ? 2u : 1u) << text;
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(FileName, CreatesPrivateFoldersAndAnswersExistence)
{
    char templ[] = "/tmp/bsx_fn_XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    const Bsx::CStringT root = Bsx::Utf8ToWide(templ);
    const Bsx::CStringT deep = CFileName::Join(root, L"CorvaneMeeting Dozov/logs");

    EXPECT_FALSE(CFileName::CreateDirectory(deep)); // last level only: its parent is missing
    EXPECT_TRUE(CFileName::CreateDirectories(deep, 0700));
    EXPECT_TRUE(CFileName::IsDirectory(deep));
    EXPECT_TRUE(CFileName::CreateDirectory(deep)); // existing folder is fine
    struct stat st {};
    ASSERT_EQ(::stat(Bsx::WideToUtf8(deep).c_str(), &st), 0);
    // The mask drops the file type bits. Mode 0700 grants nothing to group or others, so a usual
    // umask such as 022 leaves it unchanged.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The non-ASCII letter checks that the wide path and the UTF-8 name given to ofstream reach
    // the same file.
    const Bsx::CStringT file = CFileName::Join(deep, L"a\u00E9.txt");
    EXPECT_FALSE(CFileName::IsExists(file));
    std::ofstream(Bsx::WideToUtf8(file)) << "abc";
    EXPECT_TRUE(CFileName::IsExists(file));
    EXPECT_TRUE(CFileName::IsFile(file));
    EXPECT_EQ(CFileName::GetFileSize(file), 3);
    EXPECT_TRUE(CFileName::DeleteFile(file));
    EXPECT_FALSE(CFileName::IsExists(file));
    EXPECT_FALSE(CFileName::IsExists(L""));
    std::filesystem::remove_all(templ);
}

} // namespace
