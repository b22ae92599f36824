// The set-up pages in a language of longer words (a test-only table of German lengths read
// before the English texts): the back areas and the add button grow with their texts, and each
// page's picture shows what longer texts do.

#include "SetupFixture.h"

#include <filesystem>
#include <unistd.h>

#include "strings/StringIds.h"
#include "support/ScopedEnv.h"
#include "support/TestResources.h"
#include "ui/pages/setup/SetPasscode.h"

namespace {

using namespace setup_test;
namespace fs = std::filesystem;

// A resources folder that is the program's own but for one more English part, read first.
std::string LongWordsResources()
{
    // The process id in the folder name keeps test runs going side by side out of each other's
    // folder.
    const fs::path source = fs::path(QBT_TEST_SOURCE_DIR) / ".." / "resources";
    const fs::path root = fs::temp_directory_path() / ("qbt_setup_longwords_" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root / "strings" / "507");
    // Every entry but strings is linked whole. The strings folder has to be a real one, since a
    // file added under a linked folder would land in the program's own resources. Targets are made
    // canonical because a relative link target would be resolved from the link's own folder.
    for (const auto& entry : fs::directory_iterator(source))
        if (entry.path().filename() != "strings")
            fs::create_directory_symlink(fs::canonical(entry.path()), root / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(source / "strings")) {
        // 507 already exists here as a real folder made above, so linking it would fail; its files
        // are linked one by one below.
        if (entry.path().filename() == "507")
            continue;
        const fs::path target = fs::canonical(entry.path());
        if (entry.is_directory())
            fs::create_directory_symlink(target, root / "strings" / entry.path().filename());
        else
            fs::create_symlink(target, root / "strings" / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(source / "strings" / "507"))
        fs::create_symlink(fs::canonical(entry.path()), root / "strings" / "507" / entry.path().filename());
    fs::copy_file(fs::path(QBT_TEST_SOURCE_DIR) / "ui" / "setup" / "longwords" / "00_setup_long.xml",
                  root / "strings" / "507" / "00_setup_long.xml");
    return root.string();
}

class SetupLongWordsTest : public SetupTest {
protected:
    void SetUp() override
    {
        // Both members below are built with the fixture object, before SetUp runs, so the
        // resources folder stands and the environment variable is set by the time the base brings
        // the program up.
        SetupTest::SetUp();
        // The long words are an English table's, whatever language the run is in.
        qbt_test::UseUiLanguage(qbt_test::kEnglishTable);
        RunPumps(10);
        Store()->SetStringValue(K::VexaRefreshToken, L"token");
    }
    void TearDown() override
    {
        // The base is torn down first, while the resources are still there to read. The error_code
        // form keeps a failed removal from throwing out of the teardown.
        SetupTest::TearDown();
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    void ShowPage(PageType type) { PageController::GetInstance()->ShowPage(type, true, Bsx::CStringT()); }
    // A missing control gives -1, so a width check fails instead of crashing. Two missing controls
    // differ by 0, which fails the checks for 25 as well.
    [[nodiscard]] int WidthOf(const wchar_t* name) const
    {
        DuiLib::CControlUI* control = Find(name);
        return control ? control->GetFixedWidth() : -1;
    }

    // The order of these two members matters: m_env is initialised from m_folder, and members are
    // built in the order of their declaration.
    std::string m_folder = LongWordsResources();
    ScopedEnv m_env{"QBT_RESOURCES_DIR", m_folder};
};

TEST_F(SetupLongWordsTest, PagesGrowWithTheirTexts)
{
    // Proves that the extra table is the one in use; with the plain English texts the width checks
    // below would measure the wrong words.
    ASSERT_EQ(Res(str::kAddNewRoom), L"Neuen Besprechungsraum hinzufügen");

    ShowPage(PageType::NoVexaZeradFound);
    // A text above 235 pixels widens the add button to its width plus 20.
    EXPECT_GT(WidthOf(L"AddNewRoom_NextButton_Button"), 280);
    // The area is its label plus 25, so more than 200 here means a label wider than 175 pixels.
    EXPECT_GT(WidthOf(L"NoVexaZeradFound_Back_ButtonLayout"), 200);
    EXPECT_EQ(WidthOf(L"NoVexaZeradFound_Back_ButtonLayout") - WidthOf(L"NoVexaZeradFound_Back_Label"), 25);
    SavePicture("setup_long_36");

    Store()->SetStringValue(K::Key_NewCreatedRoomName, L"Konferenzraum Nordflügel");
    ShowPage(PageType::AddNewRoom);
    EXPECT_EQ(TextOf(L"AddNewRoom_Title_Label"), Res(str::kNameTheNewRoom));
    EXPECT_EQ(WidthOf(L"AddNewRoom_Back_ButtonLayout") - WidthOf(L"AddNewRoom_Back_Label"), 25);
    SavePicture("setup_long_29");

    std::vector<CalendarServiceInfo> services;
    // Twelve rows of 77 pixels make 924, enough for the search bar on a screen 1080 high. Service
    // 0 is of type 4, which takes typed addresses, and has a resource of its own, so tapping it
    // opens the resource list with the enter-by-hand button.
    for (int i = 0; i < 12; ++i)
        services.push_back(CalendarServiceInfo{
            "svc" + std::to_string(i),
            "Kalenderdienst Niederlassung " + std::to_string(i),
            i == 0 ? "4" : "2",
            "",
            {{"raum" + std::to_string(i) + "@example.invalid", "Besprechungsraum " + std::to_string(i), "r"}}});
    Store()->SetCalendarServices(services);
    Store()->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
    ShowPage(PageType::AddCalendarResource);
    EXPECT_TRUE(Shown(L"AddCalendarResource_SearchRoot_HorizontalLayout"));
    SavePicture("setup_long_32_services");
    ASSERT_TRUE(TapRow(L"AddCalendarResource_LocationList_List", L"Kalenderdienst Niederlassung 0"));
    EXPECT_TRUE(Shown(L"AddCalendarResource_LocationList_Input_Button"));
    SavePicture("setup_long_32_resources");
    ASSERT_TRUE(Tap(L"AddCalendarResource_LocationList_Input_Button"));
    ASSERT_EQ(CurrentPage(), PageType::EnterCalendarResource);
    EXPECT_EQ(WidthOf(L"EnterCalendarResource_Back_ButtonLayout") - WidthOf(L"EnterCalendarResource_Back_Label"), 25);
    TypeText(L"raum.nord@example.invalid");
    EXPECT_TRUE(EnabledOf(L"EnterCalendarResource_NextButton_Button"));
    SavePicture("setup_long_33");

    LocationNode root;
    root.id = "root";
    root.text1 = "Unternehmenszentrale";
    // The three locations of code 60 become the rows of the top view; each holds one floor, so a
    // tap on one opens an inner view and lengthens the path label.
    for (int i = 0; i < 3; ++i) {
        LocationNode campus;
        campus.id = "c" + std::to_string(i);
        campus.text1 = "Verwaltungsgebäude Süd " + std::to_string(i);
        campus.value = 60;
        LocationNode floor;
        floor.id = "f" + std::to_string(i);
        floor.text1 = "Erdgeschoss Ostflügel";
        floor.value = 80;
        floor.selectable = true;
        campus.children.push_back(floor);
        root.children.push_back(campus);
    }
    Store()->SetLocationTree(root);
    ShowPage(PageType::SelectLocation);
    EXPECT_EQ(TextOf(L"SelectLocation_Title_Label"), Res(str::kRoomLocation));
    SavePicture("setup_long_31_top");
    ASSERT_TRUE(TapRow(L"SelectLocation_LocationList_List", L"Verwaltungsgebäude Süd 1"));
    EXPECT_EQ(TextOf(L"SelectLocation_Location_Label"), L"Unternehmenszentrale > Verwaltungsgebäude Süd 1");
    SavePicture("setup_long_31_inner");

    // Sixteen digits are the most the key pad accepts, so this is the widest code the label has to
    // hold.
    Store()->SetStringValue(K::Key_RoomLockCode, L"4829130055667788");
    PageController::GetInstance()->ShowPage(PageType::SetPasscode, false, Bsx::CStringT());
    EXPECT_EQ(TextOf(L"SetPassCode_PassCode_Label"), L"4829130055667788");
    EXPECT_EQ(TextOf(L"SetPassCode_Join_Label"), Res(str::kDone));
    SavePicture("setup_long_34");
}

} // namespace
