#pragma once

// The whole program on the simulated room with a "calls" part of our own: the default scenario
// with the fields a test adds to its "calls" object (SIP service, capabilities, countries).

#include "support/app/RoomAppFixture.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTStateMachine.h"
#include "duilib/UIAccessibility.h"
#include "msaa/QAcc.h"
#include "services/contacts/QBTContactList.h"
#include "services/sip/SipPhoneMgr.h"
#include "services/store/history/QBTCallOutHistory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/history/HistoryPopupSurface.h"
#include "ui/pages/home/Phone.h"
#include "ui/pages/home/SelectCountryDialog.h"

// The four countries the room calls out to, as the web settings send them.
inline constexpr const char* kFourCountries =
    R"("webSettings": [{"callInNumbers": [{"country": "GB", "city": "United Kingdom", "number": "+44"},
                                          {"country": "DE", "city": "Germany", "number": "+49"},
                                          {"country": "US", "city": "United States", "number": "+1"},
                                          {"country": "FR", "city": "France", "number": "+33"}],
                       "present": [8]}])";

// The real pop-up in the main window, whose modal loop plays what the person does.
class ScriptedPopupSurface : public TopMostContainerSurface {
public:
    explicit ScriptedPopupSurface(std::function<void()> script) : m_script(std::move(script)) {}
    bool RunModalLoop(const std::function<bool(const MSG&)>& /*filter*/) override
    {
        if (m_script)
            m_script();
        return true;
    }

private:
    std::function<void()> m_script;
};

class CallsAppTest : public RoomAppTest {
protected:
    // Adds the fields (a JSON member list without braces) to the default scenario's "calls".
    void UseCalls(const std::string& fields)
    {
        std::ifstream in(QBT_TEST_SOURCE_DIR "/support/scenarios/baseline.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string json = text.str();
        const std::string key = "\"calls\": {";
        const size_t at = json.find(key);
        EXPECT_NE(at, std::string::npos);
        if (at == std::string::npos)
            return;
        json.insert(at + key.size(), fields + ",");
        // The scenario's scheduled callers would cover the pages these tests look at.
        scenarioJson = WithoutScheduledCallers(json);
    }

    void TearDown() override
    {
        SelectCountryDialog::SetLoopForTesting({});
        Phone::SetHistorySurfaceFactoryForTesting({});
        RoomAppTest::TearDown();
        DuiLib::SetAccSupportEnabled(false);
        SipPhoneMgr::DestroyInstance();
        QBTContactList::DestroyInstance();
        QBTCallOutHistory::DestroyInstance();
    }

    // Signs the account in, picks the first room and connects to it, as the sign-in pages do.
    void SignInToRoom()
    {
        RunPumps(20);
        Store()->SetStringValue(QBTKeyConstants::Key_WorkEmail, L"room-admin@example.invalid");
        Store()->SetStringValue(QBTKeyConstants::Key_Password, L"sim-test-password");
        EXPECT_TRUE(Controller()->LoginWithEmail());
        for (int i = 0; i < 50 && Store()->GetStringValue(QBTKeyConstants::VexaRefreshToken).IsEmpty(); ++i)
            RunPumps(4);
        Store()->SetStringValue(QBTKeyConstants::RoomEmail, L"boardroom@example.invalid");
        EXPECT_TRUE(Controller()->LoginWithRefreshToken(false));
        for (int i = 0; i < 50 && QBTStateMachine::GetInstance()->GetState() < QBTCallState::kRoomConnected; ++i)
            RunPumps(4);
        RunPumps(40);
    }

    // Signs in and shows the phone page as its own page.
    Phone* OpenPhonePage()
    {
        SignInToRoom();
        PageController::GetInstance()->ShowPage(PageType::Phone, false, Bsx::CStringT());
        Settle();
        return dynamic_cast<Phone*>(PageController::GetInstance()->GetPage(PageType::Phone));
    }

    // ----- A screen reader's user, by keys
    // A reader on the bus: the bridge on, and the screen reader check answers yes.
    void StartAReader()
    {
        DuiLib::SetAccSupportEnabled(true);
        SetScreenReaderRunning(true);
    }
    [[nodiscard]] DuiLib::CControlUI* Focused() const { return Window()->GetPaintManager()->GetFocus(); }
    [[nodiscard]] std::string FocusName() const
    {
        return Focused() ? Bsx::WideToUtf8(Focused()->GetName()) : std::string("nothing");
    }
    // Tab until the named control has the focus; false when it never comes.
    bool TabTo(const std::wstring& name)
    {
        for (int i = 0; i < 20 && (!Focused() || Focused()->GetName() != name); ++i)
            TypeKey(VK_TAB);
        return Focused() && Focused()->GetName() == name;
    }
    // Return on the call page's hang-up button, which has the focus, and the time for the page to
    // go; the names readers were told the focus moved to meanwhile, in order.
    std::vector<std::wstring> HangUpByKeys()
    {
        QAccClearLastEvents();
        TypeKey(VK_RETURN);
        RunPumps(10);
        AdvanceMs(2500);
        RunPumps(10);
        std::vector<std::wstring> told;
        for (const QAccEvent& e : QAccGetLastEvents())
            if (e.kind == QAccEvent::Kind::Focus)
                told.push_back(e.name);
        return told;
    }

    std::wstring Text(const std::wstring& name) const
    {
        DuiLib::CControlUI* control = Find(name);
        return control ? control->GetText() : std::wstring(L"<hidden>");
    }

    void TapKeys(const std::wstring& keys)
    {
        static const wchar_t* const names[] = {L"Phone_Zero_Button",  L"Phone_One_Button",   L"Phone_Two_Button",
                                               L"Phone_Three_Button", L"Phone_Four_Button",  L"Phone_Five_Button",
                                               L"Phone_Six_Button",   L"Phone_Seven_Button", L"Phone_Eight_Button",
                                               L"Phone_Nine_Button"};
        for (wchar_t key : keys) {
            if (key == L'*')
                Tap(L"Phone_Star_Button");
            else if (key == L'#')
                Tap(L"Phone_Pound_Button");
            else
                Tap(names[key - L'0']);
            Settle();
        }
    }
};
