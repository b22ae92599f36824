// The settings lock as the device pages use it: a locked change asks for the passcode and runs
// once after the right one, a cancel forgets it, only the visible owner of a code acts, and an
// opening without action unlocks even when an old action was left behind.

#include "DeviceSettingsFixture.h"

#include <algorithm>

#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/framework/SettingsLock.h"
#include "ui/pages/settings/SettingsCECPage.h"
#include "ui/pages/settings/SettingsCameraPage.h"
#include "ui/pages/settings/SettingsMicrophonePage.h"

namespace {

class DeviceLockTest : public DeviceSettingsTest {
protected:
    SettingsMicrophonePage* ShowMicrophones() { return Host(new SettingsMicrophonePage(PaintManager(), Callback())); }
    [[nodiscard]] int CountCalls(const std::string& prefix) const
    {
        const auto& calls = const_cast<DeviceLockTest*>(this)->Room().Calls();
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    [[nodiscard]] bool Locked() const { return Store()->IsLockSettingOn(); }
    [[nodiscard]] bool DialogOpen() const
    {
        return DialogFactory::GetInstance()->IsDialogShown(DialogType::UnlockSettings);
    }
    // Taps the microphone row at the index (its centre).
    void TapRow(SettingsMicrophonePage* page, size_t index)
    {
        ASSERT_LT(index, page->GetRows().size());
        ASSERT_TRUE(TapControl(page->GetRows()[index]));
        Settle();
    }
};

TEST_F(DeviceLockTest, LockedTapAsksAndRunsOnceForEveryStateAndAnswer)
{
    enum class Lock {
        Absent,
        On,
        Off
    };
    enum class Answer {
        Right,
        Wrong,
        Empty,
        Cancel
    };
    struct Case {
        Lock lock;
        bool current; // the tapped microphone is the one selected and in use
        Answer answer;
        bool asks;
        int selects; // SelectMicrophone calls that follow
    };
    const Case cases[] = {
        {Lock::Absent, false, Answer::Right, true, 1}, {Lock::Absent, false, Answer::Wrong, true, 0},
        {Lock::Absent, false, Answer::Empty, true, 0}, {Lock::Absent, false, Answer::Cancel, true, 0},
        {Lock::On, false, Answer::Right, true, 1},     {Lock::On, false, Answer::Cancel, true, 0},
        {Lock::On, true, Answer::Right, false, 0},     {Lock::Absent, true, Answer::Right, false, 0},
        {Lock::Off, false, Answer::Right, false, 1},   {Lock::Off, true, Answer::Right, false, 0},
    };
    SettingsMicrophonePage* page = ShowMicrophones();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lock " << static_cast<int>(c.lock) << " current " << c.current << " answer "
                                        << static_cast<int>(c.answer));
        if (c.lock == Lock::Absent)
            RemoveLock();
        else
            SetLocked(c.lock == Lock::On);
        // The room's own choice again: the ceiling array, selected and in use.
        Store()->audioDeviceInfo.microphones[0].selected = true;
        Store()->audioDeviceInfo.microphones[0].flag1 = true;
        Store()->audioDeviceInfo.microphones[1].selected = false;
        page->SetVisible(false);
        ShowHosted(page);
        Room().ClearCalls();
        TapRow(page, c.current ? 0 : 1);
        EXPECT_EQ(DialogOpen(), c.asks);
        if (c.asks) {
            EXPECT_EQ(SettingsLock::GetPendingAction(), SettingsLock::kSelectMicrophone);
            EXPECT_EQ(CountCalls("SelectMicrophone"), 0) << "nothing before the passcode";
            if (c.answer == Answer::Cancel) {
                CancelPasscode();
            } else {
                EnterPasscode(c.answer == Answer::Right ? kPasscode : c.answer == Answer::Wrong ? L"000000" : L"");
                if (c.answer != Answer::Right) {
                    EXPECT_TRUE(DialogOpen()) << "a wrong or empty passcode keeps the dialog";
                    CancelPasscode();
                }
            }
            EXPECT_FALSE(DialogOpen());
            EXPECT_EQ(SettingsLock::GetPendingAction(), SettingsLock::kNone) << "run or forgotten, never left";
            EXPECT_EQ(Locked(), c.lock != Lock::Off) << "the passcode runs the action and keeps the lock";
        }
        RunPumps(10);
        EXPECT_EQ(CountCalls("SelectMicrophone"), c.selects);
    }
}

TEST_F(DeviceLockTest, AfterTheActionRanTheNextTapAsksAgain)
{
    SetLocked(true);
    SettingsMicrophonePage* page = ShowMicrophones();
    TapRow(page, 1);
    EnterPasscode(kPasscode);
    RunPumps(20);
    EXPECT_TRUE(Store()->audioDeviceInfo.microphones[1].selected) << "the room selected the table microphone";
    TapRow(page, 2);
    EXPECT_TRUE(DialogOpen());
}

TEST_F(DeviceLockTest, ARowIndexBeyondAShrunkListSelectsNothingAndClearsTheCode)
{
    SetLocked(true);
    SettingsMicrophonePage* page = ShowMicrophones();
    TapRow(page, 2);
    ASSERT_TRUE(DialogOpen());
    // The room reports one microphone fewer while the dialog is open.
    Store()->audioDeviceInfo.microphones.pop_back();
    Post(QBTNotificationId::DeviceSettingsUpdated);
    ASSERT_EQ(page->GetRows().size(), 2u);
    Room().ClearCalls();
    EnterPasscode(kPasscode);
    EXPECT_EQ(CountCalls("SelectMicrophone"), 0);
    EXPECT_EQ(SettingsLock::GetPendingAction(), SettingsLock::kNone);
}

TEST_F(DeviceLockTest, AHiddenPageNeitherRunsNorForgetsItsCode)
{
    SetLocked(true);
    SettingsMicrophonePage* page = ShowMicrophones();
    TapRow(page, 1);
    page->SetVisible(false);
    Settle();
    Post(QBTNotificationId::UnlockedForPendingAction);
    EXPECT_EQ(SettingsLock::GetPendingAction(), SettingsLock::kSelectMicrophone);
    Post(QBTNotificationId::UnlockCancelled);
    EXPECT_EQ(SettingsLock::GetPendingAction(), SettingsLock::kSelectMicrophone);
}

TEST_F(DeviceLockTest, APageForgetsOnlyItsOwnCodes)
{
    ShowMicrophones();
    SettingsLock::SetPendingAction(SettingsLock::kCecPowerOn);
    Post(QBTNotificationId::UnlockCancelled);
    Post(QBTNotificationId::UnlockedForPendingAction);
    EXPECT_EQ(SettingsLock::GetPendingAction(), SettingsLock::kCecPowerOn) << "another page's code stays";
    SettingsLock::SetPendingAction(SettingsLock::kSelectMicrophone);
    Post(QBTNotificationId::UnlockCancelled);
    EXPECT_EQ(SettingsLock::GetPendingAction(), SettingsLock::kNone) << "the page's own code is forgotten";
}

// A pending action whose dialog was closed another way (all dialogs closed for a meeting) used to
// be run by the right passcode of the next opening without action, which then did not unlock.
TEST_F(DeviceLockTest, AnOpeningWithoutActionUnlocksDespiteAStaleCode)
{
    SetLocked(true);
    SettingsMicrophonePage* page = ShowMicrophones();
    TapRow(page, 1);
    ASSERT_TRUE(DialogOpen());
    DialogFactory::GetInstance()->CloseAllDialogs(true);
    Settle();
    ASSERT_EQ(SettingsLock::GetPendingAction(), SettingsLock::kSelectMicrophone) << "closing posts nothing";

    Room().ClearCalls();
    SettingsLock::AskToUnlock();
    Settle();
    EXPECT_EQ(SettingsLock::GetPendingAction(), SettingsLock::kNone);
    EnterPasscode(kPasscode);
    RunPumps(10);
    EXPECT_FALSE(Locked()) << "the right passcode unlocks";
    EXPECT_EQ(CountCalls("SelectMicrophone"), 0) << "the stale action does not run";
}

TEST_F(DeviceLockTest, LockingIsAtOnceAndAbsentCountsAsLocked)
{
    RemoveLock();
    EXPECT_TRUE(SettingsLock::IsLocked());
    SetLocked(false);
    EXPECT_FALSE(SettingsLock::IsLocked());
    SettingsLock::Lock();
    EXPECT_TRUE(SettingsLock::IsLocked());
    EXPECT_FALSE(DialogOpen()) << "locking asks nothing";
}

// The lock turned on or off while the CEC page was hidden: the page shows the new look when it
// is shown again, not only on a lock change while it is visible.
TEST_F(DeviceLockTest, TheCecPageShowsTheLockItWasHiddenThrough)
{
    auto* cec = Host(new SettingsCECPage(PaintManager(), Callback()));
    auto* powerOn = dynamic_cast<DuiLib::CButtonUI*>(cec->FindSubControl(L"SettingsCECPage_CEC_PowerOn_Button"));
    ASSERT_NE(powerOn, nullptr);
    for (const bool locked : {true, false, true}) {
        SCOPED_TRACE(locked);
        cec->SetVisible(false);
        Settle();
        SetLocked(locked);
        ShowHosted(cec);
        EXPECT_EQ(powerOn->GetTextColor(), locked ? 0xFFA7A6AAu : 0xFFFFFFFFu);
    }
}

// A call that rings while the settings' passcode dialog is open takes its place: the dialog
// closes (the asked-for rename is dropped, as Cancel drops it) and none opens while the call
// rings, so no tap meant for the dialog lands on the call's buttons. The SIP call page and the
// meeting reminder do the same.
TEST_F(DeviceLockTest, ARingingCallIsNeverUnderASettingsDialog)
{
    SetLocked(true);
    Store()->audioDeviceInfo.controlCameras.clear();
    auto* camera = Host(new SettingsCameraPage(PaintManager(), Callback()));
    DialogFactory* dialogs = DialogFactory::GetInstance();
    PageController* pages = PageController::GetInstance();
    camera->OnDeviceItemLongPressed(1);
    Settle();
    ASSERT_TRUE(dialogs->IsDialogShown(DialogType::UnlockSettings));
    ASSERT_EQ(SettingsLock::GetPendingAction(), SettingsLock::kRenameCamera);
    // A room's invitation rings.
    pages->ShowMostTopPage(PageType::ReceiveRoomInvitation);
    ASSERT_EQ(pages->GetMostTopPageType(), PageType::ReceiveRoomInvitation);
    Settle();
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::UnlockSettings));
    EXPECT_EQ(SettingsLock::GetPendingAction(), -1);
    camera->OnDeviceItemLongPressed(1);
    Settle();
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::UnlockSettings)) << "no passcode dialog over the ringing call";
    EXPECT_EQ(SettingsLock::GetPendingAction(), -1);
    pages->HideMostTopPage();
    Settle();

    for (const PageType page : {PageType::SipInCall, PageType::MeetingAlert}) {
        SCOPED_TRACE(page);
        camera->OnDeviceItemLongPressed(1);
        Settle();
        ASSERT_TRUE(dialogs->IsDialogShown(DialogType::UnlockSettings));
        pages->ShowPage(page, false, {});
        Settle();
        EXPECT_FALSE(dialogs->IsDialogShown(DialogType::UnlockSettings));
        camera->OnDeviceItemLongPressed(1);
        Settle();
        EXPECT_FALSE(dialogs->IsDialogShown(DialogType::UnlockSettings));
        if (pages->IsCurrentPage(page))
            pages->HideCurrentPage();
        Settle();
        ShowHosted(camera);
    }
}

} // namespace
