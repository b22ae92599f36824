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
    for (PageType type : kPageTypes) {
        const PageTypeInfo* info = GetPageTypeInfo(type);
        SCOPED_TRACE(type);
        if (!info) {
            pages->ShowPage(type, true, {});
            EXPECT_EQ(pages->GetPage(type), nullptr);
            continue;
        }
        if (type == PageDimScreenBlank)
            continue; // shown only through its own operation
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
        EXPECT_EQ(first->GetTag(), static_cast<UINT_PTR>(type));
        auto* page = dynamic_cast<TestPage*>(first);
        ASSERT_NE(page, nullptr);
        const int showsBefore = page->GetShowCount();
        // Switch away and back: kept pages come back as the same object, others are rebuilt.
        pages->ShowPage(type == PageBlankPage ? PageSelectRoom : PageBlankPage, true, {});
        pages->ShowPage(type, true, {});
        if (info->kept) {
            EXPECT_EQ(pages->GetPage(type), first);
            EXPECT_GT(page->GetShowCount(), showsBefore);
        } else {
            EXPECT_NE(pages->GetPage(type), nullptr);
        }
        if (type != PageSettingsMainPage)
            pages->HideCurrentPage();
    }
}

TEST_F(PageControllerTest, CurrentPageIsNotShownAgainAndKeepsItsParameter)
{
    pages->ShowPage(PageLoginWithEmail, true, L"first");
    pages->ShowPage(PageLoginWithEmail, true, L"second");
    auto* page = dynamic_cast<TestPage*>(pages->GetPage(PageLoginWithEmail));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetParameter(), L"first");
}

TEST_F(PageControllerTest, OverlayKeepsThePageBelowAndRemembersIt)
{
    pages->ShowPage(PageMainPage, true, {});
    pages->ShowPage(PageInCall, false, {});
    EXPECT_EQ(pages->GetPreviousPageType(), PageMainPage);
    EXPECT_TRUE(pages->GetPage(PageMainPage)->IsVisible());
    EXPECT_FALSE(pages->GetPage(PageMainPage)->IsOwnEnabled());
    EXPECT_EQ(pages->GetCurrentPageType(), PageInCall);
    pages->HideCurrentPage();
    EXPECT_EQ(pages->GetPage(PageInCall), nullptr);
    EXPECT_TRUE(pages->GetPage(PageMainPage)->IsOwnEnabled());
    EXPECT_EQ(pages->GetPreviousPageType(), PageType{0});
    EXPECT_EQ(pages->GetCurrentPageType(), PageMainPage);
}

TEST_F(PageControllerTest, KeptPageShownUnderALaterOverlayDoesNotBecomeCurrent)
{
    pages->ShowPage(PageMainPage, true, {});
    pages->ShowPage(PageSharingPage, false, {});
    pages->GetPage(PageMainPage)->SetVisible(false);
    pages->ShowPage(PageMainPage, false, {});
    EXPECT_EQ(pages->GetCurrentPageType(), PageSharingPage);
}

TEST_F(PageControllerTest, NoNetworkHidesTheCurrentPageAndInvitationKeepsItDisabled)
{
    pages->ShowPage(PageMainPage, true, {});
    pages->ShowMostTopPage(PageReceiveRoomInvitation);
    EXPECT_EQ(pages->GetCurrentPageType(), PageMainPage);
    EXPECT_FALSE(pages->GetNormalPageContainer()->IsOwnEnabled());
    // Type 9 takes the invitation down first.
    pages->ShowPage(PageConnectZeradFailed, true, {});
    EXPECT_EQ(pages->GetMostTopPageType(), PageType{0});
    EXPECT_TRUE(pages->GetNormalPageContainer()->IsOwnEnabled());

    pages->ShowMostTopPage(PageNoNetwork);
    EXPECT_EQ(pages->GetCurrentPageType(), PageType{0});
    // Nothing took its place while the network was away: the page it hid comes back, not an
    // empty screen.
    pages->HideMostTopPage();
    EXPECT_EQ(pages->GetCurrentPageType(), PageConnectZeradFailed);
    pages->ShowMostTopPage(PageNoNetwork);
    pages->ShowPage(PageMainPage, true, {});
    pages->HideMostTopPage();
    EXPECT_EQ(pages->GetCurrentPageType(), PageMainPage) << "a page shown meanwhile stays";
}

TEST_F(PageControllerTest, AnInvitationOverTheNoNetworkPageGivesBackWhatWasThere)
{
    // Declined with the network still lost: the no-network page again, then the page it hid once
    // the network is back. Declined with the network back meanwhile: the page it hid at once.
    for (const bool backFirst : {false, true}) {
        SCOPED_TRACE(backFirst ? "network back before the decline" : "network still lost");
        pages->ShowPage(PageMainPage, true, {});
        QBTAppData::GetInstance()->SetIntValue(1, QBTKeyConstants::Key_NetworkChangeType);
        pages->ShowMostTopPage(PageNoNetwork);
        pages->ShowMostTopPage(PageReceiveRoomInvitation);
        ASSERT_EQ(pages->GetCurrentPageType(), PageType{0});
        if (backFirst)
            QBTAppData::GetInstance()->SetIntValue(0, QBTKeyConstants::Key_NetworkChangeType);
        pages->HideMostTopPage();
        if (!backFirst) {
            EXPECT_EQ(pages->GetMostTopPageType(), PageNoNetwork);
            EXPECT_FALSE(pages->GetNormalPageContainer()->IsOwnEnabled());
            QBTAppData::GetInstance()->SetIntValue(0, QBTKeyConstants::Key_NetworkChangeType);
            pages->HideMostTopPage();
        }
        EXPECT_EQ(pages->GetMostTopPageType(), PageType{0});
        EXPECT_EQ(pages->GetCurrentPageType(), PageMainPage);
        EXPECT_TRUE(pages->GetNormalPageContainer()->IsOwnEnabled());
    }
}

TEST_F(PageControllerTest, PerTypeRulesDisableThePagesTheyCover)
{
    pages->ShowPage(PageMainPage, true, {});
    pages->ShowPage(PageMeetingAlert, false, {});
    EXPECT_FALSE(pages->GetPage(PageMainPage)->IsOwnEnabled());
    pages->ShowPage(PageAudioEchoTest, false, {});
    EXPECT_EQ(m_services.alertHides, 1);

    pages->ShowPage(PageAddCalendarResource, true, {});
    pages->ShowPage(PageEnterCalendarResource, false, {});
    EXPECT_FALSE(pages->GetPage(PageAddCalendarResource)->IsOwnEnabled());
    pages->HideCurrentPage();
    EXPECT_TRUE(pages->GetPage(PageAddCalendarResource)->IsOwnEnabled());

    pages->ShowPage(PageSharingPage, true, {});
    pages->ShowPage(PagePhone, false, {});
    EXPECT_TRUE(dynamic_cast<TestPage*>(pages->GetPage(PagePhone))->IsMarked());
    pages->ShowPage(PageInCallSecond, true, {});
    EXPECT_TRUE(dynamic_cast<TestPage*>(pages->GetPage(PageInCallSecond))->IsMarked());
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
        pages->ShowPage(PageBlankPage, true, {});
        pages->ShowPage(PageInMeeting, true, {});
        auto* meeting = dynamic_cast<DuiLib::CContainerUI*>(pages->GetPage(PageInMeeting));
        ASSERT_NE(meeting, nullptr);
        auto* panel = new DuiLib::CContainerUI;
        panel->SetName(L"InMeeting_Main_Panel");
        meeting->Add(panel);
        if (c.overInvitePage)
            pages->ShowPage(PageInvitePage, false, {});
        pages->ShowPage(PageSipInCall, false, {});
        pages->SetMeetingPageEnabled(false);
        pages->SetMeetingPageEnabled(true);
        EXPECT_EQ(panel->IsOwnEnabled(), c.panelUnderTheCall);
        pages->HideCurrentPage();
        if (c.overInvitePage) {
            EXPECT_FALSE(panel->IsOwnEnabled()) << "the invite page still lies over the meeting";
            pages->HideCurrentPage();
        }
        EXPECT_EQ(pages->GetCurrentPageType(), PageInMeeting);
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
        {"settings main, hide current", PageSettingsMainPage, true, true},
        {"settings main, page change", PageSettingsMainPage, false, false},
        {"main page, hide current", PageMainPage, true, false},
        {"main page, page change", PageMainPage, false, false},
        {"calibration, page change", PageScreenSequenceCalibration, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pages->ShowPage(PageBlankPage, true, {});
        pages->HideCurrentPage();
        pages->ShowPage(c.type, true, {});
        DuiLib::CControlUI* page = pages->GetPage(c.type);
        ASSERT_NE(page, nullptr);
        if (c.byHideCurrent) {
            pages->HideCurrentPage();
        } else {
            pages->ShowPage(PageSelectRoom, true, {});
            EXPECT_EQ(pages->GetCurrentPageType(), PageSelectRoom);
        }
        EXPECT_EQ(pages->GetPage(c.type), page);
        EXPECT_EQ(page->IsOwnVisible(), c.stillVisible);
        EXPECT_EQ(pages->GetPreviousPageType(), PageType{0});
        page->SetVisible(false);
    }
}

TEST_F(PageControllerTest, SwitchingAKeptTypeOffBuildsItHidden)
{
    const struct {
        PageType type;
        bool built;
    } cases[] = {{PageScreenSequenceCalibration, true},
                 {PageAudioEchoTest, true},
                 {PageSelectRoom, false},
                 {PageInMeeting, false}};
    pages->ShowPage(PageBlankPage, true, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(pages->GetPage(c.type), nullptr);
        pages->SwitchPage(false, {}, c.type);
        DuiLib::CControlUI* page = pages->GetPage(c.type);
        EXPECT_EQ(page != nullptr, c.built);
        if (page) {
            EXPECT_FALSE(page->IsOwnVisible());
            EXPECT_EQ(page->GetParent(), pages->GetNormalPageContainer());
        }
        EXPECT_EQ(pages->GetCurrentPageType(), PageBlankPage);
    }
}

TEST_F(PageControllerTest, RegisteredFactoryBuildsThePage)
{
    int built = 0;
    PageController::RegisterPageFactory(PageSelectRoom, [&built](const PageBuildContext& context) {
        ++built;
        auto* page = new DuiLib::CContainerUI();
        page->SetTag(static_cast<UINT_PTR>(context.pageType));
        return page;
    });
    pages->ShowPage(PageSelectRoom, true, {});
    EXPECT_EQ(built, 1);
    EXPECT_EQ(pages->GetCurrentPageType(), PageSelectRoom);
    EXPECT_EQ(dynamic_cast<TestPage*>(pages->GetPage(PageSelectRoom)), nullptr);
}

TEST_F(PageControllerTest, PageDestroyedElsewhereLeavesNoStalePointer)
{
    pages->ShowPage(PageSelectRoom, true, {});
    pages->GetNormalPageContainer()->RemoveAll();
    win::MessageLoop::Current()->RunPending();
    EXPECT_EQ(pages->GetPage(PageSelectRoom), nullptr);
    pages->ShowPage(PageSelectRoom, true, {});
    EXPECT_EQ(pages->GetCurrentPageType(), PageSelectRoom);
}

// A type without a registered page is a fault of the build: an error line, no page, and the page
// shown before stays current.
TEST_F(PageControllerTest, ATypeWithoutARegisteredPageIsLoggedAndShowsNoPage)
{
    pages->ShowPage(PageMainPage, true, {});
    PageController::ClearPageFactories();
    LogCapture log;
    pages->ShowPage(PageSelectRoom, false, {});
    EXPECT_EQ(pages->GetPage(PageSelectRoom), nullptr);
    EXPECT_EQ(pages->GetCurrentPageType(), PageMainPage);
    pages->ShowMostTopPage(PageNoNetwork);
    EXPECT_EQ(pages->GetPage(PageNoNetwork), nullptr);
    const std::string text = log.Text();
    EXPECT_NE(text.find("no page is registered for type = 2"), std::string::npos) << text;
    EXPECT_NE(text.find("no page is registered for type = 11"), std::string::npos) << text;
}

} // namespace
