#pragma once

// The whole program on the simulated room (RoomAppTest), with the few steps the main road's tests
// share: reading what a control shows, typing on the on-screen keyboard, and hosting one of the
// main page's sub-pages in the main page the way the main page hosts them.

#include <fstream>
#include <sstream>
#include <string>

#include "core/PageType.h"
#include "support/app/RoomAppFixture.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/pages/home/HomeSubPages.h"
#include "ui/pages/home/MainPage.h"

class MainRoadTest : public RoomAppTest {
protected:
    // The default scenario's text with one replacement (first occurrence).
    static std::string DefaultScenarioWith(const std::string& from, const std::string& to)
    {
        std::ifstream in(QBT_TEST_SOURCE_DIR "/support/scenarios/baseline.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string json = text.str();
        const size_t at = json.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            json.replace(at, from.size(), to);
        return json;
    }

    [[nodiscard]] bool Shown(const std::wstring& name) const { return Find(name) != nullptr; }
    [[nodiscard]] std::wstring TextOf(const std::wstring& name) const
    {
        DuiLib::CControlUI* control = Find(name);
        return control ? control->GetText() : L"<not shown>";
    }
    [[nodiscard]] bool EnabledOf(const std::wstring& name) const
    {
        DuiLib::CControlUI* control = Find(name);
        return control && control->IsEnabled();
    }

    // The simulated account's e-mail and password typed on the e-mail sign-in page, then Sign In.
    void SignInOnThePage() { ASSERT_TRUE(SignInByTyping(L"room-admin@example.invalid", L"sim-test-password")); }

    // A tap on the first row of the room selection's list.
    void TapFirstRoomRow()
    {
        DuiLib::CControlUI* row = nullptr;
        for (DuiLib::CControlUI* c = Find(L"LoginRoomItem_DisplayName_Label"); c; c = c->GetParent())
            if (dynamic_cast<DuiLib::CListContainerElementUI*>(c)) {
                row = c;
                break;
            }
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(TapControl(row));
    }

    // Letters and digits on the on-screen keyboard (lower-case letter keys; digits on their page).
    void TapKeys(const std::wstring& text)
    {
        for (wchar_t c : text)
            Tap(L"Keyboard_Key_" + std::wstring(1, c));
    }

    // The main page shown, its own content put aside, and the sub-page built into it with the
    // main window's paint manager and builder callback, as the main page builds its tabs.
    // Shows one sub-page of the main page by itself, as the main page shows a tab's content.
    DuiLib::CControlUI* HostSubPage(HomeSubPage which)
    {
        PageController* pages = PageController::GetInstance();
        if (!pages->IsCurrentPage(PageType::MainPage))
            pages->ShowPage(PageType::MainPage, true, {});
        auto* main = dynamic_cast<MainPage*>(pages->GetPage(PageType::MainPage));
        if (!main) {
            ADD_FAILURE() << "no main page";
            return nullptr;
        }
        if (DuiLib::CControlUI* shown = main->GetVisibleSubPage())
            shown->SetVisible(false);
        if (which == HomeSubPage::LoginEntrance)
            main->ShowLoginEntrance(true);
        else
            main->ShowJoinMeetingPage(true);
        DuiLib::CControlUI* sub = main->GetSubPage(which);
        if (!sub)
            ADD_FAILURE() << "no sub-page";
        Settle();
        return sub;
    }
};
