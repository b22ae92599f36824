// The settings pages in a second language: the resource folder with a German table whose words
// for these pages are longer (a test-only table; the shipped one has no German for them yet),
// the pages built in it and their pictures left to look at.

#include "SettingsPagesFixture.h"

#include <filesystem>
#include <fstream>

#include "reslib/reslib.h"
#include "support/TestResources.h"
#include "ui/pages/settings/SettingsAboutPage.h"
#include "ui/pages/settings/SettingsPhonePage.h"
#include "ui/pages/settings/SettingsRoomInfoPage.h"

namespace {

namespace fs = std::filesystem;

// These words are keyed by string id, and the test loads them as language 510. "Mikrofon", which
// the test also expects, is not among them, so it has to come from the shipped strings linked
// beside this table.
constexpr const char* kGermanTexts = R"xml(<?xml version="1.0" encoding="utf-8"?>
<strings>
  <string id="2111">Version der Raumsteuerung</string>
  <string id="2625">Version der Raumanwendung</string>
  <string id="2406">Datenschutzrichtlinie</string>
  <string id="2725">Direktdurchwahlnummern</string>
  <string id="2723">Firmenrufnummer</string>
  <string id="2724">Anruferkennung</string>
  <string id="2726">Ortsvorwahlregelung</string>
  <string id="2722">Ortsnetzkennzahl</string>
  <string id="2332">Besprechungsraum</string>
  <string id="2296">Besprechungskennung</string>
  <string id="2029">Audioüberprüfung</string>
  <string id="2568">Zum Terminplanungsbildschirm wechseln</string>
  <string id="2522">Abmelden</string>
  <string id="2834">Raumkennwort ändern</string>
  <string id="2768">Beenden</string>
  <string id="2775">Sprache</string>
  <string id="2525">SIP-Rufnummer</string>
</strings>
)xml";

// Runs the settings pages on a temporary resource folder: links to the shipped files plus one real
// file holding kGermanTexts.
class GermanSettingsPagesTest : public SettingsPagesTest {
protected:
    // The base set-up goes first and the German resources replace its own afterwards, before
    // OpenSettings shows any settings page.
    void SetUp() override
    {
        SettingsPagesTest::SetUp();
        // The shipped resources, with the German table of this test beside the shipped ones.
        const fs::path shipped = fs::canonical(fs::path(QBT_TEST_SOURCE_DIR) / ".." / "resources");
        // The process id in the name keeps test processes running at the same time out of each
        // other's folder.
        m_folder = fs::temp_directory_path() / ("qbt-settings-de-" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id would make the link creation below
        // fail on names that exist.
        fs::remove_all(m_folder);
        // Made even if the shipped strings have no 510 folder, since opening a file for writing
        // does not create its directory.
        fs::create_directories(m_folder / "strings" / "510");
        // "strings" is left out because a link to the whole folder would put the test's table into
        // the shipped resources.
        for (const fs::directory_entry& entry : fs::directory_iterator(shipped)) {
            if (entry.path().filename() != "strings")
                fs::create_directory_symlink(entry.path(), m_folder / entry.path().filename());
        }
        // Folders become real and only files are links. The iterator gives a folder before its
        // contents, so each link finds its parent in place.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(shipped / "strings")) {
            const fs::path relative = fs::relative(entry.path(), shipped / "strings");
            if (entry.is_directory())
                fs::create_directories(m_folder / "strings" / relative);
            else
                fs::create_symlink(entry.path(), m_folder / "strings" / relative);
        }
        // The temporary stream is closed at the end of this statement, so the table is complete on
        // disk before it is loaded.
        std::ofstream(m_folder / "strings" / "510" / "zz-settings-pages-test.xml") << kGermanTexts;
        ASSERT_TRUE(ReslibStartup(LoadResourceModuleFromFolder(m_folder.wstring())));
        ASSERT_TRUE(LoadResXml(510));
    }
    // The folder goes last, after the base has shut down and the usual test resources are back in
    // use. Removing it deletes the links, not the shipped files they point to.
    void TearDown() override
    {
        SettingsPagesTest::TearDown();
        qbt_test::StartTestResources();
        fs::remove_all(m_folder);
    }
    fs::path m_folder;
};

TEST_F(GermanSettingsPagesTest, PagesInGerman)
{
    OpenSettings();
    EXPECT_EQ(TextOf(L"SettingsRoomInfo_SwitchLanguage_Label"), L"Sprache");
    EXPECT_EQ(TextOf(L"SettingsMainPage_Mic_Label"), L"Mikrofon");
    // The longest caption fits its column.
    auto* caption = dynamic_cast<DuiLib::CLabelUI*>(Find(L"SettingsRoomInfo_MeetingID_Label"));
    ASSERT_NE(caption, nullptr);
    const RECT pos = caption->GetPos();
    // The text's natural width is compared with the label's laid-out width, so a longer word or a
    // narrower column fails here.
    EXPECT_LE(caption->MeasureText(0).cx, pos.right - pos.left);
    SavePicture("settings_room_info_second_language");
    ASSERT_TRUE(Tap(L"SettigsMainPage_Phone_Layout"));
    EXPECT_EQ(TextOf(L"Settings_Phone_Direct_Number_Name_Label"), L"Direktdurchwahlnummern");
    SavePicture("settings_phone_second_language");
    ASSERT_TRUE(Tap(L"SettigsMainPage_About_Layout"));
    EXPECT_EQ(TextOf(L"SettingsAboutPage_PrivacyPolicy_Label"), L"Datenschutzrichtlinie");
    SavePicture("settings_about_second_language");
}

} // namespace
