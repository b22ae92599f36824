/*
 * Exercises an in-memory settings store with text, integer and boolean maps, and the paths that
 * carry the working mode, tokens and config values through sealed and plain files. The StoreTest
 * fixture gives each test fresh singletons, its own TempHome and a vector that collects posted
 * notifications. Tests write through Store() and check through Files() or the raw file, or the
 * other way round. Destroying the store and asking for it again plays the part of a program
 * restart, after which only what reached the files can come back.
 */
#include "core/QBTAppData.h"

#include "core/CustomizationHook.h"
#include "core/QBTKeyConstants.h"
#include "services/schedule/ScheduleWindow.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "services/store/participants/QBTPinUserManager.h"
#include "support/TempHome.h"
#include "win_room/RoomInclude/IniFile.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

namespace K = QBTKeyConstants;

// One captured notification, with its id already turned into a number, so that whole vectors of
// them can be compared by EXPECT_EQ.
struct Posted {
    unsigned int id;
    int a;
    int b;
    bool operator==(const Posted& o) const { return std::tie(id, a, b) == std::tie(o.id, o.a, o.b); }
};

// The fixture members outlive SetUp, the test body and TearDown, so the singletons are both
// created and destroyed while the temporary home still exists.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Singletons outlive a single test, so one left by an earlier test in the same process
        // would bring its values along.
        ResetSingletons();
        // The lambda holds the fixture's address, so TearDown has to take it out before the
        // fixture is destroyed.
        QBTAppData::SetNotificationPoster([this](QBTNotificationId id, int a, int b) {
            posted.push_back({NotificationNumber(id), a, b});
        });
    }
    void TearDown() override
    {
        QBTAppData::SetNotificationPoster(nullptr);
        // Handlers set in a test body may refer to its locals, which are already gone when
        // TearDown runs. All are cleared here, whether or not the test set them.
        QBTAppData::SetTouchMonitorQuery(nullptr);
        QBTAppData::SetWebServerQuery(nullptr);
        SetCustomizationHandler(nullptr);
        ResetSingletons();
    }
    static void ResetSingletons()
    {
        QBTAppData::DestroyInstance();
        QBTLocalDataUtils::DestroyInstance();
        QBTParticipantsUtil::DestroyInstance();
        QBTPinUserManager::DestroyInstance();
        ScheduleWindow::DestroyInstance();
    }

    // Asks for the instance on each call instead of keeping a pointer, because a test may destroy
    // the store halfway and a kept pointer would dangle.
    QBTAppData* Store() { return QBTAppData::GetInstance(); }
    QBTLocalDataUtils* Files() { return QBTLocalDataUtils::GetInstance(); }

    TempHome home;
    std::vector<Posted> posted;
};

// ----- Maps and their defaults --------------------------------------------------------------

TEST_F(StoreTest, AbsentValuesReadAsTheirDefaults)
{
    EXPECT_TRUE(Store()->GetStringValue(K::Key_WorkEmail).IsEmpty());
    // An absent integer reads as -1, so a stored 0 remains distinguishable from no value.
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), -1);
    // The boolean getter returns whether the key is present and hands the value out through the
    // reference. Both starting values are tried, since a getter that wrote a fixed value on a miss
    // would pass one of them.
    bool value = true;
    EXPECT_FALSE(Store()->GetBoolValue(K::Key_IsPairedWithRoom, value));
    EXPECT_TRUE(value) << "the caller's default is left as it was";
    value = false;
    EXPECT_FALSE(Store()->GetBoolValue(K::Key_IsPairedWithRoom, value));
    EXPECT_FALSE(value);
}

TEST_F(StoreTest, SetGetRemoveForEachMap)
{
    Store()->SetStringValue(K::Key_PairingCode, L"123 456");
    // Zero and false are stored on purpose: they are the values a getter could most easily mistake
    // for absent.
    Store()->SetIntValue(0, K::Key_QBTMeetingType);
    Store()->SetBoolValue(false, K::Key_CanCreateRoom);
    EXPECT_EQ(Store()->GetStringValue(K::Key_PairingCode), L"123 456");
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), 0);
    // Starts as the opposite of the stored value, so the false checked below must have come from
    // the map.
    bool flag = true;
    EXPECT_TRUE(Store()->GetBoolValue(K::Key_CanCreateRoom, flag));
    EXPECT_FALSE(flag);

    Store()->RemoveStringValue(K::Key_PairingCode);
    Store()->RemoveIntValue(K::Key_QBTMeetingType);
    Store()->RemoveBoolValue(K::Key_CanCreateRoom);
    Store()->RemoveIntValue(K::Key_QBTMeetingType); // absent: nothing happens
    EXPECT_TRUE(Store()->GetStringValue(K::Key_PairingCode).IsEmpty());
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), -1);
    EXPECT_FALSE(Store()->GetBoolValue(K::Key_CanCreateRoom, flag));
}

TEST_F(StoreTest, MapsAreIndependent)
{
    // One key goes into the integer map alone, and the other two maps must still miss it.
    Store()->SetIntValue(1, K::Key_QBTMeetingType);
    bool flag = false;
    EXPECT_FALSE(Store()->GetBoolValue(K::Key_QBTMeetingType, flag));
    EXPECT_TRUE(Store()->GetStringValue(K::Key_QBTMeetingType).IsEmpty());
}

TEST_F(StoreTest, KeyMatchIsExact)
{
    // The unusual spelling is part of the key. A tidied spelling or a change of case is a
    // different key and finds nothing.
    Store()->SetStringValue(K::Key_IPC_DeivceId, L"dev");
    EXPECT_TRUE(Store()->GetStringValue(L"Key_IPC_DeviceId").IsEmpty());
    EXPECT_TRUE(Store()->GetStringValue(L"key_ipc_deivceid").IsEmpty());
    EXPECT_EQ(Store()->GetStringValue(L"Key_IPC_DeivceId"), L"dev");
}

TEST_F(StoreTest, EveryStoreKeyHasOneMapAndAUniqueText)
{
    std::set<std::wstring> seen;
    for (const K::StoreKey& entry : K::kStoreKeys) {
        const std::wstring text = entry.key;
        // This key is exempt from the uniqueness check, so the table may list it more than once.
        if (text == K::kConfWebServer)
            continue;
        // insert() reports false in its second member when the text was already in the set.
        EXPECT_TRUE(seen.insert(text).second) << Bsx::WideToUtf8(text);
    }
    // These spellings are pinned because lookups match exactly: changing a letter in the table
    // would change the key.
    EXPECT_TRUE(seen.count(L"Key_IsInRecieveSipCallPage"));
    EXPECT_TRUE(seen.count(L"Key_FeedbackAutoDisapear"));
    EXPECT_TRUE(seen.count(L"Key_isOnEntryMuted"));
}

TEST_F(StoreTest, LockSettingAbsentMeansLocked)
{
    // Here absent means true, unlike a plain boolean lookup, so the removal at the end must bring
    // the lock back on after an explicit false.
    EXPECT_TRUE(Store()->IsLockSettingOn());
    Store()->SetBoolValue(true, K::LockSetting);
    EXPECT_TRUE(Store()->IsLockSettingOn());
    Store()->SetBoolValue(false, K::LockSetting);
    EXPECT_FALSE(Store()->IsLockSettingOn());
    Store()->RemoveBoolValue(K::LockSetting);
    EXPECT_TRUE(Store()->IsLockSettingOn());
}

TEST_F(StoreTest, JoinOnlyModeChangeRule)
{
    struct Step {
        bool value;
        bool posts;
        bool update;
    };
    // Each row builds on the one before, so their order matters. The first false counts as no
    // change from absent and posts nothing, true then posts and raises the update flag, and a
    // second true posts nothing and lowers the flag again.
    const Step steps[] = {
        {false, false, false}, {true, true, true}, {true, false, false}, {false, true, true}, {false, false, false}};
    for (const Step& step : steps) {
        posted.clear();
        Store()->SetBoolValue(step.value, K::Key_IsJoinOnlyMode);
        EXPECT_EQ(posted.size(), step.posts ? 1u : 0u) << "value " << step.value;
        if (step.posts) {
            EXPECT_EQ(posted.front(), (Posted{35, 0, 0}));
        }
        // Starts as the opposite of the expected value, so a getter that leaves the reference
        // alone cannot pass.
        bool update = !step.update;
        ASSERT_TRUE(Store()->GetBoolValue(K::Key_IsJoinOnlyModeUpdate, update));
        EXPECT_EQ(update, step.update);
        bool stored = !step.value;
        ASSERT_TRUE(Store()->GetBoolValue(K::Key_IsJoinOnlyMode, stored));
        EXPECT_EQ(stored, step.value);
    }
}

TEST_F(StoreTest, OtherBooleansLeaveTheJoinOnlyKeysAlone)
{
    Store()->SetBoolValue(true, K::Key_IsPairedWithRoom);
    bool update = false;
    EXPECT_FALSE(Store()->GetBoolValue(K::Key_IsJoinOnlyModeUpdate, update));
    EXPECT_TRUE(posted.empty());
}

// The web settings forget the chosen countries; they live in the text map, so that is where
// they are removed.
TEST_F(StoreTest, CountrySelectionsAreRemovedFromTheTextMap)
{
    Store()->SetStringValue(K::Key_MainPageCountryId, L"49");
    Store()->SetStringValue(K::Key_SharingPageCountryId, L"1");
    // A third text that must survive, which shows that the removal is limited to the two country
    // keys.
    Store()->SetStringValue(K::Key_PhoneLastInput, L"0301234");
    Store()->RemoveCountrySelections();
    EXPECT_TRUE(Store()->GetStringValue(K::Key_MainPageCountryId).IsEmpty());
    EXPECT_TRUE(Store()->GetStringValue(K::Key_SharingPageCountryId).IsEmpty());
    EXPECT_EQ(Store()->GetStringValue(K::Key_PhoneLastInput), L"0301234");
}

// ----- Working mode, token, restore ---------------------------------------------------------

TEST_F(StoreTest, WorkModeIsOnlyExactlyOneOrTwo)
{
    struct Case {
        const wchar_t* stored;
        int mode;
    };
    // The text is compared as a whole and not parsed as a number: "01", "1 " and "2x" would give
    // 1, 1 and 2 in a lenient parser but count as mode 0 here.
    const Case cases[] = {{L"1", 1},  {L"2", 2},  {L"", 0},   {L"0", 0},  {L"3", 0},
                          {L"01", 0}, {L"1 ", 0}, {L" 2", 0}, {L"2x", 0}, {L"-1", 0}};
    EXPECT_EQ(Store()->GetWorkMode(), 0) << "absent";
    for (const Case& c : cases) {
        // Through the sealed store, so the stored text is exactly the case's text.
        std::string sealed;
        ASSERT_TRUE(Files()->EncryptData(Bsx::WideToUtf8(c.stored), sealed));
        int error = 0;
        // When sealing yields no text, the key is taken out, which also clears what the previous
        // row wrote.
        if (sealed.empty())
            ASSERT_TRUE(IniFile::RemoveValue(home.StorePath(), "CorvaneMeetingChat", "Key_QBWorkMode", &error));
        else
            ASSERT_TRUE(IniFile::WriteValue(home.StorePath(), "CorvaneMeetingChat", "Key_QBWorkMode", sealed, 0600,
                                            true, &error));
        // The file was changed behind the store's back, so the same instance has to look at it
        // again on each call.
        EXPECT_EQ(Store()->GetWorkMode(), c.mode) << "\"" << Bsx::WideToUtf8(c.stored) << "\"";
    }
}

TEST_F(StoreTest, SetWorkModeWritesTheStoreAndReportsFailure)
{
    EXPECT_TRUE(Store()->SetWorkMode(2));
    EXPECT_EQ(Store()->GetWorkMode(), 2);
    EXPECT_EQ(Files()->GetValueFromLocalDB(K::Key_QBWorkMode), L"2");
    EXPECT_TRUE(Store()->SetWorkMode(0));
    EXPECT_EQ(Store()->GetWorkMode(), 0);

    // Mode 0 was stored just before the folder goes, so the 1 read back below cannot come from the
    // file.
    std::filesystem::remove_all(home.DataFolder());
    EXPECT_FALSE(Store()->SetWorkMode(1));
    // What could not be written holds for the rest of the run; the store holds none of it.
    EXPECT_EQ(Store()->GetWorkMode(), 1);
    EXPECT_TRUE(Files()->GetValueFromLocalDB(K::Key_QBWorkMode).IsEmpty());
}

TEST_F(StoreTest, WorkModeSealedForAnotherUserReadsAsNone)
{
    ASSERT_TRUE(Store()->SetWorkMode(2));
    // The same instance reads before and after the switch, so a mode of 2 kept in memory would
    // show up here.
    home.SwitchDataHome("someone-else");
    EXPECT_EQ(Store()->GetWorkMode(), 0);
}

TEST_F(StoreTest, TokenSaveAndRestore)
{
    // The accented letter tests the text conversion in both directions. The hyphen behind it ends
    // the hex escape, which would otherwise take in any hex digits that follow.
    EXPECT_TRUE(Store()->SaveToken(K::kRefreshTokenDBKey, L"refresh-\x00e9-token"));
    EXPECT_EQ(Store()->RestoreToken(K::kRefreshTokenDBKey), L"refresh-\x00e9-token");
    // The readable part of the token must not appear in the raw file.
    EXPECT_EQ(TempHome::ReadFile(home.StorePath()).find("refresh"), std::string::npos);

    // Sign-out forgets the token by saving an empty one.
    EXPECT_TRUE(Store()->SaveToken(K::kRefreshTokenDBKey, L""));
    EXPECT_TRUE(Store()->RestoreToken(K::kRefreshTokenDBKey).IsEmpty());
    // Saving an empty token removes the entry itself, so even the key name is gone from the file.
    EXPECT_EQ(TempHome::ReadFile(home.StorePath()).find("Vexa"), std::string::npos);
}

TEST_F(StoreTest, TokenWithEmptyKeyIsRefused)
{
    EXPECT_FALSE(Store()->SaveToken(L"", L"token"));
    // A refused save must not create the store file either.
    EXPECT_NE(::access(home.StorePath().c_str(), F_OK), 0);
    EXPECT_TRUE(Store()->RestoreToken(L"").IsEmpty());
}

TEST_F(StoreTest, ForeignTokenIsNotRestored)
{
    ASSERT_TRUE(Store()->SaveToken(K::kRefreshTokenDBKey, L"mine"));
    home.SwitchDataHome("another-user");
    EXPECT_TRUE(Store()->RestoreToken(K::kRefreshTokenDBKey).IsEmpty());
}

TEST_F(StoreTest, RestoreAtStartFillsTheTextMap)
{
    ASSERT_TRUE(Files()->SetValueToLocalConfig(K::kWebServerKey, L"https://rooms.example"));
    ASSERT_TRUE(Store()->SaveToken(K::kRefreshTokenDBKey, L"tok"));
    ASSERT_TRUE(Files()->SetValueToLocalDB(K::RoomEmail, L"room@example"));
    ASSERT_TRUE(Files()->SetValueToLocalDB(K::Key_QBWorkMode, L"1"));
    // Drops whatever the calls above left in memory, so the values checked below can only come
    // from the files.
    QBTAppData::DestroyInstance();

    Store()->ReadConfigFromFile();
    EXPECT_EQ(Store()->GetStringValue(K::kConfWebServer), L"https://rooms.example");
    EXPECT_EQ(Store()->GetStringValue(K::VexaRefreshToken), L"tok");
    EXPECT_EQ(Store()->GetStringValue(K::RoomEmail), L"room@example");
    // The working mode was written to the file too, but the restore does not copy it into the text
    // map, hence three entries and not four.
    EXPECT_EQ(Store()->stringValues.size(), 3u);
    EXPECT_TRUE(Store()->intValues.empty());
    EXPECT_TRUE(Store()->boolValues.empty());
    EXPECT_TRUE(Store()->IsLockSettingOn());
}

TEST_F(StoreTest, RestoreWithoutFilesStoresEmptyTexts)
{
    Store()->ReadConfigFromFile();
    // Missing values are still entered, as empty texts. GetStringValue cannot show the difference,
    // so the test looks at the map directly.
    ASSERT_EQ(Store()->stringValues.size(), 3u);
    for (const auto& [key, value] : Store()->stringValues)
        EXPECT_TRUE(value.IsEmpty()) << Bsx::WideToUtf8(key);
}

TEST_F(StoreTest, RestoreSurvivesATamperedStore)
{
    ASSERT_TRUE(Store()->SaveToken(K::kRefreshTokenDBKey, L"tok"));
    ASSERT_TRUE(Files()->SetValueToLocalDB(K::RoomEmail, L"room@example"));
    std::string contents = TempHome::ReadFile(home.StorePath());
    // "Vexa=" is five characters long, so adding 10 lands on the sixth character of the sealed
    // value and leaves the key intact.
    const size_t at = contents.find("Vexa=") + 10;
    // Swapping to A or B guarantees a different character while the length of the file stays the
    // same.
    contents[at] = contents[at] == 'A' ? 'B' : 'A';
    ASSERT_TRUE(TempHome::WriteFile(home.StorePath(), contents));

    Store()->ReadConfigFromFile();
    EXPECT_TRUE(Store()->GetStringValue(K::VexaRefreshToken).IsEmpty());
    EXPECT_EQ(Store()->GetStringValue(K::RoomEmail), L"room@example");
    // A value that cannot be unsealed is skipped without rewriting the file, and its neighbour is
    // still read.
    EXPECT_EQ(TempHome::ReadFile(home.StorePath()), contents);
}

TEST_F(StoreTest, StandaloneRun)
{
    struct Case {
        bool touchMonitor;
        const wchar_t* setting; // null: not written
        bool standalone;
    };
    // Without a touch monitor the run is standalone even when the setting is "no". With one, it
    // takes "yes", "1" or "TRUE"; a missing or unknown word means no.
    const Case cases[] = {{false, L"no", true}, {false, nullptr, true}, {true, nullptr, false},
                          {true, L"yes", true}, {true, L"TRUE", true},  {true, L"1", true},
                          {true, L"no", false}, {true, L"maybe", false}};
    for (const Case& c : cases) {
        QBTAppData::SetTouchMonitorQuery([&c] { return c.touchMonitor; });
        // A null setting is saved as an empty text, which also replaces the value left by the row
        // before.
        ASSERT_TRUE(Files()->SetValueToLocalConfig(K::kStandaloneRunKey, c.setting ? c.setting : L""));
        EXPECT_EQ(Store()->IsStandaloneRun(), c.standalone)
            << c.touchMonitor << " " << (c.setting ? Bsx::WideToUtf8(c.setting) : "(none)");
    }
}

TEST_F(StoreTest, WebServerFromConfigDefaultsToEmpty)
{
    // The same instance is asked before and after the write, so an empty first answer must not be
    // remembered.
    EXPECT_TRUE(Store()->GetWebServerFromConfig().IsEmpty());
    ASSERT_TRUE(Files()->SetValueToLocalConfig(K::kWebServerKey, L"https://w"));
    EXPECT_EQ(Store()->GetWebServerFromConfig(), L"https://w");
}

TEST_F(StoreTest, PathsOfDataAndLogs)
{
    EXPECT_EQ(Bsx::WideToUtf8(Store()->GetLogsFolder()), home.LogsFolder());
    EXPECT_EQ(Bsx::WideToUtf8(Store()->GetLocalDataFilePath(L"conf_avatar_x")), home.DataFolder() + "/conf_avatar_x");
    const std::wstring bundle = Store()->GetCaBundlePath();
    // Compares the last 12 characters, the length of "/qcacert.pem", and leaves the folder open. A
    // path shorter than that would make the subtraction wrap and substr throw.
    EXPECT_EQ(bundle.substr(bundle.size() - 12), L"/qcacert.pem");
}

TEST_F(StoreTest, PrivacyPolicyUrlGoesThroughTheCustomisationHook)
{
    QBTAppData::SetWebServerQuery([] { return Bsx::CStringT(L"https://web.example"); });
    std::vector<std::wstring> seen;
    SetCustomizationHandler([&](int area, int hook, int count, Bsx::CStringT* args) {
        // A failed ASSERT leaves only this lambda, not the test. The size check on seen below then
        // catches a handler that stopped early or was not called.
        ASSERT_EQ(area, 1);
        ASSERT_EQ(hook, 3);
        ASSERT_EQ(count, 2);
        // Both arguments are copied before the second is overwritten, because the handler changes
        // the address in place and the test needs the original as well.
        seen.assign({args[0], args[1]});
        args[1] = L"https://custom.example/privacy";
    });
    EXPECT_EQ(Store()->GetPrivacyPolicyUrl(), "https://custom.example/privacy");
    ASSERT_EQ(seen.size(), 2u);
    // The language depends on the machine, so the expected address is built from the one the hook
    // received. "en-us" has the short form, while another language becomes a folder in front of
    // privacy.html.
    const std::wstring& language = seen[0];
    const std::wstring expected =
        language == L"en-us" ? L"https://web.example/privacy?onlycontent=1&nohyperlink=1"
                             : L"https://web.example/" + language + L"/privacy.html?onlycontent=1&nohyperlink=1";
    EXPECT_EQ(seen[1], expected);
}

// ----- Camera presets and speaker volume ----------------------------------------------------

TEST_F(StoreTest, CameraPresetNames)
{
    // Presets are found by their index and not by their position: 2 is the second entry, and 1 is
    // a gap that reads as empty.
    Store()->SetCameraPresets({{0, "Door"}, {2, "Table"}});
    EXPECT_EQ(Store()->GetCameraPresetName(2), "Table");
    EXPECT_TRUE(Store()->GetCameraPresetName(-1).empty());
    EXPECT_TRUE(Store()->GetCameraPresetName(1).empty());
    Store()->SetCameraPresetName(0, "Entrance");
    // Renaming an index that is not in the list adds nothing, so the size stays at 2.
    Store()->SetCameraPresetName(5, "Nowhere");
    EXPECT_EQ(Store()->GetCameraPresetName(0), "Entrance");
    EXPECT_EQ(Store()->cameraPresetNames.size(), 2u);
}

TEST_F(StoreTest, SpeakerVolumeInRange)
{
    struct Case {
        float volume;
        bool stored;
    };
    // Both ends of 0 to 255 belong to the range and fractions are kept. A value outside is ignored
    // and not clamped: 255.5 leaves the old volume in place.
    const Case cases[] = {{255.0f, true}, {0.0f, true}, {100.5f, true}, {255.5f, false}, {-1.0f, false}};
    for (const Case& c : cases) {
        posted.clear();
        // A starting value that no row uses, so an ignored volume can be told from a stored one.
        Store()->audioDeviceInfo.speakerVolume = 7.0f;
        Store()->SetSpeakerVolumeInRange(c.volume);
        EXPECT_EQ(Store()->audioDeviceInfo.speakerVolume, c.stored ? c.volume : 7.0f) << c.volume;
        const std::vector<Posted> expected = c.stored ? std::vector<Posted>{{37, 0, 0}} : std::vector<Posted>{};
        EXPECT_EQ(posted, expected) << c.volume;
    }
}

} // namespace
