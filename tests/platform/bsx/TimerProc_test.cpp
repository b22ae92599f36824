/*
 * Checks timers that belong to an object, on a clock the test moves by hand. SetTimer with id 0
 * hands out a new id, while another id is kept as given, and due timers reach OnTimer during
 * AdvanceMs. Owner records each id in a vector of the fixture, so the record outlives an owner
 * that is deleted.
 */
#include "bsx/TimerProc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "clock/Clock.h"

namespace {

class Owner : public Bsx::CTimerProc {
public:
    // The vector is borrowed and has to outlive the owner.
    explicit Owner(std::vector<uintptr_t>* fired) : m_fired(fired) {}
    using CTimerProc::IsTimerSet;
    using CTimerProc::KillTimer;
    using CTimerProc::SetTimer;

    // A one-shot timer kills itself first, as the program's objects do.
    uintptr_t oneShot = 0;
    bool deleteSelfOnTimer = false;
    std::unique_ptr<Owner>* holder = nullptr;

protected:
    void OnTimer(uintptr_t id) override
    {
        if (id == oneShot) {
            KillTimer(id);
            oneShot = 0;
        }
        // Recording comes before the reset below, which deletes this object and with it the
        // m_fired member.
        m_fired->push_back(id);
        if (deleteSelfOnTimer && holder)
            holder->reset(); // must be safe: nothing runs after us
    }

private:
    std::vector<uintptr_t>* m_fired;
};

class TimerProcTest : public testing::Test {
protected:
    // Owners are locals of the test bodies, so they are gone before this clock is.
    qbt::ManualClock clock;
    std::vector<uintptr_t> fired;
};

TEST_F(TimerProcTest, FiresPeriodicallyWithItsId)
{
    Owner owner(&fired);
    const uintptr_t id = owner.SetTimer(0, 100);
    ASSERT_NE(id, 0u);
    clock.AdvanceMs(99);
    EXPECT_TRUE(fired.empty());
    clock.AdvanceMs(1);
    EXPECT_EQ(fired, std::vector<uintptr_t>{id});
    // The time is now 350 ms, so the timer has fired at 100, 200 and 300.
    clock.AdvanceMs(250);
    EXPECT_EQ(fired, (std::vector<uintptr_t>{id, id, id}));
    EXPECT_TRUE(owner.KillTimer(id));
    EXPECT_FALSE(owner.KillTimer(id));
    clock.AdvanceMs(1000);
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(TimerProcTest, SettingAnArmedIdReArmsIt)
{
    Owner owner(&fired);
    const uintptr_t id = owner.SetTimer(0, 100);
    clock.AdvanceMs(60);
    EXPECT_EQ(owner.SetTimer(id, 100), id);
    clock.AdvanceMs(60); // 120 ms after the first arming, 60 after the second
    EXPECT_TRUE(fired.empty());
    // This reaches 160 ms, which is the second arming at 60 plus the full period of 100.
    clock.AdvanceMs(40);
    EXPECT_EQ(fired, std::vector<uintptr_t>{id});
    clock.AdvanceMs(100);
    EXPECT_EQ(fired.size(), 2u); // still one timer, not two
}

TEST_F(TimerProcTest, OwnerDestroyedWithPendingTimerGetsNoCall)
{
    auto owner = std::make_unique<Owner>(&fired);
    owner->SetTimer(0, 50);
    owner->SetTimer(9, 70);
    owner.reset();
    clock.AdvanceMs(500);
    EXPECT_TRUE(fired.empty());
}

TEST_F(TimerProcTest, OneShotAndSelfDeletionInsideOnTimer)
{
    auto owner = std::make_unique<Owner>(&fired);
    owner->oneShot = owner->SetTimer(0, 30);
    const uintptr_t shot = owner->oneShot;
    // Left armed, a 30 ms timer would fire at 30, 60 and 90; a single entry shows that killing it
    // inside OnTimer works.
    clock.AdvanceMs(100);
    EXPECT_EQ(fired, std::vector<uintptr_t>{shot});
    EXPECT_FALSE(owner->IsTimerSet(shot));

    const uintptr_t periodic = owner->SetTimer(0, 10);
    owner->deleteSelfOnTimer = true;
    owner->holder = &owner;
    // Ten periods fit into this step, but the first call deletes the owner, so only one is
    // recorded.
    clock.AdvanceMs(100);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(fired, (std::vector<uintptr_t>{shot, periodic}));
}

TEST_F(TimerProcTest, IdsAreFreshAcrossOwnersAndChosenIdsAreKept)
{
    Owner a(&fired);
    Owner b(&fired);
    const uintptr_t ida = a.SetTimer(0, 10);
    const uintptr_t idb = b.SetTimer(0, 10);
    EXPECT_NE(ida, idb);
    EXPECT_EQ(a.SetTimer(7, 25), 7u);
    // The two 10 ms timers fire at 10 and 20, and timer 7 fires once at 25.
    clock.AdvanceMs(25);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 7u), 1);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), ida), 2);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), idb), 2);
}

TEST_F(TimerProcTest, ZeroPeriodFiresOnTheNextRun)
{
    Owner owner(&fired);
    owner.oneShot = owner.SetTimer(0, 0);
    clock.AdvanceMs(1);
    EXPECT_EQ(fired.size(), 1u);
}

} // namespace
