#pragma once

// Shared set-up of the room-services suites: the manual clock, a private settings home and a
// meeting-list environment whose texts show their string ids, so tables read plainly.

#include "clock/ManualClock.h"
#include "core/QBTAppData.h"
#include "services/meetings/MeetingListHelper.h"
#include "support/TempHome.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Texts by id: formats keep their placeholder, every other text is "[id]".
inline Bsx::CStringT TestText(unsigned int id)
{
    switch (id) {
    case 2014:
        return L"--:--";
    case 2298:
        return L"ID %s";
    case 2622:
        return L"%s's Meeting";
    case 2701:
        return L"Link %s";
    default:
        return L"[" + std::to_wstring(id) + L"]";
    }
}

// UTC seconds of a civil date and time.
inline int64_t UtcSeconds(int y, int mo, int d, int h, int mi, int s = 0)
{
    y -= mo <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return (era * 146097 + doe - 719468) * 86400 + h * 3600 + mi * 60 + s;
}

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = std::make_unique<TempHome>();
        clock.SetTimeZone("UTC");
        clock.SetWallTimeMs(UtcSeconds(2024, 3, 5, 12, 0) * 1000);
        MeetingListHelper::Environment env;
        env.loginInfo = [this] { return login; };
        env.capabilityFlag = [this](size_t i) { return i < capabilities.size() && capabilities[i]; };
        env.isMeetingActive = [this] { return meetingActive; };
        env.isCallOutEnabled = [this] { return callOutEnabled; };
        env.isCallInNumber = [this](const std::string& n) { return n == callInNumber; };
        env.uiLanguageId = [this] { return uiLanguage; };
        env.roomInfoText3 = [this] { return roomOwnNumber; };
        env.loadString = TestText;
        MeetingListHelper::SetEnvironment(env);
    }

    void TearDown() override
    {
        MeetingListHelper::ResetEnvironment();
        QBTAppData::DestroyInstance();
        QBTLocalDataUtils::DestroyInstance();
        m_home.reset();
    }

    qbt::ManualClock clock;
    LoginInfo login;
    std::array<bool, 29> capabilities{};
    bool meetingActive{false};
    bool callOutEnabled{false};
    std::string callInNumber{"+14155550123"};
    unsigned int uiLanguage{0x409};
    std::string roomOwnNumber;

private:
    std::unique_ptr<TempHome> m_home;
};
