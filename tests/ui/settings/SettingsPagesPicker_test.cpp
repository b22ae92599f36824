// The country picker in the main window: its order, height and rows, and how it closes: a tap
// and Enter choose, while Esc, a press outside it and the window's loss of focus choose nothing,
// whatever row was highlighted.

#include "SettingsPagesFixture.h"

#include <functional>
#include <vector>

#include "ui/pages/home/SelectCountryDialog.h"

namespace {

// Deliberately unsorted. Sorted by name the rows are 0 austria, 1 Belgium, 2 France, 3 Germany, 4
// Switzerland and 5 United Kingdom, and the tests below use these row numbers.
const std::vector<CountryCodeEntry> kSix = {
    {L"BE", L"Belgium", L"+32", L""}, {L"AT", L"austria", L"+43", L""},        {L"DE", L"Germany", L"+49", L""},
    {L"FR", L"France", L"+33", L""},  {L"GB", L"United Kingdom", L"+44", L""}, {L"CH", L"Switzerland", L"+41", L""},
};

// A key press built by hand, to be given straight to FilterMessage without passing through the
// window's queue.
MSG Key(UINT key)
{
    MSG msg;
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    return msg;
}

// The position travels in lParam, x in the low word and y in the high word.
MSG PressAt(int x, int y)
{
    MSG msg;
    msg.message = WM_LBUTTONDOWN;
    msg.lParam = MAKELPARAM(x, y);
    return msg;
}

// Each test passes Pick a function that plays the user while the picker is open. It runs inside
// Popup, so its result and the locals it captured can be checked as soon as Pick returns.
class CountryPickerTest : public SettingsPagesTest {
protected:
    // Set in the constructor because the test framework runs that before SetUp.
    CountryPickerTest() { startSignedOut = false; }
    void TearDown() override
    {
        // The loop function is static and would outlive this test's picker, so it is cleared for
        // later tests.
        SelectCountryDialog::SetLoopForTesting({});
        SettingsPagesTest::TearDown();
    }
    // Opens the picker at (100, 100), runs `whileOpen` in its loop, and returns the choice.
    CountryCodeEntry Pick(std::function<void(SelectCountryDialog&)> whileOpen, bool codes = true,
                          const std::wstring& current = L"")
    {
        picker.SetCountryList(kSix, codes);
        // Only the region id is given. With an empty one, no country is current.
        picker.currentEntry = CountryCodeEntry{current, L"", L"", L""};
        picker.popupWidth = 480;
        picker.maxPopupHeight = 900;
        // Has to be in place before Popup, which runs it in place of waiting for real input.
        SelectCountryDialog::SetLoopForTesting(std::move(whileOpen));
        return picker.Popup(Window()->GetHWND(), POINT{100, 100});
    }
    SelectCountryDialog picker;
};

TEST_F(CountryPickerTest, OrderHeightAndRows)
{
    std::vector<std::wstring> names;
    int height = 0;
    bool codesShown = true;
    const CountryCodeEntry chosen = Pick(
        [&](SelectCountryDialog& dialog) {
            for (const CountryCodeEntry& e : dialog.GetRecords())
                names.push_back(e.name);
            height = dialog.GetPopupHeight();
            for (int i = 0; i < dialog.GetList()->GetCount(); ++i) {
                // One row of another type, without the code label or with it hidden, turns the
                // flag false for good; it stays true only if each row shows its code.
                auto* row = dynamic_cast<CCountryCodeItem*>(dialog.GetList()->GetItemAt(i));
                DuiLib::CControlUI* code = row ? row->FindSubControl(L"lb_countrycode") : nullptr;
                codesShown = codesShown && code && code->IsOwnVisible();
            }
            // Closes without a choice, hence the empty region id expected below.
            dialog.Dismiss();
        },
        false);
    EXPECT_EQ(chosen.regionId, L"");
    ASSERT_EQ(names.size(), 6u);
    // A plain comparison of character codes would put "austria" last, as small letters come after
    // capitals.
    EXPECT_EQ(names[0], L"austria") << "small letters sort by their letters";
    EXPECT_EQ(names[1], L"Belgium");
    // 6 x 50 = 300 for the rows and 98 for the frame, well under the limit of 900 set in Pick.
    EXPECT_EQ(height, 398) << "six rows of 50 and the frame";
    EXPECT_FALSE(codesShown) << "no calling codes asked for";
}

// Which ways of closing choose: the highlighted row counts only for a tap or Enter.
TEST_F(CountryPickerTest, OnlyATapOrEnterChooses)
{
    // Only Enter returns the highlighted row. The press at (1500, 900) is outside a popup opened
    // at (100, 100) that is 480 wide and 398 high.
    struct Case {
        const char* name;
        MSG close;
        bool highlight;
        const wchar_t* chosen;
    } cases[] = {
        {"Esc after a highlight", Key(VK_ESCAPE), true, L""},
        {"Esc", Key(VK_ESCAPE), false, L""},
        {"Enter after a highlight", Key(VK_RETURN), true, L"DE"},
        {"a press outside after a highlight", PressAt(1500, 900), true, L""},
        {"cancel mode", MSG{nullptr, WM_CANCELMODE, 0, 0, 0, {}}, true, L""},
        {"the window lost the focus", MSG{nullptr, WM_KILLFOCUS, 0, 0, 0, {}}, true, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool used = false;
        // The same picker is opened again for each case, so a highlight or choice left from the
        // round before would show up here.
        const CountryCodeEntry chosen = Pick([&](SelectCountryDialog& dialog) {
            if (c.highlight)
                dialog.GetList()->SelectItem(3); // Germany; the list reports "itemselect"
            used = dialog.FilterMessage(c.close);
        });
        EXPECT_EQ(chosen.regionId, c.chosen);
        EXPECT_FALSE(picker.IsOpen());
        if (c.close.message == WM_LBUTTONDOWN) {
            EXPECT_TRUE(used) << "the press that closes the picker does nothing else";
        }
    }
    // A tap on a row chooses it and closes.
    const CountryCodeEntry tapped = Pick([](SelectCountryDialog& dialog) { dialog.ChooseRow(4, true); });
    // Row 4 is Switzerland in the sorted list, though it is the last entry in kSix.
    EXPECT_EQ(tapped.regionId, L"CH");
}

TEST_F(CountryPickerTest, TheCurrentCountryIsHighlightedAndEnterTakesIt)
{
    // Starts at a value that is no row, so a loop that never ran cannot pass for a match.
    int current = -1;
    const CountryCodeEntry chosen = Pick(
        [&](SelectCountryDialog& dialog) {
            current = dialog.GetCurrentRow();
            SavePicture("settings_country_picker_current");
            (void)dialog.FilterMessage(Key(VK_RETURN));
        },
        true, L"gb");
    // "gb" is matched to the entry "GB", which sorts to row 5. Nothing else is selected, so Enter
    // can only return that highlight.
    EXPECT_EQ(current, 5) << "the id matches whatever its case";
    EXPECT_EQ(chosen.regionId, L"GB");
}

} // namespace
