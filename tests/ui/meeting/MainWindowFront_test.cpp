// The in-meeting page brings the main window to the front of the desktop when it shows.

#include "MeetingFixture.h"

#include "core/PageType.h"
#include "ui/framework/MainWindow.h"
#include "win/TopLevelWindow.h"

namespace {

TEST_F(MeetingAppTest, TheMeetingPageBringsTheMainWindowToTheFront)
{
    win::TopLevelWindow* window = Window()->GetTopLevelWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(SignInWithTestAccount());
    const int raisedBefore = window->RaiseCount();
    ASSERT_TRUE(JoinMeeting());
    EXPECT_EQ(CurrentPage(), PageType::InMeeting);
    EXPECT_GT(window->RaiseCount(), raisedBefore);
}

} // namespace
