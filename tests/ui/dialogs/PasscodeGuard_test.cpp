// One guard for the lock-passcode dialogs: three free tries, then 30 s doubling up to 15 minutes,
// counted on the test clock across closing and reopening; a match resets it.

#include "DialogsFixture.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/LockPasscodeGuard.h"

namespace K = QBTKeyConstants;

namespace {

class PasscodeGuardTest : public DialogsFixture {
protected:
    void SetUp() override
    {
        DialogsFixture::SetUp();
        SetLockPasscode("2468");
        QBTAppData::GetInstance()->SetIntValue(4, K::Key_DialogActionType);
    }
    // Opens the type fresh, types the passcode and presses OK; true when the press was taken.
    bool Try(DialogType type, const wchar_t* passcode)
    {
        CommonDialog* dialog = dialogs->GetCommonDialog(type);
        if (!dialog)
            dialog = Open(type);
        Type(dialog->m_pPasswordBox, passcode);
        if (!dialog->m_pSecondButton->IsEnabled())
            return false;
        Click(dialog->m_pSecondButton);
        RunPending();
        return true;
    }
};

TEST(LockPasscodeGuardTest, ComparesWholeTextsOnly)
{
    EXPECT_TRUE(LockPasscodeGuard::ConstantTimeEquals("2468", "2468"));
    for (const char* other : {"2468 ", "246", "24680", "", "1468"})
        EXPECT_FALSE(LockPasscodeGuard::ConstantTimeEquals("2468", other)) << other;
}

TEST_F(PasscodeGuardTest, WaitsAfterThreeWrongTriesAcrossReopeningAndDoubles)
{
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Try(DialogType::UnlockSettings, L"0000"));
        EXPECT_TRUE(dialogs->IsDialogShown(DialogType::UnlockSettings));
    }
    CommonDialog* dialog = dialogs->GetCommonDialog(DialogType::UnlockSettings);
    EXPECT_FALSE(dialog->m_pSecondButton->IsEnabled());
    EXPECT_NE(TextOf(dialog->m_pMessage).find(L"30"), std::wstring::npos) << TextOf(dialog->m_pMessage);
    EXPECT_EQ(TextOf(dialog->m_pMessage).find(L"0000"), std::wstring::npos) << "never shown";

    // Another dialog of the same guard waits too, and the countdown runs on the clock.
    dialogs->CloseDialog(DialogType::UnlockSettings);
    Open(DialogType::ConfirmPasscode);
    EXPECT_FALSE(Try(DialogType::ConfirmPasscode, L"2468")) << "even the right passcode waits";
    m_clock->AdvanceMs(10000);
    EXPECT_NE(TextOf(dialogs->GetCommonDialog(DialogType::ConfirmPasscode)->m_pMessage).find(L"20"),
              std::wstring::npos);
    m_clock->AdvanceMs(20000);
    EXPECT_FALSE(LockPasscodeGuard::GetInstance().IsWaiting());
    EXPECT_TRUE(dialogs->GetCommonDialog(DialogType::ConfirmPasscode)->m_pMessage->GetText().empty());

    // The fourth wrong try waits 60 s, the fifth 120 s; the longest wait is 15 minutes.
    ASSERT_TRUE(Try(DialogType::ConfirmPasscode, L"1111"));
    EXPECT_EQ(LockPasscodeGuard::GetInstance().RemainingMs(), 60000);
    m_clock->AdvanceMs(60000);
    ASSERT_TRUE(Try(DialogType::ConfirmPasscode, L"1111"));
    EXPECT_EQ(LockPasscodeGuard::GetInstance().RemainingMs(), 120000);
    for (int i = 0; i < 6; ++i) {
        m_clock->AdvanceMs(LockPasscodeGuard::GetInstance().RemainingMs());
        ASSERT_TRUE(Try(DialogType::ConfirmPasscode, L"1111"));
    }
    EXPECT_EQ(LockPasscodeGuard::GetInstance().RemainingMs(), LockPasscodeGuard::kLongestWaitMs);

    // A match after the wait resets the count and runs the action.
    m_clock->AdvanceMs(LockPasscodeGuard::kLongestWaitMs);
    ASSERT_TRUE(Try(DialogType::ConfirmPasscode, L"2468"));
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::ConfirmPasscode));
    EXPECT_EQ(LockPasscodeGuard::GetInstance().GetFailureCount(), 0);
}

TEST_F(PasscodeGuardTest, TheChangePasscodeDialogsRefusalsCount)
{
    for (int i = 0; i < 3; ++i) {
        CommonDialog* dialog = Open(DialogType::ChangeLockPasscode);
        Type(dialog->m_pPasswordBox, L"9999");
        Type(dialog->m_pSecondPasswordBox, L"1357");
        Type(dialog->m_pThirdPasswordBox, L"1357");
        Click(dialog->m_pSecondButton);
        dialogs->OnPasscodeVerifyResult(86);
    }
    EXPECT_TRUE(LockPasscodeGuard::GetInstance().IsWaiting());
    EXPECT_FALSE(dialogs->GetCommonDialog(DialogType::ChangeLockPasscode)->m_pSecondButton->IsEnabled());
    EXPECT_FALSE(Try(DialogType::WindowsLogOff, L"2468"));
}

// Type 20 runs the action read when it opened, whatever the key says at the click.
TEST_F(PasscodeGuardTest, ConfirmPasscodeRunsTheActionItOpenedWith)
{
    QBTAppData::GetInstance()->SetIntValue(2, K::Key_DialogActionType);
    Open(DialogType::ConfirmPasscode);
    QBTAppData::GetInstance()->SetIntValue(0, K::Key_DialogActionType); // written under the dialog
    ASSERT_TRUE(Try(DialogType::ConfirmPasscode, L"2468"));
    EXPECT_EQ(log.logouts, 0);
    EXPECT_EQ(log.ipcExits, 1) << "the exit it was opened for";
}

// Shut down and restart with the room PC unreachable say so.
TEST_F(PasscodeGuardTest, PcActionsWithTheLinkDownShowATip)
{
    for (int code : {3, 4}) {
        SCOPED_TRACE(code);
        QBTAppData::GetInstance()->SetIntValue(code, K::Key_DialogActionType);
        Open(DialogType::ConfirmPasscode);
        ASSERT_TRUE(Try(DialogType::ConfirmPasscode, L"2468"));
        EXPECT_FALSE(dialogs->IsDialogShown(DialogType::ConfirmPasscode));
        ASSERT_TRUE(dialogs->IsDialogShown(DialogType::NormalTip));
        dialogs->CloseNormalTipDialog();
    }
}

TEST_F(PasscodeGuardTest, WrongPasscodeEmptiesTheBoxAndTypingClearsTheLine)
{
    Open(DialogType::ConfirmPasscode);
    ASSERT_TRUE(Try(DialogType::ConfirmPasscode, L"2468 "));
    CommonDialog* dialog = dialogs->GetCommonDialog(DialogType::ConfirmPasscode);
    EXPECT_TRUE(dialog->GetPasswordText().empty());
    EXPECT_EQ(TextOf(dialog->m_pMessage), LoadStringFromRes(str::kWrongPasscodeTryAgain));
    Type(dialog->m_pPasswordBox, L"2");
    EXPECT_TRUE(TextOf(dialog->m_pMessage).empty());
}

// A restart reads the count and the wait back from the encrypted store: no fresh tries.
TEST_F(PasscodeGuardTest, TheCountAndTheWaitOutliveARestart)
{
    LockPasscodeGuard& guard = LockPasscodeGuard::GetInstance();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Try(DialogType::UnlockSettings, L"0000"));
    ASSERT_EQ(guard.RemainingMs(), LockPasscodeGuard::kFirstWaitMs);
    const Bsx::CStringT record = QBTAppData::GetInstance()->GetValueFromLocalDB(LockPasscodeGuard::kStoreKey);
    EXPECT_EQ(record.substr(0, 2), L"3;") << "the count, end and length of the wait, and nothing else";
    EXPECT_EQ(record.substr(record.size() - 6), L";30000");
    EXPECT_EQ(record.find(L"0000;"), std::wstring::npos);

    m_clock->AdvanceMs(10000);
    const int64_t left = guard.RemainingMs();
    EXPECT_NEAR(left, 20000, 10);
    guard.ReloadFromStore();
    EXPECT_EQ(guard.GetFailureCount(), 3);
    EXPECT_EQ(guard.RemainingMs(), left) << "the wait runs on while the program is down";
    EXPECT_FALSE(guard.Verify(L"2468", "2468")) << "the right passcode still waits";

    // The count survives too: the next wrong try after the wait doubles it.
    m_clock->AdvanceMs(left);
    guard.ReloadFromStore();
    EXPECT_FALSE(guard.IsWaiting());
    EXPECT_FALSE(guard.Verify(L"1111", "2468"));
    guard.ReloadFromStore();
    EXPECT_EQ(guard.RemainingMs(), 60000);

    // A match forgets it, stored record included.
    m_clock->AdvanceMs(60000);
    EXPECT_TRUE(guard.Verify(L"2468", "2468"));
    guard.ReloadFromStore();
    EXPECT_EQ(guard.GetFailureCount(), 0);
    EXPECT_TRUE(QBTAppData::GetInstance()->GetValueFromLocalDB(LockPasscodeGuard::kStoreKey).empty());
}

// The wall clock moved between runs: set back it cannot lock for longer than the wait was made
// for; set forward it ends the wait but keeps the count.
TEST_F(PasscodeGuardTest, AMovedClockNeitherStretchesTheWaitNorForgetsTheCount)
{
    LockPasscodeGuard& guard = LockPasscodeGuard::GetInstance();
    for (int i = 0; i < 4; ++i) {
        m_clock->AdvanceMs(guard.RemainingMs());
        guard.RecordFailure();
    }
    ASSERT_EQ(guard.RemainingMs(), 60000);
    const int64_t written = m_clock->WallTimeMs();

    m_clock->SetWallTimeMs(written - 400LL * 24 * 3600 * 1000);
    guard.ReloadFromStore();
    EXPECT_EQ(guard.RemainingMs(), 60000) << "set back a year";

    m_clock->SetWallTimeMs(written + 15000);
    guard.ReloadFromStore();
    EXPECT_EQ(guard.RemainingMs(), 45000);

    m_clock->SetWallTimeMs(written + 24LL * 3600 * 1000);
    guard.ReloadFromStore();
    EXPECT_FALSE(guard.IsWaiting()) << "set forward a day";
    EXPECT_EQ(guard.GetFailureCount(), 4);
    guard.RecordFailure();
    EXPECT_EQ(guard.RemainingMs(), 120000);
}

// A stored record that cannot be read: the first wait from now, never a way round the guard and
// never a lock for ever.
TEST_F(PasscodeGuardTest, AnUnreadableStoredRecordCountsAsThreeWrongTries)
{
    LockPasscodeGuard& guard = LockPasscodeGuard::GetInstance();
    QBTAppData* store = QBTAppData::GetInstance();
    const int64_t farFuture = m_clock->WallTimeMs() + 100LL * 365 * 24 * 3600 * 1000;
    struct Case {
        const char* what;
        std::wstring value;
        bool sealed; // written through the encryption, else as raw text
        int failures;
        int64_t remainingMs;
    } cases[] = {
        {"not numbers", L"many;soon;long", true, 3, LockPasscodeGuard::kFirstWaitMs},
        {"two fields", L"5;0", true, 3, LockPasscodeGuard::kFirstWaitMs},
        {"negative count", L"-4;0;0", true, 3, LockPasscodeGuard::kFirstWaitMs},
        {"negative wait", L"4;0;-30000", true, 3, LockPasscodeGuard::kFirstWaitMs},
        {"damaged seal", L"!!not-sealed!!", false, 3, LockPasscodeGuard::kFirstWaitMs},
        {"a wait for a century", L"9;" + std::to_wstring(farFuture) + L";" + std::to_wstring(farFuture), true, 9,
         LockPasscodeGuard::kLongestWaitMs},
        {"a count beyond counting", L"99999999;0;0", true, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.sealed)
            ASSERT_TRUE(store->SetValueToLocalDB(LockPasscodeGuard::kStoreKey, c.value));
        else
            ASSERT_TRUE(store->SetValueToLocalConfig(LockPasscodeGuard::kStoreKey, c.value, K::kLocalDBFileName));
        guard.ReloadFromStore();
        EXPECT_EQ(guard.GetFailureCount(), c.failures);
        EXPECT_EQ(guard.RemainingMs(), c.remainingMs);
        m_clock->AdvanceMs(guard.RemainingMs());
        EXPECT_FALSE(guard.IsWaiting()) << "the wait ends";
        EXPECT_TRUE(guard.Verify(L"2468", "2468"));
    }
}

} // namespace
