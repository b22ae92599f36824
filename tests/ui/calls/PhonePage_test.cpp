#include "CallsAppFixture.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "duilib/UIAccessibility.h"
#include "msaa/QAcc.h"
#include "platform/qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "support/LogCapture.h"
#include "support/TestResources.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"

namespace {

namespace K = QBTKeyConstants;

// Picks the row of the named country when the picker opens, after leaving a picture of it.
void PickCountryWhenOpen(const std::wstring& name, std::function<void()> whileOpen = {})
{
    SelectCountryDialog::SetLoopForTesting([name, whileOpen](SelectCountryDialog& dialog) {
        if (whileOpen)
            whileOpen();
        const std::vector<CountryCodeEntry>& records = dialog.GetRecords();
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].name == name) {
                dialog.ChooseRow(static_cast<int>(i), true);
                return;
            }
        dialog.Dismiss();
    });
}

class PhonePstnTest : public CallsAppTest {
protected:
    PhonePstnTest() { UseCalls(kFourCountries); }
};

// Digits typed on a keyboard go into the number as the dial pad's keys do, and Backspace takes
// the last; with a screen reader the number line takes the focus and is named by the number, and
// Return there places the call.
TEST_F(PhonePstnTest, DigitsTypedOnAKeyboardAreDialledAndReadBack)
{
    Phone* phone = OpenPhonePage();
    ASSERT_NE(phone, nullptr);
    DuiLib::SetAccSupportEnabled(true);
    SetScreenReaderRunning(true);
    DuiLib::CControlUI* line = Find(L"Phone_PhoneNumber_Label");
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->GetAccProxyObject()->GetAccName().empty()) << "the empty number line has no name";
    TypeText(L"5550");
    RunPumps(2);
    EXPECT_FALSE(line->GetText().empty()) << "the typed digits were not taken";
    EXPECT_EQ(line->GetAccProxyObject()->GetAccName(), line->GetText());
    EXPECT_EQ(Window()->GetPaintManager()->GetFocus(), line);
    const std::wstring four = line->GetText();
    TypeKey(VK_BACK);
    EXPECT_NE(line->GetText(), four) << "Backspace took nothing";
    ASSERT_EQ(Window()->GetPaintManager()->GetFocus(), line);
    TypeKey(VK_RETURN);
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), 2) << "Return on the number line placed no call";
    EXPECT_TRUE(phone->GetNumber().IsEmpty());
    DuiLib::SetAccSupportEnabled(false);
}

// Choose Great Britain in the picker, type a London number and see it grouped as it is typed;
// then Germany: the same digits are shown by German rules and dialled with +49.
TEST_F(PhonePstnTest, ChooseCountryAndTypeALondonNumber)
{
    Phone* phone = OpenPhonePage();
    ASSERT_NE(phone, nullptr);
    ASSERT_TRUE(Phone::IsFormatterBound());
    EXPECT_EQ(phone->GetRoute(), Phone::Route::Pstn);
    EXPECT_NE(Find(L"Phone_Country_Button"), nullptr);
    SavePicture("calls_phone_empty");

    PickCountryWhenOpen(L"United Kingdom", [this, phone] {
        // No name is too wide for the picker: the rows keep the layout's font.
        DuiLib::CListUI* list = phone->GetCountryDialog() ? phone->GetCountryDialog()->GetList() : nullptr;
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->GetCount(); ++i)
            if (auto* row = dynamic_cast<CCountryCodeItem*>(list->GetItemAt(i)); row && row->GetNameLabel()) {
                EXPECT_NE(row->GetNameLabel()->GetFont(), 1);
            }
        SavePicture("calls_country_picker");
    });
    ASSERT_TRUE(Tap(L"Phone_Country_Button"));
    Settle();
    EXPECT_EQ(std::wstring(phone->GetCountry().first), L"GB");
    EXPECT_EQ(std::wstring(phone->GetCountry().second), L"+44");
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::Key_MainPageCountryId)), L"GB");
    ASSERT_NE(phone->GetCountryDialog(), nullptr);
    EXPECT_FALSE(phone->GetCountryDialog()->IsOpen());

    const std::wstring digits = L"2079460958";
    const std::vector<std::wstring> shown = {L"2",       L"20",        L"20 7",       L"20 79",       L"20 794",
                                             L"20 7946", L"20 7946 0", L"20 7946 09", L"20 7946 095", L"20 7946 0958"};
    for (size_t i = 0; i < digits.size(); ++i) {
        TapKeys(digits.substr(i, 1));
        EXPECT_EQ(Text(L"Phone_PhoneNumber_Label"), shown[i]) << "after " << i + 1 << " digits";
    }
    EXPECT_EQ(Find(L"Phone_PhoneNumber_Label")->GetUserData(), L"+44 20 7946 0958");
    SavePicture("calls_phone_london_number");

    PickCountryWhenOpen(L"Germany");
    ASSERT_TRUE(Tap(L"Phone_Country_Button"));
    Settle();
    EXPECT_EQ(std::wstring(phone->GetCountry().first), L"DE");
    const std::wstring dial = Find(L"Phone_PhoneNumber_Label")->GetUserData();
    EXPECT_EQ(dial.rfind(L"+49", 0), 0u) << dial;
    EXPECT_EQ(Text(L"Phone_PhoneNumber_Label").find(L"+"), std::wstring::npos);

    // A picker closed without a choice changes nothing.
    SelectCountryDialog::SetLoopForTesting([](SelectCountryDialog& dialog) { dialog.Dismiss(); });
    ASSERT_TRUE(Tap(L"Phone_Country_Button"));
    Settle();
    EXPECT_EQ(std::wstring(phone->GetCountry().first), L"DE");
}

// A number too wide for the display shows its last characters after "...".
TEST_F(PhonePstnTest, LongNumberShowsItsTail)
{
    Phone* phone = OpenPhonePage();
    ASSERT_NE(phone, nullptr);
    PickCountryWhenOpen(L"United Kingdom");
    ASSERT_TRUE(Tap(L"Phone_Country_Button"));
    TapKeys(L"207946095812345678901234");
    const std::wstring text = Text(L"Phone_PhoneNumber_Label");
    EXPECT_EQ(text.rfind(L"...", 0), 0u) << text;
    EXPECT_EQ(text.back(), L'4');
    SavePicture("calls_phone_long_number");
}

// Call out over the meeting's phone call-out: the idle room launches the meeting that carries the
// call, the room dials the number and the call page follows.
TEST_F(PhonePstnTest, CallOutLaunchesTheCarryingMeetingAndDials)
{
    Phone* phone = OpenPhonePage();
    ASSERT_NE(phone, nullptr);
    PickCountryWhenOpen(L"United Kingdom");
    ASSERT_TRUE(Tap(L"Phone_Country_Button"));
    TapKeys(L"2079460958");
    LogCapture log("callout_meeting_page");
    ASSERT_TRUE(Tap(L"Phone_Call_Button"));
    Settle();
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), 2);
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::Key_CalloutPhoneNumber)), L"+44 20 7946 0958");
    EXPECT_TRUE(phone->GetNumber().IsEmpty());
    RunPumps(40);
    EXPECT_EQ(CurrentPage(), PageType::InCall) << "the call page, not the meeting that carries the call";
    // The meeting page is destroyed when hidden, so whether it showed is read from what the page
    // controller was asked to show.
    const std::string shown = log.Text();
    EXPECT_NE(shown.find("PageController will show page, type = " + std::to_string(TypeNumber(PageType::InCall)) + " "),
              std::string::npos);
    EXPECT_EQ(
        shown.find("PageController will show page, type = " + std::to_string(TypeNumber(PageType::InMeeting)) + " "),
        std::string::npos)
        << "the meeting page never showed";
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTPSTNCallOutStatus), 8);
}

// A call from the main page's phone tab, by either route: out through the meeting's phone
// call-out, or over the room's SIP phone; the page of the call and the button that hangs it up.
struct PhoneTabRoute {
    const char* name;
    const char* fields;
    PageType callPage;
    const wchar_t* hangUp;
};
const PhoneTabRoute kPhoneTabRoutes[] = {
    {"CallOut", kFourCountries, PageType::InCall, L"InCall_Hungup_Calling_Button"},
    {"Sip", R"("capabilities": [6], "sipService": {"serviceType": 6, "server": "sip.example.test", "number": "1001"})",
     PageType::SipInCall, L"SipInCall_HangUp_Button"},
};

void PrintTo(const PhoneTabRoute& route, std::ostream* out)
{
    *out << route.name;
}

class PhoneTabByKeysTest : public CallsAppTest, public ::testing::WithParamInterface<PhoneTabRoute> {
protected:
    PhoneTabByKeysTest() { UseCalls(GetParam().fields); }
};

// A reader on the phone tab dials by keys and places the call, with Return on the number line,
// then on Call; each time the call is hung up on its page, and the focus comes back to the control
// that placed the call, or, Call being disabled with the number gone, to the number line or the
// phone tab, which still shows; never to the first tab, which the reader did not choose.
TEST_P(PhoneTabByKeysTest, AReaderCallsAndHangsUp)
{
    SignInToRoom();
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    StartAReader();
    DuiLib::CControlUI* tab = Find(L"MainPage_Phone_Button");
    DuiLib::CControlUI* firstTab = Find(L"MainPage_MeetNow_Button");
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(firstTab, nullptr);
    Window()->GetPaintManager()->SetFocus(tab);
    TypeKey(VK_RETURN);
    RunPumps(2);
    DuiLib::CControlUI* line = Find(L"Phone_PhoneNumber_Label");
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(Focused(), line) << FocusName();
    for (const wchar_t* placer : {L"Phone_PhoneNumber_Label", L"Phone_Call_Button"}) {
        SCOPED_TRACE(Bsx::WideToUtf8(placer));
        TypeText(L"2079460958");
        ASSERT_TRUE(TabTo(placer)) << FocusName();
        DuiLib::CControlUI* placedBy = Focused();
        TypeKey(VK_RETURN);
        RunPumps(40);
        ASSERT_EQ(CurrentPage(), GetParam().callPage);
        ASSERT_TRUE(TabTo(GetParam().hangUp)) << FocusName();
        const std::vector<std::wstring> told = HangUpByKeys();
        ASSERT_EQ(CurrentPage(), PageType::MainPage);
        EXPECT_NE(tab->GetAccProxyObject()->GetAccState() & kQAccStateSelected, 0u) << "the phone tab no longer shows";
        DuiLib::CControlUI* back = Focused();
        ASSERT_NE(back, nullptr);
        if (placedBy->IsEnabled())
            EXPECT_EQ(back, placedBy) << "the focus went to " << FocusName();
        else
            EXPECT_TRUE(back == line || back == tab) << "the focus went to " << FocusName();
        // Readers were told where the focus came back, and never the first tab on the way there.
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), back->GetAccProxyObject()->GetAccName());
        EXPECT_EQ(std::count(told.begin(), told.end(), firstTab->GetAccProxyObject()->GetAccName()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, PhoneTabByKeysTest, ::testing::ValuesIn(kPhoneTabRoutes),
                         [](const ::testing::TestParamInfo<PhoneTabRoute>& info) { return info.param.name; });

// Only one country: the button says so instead of opening the picker.
class OneCountryTest : public CallsAppTest {
protected:
    OneCountryTest()
    {
        UseCalls(R"("webSettings": [{"callInNumbers": [{"country": "FR", "city": "France", "number": "+33"}],
                                      "present": [8]}])");
    }
};

TEST_F(OneCountryTest, ShowsATipInsteadOfThePicker)
{
    Phone* phone = OpenPhonePage();
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(std::wstring(phone->GetCountry().first), L"FR");
    bool opened = false;
    SelectCountryDialog::SetLoopForTesting([&opened](SelectCountryDialog& dialog) {
        opened = true;
        dialog.Dismiss();
    });
    ASSERT_TRUE(Tap(L"Phone_Country_Button"));
    Settle();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::NormalTip));
}

// Every country the demonstration room lists, and a name too wide for the picker's width.
class ManyCountriesTest : public CallsAppTest {
protected:
    ManyCountriesTest()
    {
        UseCalls(R"("webSettings": [{"callInNumbers": [
            {"country": "AU", "city": "Australia", "number": "+61"},
            {"country": "DE", "city": "Germany", "number": "+49"},
            {"country": "FR", "city": "France", "number": "+33"},
            {"country": "GB", "city": "United Kingdom", "number": "+44"},
            {"country": "JP", "city": "Japan", "number": "+81"},
            {"country": "US", "city": "United States", "number": "+1"},
            {"country": "GS", "city": "South Georgia and the South Sandwich Islands", "number": "+500"}],
            "present": [8]}])");
    }
};

// The flag pictures are ours: one for every country code of the demonstration scenario.
TEST_F(ManyCountriesTest, EveryCountryOfTheDemonstrationRoomHasItsFlag)
{
    std::ifstream in(QBT_TEST_SOURCE_DIR "/../resources/sim/default.json");
    std::stringstream text;
    text << in.rdbuf();
    const std::string json = text.str();
    const std::regex country(R"x("country":\s*"([A-Z]{2})")x");
    int seen = 0;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), country); it != std::sregex_iterator(); ++it) {
        std::string id = (*it)[1];
        for (char& c : id)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_FALSE(LoadResourceBytes(Bsx::Utf8ToWide(id + ".png"), L"REVIRADAVAZ").empty()) << id;
        ++seen;
    }
    EXPECT_GT(seen, 0) << "the scenario lists its countries";
}

// A name too wide for the picker: every name takes font 1 and the rows still too wide wrap; the
// page shows the chosen calling code beside the flag.
TEST_F(ManyCountriesTest, AWideNameChangesEveryRowsFontAndWrapsAndTheCodeStandsBesideTheFlag)
{
    Phone* phone = OpenPhonePage();
    ASSERT_NE(phone, nullptr);
    ASSERT_NE(Find(L"Phone_Country_Button"), nullptr);
    EXPECT_EQ(Find(L"Phone_Country_Button")->GetText(), std::wstring(phone->GetCountry().second));
    bool looked = false;
    PickCountryWhenOpen(L"Japan", [this, &looked, phone] {
        SelectCountryDialog* dialog = phone->GetCountryDialog();
        ASSERT_NE(dialog, nullptr);
        DuiLib::CListUI* list = dialog->GetList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 7);
        int wrapped = 0;
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* row = dynamic_cast<CCountryCodeItem*>(list->GetItemAt(i));
            ASSERT_NE(row, nullptr);
            DuiLib::CLabelUI* name = row->GetNameLabel();
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->GetFont(), 1) << Bsx::WideToUtf8(name->GetText());
            const bool wraps = (name->GetTextStyle() & DT_WORDBREAK) != 0;
            EXPECT_EQ(wraps, row->GetContentWidth() > dialog->popupWidth) << Bsx::WideToUtf8(name->GetText());
            wrapped += wraps ? 1 : 0;
        }
        EXPECT_EQ(wrapped, 1) << "only the long name wraps";
        SavePicture("calls_country_picker_wide_name");
        looked = true;
    });
    ASSERT_TRUE(Tap(L"Phone_Country_Button"));
    Settle();
    EXPECT_TRUE(looked);
    EXPECT_EQ(std::wstring(phone->GetCountry().first), L"JP");
    EXPECT_EQ(Find(L"Phone_Country_Button")->GetText(), L"+81");
    EXPECT_EQ(Find(L"Phone_Country_Button")->GetAccProxyObject()->GetAccName(),
              qbt_test::TableText(str::kCountryOrRegion) + L", Japan, +81")
        << "a reader hears the country chosen";
    SavePicture("calls_phone_japan");
}

} // namespace
