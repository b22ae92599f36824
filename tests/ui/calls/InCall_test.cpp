#include "CallsAppFixture.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIAccessibility.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bsx/Logging.h"
#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "duilib/UIAccessibility.h"
#include "msaa/QAcc.h"
#include "platform/qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "services/meetings/MeetingListHelper.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "support/LogCapture.h"
#include "support/TestResources.h"
#include "ui/framework/DialogFactory.h"
#include "ui/pages/meeting/InCall.h"

namespace {

namespace K = QBTKeyConstants;

// A room with a speaker whose volume the controller may set, and the capability that offers the
// key pad and turning a call into a meeting.
constexpr const char* kSpeakers =
    R"("devices": {"speakers": [{"id": "spk-1", "name": "Room speaker", "selected": true}], "speakerVolume": 128},)";

class InCallTest : public CallsAppTest {
protected:
    InCallTest()
    {
        UseCalls(std::string(kFourCountries) + R"(, "capabilities": [1])");
        // The room's devices sit at the top level of the scenario.
        scenarioJson.insert(scenarioJson.find('{') + 1, kSpeakers);
    }

    void TearDown() override
    {
        CallsAppTest::TearDown();
        // The call's participants must not reach the next test's call.
        QBTParticipantsUtil::DestroyInstance();
    }

    InCall* Page() const { return dynamic_cast<InCall*>(PageController::GetInstance()->GetPage(PageType::InCall)); }

    // Picks Great Britain, types a London number and calls it from the phone page.
    void CallLondon(Phone* phone)
    {
        SelectCountryDialog::SetLoopForTesting([](SelectCountryDialog& dialog) {
            const std::vector<CountryCodeEntry>& records = dialog.GetRecords();
            for (size_t i = 0; i < records.size(); ++i)
                if (records[i].name == L"United Kingdom") {
                    dialog.ChooseRow(static_cast<int>(i), true);
                    return;
                }
            dialog.Dismiss();
        });
        ASSERT_TRUE(Tap(L"Phone_Country_Button"));
        TapKeys(L"2079460958");
        ASSERT_TRUE(Tap(L"Phone_Call_Button"));
        Settle();
        ASSERT_NE(phone, nullptr);
    }

    // Runs the room until the call-out reports the call connected.
    void RunUntilConnected()
    {
        for (int i = 0; i < 100 && Store()->GetIntValue(K::Key_QBTPSTNCallOutStatus) != 8; ++i)
            RunPumps(1);
        ASSERT_EQ(Store()->GetIntValue(K::Key_QBTPSTNCallOutStatus), 8);
    }
};

// The call-out from the dial pad continues on the call page: the callee and the status while the
// room dials, the call time once connected (on the test clock), key tones to the call's meeting,
// mute and the speaker volume answered by the room, and hang-up, which the room records before
// the page gives way to the main page.
TEST_F(InCallTest, CallOutConnectKeysMuteVolumeAndHangUp)
{
    Phone* phone = OpenPhonePage();
    CallLondon(phone);
    EXPECT_EQ(CurrentPage(), PageType::InCall);
    ASSERT_NE(Page(), nullptr);
    EXPECT_FALSE(Page()->IsSharingVariant());
    EXPECT_EQ(Text(L"InCall_PhoneNumber_Label"), L"+44 20 7946 0958");
    EXPECT_EQ(Text(L"InCall_PhoneStatus_Label"), qbt_test::TableText(str::kCalling));
    EXPECT_EQ(Find(L"InCall_ShareingPage_Head_Layout"), nullptr);
    // The page is shown over the main page, which takes no touches meanwhile.
    EXPECT_FALSE(PageController::GetInstance()->GetPage(PageType::MainPage)->IsEnabled());
    // Hang-up and hide-keypad move down with the height of the views: 1080 gives steps of 80.
    ASSERT_NE(Find(L"InCall_Hungup_Calling_Button"), nullptr);
    EXPECT_EQ(Find(L"InCall_Hungup_Calling_Button")->GetFixedXY().cy, 440 + 5 * ((1080 - 520) / 7));
    SavePicture("calls_incall_setting_up");

    RunUntilConnected();
    RunPumps(2);
    ASSERT_NE(Page(), nullptr);
    EXPECT_TRUE(Page()->IsCallTimerRunning());
    // The callee joined by telephone: the page names it and offers the key pad.
    EXPECT_EQ(Text(L"InCall_PhoneNumber_Label"), L"+44 20 7946 0958");
    ASSERT_NE(Find(L"InCall_Keypad_Button"), nullptr);
    EXPECT_TRUE(Find(L"InCall_Keypad_Button")->IsEnabled());
    const std::wstring before = Text(L"InCall_PhoneStatus_Label");
    AdvanceMs(61000);
    const std::wstring after = Text(L"InCall_PhoneStatus_Label");
    EXPECT_EQ(after.substr(0, 3), L"01:") << before << " then " << after;
    EXPECT_NE(before, after);
    SavePicture("calls_incall_connected");

    // Mute: the room answers with its audio status, and the option follows it. A reader hears a
    // toggle named Mute, pressed while muted, and is told when that changes.
    DuiLib::CControlUI* mute = Find(L"InCall_Mute_Option");
    ASSERT_NE(mute, nullptr);
    IQAccNode* node = mute->GetAccProxyObject();
    EXPECT_EQ(node->GetAccRole(), kQAccRoleToggleButton);
    EXPECT_EQ(node->GetAccState() & kQAccStateChecked, 0u);
    QAccClearLastEvents();
    ASSERT_TRUE(Tap(L"InCall_Mute_Option"));
    RunPumps(4);
    EXPECT_TRUE(Store()->meetingAudioStatus.muted);
    EXPECT_EQ(Text(L"InCall_Mute_Option"), qbt_test::TableText(str::kUnmute2590));
    EXPECT_EQ(node->GetAccName(), qbt_test::TableText(str::kMute2330));
    EXPECT_NE(node->GetAccState() & kQAccStateChecked, 0u);
    bool toldPressed = false;
    for (const QAccEvent& e : QAccGetLastEvents())
        toldPressed = toldPressed || (e.kind == QAccEvent::Kind::StateChanged && e.on &&
                                      (e.state & kQAccStateChecked) && e.role == kQAccRoleToggleButton);
    EXPECT_TRUE(toldPressed) << "the pressed state was not told";
    ASSERT_TRUE(Tap(L"InCall_Mute_Option"));
    RunPumps(4);
    EXPECT_FALSE(Store()->meetingAudioStatus.muted);
    EXPECT_EQ(Text(L"InCall_Mute_Option"), qbt_test::TableText(str::kMute2330));
    EXPECT_EQ(node->GetAccState() & kQAccStateChecked, 0u);

    // Volume up by one step on the room's own scale, and the slider shows what the room set.
    auto* slider = dynamic_cast<DuiLib::CSliderUI*>(Find(L"InCall_Volume_Slider"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetMaxValue(), 255);
    EXPECT_EQ(slider->GetValue(), 128);
    ASSERT_TRUE(Tap(L"InCall_Volume_Increase_Button"));
    RunPumps(4);
    EXPECT_FLOAT_EQ(Store()->audioDeviceInfo.speakerVolume, 138.0f);
    EXPECT_EQ(slider->GetValue(), 138);

    // The key pad: tones go to the call's meeting one by one.
    ASSERT_TRUE(Tap(L"InCall_Keypad_Button"));
    Settle();
    EXPECT_EQ(Page()->GetMode(), 1);
    ASSERT_NE(Find(L"InCall_InputNumber_Edit"), nullptr);
    EXPECT_EQ(Find(L"InCall_Mute_Option"), nullptr);
    for (const wchar_t* key : {L"InCall_One_Button", L"InCall_Two_Button", L"InCall_Pound_Button"})
        ASSERT_TRUE(Tap(key));
    Settle();
    EXPECT_EQ(Room().SentTones(), (std::vector<std::string>{"1", "2", "#"}));
    EXPECT_EQ(Text(L"InCall_InputNumber_Edit"), L" 1 2 #");
    EXPECT_EQ(Find(L"InCall_InputNumber_Edit")->GetAccProxyObject()->GetAccName(), qbt_test::TableText(str::kKeypad))
        << "a reader hears the tones' line by its name";
    EXPECT_EQ(Text(L"InCall_KeypadPhone_Label"), L"+44 20 7946 0958");
    SavePicture("calls_incall_keypad");
    ASSERT_TRUE(Tap(L"InCall_Hide_Button"));
    Settle();
    EXPECT_EQ(Page()->GetMode(), 0);
    EXPECT_EQ(Find(L"InCall_InputNumber_Edit"), nullptr);

    ASSERT_TRUE(Tap(L"InCall_Hungup_Calling_Button"));
    Settle();
    RunPumps(20);
    // The call's meeting ended with the call, and the room says so.
    EXPECT_EQ(Room().EndedCallOuts(), (std::vector<std::string>{"+44 20 7946 0958"}));
    EXPECT_NE(CurrentPage(), PageType::InCall);
    EXPECT_EQ(PageController::GetInstance()->GetPage(PageType::InCall), nullptr);
    EXPECT_TRUE(Store()->GetStringValue(K::Key_CalloutPhoneNumber).IsEmpty());
    EXPECT_TRUE(PageController::GetInstance()->GetPage(PageType::MainPage)->IsEnabled());
    // The hang-up was asked for: no failure tip.
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::NormalTip));
}

// Mute chosen while the call's meeting has no audio yet holds once the audio has come up.
TEST_F(InCallTest, MuteChosenBeforeTheAudioConnects)
{
    Phone* phone = OpenPhonePage();
    CallLondon(phone);
    ASSERT_EQ(CurrentPage(), PageType::InCall);
    EXPECT_EQ(Store()->meetingAudioStatus.audioState, 0);
    ASSERT_TRUE(Tap(L"InCall_Mute_Option"));
    Settle();
    EXPECT_TRUE(Store()->meetingAudioStatus.muted);
    EXPECT_EQ(Text(L"InCall_Mute_Option"), qbt_test::TableText(str::kUnmute2590));
    RunUntilConnected();
    RunPumps(6);
    EXPECT_NE(Store()->meetingAudioStatus.audioState, 0);
    EXPECT_TRUE(Store()->meetingAudioStatus.muted);
    EXPECT_EQ(Text(L"InCall_Mute_Option"), qbt_test::TableText(str::kUnmute2590));
}

// A connected call-out becomes an ordinary meeting: the start-meeting button asks the room, the
// meeting type turns ordinary and the in-meeting page follows.
TEST_F(InCallTest, SwitchTheCallToAMeeting)
{
    Phone* phone = OpenPhonePage();
    CallLondon(phone);
    RunUntilConnected();
    RunPumps(2);
    ASSERT_NE(Find(L"InCall_StartMeeting_Button"), nullptr);
    ASSERT_TRUE(Tap(L"InCall_StartMeeting_Button"));
    Settle();
    EXPECT_EQ(Store()->GetIntValue(K::Key_QBTMeetingType), 0);
    EXPECT_EQ(CurrentPage(), PageType::InMeeting);
    RunPumps(10);
    EXPECT_EQ(CurrentPage(), PageType::InMeeting);
}

// Dialling in to another service's meeting by phone: once the call connects the page sends the
// meeting's number as key tones, a second apart, skips what is no key, then "#" after five seconds
// and again two seconds later. Neither the number nor a key reaches the log.
TEST_F(InCallTest, AutoDialOfAnotherServicesMeeting)
{
    SignInToRoom();
    MeetingItem meeting;
    meeting.topic = "Partner review";
    meeting.thirdParty.provider = 1;
    meeting.thirdParty.joinText = "97531x#";
    meeting.thirdParty.dialIns = {DialInNumber{"+44", "2079460001"}};
    LogCapture log("incall");
    ASSERT_TRUE(log.IsOpen());
    Controller()->CallOut(meeting);
    Settle();
    EXPECT_EQ(CurrentPage(), PageType::InCall);
    ASSERT_NE(Page(), nullptr);
    EXPECT_TRUE(Page()->HasAutoDial());
    RunUntilConnected();
    ASSERT_NE(Page(), nullptr);
    // Five digits, the "#" of the sequence and the two closing ones; the letter is skipped.
    EXPECT_EQ(Page()->GetAutoDialQueueSize(), 7u);
    // Each tone's time on the test clock, stepped 10 ms at a time.
    const size_t start = Room().SentTones().size();
    const int64_t armed = clock->NowMs();
    std::vector<int64_t> times;
    for (int step = 0; step < 1500 && Room().SentTones().size() < start + 8; ++step) {
        AdvanceMs(10);
        while (times.size() < Room().SentTones().size() - start)
            times.push_back(clock->NowMs());
    }
    const std::vector<std::string> all = Room().SentTones();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(start), all.end()),
              (std::vector<std::string>{"9", "7", "5", "3", "1", "#", "#", "#"}));
    ASSERT_EQ(times.size(), 8u);
    // The connect arrived within the last pump period before `armed`.
    EXPECT_LE(times[0] - armed, 1000);
    EXPECT_GT(times[0] - armed, 1000 - static_cast<int64_t>(QBTController::kPumpPeriodMs) - 10);
    const int64_t gaps[] = {1000, 1000, 1000, 1000, 1000, 5000, 2000};
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(static_cast<double>(times[i] - times[i - 1]), static_cast<double>(gaps[i - 1]), 10.0) << i;
    EXPECT_EQ(Page()->GetAutoDialQueueSize(), 0u);
    // Done: the page shows the meeting's number as the other service writes it.
    EXPECT_EQ(Text(L"InCall_PhoneNumber_Label"),
              Bsx::Utf8ToWide(MeetingListHelper::FormatMeetingNumber(std::string("97531x#"))));
    EXPECT_TRUE(Page()->GetTypedDigits().empty());

    const std::string text = log.Text();
    EXPECT_NE(text.find("pstn call out notification, status = 8"), std::string::npos);
    EXPECT_NE(text.find("Unknown dtmf key skipped"), std::string::npos);
    for (const char* secret : {"97531", "dtmf key = ", "key = 9", "key = #"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

// The call-out statuses: the ringing ones name the stage, the unknown and informational ones
// change nothing, and an ending one closes the page of a phone-call meeting.
TEST_F(InCallTest, CallOutStatusTable)
{
    Phone* phone = OpenPhonePage();
    CallLondon(phone);
    RunUntilConnected();
    RunPumps(2);
    InCall* page = Page();
    ASSERT_NE(page, nullptr);
    const struct {
        int status;
        unsigned int text; // the stage's string id; 0: the call time stays
    } stages[] = {{10, 0}, {11, 0}, {12, 0}, {17, 0}, {99, 0}, {1, 2049}, {2, 2442}};
    for (const auto& c : stages) {
        const std::wstring before = Text(L"InCall_PhoneStatus_Label");
        page->OnNotification(QBTNotificationId::PstnCallOutStatus, c.status, 0);
        ASSERT_EQ(Page(), page) << c.status;
        EXPECT_TRUE(page->IsCallTimerRunning()) << c.status;
        EXPECT_EQ(Text(L"InCall_PhoneStatus_Label"), c.text ? qbt_test::TableText(c.text) : before) << c.status;
    }
    page->OnNotification(QBTNotificationId::PstnCallOutStatus, 4, 0);
    Settle();
    EXPECT_EQ(Page(), nullptr);
    EXPECT_NE(CurrentPage(), PageType::InCall);
}

// Page type 20: the same page opened over the sharing page, with the sharing head and the keys
// typed before kept in the store.
TEST_F(InCallTest, SharingVariantHeadAndKeptKeys)
{
    SignInToRoom();
    Store()->SetStringValue(K::Key_CalloutPhoneNumber, L"+44 20 7946 0958");
    Store()->SetStringValue(K::Key_InCallLastInput, L" 4 2");
    PageController::GetInstance()->ShowPage(PageType::InCallSecond, false, Bsx::CStringT());
    Settle();
    InCall* page = Page();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsSharingVariant());
    EXPECT_EQ(CurrentPage(), PageType::InCall); // the tag is 19 wherever the page shows
    ASSERT_NE(Find(L"InCall_ShareingPage_Head_Layout"), nullptr);
    EXPECT_EQ(Text(L"InCall_SharingPage_Return_Button"), qbt_test::TableText(str::kSharing));
    EXPECT_EQ(Text(L"InCall_SharingPage_Label"), qbt_test::TableText(str::kPhone));
    EXPECT_EQ(page->GetTypedDigits(), L" 4 2");
    // Under the 80-high head the views are 1000 high.
    ASSERT_NE(Find(L"InCall_Hungup_Calling_Button"), nullptr);
    EXPECT_EQ(Find(L"InCall_Hungup_Calling_Button")->GetFixedXY().cy, 440 + 5 * ((1000 - 520) / 7));
    SavePicture("calls_incall_sharing_head");

    ASSERT_TRUE(Tap(L"InCall_SharingPage_Return_Button"));
    Settle();
    EXPECT_NE(CurrentPage(), PageType::InCall);
}

// The page in German, connected and with the key pad, for a look at the longer words.
TEST_F(InCallTest, SecondLanguagePictures)
{
    ASSERT_TRUE(LoadResXml(510));
    Phone* phone = OpenPhonePage();
    CallLondon(phone);
    RunUntilConnected();
    AdvanceMs(754000);
    ASSERT_EQ(CurrentPage(), PageType::InCall);
    SavePicture("calls_incall_connected_de");
    EXPECT_EQ(Find(L"InCall_DialPad_Pannel"), nullptr) << "connected, before the key pad";
    ASSERT_TRUE(Tap(L"InCall_Keypad_Button"));
    Settle();
    EXPECT_EQ(CurrentPage(), PageType::InCall);
    EXPECT_NE(Find(L"InCall_DialPad_Pannel"), nullptr) << "the key pad shows";
    SavePicture("calls_incall_keypad_de");
    LoadResXml(507);
}

// A phone call in a sharing meeting with two people on the telephone: the page counts them, and
// each key goes to every one of them.
TEST_F(InCallTest, TwoCalleesAreCountedAndEachGetsTheKeys)
{
    SignInToRoom();
    Store()->SetIntValue(1, K::Key_QBTMeetingType);
    Store()->SetStringValue(K::Key_CalloutPhoneNumber, L"+44 20 7946 0958");
    for (int i : {5, 6}) {
        ParticipantRecord phone;
        phone.userId = i << 10;
        phone.userName = "Caller " + std::to_string(i);
        phone.audioType = 2;
        QBTParticipantsUtil::GetInstance()->OnUserJoin(phone, false);
    }
    PageController::GetInstance()->ShowPage(PageType::InCall, false, Bsx::CStringT());
    Settle();
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Text(L"InCall_PhoneNumber_Label"), qbt_test::TableText(str::kPeople, 2));
    ASSERT_TRUE(Tap(L"InCall_Keypad_Button"));
    Settle();
    const size_t before = Room().SentTones().size();
    ASSERT_TRUE(Tap(L"InCall_Five_Button"));
    Settle();
    const std::vector<std::string>& tones = Room().SentTones();
    EXPECT_EQ(std::vector<std::string>(tones.begin() + static_cast<std::ptrdiff_t>(before), tones.end()),
              (std::vector<std::string>{"5", "5"}));
    Store()->RemoveIntValue(K::Key_QBTMeetingType);
}

// ----- Rules of the page that need its fonts ---------------------------------------------------

// The key pad's input line: the font steps down 35, 31, 27, 23 as keys are added; at 23 only the
// tail that fits is shown after "...".
TEST_F(InCallTest, InputFontStepsAndTail)
{
    SignInToRoom();
    Store()->SetStringValue(K::Key_CalloutPhoneNumber, L"+44 20 7946 0958");
    PageController::GetInstance()->ShowPage(PageType::InCall, false, Bsx::CStringT());
    Settle();
    InCall* page = Page();
    ASSERT_NE(page, nullptr);
    std::wstring text;
    std::vector<int> fonts;
    for (int i = 0; i < 40; ++i) {
        text += L" 8";
        const int font = page->FitFont(text);
        if (fonts.empty() || fonts.back() != font)
            fonts.push_back(font);
    }
    EXPECT_EQ(fonts, (std::vector<int>{35, 31, 27, 23}));
    const std::wstring tail = page->TrimToFit(text);
    EXPECT_LT(tail.size(), text.size());
    EXPECT_FALSE(tail.empty());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // A short text stays whole.
    EXPECT_EQ(page->TrimToFit(L" 1 2"), L" 1 2");
}

TEST(InCallVolume, OneScaleAndSteps)
{
    const struct {
        float volume;
        int sliderMax;
        int position;
    } positions[] = {{0, 255, 0},    {128, 255, 128}, {255, 255, 255}, {255, 100, 100},
                     {128, 100, 50}, {300, 255, 255}, {-5, 255, 0}};
    for (const auto& c : positions)
        EXPECT_EQ(InCall::VolumeToSlider(c.volume, c.sliderMax), c.position) << c.volume << " of " << c.sliderMax;
    const struct {
        int volume;
        bool up;
        int result;
    } steps[] = {{5, false, 0},    {10, false, 0},   {11, false, 1},   {128, false, 118},
                 {250, true, 255}, {245, true, 255}, {128, true, 138}, {0, true, 10}};
    for (const auto& c : steps)
        EXPECT_EQ(InCall::StepVolume(c.volume, c.up), c.result) << c.volume << (c.up ? " up" : " down");
}

} // namespace
