/*
 * Pushes web settings through the event sink and checks which parts reach the login data, the
 * state timer, the schedule window, the call history and the posted messages. A push has two
 * halves: an array of switches, which holds both values and the marks that make them count, and a
 * settings record with its own present marks. An unmarked value is not copied to its login field,
 * while whole copies of both halves are stored regardless. Further tests cover the call-in numbers
 * of a running meeting, panel mode and the SIP service notification, whose outcome depends on the
 * meeting type.
 */
#include "core/calls/CallsTestEnv.h"

#include "services/meetings/MeetingListHelper.h"

namespace {

class WebSettingsTest : public CallsTestEnv {
protected:
    // Empties the message list first, so expectations on posted cover this push alone; the store
    // keeps what earlier pushes left. The lambda captures both arguments by value and hands the
    // sink pointers to its own copies, which stay valid as long as the lambda does, even when the
    // caller passed temporaries such as WebSettingsSwitches{}.
    void Push(const WebSettingsSwitches& switches, const WebSettingsInfo& settings)
    {
        posted.seen.clear();
        Deliver([switches, settings](QBTAppEvent& e) { e.onUpdatedWebSettingsNotification(&switches, &settings); });
    }
    // Adds one entry under each of the types 1, 2 and 3, which is why an untouched history counts
    // 3 in HistoryCount.
    static void FillHistories()
    {
        QBTCallOutHistory::GetInstance()->AddHistory("5550100", 1, 1);
        QBTCallOutHistory::GetInstance()->AddHistory("sip:1", 2, 1);
        QBTCallOutHistory::GetInstance()->AddHistory("7000", 3, 1);
    }
    static size_t HistoryCount()
    {
        size_t count = 0;
        for (int type = 1; type <= 3; ++type)
            count += QBTCallOutHistory::GetInstance()->GetHistory(type).size();
        return count;
    }
    // Reduces the messages to their ids, in posting order, for tests that fix the complete
    // sequence.
    [[nodiscard]] std::vector<unsigned int> PostedIds() const
    {
        std::vector<unsigned int> ids;
        for (const Posted& p : posted.seen)
            ids.push_back(p.id);
        return ids;
    }
};

TEST_F(WebSettingsTest, PresentFieldsReachTheStoreAndThePages)
{
    Store()->SetStringValue(K::Key_MainPageCountryId, L"44");
    Store()->SetStringValue(K::Key_SharingPageCountryId, L"49");
    FillHistories();
    WebSettingsInfo w;
    // The two names have different targets: secondaryRoomName has to reach roomInfo.roomName, and
    // roomName the login data.
    w.secondaryRoomName = "Board 2";
    w.roomName = "Boardroom";
    w.webText2 = "t2";
    w.roomKey = "rk";
    w.webText4 = "t4";
    w.webText5 = "t5";
    w.defaultCountryId = "1";
    w.phoneEntryList = {CallInNumber{"US", "New York", "+12125550100", "toll"}};
    w.webValue23 = 23;
    w.qbcheckInStatus = true;
    w.qbtimeForPriorCheckIn = 300;
    w.timeForCheckInAfterStart = 600;
    w.webFlag28 = true;
    w.webText30 = "t30";
    w.sharingKey = "SHARE1";
    w.stateTimerPeriod = 1800;
    // The window runs from 8 to 18 hours in milliseconds, so the start is 28800000. The weekday
    // mask 0x3e has bits 1 to 5 set.
    w.scheduleWindowStart = 8 * 3600000;
    w.scheduleWindowEnd = 18 * 3600000;
    w.scheduleWindowFlags = 1;
    w.scheduleWindowWeekdays = 0x3e;
    w.present.fill(true);
    WebSettingsSwitches s{};
    // These slots are values. Slot 10, which holds panelOnly, is left at 0 on purpose of the check
    // below that expects panelOnly to be false.
    for (size_t i : {0, 1, 2, 6, 7, 8, 9, 12, 26, 28, 30})
        s[i] = 1;
    // Slots 13 to 25 and the odd slots 27 to 33 act as marks. The tests below show some of the
    // pairs: value 28 goes with mark 29, and values 8 and 9 go with marks 21 and 22.
    for (size_t i = 13; i <= 25; ++i)
        s[i] = 1;
    s[27] = s[29] = s[31] = s[33] = 1;

    Push(s, w);

    const LoginInfo& login = Store()->loginInfo;
    EXPECT_EQ(Store()->roomInfo.roomName, "Board 2");
    EXPECT_EQ(login.roomName, "Boardroom");
    EXPECT_EQ(login.webText2, "t2");
    EXPECT_EQ(login.roomKey, "rk");
    EXPECT_EQ(login.webText4, "t4");
    EXPECT_EQ(login.webText5, "t5");
    EXPECT_EQ(login.defaultCountryId, "1");
    ASSERT_EQ(login.callInNumbers.size(), 1u) << "no ordinary meeting runs: the account's list";
    EXPECT_EQ(login.callInNumbers[0].number, "+12125550100");
    EXPECT_EQ(login.webValue23, 23);
    EXPECT_TRUE(login.qbcheckInStatus);
    EXPECT_EQ(login.qbtimeForPriorCheckIn, 300);
    EXPECT_EQ(login.timeForCheckInAfterStart, 600);
    EXPECT_TRUE(login.webFlag28);
    EXPECT_EQ(login.webText30, "t30");
    EXPECT_EQ(login.sharingKey, "SHARE1");
    EXPECT_TRUE(login.disableNextMeetingAlert && login.switch1 && login.switch2 && login.forcePrivateMeeting &&
                login.switch7 && login.autoStartScheduleMeeting && login.autoEndScheduleMeeting && login.switch12 &&
                login.switch26 && login.disableCallHistory && login.switch30);
    EXPECT_FALSE(login.ultrasonicDisabled || login.panelOnly || login.controllerOnly);
    // The ids 44 and 49 set for the two pages are dropped by this push, which carries the default
    // country 1.
    EXPECT_TRUE(Store()->GetStringValue(K::Key_MainPageCountryId).IsEmpty());
    EXPECT_TRUE(Store()->GetStringValue(K::Key_SharingPageCountryId).IsEmpty());
    // Switch 28 is set together with its mark 29, so the three entries added above are gone.
    EXPECT_EQ(HistoryCount(), 0u);
    // 1800 seconds lie between the limits of 900 and 86400, so they become 1800000 ms without
    // clamping.
    EXPECT_EQ(QBTController::GetStateTimerPeriodMs(), 1800000);
    EXPECT_EQ(ScheduleWindow::GetInstance()->GetStart(), 8 * 3600000);
    EXPECT_EQ(ScheduleWindow::GetInstance()->GetWeekdayMask(), 0x3e);
    EXPECT_EQ(Store()->webSettings.sharingKey, "SHARE1");
    EXPECT_EQ(Store()->webSettingsSwitches, s);

    // The comparison fixes the order 17, 18, 14 as well as the values.
    EXPECT_EQ(posted.Of(11), (std::vector<Posted>{{11, 17, 1}, {11, 18, 1}, {11, 14, 1}}));
    EXPECT_EQ(posted.Of(19).size(), 1u) << "the calendar settings were refreshed";
    ASSERT_FALSE(posted.seen.empty());
    // Message 10 closes the push: it comes after the more specific messages 11 and 19.
    EXPECT_EQ(posted.seen.back(), (Posted{10, 0, 0}));
}

TEST_F(WebSettingsTest, PushWithoutMarksKeepsEverythingButTheWholeCopies)
{
    // The old values are non-zero, so a default taken over from the unmarked push would show up as
    // a change.
    LoginInfo login;
    login.roomName = "Boardroom";
    login.sharingKey = "KEEP";
    login.scheduleWindowStart = 9 * 3600000;
    login.scheduleWindowEnd = 17 * 3600000;
    login.scheduleWindowFlags = 5;
    login.scheduleWindowWeekdays = 0x3e;
    Store()->SetLoginInfo(login);
    // The schedule window is a separate object and gets the same values as the login data by hand.
    // Note the argument order: the weekday mask comes before the flags.
    ScheduleWindow::GetInstance()->SetWindowValues(9 * 3600000, 17 * 3600000, 0x3e, 5);
    Store()->SetStringValue(K::Key_MainPageCountryId, L"44");
    FillHistories();
    // The period is read through a static getter and other tests change it, so the test compares
    // with the value found here and not with a constant.
    const int64_t periodBefore = QBTController::GetStateTimerPeriodMs();

    WebSettingsInfo w;
    w.roomName = "Other";
    w.sharingKey = "NEW";
    WebSettingsSwitches s{};
    // Value 1 is set without a mark, so it may show in webSettingsSwitches but not in
    // loginInfo.switch1.
    s[1] = 1;
    Push(s, w);

    EXPECT_EQ(Store()->loginInfo.roomName, "Boardroom");
    EXPECT_EQ(Store()->loginInfo.sharingKey, "KEEP");
    EXPECT_FALSE(Store()->loginInfo.switch1);
    EXPECT_EQ(Store()->webSettings.roomName, "Other") << "the whole copy shows the push as sent";
    EXPECT_EQ(Store()->webSettingsSwitches[1], 1);
    EXPECT_EQ(Store()->GetStringValue(K::Key_MainPageCountryId), L"44");
    EXPECT_EQ(HistoryCount(), 3u);
    EXPECT_EQ(QBTController::GetStateTimerPeriodMs(), periodBefore);
    // The quiet window keeps its values: the push did not carry any.
    const ScheduleWindow* window = ScheduleWindow::GetInstance();
    EXPECT_EQ(window->GetStart(), 9 * 3600000);
    EXPECT_EQ(window->GetEnd(), 17 * 3600000);
    EXPECT_EQ(window->GetWeekdayMask(), 0x3e);
    EXPECT_EQ(window->GetFlags(), 5);
    // Even a push without marks posts message 10, and nothing else.
    EXPECT_EQ(PostedIds(), (std::vector<unsigned int>{10}));
}

TEST_F(WebSettingsTest, StateTimerPeriodIsClamped)
{
    // Zero and less select one hour, 1 rises to 900 seconds and 100000 falls to one day. Both
    // limits are inclusive: 900 and 86400 pass unchanged, as do their neighbours 901 and 86399.
    const struct {
        int32_t pushed;
        int64_t periodMs;
    } cases[] = {{0, 3600000},  {-5, 3600000},     {1, 900000},       {900, 900000},
                 {901, 901000}, {86399, 86399000}, {86400, 86400000}, {100000, 86400000}};
    for (const auto& c : cases) {
        WebSettingsInfo w;
        w.stateTimerPeriod = c.pushed;
        // Mark 33 belongs to stateTimerPeriod; without it the push would leave the period alone.
        w.present[33] = true;
        Push(WebSettingsSwitches{}, w);
        EXPECT_EQ(QBTController::GetStateTimerPeriodMs(), c.periodMs) << c.pushed;
        EXPECT_TRUE(Controller()->IsStateTimerArmed());
    }
}

TEST_F(WebSettingsTest, CallHistorySwitches)
{
    // The third row is the odd one: switch 10 lacks its mark, so panelOnly stays false, yet the
    // histories are cleared and disableCallHistory turns true. No message 11 goes out for it,
    // unlike the two marked rows, which report the new value in the last field.
    const struct {
        const char* name;
        bool historyValue;
        bool historyMark;
        bool panelOnly; // switch 10, its mark left clear
        bool cleared;
        std::vector<Posted> posted11;
    } cases[] = {
        {"history off, marked", true, true, false, true, {{11, 14, 1}}},
        {"history on, marked: histories stay", false, true, false, false, {{11, 14, 0}}},
        {"switch 10 set without its mark", false, false, true, true, {}},
        {"nothing", false, false, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store()->loginInfo.disableCallHistory = false;
        Store()->loginInfo.panelOnly = false;
        // The second row leaves its three entries in place and the third clears everything, so the
        // last row again starts from an empty history and can expect exactly 3.
        FillHistories();
        WebSettingsSwitches s{};
        s[28] = c.historyValue;
        s[29] = c.historyMark;
        s[10] = c.panelOnly;
        Push(s, WebSettingsInfo{});
        EXPECT_EQ(HistoryCount(), c.cleared ? 0u : 3u);
        EXPECT_EQ(Store()->loginInfo.disableCallHistory, c.cleared);
        EXPECT_FALSE(Store()->loginInfo.panelOnly) << "switch 10 itself needs its mark";
        EXPECT_EQ(posted.Of(11), c.posted11);
    }
}

TEST_F(WebSettingsTest, AutomaticStartAndEndShareOneMark)
{
    // Either mark alone carries both values: with 21 set and 22 clear, slots 8 and 9 still both
    // reach the login data, and the same holds the other way round. The flags are reset in each
    // pass, or the second mark could pass on the first one's result.
    for (size_t mark : {21, 22}) {
        Store()->loginInfo.autoStartScheduleMeeting = false;
        Store()->loginInfo.autoEndScheduleMeeting = false;
        WebSettingsSwitches s{};
        s[8] = 1;
        s[9] = 1;
        s[mark] = 1;
        Push(s, WebSettingsInfo{});
        EXPECT_TRUE(Store()->loginInfo.autoStartScheduleMeeting) << mark;
        EXPECT_TRUE(Store()->loginInfo.autoEndScheduleMeeting) << mark;
    }
}

TEST_F(WebSettingsTest, CallInNumbersOfAnOrdinaryMeetingGoToTheMeeting)
{
    // Meeting type 0 is the ordinary meeting, which redirects the pushed list from the account's
    // login data to the meeting.
    Store()->SetIntValue(0, K::Key_QBTMeetingType);
    WebSettingsInfo w;
    w.phoneEntryList = {CallInNumber{"DE", "Berlin", "+4930555", "toll"}};
    w.present[8] = true;
    Push(WebSettingsSwitches{}, w);
    EXPECT_TRUE(Store()->loginInfo.callInNumbers.empty());
    ASSERT_EQ(Store()->meetingInfo.meetingCallInNumbers.size(), 1u);
    // The meeting keeps the number as an integer, so the plus sign of +4930555 is gone.
    EXPECT_EQ(Store()->meetingInfo.meetingCallInNumbers[0].number, 4930555);
    // The lookup accepts the number with or without its plus but wants all of it: +49 is refused
    // although the stored number begins with it. 400 is accepted though the pushed list does not
    // hold it, and an empty text is refused.
    EXPECT_TRUE(Controller()->IsSupportedDialInCountryCode("4930555"));
    EXPECT_TRUE(Controller()->IsSupportedDialInCountryCode("+4930555"));
    EXPECT_FALSE(Controller()->IsSupportedDialInCountryCode("+49"));
    EXPECT_TRUE(Controller()->IsSupportedDialInCountryCode("400"));
    EXPECT_FALSE(Controller()->IsSupportedDialInCountryCode(""));
}

TEST_F(WebSettingsTest, MeetingListAsksTheControllersDialInRule)
{
    // In an ordinary meeting the call-in numbers are the meeting's, not the account's: the list's
    // join rule must see the same numbers as the controller.
    MeetingListHelper::ResetEnvironment();
    Store()->SetIntValue(0, K::Key_QBTMeetingType);
    WebSettingsInfo w;
    w.phoneEntryList = {CallInNumber{"DE", "Berlin", "+4930555", "toll"}};
    w.present[8] = true;
    Push(WebSettingsSwitches{}, w);
    ASSERT_TRUE(Store()->loginInfo.callInNumbers.empty());

    CalendarSettings cs;
    cs.thirdPartyJoinEnabled = true;
    ThirdPartyMeetingInfo tp;
    tp.provider = 5;
    tp.joinText = "bj-1";
    // The numbers cover both answers: the controller supports +4930555, 4930555 and 400, so
    // joining must be refused, and it rejects +49, so joining must be allowed.
    for (const char* number : {"+4930555", "4930555", "+49", "400"}) {
        tp.dialIns = {{number, "#"}};
        EXPECT_EQ(MeetingListHelper::CanJoinThirdPartyMeeting(cs, tp),
                  !Controller()->IsSupportedDialInCountryCode(number))
            << number;
    }
    // The loop compares two results with each other; this case pins one of them to a fixed answer,
    // in case both sides went wrong together.
    tp.dialIns = {{"+4930555", "#"}};
    EXPECT_FALSE(MeetingListHelper::CanJoinThirdPartyMeeting(cs, tp)) << "the meeting's own number dials in";
}

TEST_F(WebSettingsTest, PanelModeAppliesTheSettingsToo)
{
    ASSERT_TRUE(Store()->SetWorkMode(QBTAppEvent::kWorkModePanel));
    WebSettingsInfo w;
    w.qbcheckInStatus = true;
    // Mark 24 belongs to qbcheckInStatus. With it the push also posts message 19, which the push
    // without marks did not.
    w.present[24] = true;
    Push(WebSettingsSwitches{}, w);
    EXPECT_TRUE(Store()->loginInfo.qbcheckInStatus);
    EXPECT_EQ(PostedIds(), (std::vector<unsigned int>{19, 10}));
}

TEST_F(WebSettingsTest, SipServiceWithARunningCall)
{
    // Service type 50 stands for a running call: it sets sipCallState to 28 and opens the SIP call
    // page, except in meeting type 2, where the page stays. The notified column is the meeting
    // type passed on in message 9, or -1 when none is stored; the first row sends 0 because it too
    // runs in a meeting of type 0.
    const struct {
        const char* name;
        int serviceType;
        int meetingType;
        PageType pageBefore;
        PageType pageAfter;
        int notified;
    } cases[] = {
        {"no call", 6, 0, PageType::InMeeting, PageType::InMeeting, 0},
        {"ordinary meeting", 50, 0, PageType::InMeeting, PageType::SipInCall, 0},
        {"sharing meeting", 50, 1, PageType::InMeeting, PageType::SipInCall, 1},
        {"no meeting", 50, -1, PageType::MainPage, PageType::SipInCall, -1},
        {"call-out meeting: no page change", 50, 2, PageType::InCall, PageType::InCall, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPage(c.pageBefore);
        Settle();
        if (c.meetingType < 0)
            Store()->RemoveIntValue(K::Key_QBTMeetingType);
        else
            Store()->SetIntValue(c.meetingType, K::Key_QBTMeetingType);
        // Reset so that 28 has to come from this notification and not from the row before.
        Store()->sipCallState = 0;
        SipServiceInfo service;
        service.serviceType = c.serviceType;
        service.serviceText1 = "sip.example.invalid";
        posted.seen.clear();
        Deliver([service](QBTAppEvent& e) { e.onUpdateSipService(&service); });
        EXPECT_TRUE(Pages()->IsCurrentPage(c.pageAfter));
        EXPECT_EQ(Store()->sipServiceInfo.serviceType, c.serviceType);
        EXPECT_EQ(Store()->sipCallState, c.serviceType == 50 ? 28 : 0);
        EXPECT_EQ(posted.Of(9), (std::vector<Posted>{{9, c.notified, 0}}));
        if (c.meetingType == 1) {
            // The row started on InMeeting, so the sharing page underneath must have been put
            // there by the notification.
            EXPECT_EQ(Pages()->GetPreviousPageType(), PageType::SharingPage)
                << "the SIP page lies over the sharing page";
        }
    }
}

} // namespace
