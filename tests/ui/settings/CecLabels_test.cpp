// The two display buttons of the CEC page have a fixed 102 x 102 text area: in every UI language
// their labels must fit it, since the round button clips what is wider.

#include <string>

#include "DeviceSettingsFixture.h"
#include "bsx/BsxString.h"
#include "duilib/UIButton.h"
#include "duilib/UIContainer.h"
#include "reslib/reslib.h"
#include "ui/pages/settings/SettingsCECPage.h"

namespace {

class CecLabelsTest : public DeviceSettingsTest, public ::testing::WithParamInterface<unsigned int> {
protected:
    void TearDown() override
    {
        (void)LoadResXml(507);
        DeviceSettingsTest::TearDown();
    }
};

TEST_P(CecLabelsTest, DisplayButtonLabelsFitTheirTextArea)
{
    ASSERT_TRUE(LoadResXml(GetParam()));
    auto* cec = Host(new SettingsCECPage(PaintManager(), Callback()));
    Settle();
    for (const wchar_t* name : {L"SettingsCECPage_CEC_PowerOn_Button", L"SettingsCECPage_CEC_PowerOff_Button"}) {
        auto* button = dynamic_cast<DuiLib::CButtonUI*>(cec->FindSubControl(name));
        ASSERT_NE(button, nullptr) << Bsx::WideToUtf8(name);
        ASSERT_FALSE(button->GetText().empty());
        DuiLib::CLabelUI probe;
        probe.SetManager(button->GetManager(), nullptr, false);
        probe.SetFont(button->GetFont());
        probe.SetTextStyle(DT_SINGLELINE);
        probe.SetText(button->GetText());
        const RECT pos = button->GetPos();
        EXPECT_EQ(pos.right - pos.left, button->Scaled(102)) << Bsx::WideToUtf8(name);
        // A pixel either way is Pango's rounding, not a cut label.
        EXPECT_LE(probe.MeasureText(0).cx, button->Scaled(102) + 1)
            << "table " << GetParam() << ", " << Bsx::WideToUtf8(name) << ": \"" << Bsx::WideToUtf8(button->GetText())
            << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTable, CecLabelsTest, ::testing::Range(507u, 516u),
                         [](const ::testing::TestParamInfo<unsigned int>& info) {
                             return "Table" + std::to_string(info.param);
                         });

} // namespace
