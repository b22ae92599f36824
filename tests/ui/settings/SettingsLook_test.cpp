// One look for the settings: the controller's settings pages and the scheduling panel's wear their
// switches in the same colour, the primary action's.

#include "DeviceSettingsFixture.h"

#include <string>
#include <vector>

#include "reslib/reslib.h"

namespace {

class SettingsLookTest : public DeviceSettingsTest {};

// The first fill colour of one of our SVG pictures ("#RRGGBB"), empty when there is none.
std::string FirstFill(const std::wstring& picture)
{
    const std::vector<uint8_t> bytes = LoadResourceBytes(picture, L"REVIRADAVAZ");
    const std::string svg(bytes.begin(), bytes.end());
    const size_t at = svg.find("fill=\"#");
    return at == std::string::npos ? std::string() : svg.substr(at + 6, 7);
}

TEST_F(SettingsLookTest, TheControllersAndThePanelsSwitchesAreOnInOneColour)
{
    // The controller's lock and microphone switches, and the panel's lock switch.
    const std::string panel = FirstFill(L"chat_toggle_on.png");
    EXPECT_EQ(panel, "#0E72ED");
    for (const wchar_t* picture : {L"toggle_settings_on_normal.png", L"toggle_settings_on_disabled.png"})
        EXPECT_EQ(FirstFill(picture), panel) << Bsx::WideToUtf8(picture);
}

} // namespace
