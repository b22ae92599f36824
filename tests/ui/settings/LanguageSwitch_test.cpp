// The language menu of the room information page on the simulated room: the nine languages of
// menu 100 with the one in use marked, its place above the button, and a choice: the settings
// key written, the restart asked of the room application or done by the program itself, and the
// language's table loaded when the program starts again.

#include "SettingsPagesFixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/QBTController.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogCatalogueSupport.h"
#include "ui/framework/MainWindow.h"
#include "ui/pages/settings/SettingsRoomInfoPage.h"
#include "ui/pages/settings/SwitchLanguageDialog.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

namespace {

namespace K = QBTKeyConstants;

struct Language {
    unsigned int id;
    unsigned int table;
};
constexpr Language kLanguages[] = {{1033, 507}, {2052, 508}, {3076, 509}, {1031, 510}, {3082, 511},
                                   {1036, 512}, {1041, 513}, {1046, 514}, {1049, 515}};

class LanguageSwitchTest : public SettingsPagesTest {
protected:
    void SetUp() override
    {
        SettingsPagesTest::SetUp();
        Controller()->SetProcessStarterForTesting([this](const std::vector<std::string>& argv) {
            started.push_back(argv);
            return true;
        });
        UseLanguage(1033);
    }
    void TearDown() override
    {
        Controller()->SetProcessStarterForTesting({});
        Controller()->SetRestartOnExit(false);
        Controller()->SetRestartHandedToRoomApp(false);
        // What a restart in place would carry over is left to no later test.
        QBTController::SetSettingsReturnForRestart(false);
        SettingsPagesTest::TearDown();
    }
    // The language a start of the program reads.
    void UseLanguage(unsigned int id)
    {
        ASSERT_TRUE(Store()->SetValueToLocalConfig(K::kLanguageIdKey, std::to_wstring(id), K::kSettingsFileName));
        (void)Controller()->LoadLanguageResource();
    }
    [[nodiscard]] std::wstring StoredLanguage() const
    {
        return Store()->GetValueFromLocalConfig(K::kLanguageIdKey, K::kSettingsFileName);
    }
    SwitchLanguageDialog* OpenMenu()
    {
        auto* page = dynamic_cast<SettingsRoomInfoPage*>(Host()->GetSubPage(SettingsMainPage::SectionRoom));
        EXPECT_NE(page, nullptr);
        EXPECT_TRUE(Tap(L"SettingsRoomInfo_SwitchLanguage_Button"));
        Settle();
        return page ? page->GetLanguageMenu() : nullptr;
    }
    // The menu opened and a finger on "Deutsch"; false when either is not on the screen.
    bool ChooseGermanByTouch()
    {
        SwitchLanguageDialog* menu = OpenMenu();
        if (!menu)
            return false;
        RECT item{};
        menu->Menu().GetItemScreenRect(item, menu->Menu().GetItemIndex(3));
        if (item.bottom <= item.top)
            return false;
        TapAt(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
        Settle();
        return true;
    }
    std::vector<std::vector<std::string>> started;
};

TEST_F(LanguageSwitchTest, TheMenuListsEveryLanguageAndMarksTheOneInUse)
{
    OpenSettings();
    SwitchLanguageDialog* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->Menu().IsMenuVisible());
    ASSERT_EQ(menu->GetLanguages().size(), 9u);
    ASSERT_EQ(menu->Menu().GetItemCount(), 18) << "a divider after every language, the last one too";
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(menu->GetLanguages()[i].id, kLanguages[i].id);
        CDrawMenuItem* item = menu->Menu().FindItem(static_cast<int>(i));
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->m_separator);
        EXPECT_EQ(item->m_rightImagePresent, i == 0) << i;
        CDrawMenuItem* divider = menu->Menu().FindItem(1000 + static_cast<int>(i));
        ASSERT_NE(divider, nullptr);
        EXPECT_TRUE(divider->m_separator);
    }
    EXPECT_EQ(menu->Menu().FindItem(3)->m_text, L"Deutsch");
    // The menu's bottom edge on the anchor 40 below the button's top, centred on the button.
    const RECT button = Find(L"SettingsRoomInfo_SwitchLanguage_Button")->GetPos();
    const POINT anchor{(button.left + button.right) / 2, button.top + 40};
    RECT rect{};
    menu->Menu().GetMenuRect(rect);
    EXPECT_EQ(menu->GetLastOrigin().x, anchor.x - menu->Menu().GetContentWidth() / 2 - 25);
    EXPECT_EQ(menu->GetLastOrigin().y, anchor.y - (rect.bottom - rect.top));
    SavePicture("settings_language_menu_open");
    // Rows a finger hits, with the program's row text; the dividers drawn between the rows, and
    // none under the last one, where the menu's rounded bottom ends.
    EXPECT_GE(menu->Menu().FindItem(0)->m_height, 56);
    const auto dividerColour = [&](int id) {
        const RECT r = menu->Menu().LayoutItem(id).item;
        const POINT origin = menu->GetLastOrigin();
        return ScreenColour(POINT{origin.x + (r.left + r.right) / 2, origin.y + r.top});
    };
    EXPECT_NE(dividerColour(1000), 0xFFFFFFu) << "the first divider is drawn";
    EXPECT_NE(dividerColour(1008), dividerColour(1000)) << "the last divider lies on the menu's frame";

    // The language in use: nothing written, no restart.
    menu->OnMenuAction(0);
    EXPECT_FALSE(Controller()->GetRestartOnExit());
    EXPECT_EQ(StoredLanguage(), L"1033");
}

TEST(LanguageMenuPlacement, BottomEdgeOnTheAnchor)
{
    EXPECT_EQ(SwitchLanguageDialog::PopupOrigin(POINT{500, 400}, 200, 120).x, 500 - 100 - 25);
    EXPECT_EQ(SwitchLanguageDialog::PopupOrigin(POINT{500, 400}, 200, 120).y, 280);
}

// Per language: the id written and the table the next start loads.
TEST_F(LanguageSwitchTest, EachChoiceIsWrittenAndLoadedOnRestart)
{
    OpenSettings();
    for (size_t i = 0; i < 9; ++i) {
        const Language& language = kLanguages[i];
        SCOPED_TRACE(language.id);
        UseLanguage(i == 0 ? 1031 : 1033);
        SwitchLanguageDialog* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        Controller()->SetRestartOnExit(false);
        menu->OnMenuAction(static_cast<int>(i));
        EXPECT_EQ(StoredLanguage(), std::to_wstring(language.id));
        EXPECT_TRUE(Controller()->GetRestartOnExit());
        // The program started again reads the key and loads its table.
        (void)Controller()->LoadLanguageResource();
        EXPECT_EQ(Controller()->GetUILanguageId(), language.id);
        EXPECT_EQ(GetSelectedStringTable(), language.table);
    }
}

// Standalone: the program ends at once and starts itself again.
TEST_F(LanguageSwitchTest, StandaloneTheProgramRestartsItself)
{
    OpenSettings();
    ASSERT_TRUE(ChooseGermanByTouch());
    EXPECT_EQ(StoredLanguage(), L"1031");
    EXPECT_TRUE(Controller()->GetRestartOnExit());
    EXPECT_FALSE(Controller()->IsRestartHandedToRoomApp());
    Controller()->RestartApp(); // as the main window's end runs it
    ASSERT_EQ(started.size(), 1u);
    (void)Controller()->LoadLanguageResource();
    EXPECT_EQ(GetSelectedStringTable(), 510u);
}

// A settings folder that takes no writes kept no sign-in either, so a restart for the language
// would come back signed out: the language stays, nothing restarts, and the screen says why,
// with the folder.
TEST_F(LanguageSwitchTest, ALanguageTheFolderCannotTakeRestartsNothingAndSaysWhy)
{
    OpenSettings();
    const Bsx::CStringT folder = QBTLocalDataUtils::GetInstance()->GetDataFolder();
    std::filesystem::remove_all(Bsx::WideToUtf8(folder));
    std::ofstream(Bsx::WideToUtf8(folder)) << "not a folder";
    // The folder's own tip, said once at the first write that fails, comes and goes first.
    EXPECT_FALSE(Store()->SetWorkMode(1));
    AdvanceMs(7000);
    RunPumps(4);
    ASSERT_FALSE(Shown(L"NormalTipsPage_Tips_Label"));

    ASSERT_TRUE(ChooseGermanByTouch());
    RunPumps(2);
    EXPECT_FALSE(Controller()->GetRestartOnExit()) << "a restart would sign the room out";
    Controller()->RestartApp();
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(Controller()->GetUILanguageId(), 1033u);
    EXPECT_EQ(TextOf(L"NormalTipsPage_Tips_Label"),
              std::wstring(dialog_catalogue::FormatText(str::kTheLanguageCannotChangeWhileSettings, folder)));
    SavePicture("settings_language_not_stored");
    EXPECT_EQ(CurrentPage(), PageType::MainPage);
}

class LanguageRestartTest : public LanguageSwitchTest {
protected:
    LanguageRestartTest() { keepRoomState = true; } // the restarted program signs the room in again
};

// The program started again after a language was chosen comes back where the language was chosen:
// the settings tab, its room page with the language button; a later start comes up on the home
// page as usual.
TEST_F(LanguageRestartTest, TheRestartedProgramComesBackOnTheSettingsWithTheLanguages)
{
    OpenSettings();
    ASSERT_TRUE(ChooseGermanByTouch());
    ASSERT_TRUE(Controller()->GetRestartOnExit());
    EXPECT_EQ(StoredLanguage(), L"1031");
    Controller()->RestartApp();
    ASSERT_EQ(started.size(), 1u);

    // A process started again remembers no tab.
    CurrentHomeTab = HomeTabNone;
    RestartProgram();
    RunPumps(60);
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    auto* main = dynamic_cast<MainPage*>(PageController::GetInstance()->GetPage(PageType::MainPage));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetDisplayedTab(), HomeTabSettings);
    ASSERT_NE(Host(), nullptr);
    EXPECT_TRUE(Host()->IsVisible());
    EXPECT_TRUE(Shown(L"SettingsRoomInfo_SwitchLanguage_Button")) << "the language button is on the screen";
    // The room's capabilities arrive after the page is up: the audio check-up row follows them,
    // and the rows under it stay where the finger finds them.
    EXPECT_TRUE(Shown(L"SettingsRoomInfoPage_AudioCheck_Layout"));
    SavePicture("settings_language_back_after_restart");
    SwitchLanguageDialog* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->Menu().IsMenuVisible());
    EXPECT_EQ(CurrentDialog(), DialogType{0}) << "no passcode is asked";
    menu->Menu().CloseMenu();

    // Only that start: the next one is the home page's.
    CurrentHomeTab = HomeTabNone;
    RestartProgram();
    RunPumps(60);
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    main = dynamic_cast<MainPage*>(PageController::GetInstance()->GetPage(PageType::MainPage));
    ASSERT_NE(main, nullptr);
    EXPECT_NE(main->GetDisplayedTab(), HomeTabSettings);
}

// Hosted on the room PC with the link to the room application down: nobody else would start the
// controller again, so it restarts itself once the exit timer ends it.
TEST_F(LanguageSwitchTest, HostedWithTheLinkDownTheProgramRestartsItself)
{
    OpenSettings();
    SetFlag(K::Key_IPC_IsSupportIPC, true);
    SwitchLanguageDialog* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    menu->OnMenuAction(3);
    EXPECT_EQ(StoredLanguage(), L"1031");
    EXPECT_FALSE(Controller()->IsRestartHandedToRoomApp()) << "no Restart went out";
    Controller()->RestartApp();
    EXPECT_EQ(started.size(), 1u);
}

} // namespace
