// The tip: its period, replacement by the next tip, and its end on the test clock, which destroys
// it only after its own timer call has returned.
#include "MeetingFixture.h"

#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/pages/meeting/NormalTipDialog.h"

namespace {

using TipDialog = MeetingAppTest;

// Null both when no tip is up and when the dialog found is of another type. The pointer is good
// only until the next tip replaces the dialog, so tests fetch it again after each change.
NormalTipDialog* ShownTip()
{
    return dynamic_cast<NormalTipDialog*>(DialogFactory::GetInstance()->GetDialog(DialogType::NormalTip));
}

TEST_F(TipDialog, ItsPeriodComesFromTheSecondsAsked)
{
    struct Case {
        int seconds;
        // Seconds become milliseconds within limits: 0 and -5 fall back to 3000, 1 gives 1000, 10
        // gives 10000, and 11 is held at 10000.
        int periodMs;
    } cases[] = {{0, 3000}, {-5, 3000}, {1, 1000}, {10, 10000}, {11, 10000}};
    for (const Case& c : cases) {
        DialogFactory::GetInstance()->ShowNormalTipDialog(c.seconds, false, L"Saved");
        // The tip is looked up only after the queued work has been delivered. Each round also
        // shows its tip over the one from the round before.
        Settle();
        NormalTipDialog* tip = ShownTip();
        ASSERT_NE(tip, nullptr) << c.seconds;
        EXPECT_EQ(tip->GetPeriod(), c.periodMs) << c.seconds;
        EXPECT_TRUE(tip->IsTimerRunning());
    }
}

TEST_F(TipDialog, GoesAwayAfterItsPeriodAndTheNextReplacesIt)
{
    DialogFactory* factory = DialogFactory::GetInstance();
    factory->ShowNormalTipDialog(3, false, L"First");
    Settle();
    NormalTipDialog* first = ShownTip();
    ASSERT_NE(first, nullptr);
    // Leaves 1000 ms of the first tip's 3000, so the second one arrives while the first is still
    // running.
    AdvanceMs(2000);
    factory->ShowNormalTipDialog(3, false, L"Second");
    Settle();
    NormalTipDialog* second = ShownTip();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetTipText(), L"Second");
    // An index of 0 or more means the second tip really sits in the dialog container, not merely
    // in the factory's records.
    EXPECT_EQ(DialogFactory::GetInstance()->GetDialogContainer()->GetItemIndex(second) >= 0, true);
    // The period starts again with the second tip.
    AdvanceMs(2000);
    // 4000 ms have now passed since the first tip, more than its own 3000, but only 2000 since the
    // second. A timer left over from the first would have closed the tip by now.
    EXPECT_EQ(ShownTip(), second);
    // Brings the second tip to 3100 ms, just past its period of 3000.
    AdvanceMs(1100);
    EXPECT_EQ(ShownTip(), nullptr);
    EXPECT_FALSE(factory->IsDialogShown(DialogType::NormalTip));
}

TEST_F(TipDialog, TheAnimationShowsOnlyWhenAskedAndAnEmptyTextKeepsTheBand)
{
    DialogFactory* factory = DialogFactory::GetInstance();
    factory->ShowNormalTipDialog(3, false, L"");
    Settle();
    ASSERT_NE(ShownTip(), nullptr);
    DuiLib::CControlUI* band = ShownTip()->FindSubControl(L"NormalTipsPage_TipsBK_HLayout");
    ASSERT_NE(band, nullptr);
    // With no text to measure, the band still keeps a width of 480.
    EXPECT_EQ(band->GetFixedWidth(), 480);
    EXPECT_FALSE(ShownTip()->FindSubControl(L"NormalTipsPage_Gif_Layout")->IsVisible());
    factory->ShowNormalTipDialog(3, true, L"Connecting to the room");
    Settle();
    EXPECT_TRUE(ShownTip()->FindSubControl(L"NormalTipsPage_Gif_Layout")->IsVisible());
    SavePicture("meeting_tip_with_animation");
}

// The band and its text as the picture shows them: the whole text in the label, band and label
// wholly inside the window, a long text wrapped onto more lines of a wider band that holds them.
struct TipShape {
    std::wstring text;
    RECT band{};
    RECT label{};
    // Read from the label's word-break style, not from a count of lines.
    bool wraps = false;
    // The label is tall enough for its text at its width.
    bool fits = false;
};

TEST_F(TipDialog, Pictures)
{
    ASSERT_TRUE(JoinMeeting());
    // Measures the tip now shown. If the tip, its band or its label is missing, the default shape
    // comes back, whose empty text and false fits make the expectations below fail without a null
    // access.
    auto shape = [this]() {
        TipShape out;
        NormalTipDialog* tip = ShownTip();
        if (!tip)
            return out;
        // Positions are read only after a forced layout, since new text may have changed the
        // sizes.
        Window()->GetPaintManager()->UpdateLayout();
        DuiLib::CControlUI* band = tip->FindSubControl(L"NormalTipsPage_TipsBK_HLayout");
        auto* label = dynamic_cast<DuiLib::CLabelUI*>(tip->FindSubControl(L"NormalTipsPage_Tips_Label"));
        if (!band || !label)
            return out;
        out.text = label->GetText();
        out.band = band->GetPos();
        out.label = label->GetPos();
        out.wraps = (label->GetTextStyle() & DT_WORDBREAK) != 0;
        const int width = out.label.right - out.label.left;
        // Measures the text's height at the label's actual width and compares it with the label's
        // own height. A label of no width never counts as fitting.
        out.fits = width > 0 && label->MeasureText(width).cy <= out.label.bottom - out.label.top;
        return out;
    };
    const RECT window = Window()->GetPaintManager()->GetRoot()->GetPos();
    const std::wstring shortText = L"The e-mail was sent.";
    DialogFactory::GetInstance()->ShowNormalTipDialog(3, false, shortText);
    Settle();
    SavePicture("meeting_tip_short");
    // The shape holds copies, not controls, so it can still be compared after the long tip has
    // replaced this one.
    const TipShape small = shape();
    EXPECT_EQ(small.text, shortText);
    EXPECT_FALSE(small.wraps);
    EXPECT_TRUE(small.fits);
    ExpectInsideTheWindow(small.band);
    ExpectInsideTheWindow(small.label);
    EXPECT_LT(small.band.right - small.band.left, window.right - window.left) << "a short text, a short band";

    const std::wstring longText =
        L"Recording has started, but the notice could not be sent to the address you gave because the mail "
        L"service of the room refused it; please check the address in the settings and try once more.";
    DialogFactory::GetInstance()->ShowNormalTipDialog(3, false, longText);
    Settle();
    SavePicture("meeting_tip_long_text");
    const TipShape large = shape();
    EXPECT_EQ(large.text, longText);
    EXPECT_TRUE(large.wraps) << "wider than the screen: on more lines";
    ExpectInsideTheWindow(large.band);
    ExpectInsideTheWindow(large.label);
    // The band grows with its text up to a limit: the long text gets a wider band than the short
    // one and still has to wrap.
    EXPECT_GT(large.band.right - large.band.left, small.band.right - small.band.left);
    EXPECT_TRUE(large.fits) << "every line of the text within the band";
}

} // namespace
