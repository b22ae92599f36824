/*
 * Checks how DialogFactory keeps track of the dialogs it shows: which one is on top, whether the
 * pages behind are enabled, how many are counted and when timed ones go away. The tests show and
 * close dialogs through the factory, then compare its answers with the state of the controls
 * themselves. Time moves only when a test advances the clock, and several closes are followed by a
 * run of the message loop before the result is read. What a type builds comes from registrations,
 * which some tests replace or clear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTNotificationIds.h"
#include "support/LogCapture.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "win/MessageLoop.h"

namespace {

// Counts how often one notification arrives. It registers in its constructor, so it has to exist
// before the call whose notifications it should count.
class Counter : public INotifcationHandler {
public:
    explicit Counter(QBTNotificationId id) { CNotificationCenter::GetInstance()->RegisterNotification(id, this); }
    void OnNotification(QBTNotificationId, int, int) override { ++count; }
    int count = 0;
};

class DialogFactoryTest : public FrameworkFixture {
protected:
    DialogFactory* dialogs = nullptr;
    DuiLib::CContainerUI* container = nullptr;
    void SetUp() override
    {
        FrameworkFixture::SetUp();
        CreateMainWindow();
        dialogs = DialogFactory::GetInstance();
        container = dialogs->GetDialogContainer();
        ASSERT_NE(container, nullptr);
    }
    // Reads the container's own flag. The tests use it to tell whether a dialog is blocking the
    // pages.
    bool PagesEnabled() const { return PageController::GetInstance()->GetNormalPageContainer()->IsOwnEnabled(); }
};

TEST_F(DialogFactoryTest, OnlyTheLastDialogIsVisibleAndClosingRevealsTheOneBelow)
{
    dialogs->ShowDialog(DialogType::MeetingPassword, {.closeCurrent = true, .force = true}, {});
    // Without closeCurrent the new dialog is stacked over the first, which is hidden but keeps its
    // object; that is why the pointer to it can be used again after the upper one closes.
    dialogs->ShowDialog(DialogType::ParticipantActionConfirm, {.force = true}, {});
    DuiLib::CControlUI* seven = dialogs->GetDialog(DialogType::MeetingPassword);
    DuiLib::CControlUI* twelve = dialogs->GetDialog(DialogType::ParticipantActionConfirm);
    ASSERT_NE(seven, nullptr);
    ASSERT_NE(twelve, nullptr);
    EXPECT_FALSE(seven->IsOwnVisible());
    EXPECT_TRUE(twelve->IsOwnVisible());
    EXPECT_FALSE(PagesEnabled());
    EXPECT_TRUE(dialogs->IsDialogVisible(DialogType::ParticipantActionConfirm));
    EXPECT_FALSE(dialogs->IsDialogVisible(DialogType::MeetingPassword));
    // A type that was not opened has no control to ask, and the answer must simply be false.
    EXPECT_FALSE(dialogs->IsDialogVisible(DialogType{8}));

    dialogs->CloseDialog(DialogType::ParticipantActionConfirm);
    // Lets the work queued by the close finish before the object is looked up.
    win::MessageLoop::Current()->RunPending();
    EXPECT_EQ(dialogs->GetDialog(DialogType::ParticipantActionConfirm), nullptr);
    EXPECT_TRUE(seven->IsOwnVisible());
    // The dialog below is visible again, but the current type does not go back to it; it reads 0.
    EXPECT_EQ(dialogs->GetCurrentDialogType(), DialogType{0});

    // Closing the last dialog must also put the keyboard away. Earlier steps may have closed it
    // already, so only the increase is checked.
    const int closesBefore = m_services.keyboardCloses;
    dialogs->CloseDialog(DialogType::MeetingPassword);
    EXPECT_TRUE(PagesEnabled());
    EXPECT_FALSE(container->IsOwnVisible());
    EXPECT_GT(m_services.keyboardCloses, closesBefore);
    EXPECT_EQ(dialogs->GetShownCount(), 0);
}

TEST_F(DialogFactoryTest, UnforcedShowOfTheCurrentTypeChangesNothing)
{
    Counter shown(QBTNotificationId::DialogShown);
    dialogs->ShowDialog(DialogType::SignInFailed, {.closeCurrent = true, .force = true}, L"a");
    m_clock->RunPending();
    // Looks the dialog up on every call, because a forced show builds a new one and a kept pointer
    // would be to the old one.
    auto message = [this] { return dialogs->GetCommonDialog(DialogType::SignInFailed)->m_pMessage->GetText(); };
    // Without force, a show of the type that is already current is dropped: text "b" does not
    // appear and no second notification is sent.
    dialogs->ShowDialog(DialogType::SignInFailed, {.closeCurrent = true}, L"b");
    m_clock->RunPending();
    EXPECT_EQ(message(), L"a");
    EXPECT_EQ(shown.count, 1);
    // Forced: built anew with the new text.
    dialogs->ShowDialog(DialogType::SignInFailed, {.closeCurrent = true, .force = true}, L"c");
    EXPECT_EQ(message(), L"c");
    EXPECT_EQ(dialogs->GetShownCount(), 1);
}

// The last three fields tell whether types 5, 12 and 37 are still open after CloseAllDialogs. Only
// an unforced close during a meeting leaves any: 12 and 37 stay and 5 goes.
struct CloseAllCase {
    const char* name;
    bool inMeeting;
    bool force;
    bool fiveOpen, twelveOpen, thirtySevenOpen;
};

TEST_F(DialogFactoryTest, CloseAllKeepsTheInMeetingKindsDuringAMeeting)
{
    const CloseAllCase cases[] = {
        {"meeting, not forced", true, false, false, true, true},
        {"meeting, forced", true, true, false, false, false},
        {"no meeting", false, false, false, false, false},
    };
    for (const CloseAllCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_services.inMeeting = c.inMeeting;
        // None of these shows closes the current dialog, so all three are open together when the
        // close comes.
        for (DialogType type : {DialogType{5}, DialogType{12}, DialogType{37}})
            dialogs->ShowDialog(type, {.force = true}, {});
        dialogs->CloseAllDialogs(c.force);
        EXPECT_EQ(dialogs->IsDialogShown(DialogType{5}), c.fiveOpen);
        EXPECT_EQ(dialogs->IsDialogShown(DialogType{12}), c.twelveOpen);
        EXPECT_EQ(dialogs->IsDialogShown(DialogType{37}), c.thirtySevenOpen);
        // A closed dialog must also lose its object, not just its place in the list.
        EXPECT_EQ(dialogs->GetDialog(DialogType{5}) != nullptr, c.fiveOpen);
        // Leaves the meeting and closes by force, so what the first case keeps open cannot leak
        // into the next one.
        m_services.inMeeting = false;
        dialogs->CloseAllDialogs(true);
        EXPECT_EQ(dialogs->GetShownCount(), 0);
    }
}

TEST_F(DialogFactoryTest, TypesWithoutADialogAreRefused)
{
    for (DialogType type :
         {DialogType{0}, DialogType{8}, DialogType{9}, DialogType{19}, DialogType{23}, DialogType{54}}) {
        SCOPED_TRACE(type);
        // Even a forced show must leave no trace for these types: a counted dialog or disabled
        // pages without anything on screen would lock the user out.
        dialogs->ShowDialog(type, {.closeCurrent = true, .force = true}, {});
        EXPECT_FALSE(dialogs->IsDialogShown(type));
        EXPECT_EQ(dialogs->GetShownCount(), 0);
        EXPECT_TRUE(PagesEnabled());
    }
}

TEST_F(DialogFactoryTest, ClosingOwnClassTypesRemovesTheirObjects)
{
    for (DialogType type :
         {DialogType{1}, DialogType{2}, DialogType{29}, DialogType{34}, DialogType{36}, DialogType{49}}) {
        SCOPED_TRACE(type);
        dialogs->ShowDialog(type, {.force = true}, {});
        EXPECT_TRUE(dialogs->IsDialogShown(type));
        // The object has to exist first, or the check for its removal after the close would prove
        // nothing.
        EXPECT_NE(dialogs->GetDialog(type), nullptr);
        dialogs->CloseAllDialogs(true);
        EXPECT_EQ(dialogs->GetDialog(type), nullptr);
        EXPECT_EQ(dialogs->GetShownCount(), 0);
        EXPECT_TRUE(PagesEnabled());
    }
}

TEST_F(DialogFactoryTest, ConnectingTwiceCountsOnceAndTimesOut)
{
    dialogs->ShowConnectingDialog(L"Connecting", {}, 5);
    // The second call must not stack another wait, so both the factory's count and the container's
    // number of children stay at 1.
    dialogs->ShowConnectingDialog(L"Connecting", {}, 5);
    EXPECT_EQ(dialogs->GetShownCount(), 1);
    EXPECT_EQ(container->GetCount(), 1);
    // The time-out is given in seconds, so 5 means 5000 ms: the wait is still there at 4999 and
    // gone one millisecond later.
    m_clock->AdvanceMs(4999);
    EXPECT_TRUE(dialogs->IsDialogShown(DialogType::Connecting));
    m_clock->AdvanceMs(1);
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::Connecting));
    EXPECT_EQ(dialogs->GetShownCount(), 0);
}

// A passcode asked for while the room joins a meeting: the wait's dialog comes over it, another
// dialog comes and goes over both, and when the wait closes the passcode is on top and usable again.
TEST_F(DialogFactoryTest, AWaitClosedOverADialogShowsTheDialogAgain)
{
    dialogs->ShowDialog(DialogType::ConfirmPasscode, {.force = true}, {});
    DuiLib::CControlUI* passcode = dialogs->GetDialog(DialogType::ConfirmPasscode);
    ASSERT_NE(passcode, nullptr);
    // With 0 seconds the wait has no time-out, so only the explicit close below can end it.
    dialogs->ShowConnectingDialog(L"Joining", {}, 0);
    dialogs->ShowDialog(DialogType::Feedback, {.force = true}, {});
    // Closing the topmost dialog must reveal the wait directly below it, not the passcode at the
    // bottom.
    dialogs->CloseDialog(DialogType::Feedback);
    EXPECT_FALSE(passcode->IsOwnVisible()) << "the wait is on top";
    dialogs->CloseConnectingDialog();
    win::MessageLoop::Current()->RunPending();
    EXPECT_TRUE(passcode->IsOwnVisible()) << "the passcode is on top again";
    EXPECT_TRUE(dialogs->IsDialogShown(DialogType::ConfirmPasscode));
    // The passcode dialog is still open, so the pages have to stay disabled after the wait is
    // gone.
    EXPECT_FALSE(PagesEnabled());
}

TEST_F(DialogFactoryTest, ConnectingAndTipBuildersGetTheirSwitchesAndTimes)
{
    DialogBuildContext seen;
    for (DialogType type : {DialogType::Connecting, DialogType::NormalTip}) {
        // Replaces the builders of both types with one that records the context it is given. It
        // returns a plain container, so the factory has a control to show while the test looks
        // only at what was passed.
        DialogFactory::RegisterOwnDialog(type, [&seen](const DialogBuildContext& context) {
            seen = context;
            return new DuiLib::CContainerUI();
        });
    }
    const struct {
        const char* name;
        bool connecting;
        int seconds;
        bool animation; // animation-only for the connecting dialog, with-animation for the tip
        bool transparent;
        // A wait takes its seconds as they are, 7 giving 7000 and 0 no time-out. A tip is held
        // between 3 and 10 seconds, so 0 gives 3000 and 11 gives 10000.
        UINT timeoutMs;
    } cases[] = {
        {"connecting, animation only, transparent, 7 s", true, 7, true, true, 7000},
        {"connecting, text, no time-out", true, 0, false, false, 0},
        {"tip, animated, 0 s", false, 0, true, true, 3000},
        {"tip, 11 s", false, 11, false, true, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so a builder that is not called fails the checks instead of
        // passing on the values of the case before.
        seen = DialogBuildContext{};
        if (c.connecting)
            dialogs->ShowConnectingDialog(L"Joining", {.animationOnly = c.animation, .transparent = c.transparent},
                                          c.seconds);
        else
            dialogs->ShowNormalTipDialog(c.seconds, c.animation, L"Saved");
        EXPECT_EQ(seen.dialogType, c.connecting ? DialogType::Connecting : DialogType::NormalTip);
        EXPECT_EQ(seen.text, c.connecting ? L"Joining" : L"Saved");
        EXPECT_EQ(seen.paintManager, dialogs->GetPaintManager());
        EXPECT_EQ(seen.builderCallback, dialogs->GetBuilderCallback());
        // The one expected flag is compared with a different field for each kind of dialog. A tip
        // is always expected to be transparent, though its call has no argument for that.
        EXPECT_EQ(c.connecting ? seen.animationOnly : seen.withAnimation, c.animation);
        EXPECT_EQ(seen.transparent, c.transparent);
        EXPECT_EQ(seen.timeoutMs, c.timeoutMs);
        dialogs->CloseAllDialogs(true);
    }
}

TEST_F(DialogFactoryTest, ReusedCameraSettingsShowTheCameraAskedForNow)
{
    // The round without a registered function has to come first, because nothing in the loop
    // removes the registration again.
    for (bool registered : {false, true}) {
        SCOPED_TRACE(registered);
        std::vector<std::wstring> reinits;
        if (registered) {
            DialogFactory::RegisterOwnDialogReinit(
                DialogType::CameraAdvancedSetting,
                [&reinits](DuiLib::CControlUI*, const Bsx::CStringT& id) { reinits.push_back(id); });
        }
        dialogs->ShowDialog(DialogType::CameraAdvancedSetting, {.force = true}, L"camera-1");
        DuiLib::CControlUI* first = dialogs->GetDialog(DialogType::CameraAdvancedSetting);
        ASSERT_NE(first, nullptr);
        dialogs->ShowDialog(DialogType::CameraAdvancedSetting, {.force = true}, L"camera-2");
        // Unlike the sign-in dialog above, this type keeps its object even on a forced show, so
        // the new camera id has to reach the existing control in another way.
        EXPECT_EQ(dialogs->GetDialog(DialogType::CameraAdvancedSetting), first);
        EXPECT_TRUE(first->IsOwnVisible());
        EXPECT_EQ(dialogs->GetShownCount(), 1);
        if (registered) {
            // Only the second id is listed: the first show builds the dialog, and just the reuse
            // calls the registered function.
            EXPECT_EQ(reinits, std::vector<std::wstring>{L"camera-2"});
        } else {
            // With no function registered, the new id must appear as the message of the common
            // dialog that stands in for this type.
            CommonDialog* placeholder = dialogs->GetCommonDialog(DialogType::CameraAdvancedSetting);
            ASSERT_NE(placeholder, nullptr);
            EXPECT_EQ(placeholder->m_pMessage->GetText(), L"camera-2");
        }
        dialogs->CloseDialog(DialogType::CameraAdvancedSetting);
        win::MessageLoop::Current()->RunPending();
        EXPECT_EQ(dialogs->GetDialog(DialogType::CameraAdvancedSetting), nullptr);
        EXPECT_EQ(dialogs->GetShownCount(), 0);
    }
}

TEST_F(DialogFactoryTest, TipHidesAfterItsClampedTime)
{
    const struct {
        int seconds;
        // The given seconds are limited to the range 3 to 10: 0 is raised to 3000 ms, 11 is cut to
        // 10000 ms, and 7 passes through as 7000 ms.
        int64_t hideMs;
    } cases[] = {{0, 3000}, {11, 10000}, {7, 7000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        dialogs->ShowNormalTipDialog(c.seconds, false, L"tip");
        // Stops one millisecond short, so the two checks pin the exact moment at which the tip
        // goes.
        m_clock->AdvanceMs(c.hideMs - 1);
        EXPECT_TRUE(dialogs->IsDialogShown(DialogType::NormalTip));
        m_clock->AdvanceMs(1);
        EXPECT_FALSE(dialogs->IsDialogShown(DialogType::NormalTip));
        EXPECT_EQ(dialogs->GetDialog(DialogType::NormalTip), nullptr);
    }
}

TEST_F(DialogFactoryTest, RememberPreviousAndKeyboardFollowTheTopDialog)
{
    dialogs->ShowDialog(DialogType::RoomDeleted, {.closeCurrent = true, .force = true}, {});
    // The first dialog is remembered as the previous one by type, because rememberPrevious is set
    // on the show that covers it.
    dialogs->ShowDialog(DialogType::ConfirmPasscode, {.rememberPrevious = true, .force = true}, {});
    EXPECT_EQ(dialogs->GetPreviousDialogType(), DialogType::RoomDeleted);
    // A registered fill with an input box makes the keyboard come up.
    DialogFactory::RegisterCommonDialogFill(DialogType::DeviceRename,
                                            [](CommonDialog& dialog, const Bsx::CStringT& text) {
                                                dialog.HideAllParts();
                                                if (dialog.m_pInputBox)
                                                    dialog.m_pInputBox->SetVisible(true);
                                                dialog.SetTitle(text);
                                            });
    // The dialogs opened before may already have raised the keyboard, so the count is taken just
    // before the show under test.
    const int shows = m_services.keyboardShows;
    dialogs->ShowDialog(DialogType::DeviceRename, {.force = true}, L"Camera");
    EXPECT_GT(m_services.keyboardShows, shows);
    auto* rename = dialogs->GetCommonDialog(DialogType::DeviceRename);
    ASSERT_NE(rename, nullptr);
    EXPECT_TRUE(rename->HasKeyboardInput());
}

// A type without a registration is a fault of the build: an error line and no dialog; a window
// dialog without its window likewise, and it blocks nothing.
TEST_F(DialogFactoryTest, ATypeWithoutARegistrationIsLoggedAndShowsNoDialog)
{
    // Removes the registrations of all types, so ClaimHost and the problem report, which are
    // otherwise available, both run into the missing case.
    DialogFactory::ClearRegistrations();
    // Has to exist before the two shows, as their error lines are what it is meant to catch.
    LogCapture log;
    dialogs->ShowDialog(DialogType::ClaimHost, {.closeCurrent = true, .force = true}, {});
    EXPECT_EQ(dialogs->GetDialog(DialogType::ClaimHost), nullptr);
    // A failed show must not be counted as blocking, or the pages would stay locked with no dialog
    // to close.
    EXPECT_TRUE(dialogs->IsNoBlockingDialogShown());
    // This type is a window of its own and takes another path, which has its own error line,
    // checked below with type number 27.
    dialogs->ShowSendProblemReportDialog();
    EXPECT_EQ(dialogs->GetDialog(DialogType::SendProblemReport), nullptr);
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::SendProblemReport));
    EXPECT_TRUE(dialogs->IsNoBlockingDialogShown());
    // Read once after both shows, so the order of the two error lines does not matter.
    const std::string text = log.Text();
    EXPECT_NE(text.find("no dialog is registered for type = " + std::to_string(TypeNumber(DialogType::ClaimHost))),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("no window is registered for type = 27"), std::string::npos) << text;
}

} // namespace
