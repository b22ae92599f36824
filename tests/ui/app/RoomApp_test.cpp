#include "support/app/RoomAppFixture.h"

#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTStateMachine.h"

namespace {

// The program as start-up puts it together, on the simulated room with no saved sign-in: it shows
// its first page and leaves a picture of it.
TEST_F(RoomAppTest, StartsOnItsFirstPageWithNothingSaved)
{
    RunPumps(20);
    // Nothing saved: the pairing page, and the store holds no sign-in and no pairing.
    EXPECT_EQ(CurrentPage(), PageType::PairingCode);
    EXPECT_TRUE(QBTAppData::GetInstance()->GetStringValue(QBTKeyConstants::VexaRefreshToken).IsEmpty());
    bool paired = false;
    (void)QBTAppData::GetInstance()->GetBoolValue(QBTKeyConstants::Key_IsPairedWithRoom, paired);
    EXPECT_FALSE(paired);
    SavePicture("room_app_first_page");
}

} // namespace
