// The two display buttons of the CEC page centre their text in a 102 x 102 area of the round
// button: in every UI language the label keeps clear of the circle, which clips what runs into it.

#include <cmath>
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
        const int diameter = pos.right - pos.left;
        EXPECT_EQ(pos.bottom - pos.top, diameter) << Bsx::WideToUtf8(name);
        const RECT padding = button->GetTextPadding();
        EXPECT_EQ(padding.left, padding.right) << "centred across";
        EXPECT_EQ(padding.top, padding.bottom) << "centred down";
        const UINT style = button->GetTextStyle();
        EXPECT_TRUE((style & DT_CENTER) && (style & DT_VCENTER)) << "the line in the middle of its area";
        // Its line, centred, keeps 16 px off the circle at both ends.
        const SIZE text = probe.MeasureText(0);
        const double half = diameter / 2.0;
        const double chord = 2.0 * std::sqrt(half * half - (text.cy / 2.0) * (text.cy / 2.0));
        EXPECT_LE(text.cx + 2 * button->Scaled(16), chord) << "table " << GetParam() << ", " << Bsx::WideToUtf8(name)
                                                           << ": \"" << Bsx::WideToUtf8(button->GetText()) << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTable, CecLabelsTest, ::testing::Range(507u, 516u),
                         [](const ::testing::TestParamInfo<unsigned int>& info) {
                             return "Table" + std::to_string(info.param);
                         });

} // namespace
