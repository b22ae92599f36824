/*
 * Exercises the resource library through its free functions, mostly on a small resource folder
 * written anew for each test. The fixture sets QBT_RESOURCES_DIR, loads the module from there and
 * starts the library; teardown goes the other way round. The library keeps the module and the
 * selected table between calls, so a test first selects a table with LoadResXml and then reads
 * texts by id, with 507 as the fallback. Some fixture files are broken on purpose to show what is
 * refused and what is skipped. Two tests do without the fixture: one has no resource folder at
 * all, the other uses the shipped tables.
 */
#include "reslib/UnknownStrings.h"
#include "reslib/reslib.h"
#include "support/FifoWatchdog.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Makes the folders above the file first, so a test can name a nested path straight away. An
// existing file is replaced.
void WriteFile(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// Lets byte results be compared with, and printed as, plain text.
std::string ToText(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Reads without going through the library under test. A file that cannot be opened gives an empty
// vector.
std::vector<uint8_t> LoadFileBytesForTest(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A resource folder of its own per test, found through QBT_RESOURCES_DIR as the program finds its own.
class ReslibTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep test processes that run side by side out of each
        // other's folders.
        m_root = fs::temp_directory_path() / ("reslib_test_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An aborted run may have left a folder of the same name behind.
        fs::remove_all(m_root);
        // Id 2088 is only here and 3000 only in 510, which is what the fallback and unknown-id
        // tests build on. "&amp;" must come back as "&".
        WriteFile(m_root / "strings/507.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings>\n"
                                              "  <string id=\"1000\">Room Controller</string>\n"
                                              "  <string id=\"2088\">Reconnecting...</string>\n"
                                              "  <string id=\"2164\">Failed (%d) &amp; more</string>\n"
                                              "</strings>\n");
        // The entry with the id "x" must not cost the table its other texts.
        WriteFile(m_root / "strings/510.xml",
                  "<strings><string id=\"1000\">Raumsteuerung</string><string id=\"3000\">Nur Deutsch</string>"
                  "<string id=\"x\">no id</string></strings>");
        // Cut off in the middle: the file is there but does not parse, unlike 511, which has no
        // file.
        WriteFile(m_root / "strings/512.xml", "<strings><string id=\"1000\">broken");
        WriteFile(m_root / "strings/510/b-meeting.xml", "<strings><string id=\"3001\">Besprechung</string></strings>");
        // Sorts before b-meeting.xml, so a merge that goes by name and gives up at the first
        // broken file would lose 3001.
        WriteFile(m_root / "strings/510/a-broken.xml", "<strings><string id=\"3002\">kaputt");
        WriteFile(m_root / "strings/507/home.xml", "<strings><string id=\"3001\">Meeting</string></strings>");
        WriteFile(m_root / "layouts/101.xml", "<Window><Label name=\"a\"/></Window>");
        WriteFile(m_root / "menus/7.xml", "<Menu/>");
        // Two of the four items have a numeric id; the other two must be dropped without spoiling
        // the menu.
        WriteFile(m_root / "menus/9.xml",
                  "<Menu><MenuItem id=\"1033\" text=\"English\"/><MenuItem id=\"x1\" text=\"bad\"/>"
                  "<MenuItem text=\"no id\"/><MenuItem id=\"1031\" text=\"Deutsch\"/></Menu>");
        WriteFile(m_root / "menus/10.xml", "<Menu><MenuItem id=\"1");
        // Well-formed XML, but its root is no <Menu>.
        WriteFile(m_root / "menus/11.xml", "<Window/>");
        WriteFile(m_root / "sounds/3.wav", "RIFFdata");
        WriteFile(m_root / "images/REVIRADAVAZ/MuteMic.png", "mute-mic");
        WriteFile(m_root / "images/QMIMGRES/SwitchCamera_Selected.png", "switch-camera");
        // The same name in both image folders with different content, to tell which folder was
        // used.
        WriteFile(m_root / "images/REVIRADAVAZ/dup.png", "dup-layout");
        WriteFile(m_root / "images/QMIMGRES/dup.png", "dup-picture");
        // Upper case and one folder deeper, for the searches by "de.png" and "flags/de.png".
        WriteFile(m_root / "images/REVIRADAVAZ/flags/DE.PNG", "flag-de");
        ::setenv("QBT_RESOURCES_DIR", m_root.c_str(), 1);
        // Must come after the variable is set, since this call finds the folder through it.
        m_module = LoadResourceModule();
        // A failed ASSERT here makes googletest skip the test body, but TearDown still runs.
        ASSERT_NE(m_module, nullptr);
        ASSERT_TRUE(ReslibStartup(m_module, 0));
    }

    // The reverse of SetUp: the library lets go of the module before it is freed, and the files go
    // last.
    void TearDown() override
    {
        ReslibShutdown();
        FreeResourceModule(m_module);
        ::unsetenv("QBT_RESOURCES_DIR");
        fs::remove_all(m_root);
    }

    fs::path m_root;
    // Stays null if loading fails, and TearDown then passes that null on.
    ResModule m_module{nullptr};
};

// Selecting a second table must replace the first one completely, not add to it.
TEST_F(ReslibTest, SelectedTableGivesItsTexts)
{
    ASSERT_TRUE(LoadResXml(510));
    EXPECT_EQ(GetSelectedStringTable(), 510u);
    EXPECT_EQ(LoadStringFromRes(1000), L"Raumsteuerung");
    EXPECT_EQ(LoadStringFromRes(3000), L"Nur Deutsch");

    ASSERT_TRUE(LoadResXml(507));
    EXPECT_EQ(LoadStringFromRes(1000), L"Room Controller");
    // The XML entity is decoded, while "%d" stays as it is for the caller to format.
    EXPECT_EQ(LoadStringFromRes(2164), L"Failed (%d) & more");
    EXPECT_TRUE(LoadStringFromRes(3000).IsEmpty()) << "a text of the German table must not linger";
}

// 3002 stands only in the broken part file and stays empty, while 3001 from the intact one beside
// it is found. The same id in 507 has its own text, so the parts belong to their table.
TEST_F(ReslibTest, PartFilesOfATableAreMergedAndABrokenOneIsSkipped)
{
    ASSERT_TRUE(LoadResXml(510));
    EXPECT_EQ(LoadStringFromRes(1000), L"Raumsteuerung");
    EXPECT_EQ(LoadStringFromRes(3001), L"Besprechung");
    EXPECT_TRUE(LoadStringFromRes(3002).IsEmpty());
    ASSERT_TRUE(LoadResXml(507));
    EXPECT_EQ(LoadStringFromRes(3001), L"Meeting");
}

// 510 is selected but lacks 2088, so the text comes from 507.
TEST_F(ReslibTest, MissingIdFallsBackToEnglish)
{
    ASSERT_TRUE(LoadResXml(510));
    EXPECT_EQ(LoadStringFromRes(2088), L"Reconnecting...");
}

TEST_F(ReslibTest, UnknownIdIsEmpty)
{
    // Once with the English table itself selected and once with a table that falls back to it.
    for (const unsigned int table : {507u, 510u}) {
        ASSERT_TRUE(LoadResXml(table));
        EXPECT_TRUE(LoadStringFromRes(999999).IsEmpty());
        // Filled beforehand, so that a zero in buffer[0] proves the call ended the text itself.
        wchar_t buffer[8] = {L'x', L'x', 0};
        EXPECT_EQ(LoadStringFromRes(999999, nullptr, 0), 0);
        EXPECT_EQ(LoadStringFromRes(999999, buffer, 8), 0);
        EXPECT_EQ(buffer[0], L'\0');
    }
}

// Ids that neither table has are kept once each, in the order asked for, until taken; an id only
// the English table has, or one only the selected table has, is no unknown id.
TEST_F(ReslibTest, UnknownIdsAreKeptUntilTaken)
{
    (void)TakeUnknownStringIds();
    // The list outlives a single call, so it was emptied just before this to start from a known
    // state.
    ASSERT_TRUE(LoadResXml(510));
    (void)LoadStringFromRes(999999);
    (void)LoadStringFromRes(2088);
    (void)LoadStringFromRes(3000);
    wchar_t buffer[4] = {};
    (void)LoadStringFromRes(888888, buffer, 4);
    (void)LoadStringFromRes(999999);
    // 999999 was asked for twice but stands once, at its first place. 888888 came through the
    // buffer form, so both forms keep unknown ids. 2088 was found in 507 and 3000 in 510, so
    // neither is listed.
    EXPECT_EQ(TakeUnknownStringIds(), (std::vector<unsigned int>{999999, 888888}));
    EXPECT_TRUE(TakeUnknownStringIds().empty()) << "taken ids are forgotten";
    ASSERT_TRUE(LoadResXml(507));
    (void)LoadStringFromRes(3000);
    EXPECT_EQ(TakeUnknownStringIds(), (std::vector<unsigned int>{3000}))
        << "the German text is not the English table's";
}

// Without a buffer the call gives the length; with one it copies the text and gives the number of
// characters copied.
TEST_F(ReslibTest, LowLevelFormGivesLengthThenText)
{
    ASSERT_TRUE(LoadResXml(507));
    const int length = LoadStringFromRes(1000, nullptr, 0);
    // "Room Controller" has 4 + 1 + 10 characters; the terminating zero is not counted.
    EXPECT_EQ(length, 15);
    // One more for the terminating zero. The '?' filling would show up in the comparison if the
    // zero were not written.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'?');
    EXPECT_EQ(LoadStringFromRes(1000, buffer.data(), length + 1), length);
    EXPECT_EQ(std::wstring(buffer.data()), L"Room Controller");

    wchar_t small[5];
    // The size includes the terminating zero, so 5 leaves room for 4 characters. The result is
    // what was copied, not the full 15.
    EXPECT_EQ(LoadStringFromRes(1000, small, 5), 4);
    EXPECT_EQ(std::wstring(small), L"Room");
}

TEST_F(ReslibTest, TablesOutOfRangeMissingOrCorruptAreRefused)
{
    // Selected first, so that each refusal below has an earlier selection to leave in place.
    ASSERT_TRUE(LoadResXml(510));
    struct Case {
        unsigned int table;
        const char* why;
    };
    // 506 and 516 lie just outside the range 507 to 515, while 511 and 512 lie inside it and fail
    // because of their files.
    const Case cases[] = {
        {506, "below the range"}, {516, "above the range"}, {0, "zero"}, {511, "file missing"}, {512, "file corrupt"}};
    for (const auto& c : cases) {
        EXPECT_FALSE(LoadResXml(c.table)) << c.why;
        // The previous selection stays usable.
        EXPECT_EQ(LoadStringFromRes(1000), L"Raumsteuerung") << c.why;
    }
}

// The English table is read again as the fallback of another; it, its part files and any other
// resource file are opened as the start-up files are: a FIFO there (or a link to one) is refused
// without waiting, a folder or a file far larger than a table is refused unread, each with a line
// in the log, and the selected table goes on working.
TEST_F(ReslibTest, AResourceFileThatIsNoRegularFileOrFarTooLargeIsRefusedWithoutWaiting)
{
    enum class Put {
        Fifo,
        LinkToFifo,
        Folder,
        Huge
    };
    struct Case {
        const char* what;
        fs::path file;
        Put put;
        // A piece of the message the log must hold, telling why the file was refused.
        const char* logged;
    };
    const fs::path english = m_root / "strings/507.xml";
    const fs::path part = m_root / "strings/507/home.xml";
    const fs::path sound = m_root / "sounds/3.wav";
    const Case cases[] = {
        {"the English table a FIFO", english, Put::Fifo, "is a FIFO, not a regular file"},
        {"the English table a link to a FIFO", english, Put::LinkToFifo, "is a FIFO, not a regular file"},
        {"the English table a folder", english, Put::Folder, "is a folder, not a regular file"},
        {"the English table of 1 GiB", english, Put::Huge, "far more than such a file may"},
        {"a part file a FIFO", part, Put::Fifo, "is a FIFO, not a regular file"},
        {"a part file of 1 GiB", part, Put::Huge, "far more than such a file may"},
        {"a sound a FIFO", sound, Put::Fifo, "is a FIFO, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Kept so that the file can be put back after the case; several cases damage the same one.
        const std::string kept = ToText(LoadFileBytesForTest(c.file));
        fs::remove(c.file);
        LogCapture log("reslib_hostile");
        std::wstring english2088;
        std::wstring english3001;
        // Starts with one byte, so an empty result shows that the load ran and gave nothing.
        std::vector<uint8_t> soundBytes{1};
        // The same calls for every case, as a lambda so that they can also be handed to
        // ReturnsWithFifoAt. An ASSERT in it leaves only the lambda, so the checks after it still
        // run.
        auto use = [&] {
            // 510 comes first, so that 507 is opened as its fallback when 2088 is asked for.
            // Selecting 507 afterwards reads the same file as the chosen table, along with its
            // part files.
            ASSERT_TRUE(LoadResXml(510));
            EXPECT_EQ(LoadStringFromRes(1000), L"Raumsteuerung");
            english2088 = LoadStringFromRes(2088).GetString();
            (void)LoadResXml(507);
            // With 507.xml damaged the selection of 507 may fail, which is why its result is
            // dropped. 510 then stays selected and gives its own 3001, so this text is empty only
            // when the part file is the damaged one.
            english3001 = LoadStringFromRes(3001).GetString();
            soundBytes = LoadSoundBytes(3);
        };
        if (c.put == Put::Fifo) {
            EXPECT_TRUE(ReturnsWithFifoAt(c.file.string(), use)) << "waited on a FIFO";
        } else if (c.put == Put::LinkToFifo) {
            // The link points at nothing yet; the path it names is the one handed to
            // ReturnsWithFifoAt.
            fs::create_symlink(m_root / "elsewhere.fifo", c.file);
            EXPECT_TRUE(ReturnsWithFifoAt((m_root / "elsewhere.fifo").string(), use)) << "waited on a FIFO";
            fs::remove(m_root / "elsewhere.fifo");
        } else if (c.put == Put::Folder) {
            fs::create_directories(c.file);
            use();
        } else {
            // The temporary stream closes at the end of this statement, so truncate works on a
            // finished file. It stretches the single '<' to 2^30 bytes without writing them out.
            std::ofstream(c.file).put('<');
            ASSERT_EQ(::truncate(c.file.c_str(), off_t{1} << 30), 0);
            use();
        }
        // Each damaged file may cost only what it holds: with the sound replaced, for example,
        // both texts must still be there and only soundBytes empty.
        EXPECT_EQ(english2088.empty(), c.file == english);
        EXPECT_EQ(english3001.empty(), c.file == part);
        EXPECT_EQ(soundBytes.empty(), c.file == sound);
        const std::string text = log.Text();
        // The message names the file first and goes on with "holds" for a size or "is" for a kind
        // of file.
        EXPECT_NE(text.find(c.file.string() + " " + (c.put == Put::Huge ? "holds" : "is")), std::string::npos) << text;
        EXPECT_NE(text.find(c.logged), std::string::npos) << text;
        // remove_all, since the path may be a folder by now.
        fs::remove_all(c.file);
        WriteFile(c.file, kept);
        // Read well again, so that the next case's refusal of the same file is told anew.
        ASSERT_TRUE(LoadResXml(507));
        EXPECT_FALSE(LoadSoundBytes(3).empty());
        // A fresh start drops the selection and the loaded texts, so nothing read in this case can
        // stand in for the file the next case damages.
        ReslibShutdown();
        ASSERT_TRUE(ReslibStartup(m_module, 0));
    }
}

// 0 means that no table is selected; texts then come straight from 507.
TEST_F(ReslibTest, EnglishIsUsedBeforeAnyTableIsSelected)
{
    EXPECT_EQ(GetSelectedStringTable(), 0u);
    EXPECT_EQ(LoadStringFromRes(1000), L"Room Controller");
}

// The type only decides which folder is preferred. An image is also found in the other folder, in
// a subfolder, or by a path with either kind of slash.
TEST_F(ReslibTest, ImagesAreFoundWithoutRegardToCase)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* type;
        const char* expected;
    };
    // An empty expected text means not found. The last case names a file that does exist in the
    // fixture, so its empty result shows that ".." does not lead out of the images.
    const Case cases[] = {
        {L"MuteMic.png", L"REVIRADAVAZ", "mute-mic"},
        {L"mutemic.png", L"REVIRADAVAZ", "mute-mic"},
        {L"MUTEMIC.PNG", L"reviradavaz", "mute-mic"},
        {L"MuteMic.png", L"QMIMGRES", "mute-mic"}, // the type is a hint, not a wall
        {L"MuteMic.png", L"", "mute-mic"},
        {L"SWITCHCAMERA_SELECTED.PNG", L"QMIMGRES", "switch-camera"},
        {L"SwitchCamera_Selected.png", L"REVIRADAVAZ", "switch-camera"},
        {L"dup.png", L"REVIRADAVAZ", "dup-layout"}, // the type's own folder wins
        {L"DUP.png", L"QMIMGRES", "dup-picture"},
        {L"de.png", L"REVIRADAVAZ", "flag-de"},
        {L"flags/de.png", L"REVIRADAVAZ", "flag-de"},
        {L"REVIRADAVAZ\\Flags\\De.png", L"", "flag-de"},
        {L"missing.png", L"REVIRADAVAZ", ""},
        {L"", L"REVIRADAVAZ", ""},
        {L"../strings/507.xml", L"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToText(LoadResourceBytes(c.name, c.type)), c.expected)
            << std::string(c.name, c.name + wcslen(c.name));
    EXPECT_FALSE(GetImagePath(L"mutemic.PNG", L"REVIRADAVAZ").empty());
    EXPECT_TRUE(GetImagePath(L"none.png", L"REVIRADAVAZ").empty());
}

// Layouts and menus come back as the text of their file, and an id without a file gives an empty
// result.
TEST_F(ReslibTest, LayoutsMenusAndSoundsById)
{
    EXPECT_EQ(LoadLayoutXml(101), "<Window><Label name=\"a\"/></Window>");
    EXPECT_TRUE(LoadLayoutXml(102).empty());
    EXPECT_EQ(LoadMenuXml(7), "<Menu/>");
    EXPECT_TRUE(LoadMenuXml(8).empty());
    std::vector<ResMenuItem> items;
    ASSERT_TRUE(LoadMenuItems(9, items));
    ASSERT_EQ(items.size(), 2u) << "items without a numeric command id are left out";
    EXPECT_EQ(items[0].id, 1033u);
    EXPECT_EQ(items[0].text, L"English");
    EXPECT_EQ(items[1].id, 1031u);
    EXPECT_EQ(items[1].text, L"Deutsch");
    // 7 has no items, 8 has no file, 10 is cut off and 11 has another root.
    for (unsigned int broken : {7u, 8u, 10u, 11u}) {
        // Puts something in the list first, so that finding it empty shows the call clears it even
        // when it fails.
        items.push_back({});
        const bool found = LoadMenuItems(broken, items);
        EXPECT_EQ(found, broken == 7u) << broken; // an empty menu is still a menu
        EXPECT_TRUE(items.empty()) << broken;
    }
    EXPECT_EQ(ToText(LoadSoundBytes(3)), "RIFFdata");
    EXPECT_TRUE(LoadSoundBytes(4).empty());
    EXPECT_FALSE(GetSoundPath(3).empty());
    EXPECT_TRUE(GetSoundPath(4).empty());
    // The library gives the resolved path, and the temporary folder may be reached through a link,
    // so the expected path is resolved too. No "fonts" folder exists here: the path is built
    // without asking for one.
    EXPECT_EQ(GetResourcePath(L"fonts"), (fs::weakly_canonical(m_root) / "fonts").wstring());
}

// The files are all still on disk, so the empty results come from the library's state alone.
// TearDown calls ReslibShutdown a second time, which must therefore be allowed.
TEST_F(ReslibTest, ShutdownForgetsEverything)
{
    ASSERT_TRUE(LoadResXml(510));
    ReslibShutdown();
    EXPECT_TRUE(LoadStringFromRes(1000).IsEmpty());
    EXPECT_TRUE(LoadLayoutXml(101).empty());
    EXPECT_TRUE(LoadResourceBytes(L"MuteMic.png", L"REVIRADAVAZ").empty());
    EXPECT_FALSE(LoadResXml(510));
    EXPECT_TRUE(GetResourcePath().empty());
}

// Without a resource folder the handle is null and startup refuses it; each load after that must
// give an empty result and not fail harder.
TEST(ReslibMissingModuleTest, MissingFolderGivesZeroHandleAndEmptyLoads)
{
    ::setenv("QBT_RESOURCES_DIR", "/nonexistent/qbt/resources", 1);
    const ResModule module = LoadResourceModule();
    ::unsetenv("QBT_RESOURCES_DIR");
    EXPECT_EQ(module, nullptr);
    EXPECT_FALSE(ReslibStartup(module, 0));
    EXPECT_FALSE(LoadResXml(507));
    EXPECT_TRUE(LoadStringFromRes(1000).IsEmpty());
    EXPECT_EQ(LoadStringFromRes(1000, nullptr, 0), 0);
    EXPECT_TRUE(LoadLayoutXml(101).empty());
    EXPECT_TRUE(LoadMenuXml(1).empty());
    EXPECT_TRUE(LoadResourceBytes(L"x.png", L"REVIRADAVAZ").empty());
    EXPECT_TRUE(LoadSoundBytes(1).empty());
    EXPECT_TRUE(GetResourceModuleFolder(module).empty());
    // Called although startup did not succeed, so it must cope with having nothing to undo.
    ReslibShutdown();
}

// Reads the real tables, and names their folder directly, so the environment variable plays no
// part.
TEST(ReslibShippedTablesTest, EveryLanguageTableLoadsWithTitleAndTag)
{
    const fs::path shipped = fs::path(QBT_TEST_SOURCE_DIR) / ".." / "resources";
    const ResModule module = LoadResourceModuleFromFolder(shipped.wstring());
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(ReslibStartup(module, 0));
    struct Case {
        unsigned int table;
        const wchar_t* tag;
    };
    const Case cases[] = {{507, L"en-us"}, {508, L"zh-cn"}, {509, L"zh-tw"}, {510, L"de-de"}, {511, L"es-es"},
                          {512, L"fr-fr"}, {513, L"ja-jp"}, {514, L"pt-br"}, {515, L"ru-ru"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadResXml(c.table)) << c.table;
        EXPECT_FALSE(LoadStringFromRes(1000).IsEmpty()) << c.table;
        // A table without its own 2664 would get the English "en-us" through the fallback, so
        // comparing with the exact tag also shows that the text is the table's own.
        EXPECT_EQ(LoadStringFromRes(2664), c.tag) << c.table;
        // Ids a table lacks come from English.
        EXPECT_FALSE(LoadStringFromRes(2833).IsEmpty()) << c.table;
    }
    // The library is shut down before the module it was started with is freed, as in the fixture.
    ReslibShutdown();
    FreeResourceModule(module);
}

} // namespace
