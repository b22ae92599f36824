// Start-up the fixtures that show texts share: the string tables, the UI language and the
// notification window. Header-only because QBT_TEST_SOURCE_DIR belongs to each test program.
//
// A run in another UI language: QBT_TEST_UI_TABLE names its string table (508 to 515; the
// ctest runs tests_ui_<folder>_<table> and scripts/text-fit-sweep.sh set it). The program then
// runs as it does after the settings' language switch chose that language: the language id in
// the settings file and its table loaded by the controller, so texts, dates and every other
// language rule follow.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bsx/BsxString.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "reslib/UnknownStrings.h"
#include "reslib/reslib.h"
#include "support/TempHome.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

namespace qbt_test {

// The English table, which every other table mirrors.
inline constexpr unsigned int kEnglishTable = 507;
// The menu of the settings' language switch: each language by its id, named in itself.
inline constexpr unsigned int kLanguageMenuId = 100;

// The string table this run's UI language asks for; the English one when none is asked for.
inline unsigned int RunUiTable()
{
    const char* table = std::getenv("QBT_TEST_UI_TABLE");
    if (!table || !*table)
        return kEnglishTable;
    const unsigned long value = std::strtoul(table, nullptr, 10);
    return value >= 507 && value <= 515 ? static_cast<unsigned int>(value) : kEnglishTable;
}

// The language id of the language switch whose string table is `table`; 0 when the switch lists
// none (or its menu is not loaded).
inline unsigned int LanguageIdOfTable(unsigned int table)
{
    std::vector<ResMenuItem> languages;
    if (!LoadMenuItems(kLanguageMenuId, languages))
        return 0;
    for (const ResMenuItem& language : languages) {
        if (QBTController::GetStringTableId(language.id) == table)
            return language.id;
    }
    return 0;
}

// The program in the UI language of `table`, as a start after the language switch chose it: the
// id written to the settings file and the controller loading the language. Without a temporary
// home (no settings file of the test's own) only the table is loaded.
inline void UseUiLanguage(unsigned int table)
{
    const unsigned int language = LanguageIdOfTable(table);
    if (language != 0 && TempHome::IsActive() &&
        QBTLocalDataUtils::GetInstance()->SetValueToLocalConfig(QBTKeyConstants::kLanguageIdKey,
                                                                std::to_wstring(language))) {
        (void)QBTController::GetInstance()->LoadLanguageResource();
        EXPECT_EQ(GetSelectedStringTable(), table) << "language " << language;
        return;
    }
    EXPECT_TRUE(LoadResXml(table)) << "table " << table;
}

// The string tables, from beside the program or, for a build of the test targets alone, which
// has no resources link beside them, from the source tree; then the run's UI language.
inline void StartTestResources()
{
    ResModule module = LoadResourceModule();
    if (!module)
        module = LoadResourceModuleFromFolder(Bsx::Utf8ToWide(QBT_TEST_SOURCE_DIR "/../resources"));
    ReslibStartup(module);
    LoadResXml(kEnglishTable);
    if (const unsigned int table = RunUiTable(); table != kEnglishTable)
        UseUiLanguage(table);
    // Ids asked for before this test began are not its own.
    (void)TakeUnknownStringIds();
}

// The text of a string id in the loaded table, as a page shows it; a test failure when no table
// has the id.
inline std::wstring TableText(unsigned int id)
{
    const Bsx::CStringT text = LoadStringFromRes(id);
    EXPECT_FALSE(text.IsEmpty()) << "string " << id << " is in no table";
    return std::wstring(text);
}

// The text of a string id with its conversions filled in, as the page formats it.
template <typename... Args>
std::wstring TableText(unsigned int id, Args... args)
{
    Bsx::CStringT text;
    text.Format(TableText(id).c_str(), args...);
    return std::wstring(text);
}

// Whether this run writes its pictures: English always; another language only when asked
// (QBT_TEST_SAVE_PICTURES=1, as scripts/text-fit-sweep.sh does), for German, Russian, both Chinese
// and Japanese. The language runs in ctest check the fit only: writing a picture costs more than
// taking it.
inline bool RunSavesPictures()
{
    switch (RunUiTable()) {
    case kEnglishTable:
        return true;
    case 508:
    case 509:
    case 510:
    case 513:
    case 515: {
        const char* asked = std::getenv("QBT_TEST_SAVE_PICTURES");
        return asked != nullptr && std::string(asked) == "1";
    }
    default:
        return false;
    }
}

// A picture's file name: `name`, with the run's table after it in another language
// ("home_main_510.png"), so the languages' pictures lie side by side.
inline std::string PictureFileName(const std::string& name)
{
    const unsigned int table = RunUiTable();
    return name + (table == kEnglishTable ? std::string() : "_" + std::to_string(table)) + ".png";
}

// Creates the notification window and lets handler hear every notification id.
inline void HearAllNotifications(INotifcationHandler* handler)
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    center->CreateNotificationWindow();
    for (unsigned int id = kFirstNotificationId; id <= kLastNotificationId; ++id)
        center->RegisterNotification(static_cast<QBTNotificationId>(id), handler);
}

} // namespace qbt_test
