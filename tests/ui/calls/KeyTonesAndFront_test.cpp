// The phone page's key pad as start-up joins the program: each key plays its tone on the audio
// layer (the null back-end under tests records what it played, in order), and the call page that
// follows a call-out brings the main window to the front.

#include "CallsAppFixture.h"

#include <string>
#include <vector>

#include "audio/SoundPlayer.h"
#include "core/PageType.h"
#include "core/startup/QBTStartup.h"
#include "ui/framework/MainWindow.h"
#include "win/TopLevelWindow.h"

namespace {

constexpr unsigned kPlayedWithinMs = 10000;

class PhoneKeysTest : public CallsAppTest {
protected:
    PhoneKeysTest() { UseCalls(kFourCountries); }
};

std::string FileName(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

TEST_F(PhoneKeysTest, EachKeyOfThePadPlaysItsToneInOrder)
{
    Phone* phone = OpenPhonePage();
    ASSERT_NE(phone, nullptr);
    audio::SoundPlayer* player = QBTStartup::GetSoundPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->WaitUntilIdle(kPlayedWithinMs));
    player->ClearPlayedClips();
    TapKeys(L"90#*1");
    ASSERT_TRUE(player->WaitUntilIdle(kPlayedWithinMs));
    const std::vector<audio::SoundPlayer::Played> played = player->PlayedClips();
    std::vector<std::string> names;
    for (const audio::SoundPlayer::Played& clip : played) {
        names.push_back(FileName(clip.path));
        EXPECT_GT(clip.frames, 0u) << clip.path;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"609.wav", "600.wav", "610.wav", "611.wav", "601.wav"}));
    EXPECT_EQ(phone->GetNumber(), L"90#*1");
}

TEST_F(PhoneKeysTest, TheCallPageBringsTheMainWindowToTheFront)
{
    Phone* phone = OpenPhonePage();
    ASSERT_NE(phone, nullptr);
    TapKeys(L"2079460958");
    win::TopLevelWindow* window = Window()->GetTopLevelWindow();
    ASSERT_NE(window, nullptr);
    const int raisedBefore = window->RaiseCount();
    ASSERT_TRUE(Tap(L"Phone_Call_Button"));
    Settle();
    ASSERT_EQ(CurrentPage(), PageType::InCall);
    EXPECT_GT(window->RaiseCount(), raisedBefore);
}

} // namespace
