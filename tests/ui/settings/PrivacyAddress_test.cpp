// The privacy policy from the about page, as start-up joins the program: the address starts with
// the web server the room names and follows the UI language (this build's own privacy page for
// Simplified Chinese), and the window opens over the settings.

#include "SettingsPagesFixture.h"
#include "support/TestResources.h"

#include "core/DialogType.h"
#include "core/QBTController.h"
#include "strings/StringIds.h"
#include "support/ScopedEnv.h"
#include "ui/framework/IEBrowserContainerWnd.h"
#include "ui/pages/settings/PrivacyPolicyDialog.h"
#include "win/TopLevelWindow.h"

namespace {

constexpr const wchar_t* kWebServer = L"https://web.rooms.example.invalid";

class PrivacyAddressTest : public SettingsPagesTest {
protected:
    PrivacyAddressTest()
    {
        // The room's own web server for this test, whatever the baseline names.
        const std::string key = "\"webServer\": \"";
        const size_t at = scenarioJson.find(key);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos) {
            const size_t end = scenarioJson.find('"', at + key.size());
            scenarioJson.replace(at + key.size(), end - at - key.size(), Bsx::WideToUtf8(kWebServer));
        }
    }

    // The address the window must open, by the language tag of the UI table in use.
    static std::string ExpectedAddress()
    {
        const std::wstring tag = qbt_test::TableText(str::kEnUs);
        std::wstring address;
        if (tag == L"en-us")
            address = std::wstring(kWebServer) + L"/privacy?onlycontent=1&nohyperlink=1";
        else if (tag == L"zh-cn")
            address = std::wstring(kWebServer) + L"/PrivacyPolicy.html";
        else
            address = std::wstring(kWebServer) + L"/" + tag + L"/privacy.html?onlycontent=1&nohyperlink=1";
        return Bsx::WideToUtf8(address);
    }
};

TEST_F(PrivacyAddressTest, TheAboutPageOpensThePolicyOnTheRoomsWebServer)
{
    ScopedEnv browser("BROWSER", "false");
    OpenSettings();
    ASSERT_EQ(std::wstring(Controller()->GetWebServer()), kWebServer);
    ASSERT_TRUE(Tap(L"SettigsMainPage_About_Layout"));
    Settle();
    ASSERT_TRUE(Tap(L"SettingsAboutPage_PrivacyPolicy_ButtonLayout"));
    Settle();
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::PrivacyPolicy));
    PrivacyPolicyDialog* window = PrivacyPolicyDialog::Current();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->GetTopLevelWindow() && window->GetTopLevelWindow()->IsVisible());
    EXPECT_EQ(Store()->GetPrivacyPolicyUrl(), ExpectedAddress());
    ASSERT_NE(window->GetBrowser(), nullptr);
    EXPECT_EQ(window->GetBrowser()->GetLastUrl(), ExpectedAddress());
    ASSERT_TRUE(Tap(L"PrivacyPolicyDialog_Done_Button"));
    Settle();
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::PrivacyPolicy));
}

} // namespace
