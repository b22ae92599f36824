#include "support/app/RoomAppFixture.h"

#include "core/QBTStateMachine.h"
#include "ui/framework/PageType.h"

namespace {

// The program as start-up puts it together, on the simulated room with no saved sign-in: it shows
// its first page and leaves a picture of it.
TEST_F(RoomAppTest, StartsOnItsFirstPageWithNothingSaved)
{
    RunPumps(20);
    EXPECT_NE(CurrentPage(), 0);
    SavePicture("room_app_first_page");
}

} // namespace
