/*
 * Drives the page controller through a real main window and checks which pages exist, which is
 * current and which accept input. Normal pages live in one container and are either swapped in or
 * laid over the current page; most-top pages live in another and disable the normal container
 * while they are up. PageType{0} is what the controller reports when there is no current, previous
 * or most-top page. Most tests look at a page before and after hiding what covers it, since giving
 * back the earlier state is the larger part of the rules.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "support/LogCapture.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "win/MessageLoop.h"
#include "win/Window.h"

namespace {

class PageControllerTest : public FrameworkFixture {
protected:
    PageController* pages = nullptr;
    MainWindow* window = nullptr;
    void SetUp() override
    {
        FrameworkFixture::SetUp();
        window = CreateMainWindow();
        pages = PageController::GetInstance();
    }
};

TEST_F(PageControllerTest, EveryTypeFollowsItsKeptOrRebuiltRuleAndLayer)
{
    // Runs through the whole list of types, so a type added there is checked against its own layer
    // and kept flag without a new test.
    for (PageType type : kPageTypes) {
        const PageTypeInfo* info = GetPageTypeInfo(type);
        SCOPED_TRACE(type);
        // A type without an info record is ignored by ShowPage: no page comes of it.
        if (!info) {
            pages->ShowPage(type, true, {});
            EXPECT_EQ(pages->GetPage(type), nullptr);
            continue;
        }
        if (type == PageType::DimScreenBlank)
            continue; // shown only through its own operation
        // A most-top page is not kept: hiding it destroys it and enables the normal container
        // again.
        if (info->layer == PageLayer::MostTop) {
            pages->ShowMostTopPage(type);
            DuiLib::CControlUI* first = pages->GetPage(type);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->GetParent(), pages->GetMostTopContainer());
            EXPECT_FALSE(pages->GetNormalPageContainer()->IsOwnEnabled());
            pages->HideMostTopPage();
            EXPECT_EQ(pages->GetPage(type), nullptr);
            EXPECT_TRUE(pages->GetNormalPageContainer()->IsOwnEnabled());
            continue;
        }
        pages->ShowPage(type, true, {});
        DuiLib::CControlUI* first = pages->GetPage(type);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(pages->GetCurrentPageType(), type);
        // The tag carries the page type, so a control can be traced back to its type.
        EXPECT_EQ(first->GetTag(), static_cast<UINT_PTR>(type));
        auto* page = dynamic_cast<TestPage*>(first);
        ASSERT_NE(page, nullptr);
        // Read before the switch, because a page that is not kept may be gone afterwards. For the
        // same reason page is used again only in the kept branch.
        const int showsBefore = page->GetShowCount();
        // Switch away and back: kept pages come back as the same object, others are rebuilt.
        pages->ShowPage(type == PageType::BlankPage ? PageType::SelectRoom : PageType::BlankPage, true, {});
        pages->ShowPage(type, true, {});
        // For a rebuilt page only its existence is checked. Comparing it with first would prove
        // nothing, as a new object may get the address of the old one.
        if (info->kept) {
            EXPECT_EQ(pages->GetPage(type), first);
            EXPECT_GT(page->GetShowCount(), showsBefore);
        } else {
            EXPECT_NE(pages->GetPage(type), nullptr);
        }
        // HideCurrentPage leaves the settings main page visible, which
        // KeptPagesHideOnAPageChangeButNotOnHideCurrentPage checks by itself.
        if (type != PageType::SettingsMainPage)
            pages->HideCurrentPage();
    }
}

TEST_F(PageControllerTest, CurrentPageIsNotShownAgainAndKeepsItsParameter)
{
    // The second call asks for the type that is already current, so it changes nothing and its
    // parameter is dropped. A caller with a new parameter cannot pass it this way.
    pages->ShowPage(PageType::LoginWithEmail, true, L"first");
    pages->ShowPage(PageType::LoginWithEmail, true, L"second");
    auto* page = dynamic_cast<TestPage*>(pages->GetPage(PageType::LoginWithEmail));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetParameter(), L"first");
}

TEST_F(PageControllerTest, OverlayKeepsThePageBelowAndRemembersIt)
{
    pages->ShowPage(PageType::MainPage, true, {});
    // With false as the second argument the new page is laid over the current one. The page below
    // stays visible but is disabled, and its type becomes the previous type.
    pages->ShowPage(PageType::InCall, false, {});
    EXPECT_EQ(pages->GetPreviousPageType(), PageType::MainPage);
    EXPECT_TRUE(pages->GetPage(PageType::MainPage)->IsVisible());
    EXPECT_FALSE(pages->GetPage(PageType::MainPage)->IsOwnEnabled());
    EXPECT_EQ(pages->GetCurrentPageType(), PageType::InCall);
    pages->HideCurrentPage();
    EXPECT_EQ(pages->GetPage(PageType::InCall), nullptr);
    EXPECT_TRUE(pages->GetPage(PageType::MainPage)->IsOwnEnabled());
    // Once the overlay is gone the previous type is cleared; the page below is now the current one
    // and has nothing under it.
    EXPECT_EQ(pages->GetPreviousPageType(), PageType{0});
    EXPECT_EQ(pages->GetCurrentPageType(), PageType::MainPage);
}

TEST_F(PageControllerTest, KeptPageShownUnderALaterOverlayDoesNotBecomeCurrent)
{
    pages->ShowPage(PageType::MainPage, true, {});
    pages->ShowPage(PageType::SharingPage, false, {});
    // The main page is hidden behind the controller's back, so that the next call really has to
    // show it again beneath the sharing page.
    pages->GetPage(PageType::MainPage)->SetVisible(false);
    pages->ShowPage(PageType::MainPage, false, {});
    EXPECT_EQ(pages->GetCurrentPageType(), PageType::SharingPage);
}

TEST_F(PageControllerTest, NoNetworkHidesTheCurrentPageAndInvitationKeepsItDisabled)
{
    pages->ShowPage(PageType::MainPage, true, {});
    // An invitation only disables the normal container; the current type stays as it was. The
    // no-network page further down goes further and clears the current type.
    pages->ShowMostTopPage(PageType::ReceiveRoomInvitation);
    EXPECT_EQ(pages->GetCurrentPageType(), PageType::MainPage);
    EXPECT_FALSE(pages->GetNormalPageContainer()->IsOwnEnabled());
    // Type 9 takes the invitation down first.
    pages->ShowPage(PageType::ConnectZeradFailed, true, {});
    EXPECT_EQ(pages->GetMostTopPageType(), PageType{0});
    EXPECT_TRUE(pages->GetNormalPageContainer()->IsOwnEnabled());

    pages->ShowMostTopPage(PageType::NoNetwork);
    EXPECT_EQ(pages->GetCurrentPageType(), PageType{0});
    // Nothing took its place while the network was away: the page it hid comes back, not an
    // empty screen.
    pages->HideMostTopPage();
    EXPECT_EQ(pages->GetCurrentPageType(), PageType::ConnectZeradFailed);
    // Second round: this time a page is shown while the no-network page is up. It replaces the
    // remembered ConnectZeradFailed page, which must not come back.
    pages->ShowMostTopPage(PageType::NoNetwork);
    pages->ShowPage(PageType::MainPage, true, {});
    pages->HideMostTopPage();
    EXPECT_EQ(pages->GetCurrentPageType(), PageType::MainPage) << "a page shown meanwhile stays";
}

TEST_F(PageControllerTest, AnInvitationOverTheNoNetworkPageGivesBackWhatWasThere)
{
    // Declined with the network still lost: the no-network page again, then the page it hid once
    // the network is back. Declined with the network back meanwhile: the page it hid at once.
    for (const bool backFirst : {false, true}) {
        SCOPED_TRACE(backFirst ? "network back before the decline" : "network still lost");
        pages->ShowPage(PageType::MainPage, true, {});
        // The stored value is 1 while the network is lost and 0 when it is back. It has to be set
        // before the invitation is hidden, because it decides what comes back then: the no-network
        // page or the page that one hid.
        QBTAppData::GetInstance()->SetIntValue(1, QBTKeyConstants::Key_NetworkChangeType);
        pages->ShowMostTopPage(PageType::NoNetwork);
        pages->ShowMostTopPage(PageType::ReceiveRoomInvitation);
        // The main page is still hidden here, although the invitation has replaced the no-network
        // page that hid it.
        ASSERT_EQ(pages->GetCurrentPageType(), PageType{0});
        if (backFirst)
            QBTAppData::GetInstance()->SetIntValue(0, QBTKeyConstants::Key_NetworkChangeType);
        pages->HideMostTopPage();
        if (!backFirst) {
            EXPECT_EQ(pages->GetMostTopPageType(), PageType::NoNetwork);
            EXPECT_FALSE(pages->GetNormalPageContainer()->IsOwnEnabled());
            QBTAppData::GetInstance()->SetIntValue(0, QBTKeyConstants::Key_NetworkChangeType);
            // Only this path needs a second hide, as the first one brought the no-network page
            // back. Both paths must end in the same state.
            pages->HideMostTopPage();
        }
        EXPECT_EQ(pages->GetMostTopPageType(), PageType{0});
        EXPECT_EQ(pages->GetCurrentPageType(), PageType::MainPage);
        EXPECT_TRUE(pages->GetNormalPageContainer()->IsOwnEnabled());
    }
}

TEST_F(PageControllerTest, PerTypeRulesDisableThePagesTheyCover)
{
    pages->ShowPage(PageType::MainPage, true, {});
    pages->ShowPage(PageType::MeetingAlert, false, {});
    EXPECT_FALSE(pages->GetPage(PageType::MainPage)->IsOwnEnabled());
    pages->ShowPage(PageType::AudioEchoTest, false, {});
    // Laying the echo test over the meeting alert asks the faked services to hide the alert,
    // exactly once.
    EXPECT_EQ(m_services.alertHides, 1);

    pages->ShowPage(PageType::AddCalendarResource, true, {});
    pages->ShowPage(PageType::EnterCalendarResource, false, {});
    EXPECT_FALSE(pages->GetPage(PageType::AddCalendarResource)->IsOwnEnabled());
    // Hiding the covering page must also undo the disabling, or the resource page would stay
    // visible but dead to input.
    pages->HideCurrentPage();
    EXPECT_TRUE(pages->GetPage(PageType::AddCalendarResource)->IsOwnEnabled());

    pages->ShowPage(PageType::SharingPage, true, {});
    pages->ShowPage(PageType::Phone, false, {});
    EXPECT_TRUE(dynamic_cast<TestPage*>(pages->GetPage(PageType::Phone))->IsMarked());
    // The mark is also expected when the page is swapped in with true, not just when it is laid
    // over as Phone was.
    pages->ShowPage(PageType::InCallSecond, true, {});
    EXPECT_TRUE(dynamic_cast<TestPage*>(pages->GetPage(PageType::InCallSecond))->IsMarked());
}

// A pane of the meeting opens and closes under a call page. Lying straight over the meeting, the
// call disables the meeting page as a whole and the meeting's panel follows the pane; lying over
// the invite page over the meeting, the call leaves the meeting page as it is, and the panel the
// invite page took stays off until that page goes.
TEST_F(PageControllerTest, TheMeetingPanelFollowsItsPanesUnderACallOnlyWhenTheCallCoversTheMeeting)
{
    const struct {
        const char* name;
        bool overInvitePage;
        bool panelUnderTheCall;
    } cases[] = {
        {"call over the meeting", false, true},
        {"call over the invite page", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row before ends with the meeting as current page, and a current page is not shown
        // again. Going through the blank page gives this row a fresh meeting page, without the
        // panel added earlier.
        pages->ShowPage(PageType::BlankPage, true, {});
        pages->ShowPage(PageType::InMeeting, true, {});
        auto* meeting = dynamic_cast<DuiLib::CContainerUI*>(pages->GetPage(PageType::InMeeting));
        ASSERT_NE(meeting, nullptr);
        // The test adds the panel itself, under the name it is expected to be found by. The
        // meeting page owns it from Add on.
        auto* panel = new DuiLib::CContainerUI;
        panel->SetName(L"InMeeting_Main_Panel");
        meeting->Add(panel);
        if (c.overInvitePage)
            pages->ShowPage(PageType::InvitePage, false, {});
        pages->ShowPage(PageType::SipInCall, false, {});
        // Off and on again, as when a pane opens and closes. In the first row the panel ends
        // enabled under the call; in the second the invite page has disabled it and the call to
        // enable must not override that.
        pages->SetMeetingPageEnabled(false);
        pages->SetMeetingPageEnabled(true);
        EXPECT_EQ(panel->IsOwnEnabled(), c.panelUnderTheCall);
        // Takes away the call only. With an invite page in between, a second hide is needed before
        // the meeting is current again.
        pages->HideCurrentPage();
        if (c.overInvitePage) {
            EXPECT_FALSE(panel->IsOwnEnabled()) << "the invite page still lies over the meeting";
            pages->HideCurrentPage();
        }
        EXPECT_EQ(pages->GetCurrentPageType(), PageType::InMeeting);
        EXPECT_TRUE(meeting->IsOwnEnabled());
        EXPECT_TRUE(panel->IsOwnEnabled());
    }
}

TEST_F(PageControllerTest, KeptPagesHideOnAPageChangeButNotOnHideCurrentPage)
{
    const struct {
        const char* name;
        PageType type;
        bool byHideCurrent; // else by showing another page with hide-current
        bool stillVisible;
    } cases[] = {
        {"settings main, hide current", PageType::SettingsMainPage, true, true},
        {"settings main, page change", PageType::SettingsMainPage, false, false},
        {"main page, hide current", PageType::MainPage, true, false},
        {"main page, page change", PageType::MainPage, false, false},
        {"calibration, page change", PageType::ScreenSequenceCalibration, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Showing and then hiding the blank page clears away what the row before left, such as the
        // SelectRoom page after a page change.
        pages->ShowPage(PageType::BlankPage, true, {});
        pages->HideCurrentPage();
        pages->ShowPage(c.type, true, {});
        DuiLib::CControlUI* page = pages->GetPage(c.type);
        ASSERT_NE(page, nullptr);
        if (c.byHideCurrent) {
            pages->HideCurrentPage();
        } else {
            pages->ShowPage(PageType::SelectRoom, true, {});
            EXPECT_EQ(pages->GetCurrentPageType(), PageType::SelectRoom);
        }
        // Whether it was hidden or not, a kept page must still be the same object.
        EXPECT_EQ(pages->GetPage(c.type), page);
        // Looks at the page's own flag, so a hidden parent cannot make the check pass.
        EXPECT_EQ(page->IsOwnVisible(), c.stillVisible);
        EXPECT_EQ(pages->GetPreviousPageType(), PageType{0});
        // The settings main page is still visible after the first row, and the next row uses the
        // same page, so it is hidden by hand.
        page->SetVisible(false);
    }
}

TEST_F(PageControllerTest, SwitchingAKeptTypeOffBuildsItHidden)
{
    // Types that are kept get built even when switched off, so that they are ready later; the
    // others are not built at all.
    const struct {
        PageType type;
        bool built;
    } cases[] = {{PageType::ScreenSequenceCalibration, true},
                 {PageType::AudioEchoTest, true},
                 {PageType::SelectRoom, false},
                 {PageType::InMeeting, false}};
    pages->ShowPage(PageType::BlankPage, true, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The row proves something only if the page did not exist before the call.
        ASSERT_EQ(pages->GetPage(c.type), nullptr);
        pages->SwitchPage(false, {}, c.type);
        DuiLib::CControlUI* page = pages->GetPage(c.type);
        EXPECT_EQ(page != nullptr, c.built);
        if (page) {
            EXPECT_FALSE(page->IsOwnVisible());
            EXPECT_EQ(page->GetParent(), pages->GetNormalPageContainer());
        }
        EXPECT_EQ(pages->GetCurrentPageType(), PageType::BlankPage);
    }
}

TEST_F(PageControllerTest, RegisteredFactoryBuildsThePage)
{
    int built = 0;
    PageController::RegisterPageFactory(PageType::SelectRoom, [&built](const PageBuildContext& context) {
        ++built;
        auto* page = new DuiLib::CContainerUI();
        // The factory sets the tag itself, from the type in the context it is handed.
        page->SetTag(static_cast<UINT_PTR>(context.pageType));
        return page;
    });
    pages->ShowPage(PageType::SelectRoom, true, {});
    EXPECT_EQ(built, 1);
    EXPECT_EQ(pages->GetCurrentPageType(), PageType::SelectRoom);
    // The factory returns a plain container, so a failed cast to TestPage shows that the page came
    // from it and not from the fixture's own factory.
    EXPECT_EQ(dynamic_cast<TestPage*>(pages->GetPage(PageType::SelectRoom)), nullptr);
}

TEST_F(PageControllerTest, PageDestroyedElsewhereLeavesNoStalePointer)
{
    pages->ShowPage(PageType::SelectRoom, true, {});
    // Destroys the page without going through the controller. Pending messages are run before the
    // check, so that delayed clean-up is done by then.
    pages->GetNormalPageContainer()->RemoveAll();
    win::MessageLoop::Current()->RunPending();
    EXPECT_EQ(pages->GetPage(PageType::SelectRoom), nullptr);
    // The same type was current when its page was destroyed. It must be built again here and not
    // be taken for a page already shown.
    pages->ShowPage(PageType::SelectRoom, true, {});
    EXPECT_EQ(pages->GetCurrentPageType(), PageType::SelectRoom);
}

// A type without a registered page is a fault of the build: an error line, no page, and the page
// shown before stays current.
TEST_F(PageControllerTest, ATypeWithoutARegisteredPageIsLoggedAndShowsNoPage)
{
    pages->ShowPage(PageType::MainPage, true, {});
    // The main page is built before the factories are cleared, so there is a page that can stay
    // current.
    PageController::ClearPageFactories();
    LogCapture log;
    pages->ShowPage(PageType::SelectRoom, false, {});
    EXPECT_EQ(pages->GetPage(PageType::SelectRoom), nullptr);
    EXPECT_EQ(pages->GetCurrentPageType(), PageType::MainPage);
    pages->ShowMostTopPage(PageType::NoNetwork);
    EXPECT_EQ(pages->GetPage(PageType::NoNetwork), nullptr);
    const std::string text = log.Text();
    // The log names types by number: 2 is SelectRoom, asked for through ShowPage, and 11 is
    // NoNetwork, asked for through ShowMostTopPage. Both ways must report the missing page.
    EXPECT_NE(text.find("no page is registered for type = 2"), std::string::npos) << text;
    EXPECT_NE(text.find("no page is registered for type = 11"), std::string::npos) << text;
}

} // namespace
