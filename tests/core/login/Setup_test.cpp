/*
 * Walks through room set-up: pairing, creating and naming a room, then choosing its calendar and
 * location. SetupTest calls the controller, looks at the recorded service calls, and plays the
 * service's answers back through the sink; Settle() comes before notifications are read. The store
 * carries state from step to step, including flags that remember a page the wizard still has to
 * open. SetupRecordsTest leaves the controller out and checks the rules of QBTAppData and
 * QBTRecentJoin directly. Both are singletons, so those tests end by destroying what they used.
 */
#include "core/login/LoginTestEnv.h"

#include "core/DialogType.h"
#include "core/PageType.h"
#include "services/store/history/QBTRecentJoin.h"
#include "support/TempHome.h"

namespace K = QBTKeyConstants;

namespace {

LocationNode Leaf(const char* id, bool selectable)
{
    LocationNode node;
    node.id = id;
    node.selectable = selectable;
    return node;
}

LocationNode Branch(const char* id, bool selectable, std::vector<LocationNode> children)
{
    LocationNode node = Leaf(id, selectable);
    node.children = std::move(children);
    return node;
}

class SetupTest : public LoginTestEnv {
protected:
    void TearDown() override
    {
        // The join history is a singleton of its own and would otherwise keep its state for the
        // next test.
        QBTRecentJoin::DestroyInstance();
        LoginTestEnv::TearDown();
    }
};

// The records' rules on the store alone, in folders of the test's own: the join history is kept
// in the sealed store, under the key in the data folder.
class SetupRecordsTest : public ::testing::Test {
protected:
    // As a member it is built before the test body runs, so the singletons first created there
    // find the temporary folders in place.
    TempHome m_home;
};

TEST_F(SetupTest, PairingQuerySendsTheDeviceAndABoundedWait)
{
    Controller()->QueryWithPairingCode(L"246810");
    ASSERT_EQ(service.CountOf("QueryWithPairingCode"), 1u);
    const RecordedCall call = service.CallsNamed("QueryWithPairingCode")[0];
    EXPECT_EQ(*call.Value<std::wstring>(0), L"246810");
    EXPECT_EQ(*call.Value<std::wstring>(2), L"Windows 10+");
    EXPECT_EQ(*call.Value<std::wstring>(4), L"1.0.46457.0903");
    // The code is stored and the room marked as paired as soon as the query goes out, before any
    // answer. A refusal therefore has to take the mark back, which the next test checks.
    EXPECT_EQ(Store()->GetStringValue(K::Key_PairingCode), L"246810");
    EXPECT_TRUE(Flag(K::Key_IsPairedWithRoom));
    ASSERT_EQ(ui.waiting.size(), 1u);
    EXPECT_GT(ui.waiting[0].seconds, 0) << "no pairing wait may last for ever";
}

TEST_F(SetupTest, PairingResults)
{
    // Refused: nothing stored, and the room is not left marked as paired.
    Controller()->QueryWithPairingCode(L"000000");
    // The first argument is the result code, 0 for success. The 7 comes back as the second value
    // of the notification.
    sink->myQueryWithParingCodeResult(7, L"", L"");
    Settle();
    EXPECT_EQ(notifications.seen.back(), (RecordingNotifications::Seen{43, 7, 0}));
    EXPECT_FALSE(Flag(K::Key_IsPairedWithRoom));
    EXPECT_TRUE(Store()->GetLoginInfo().roomAppAddress.empty());
    EXPECT_EQ(CallState(), QBTCallState::kSignedOut);
    EXPECT_GE(ui.closeConnecting, 1);

    // Accepted: the room application's address and key, join-only, then the connection.
    notifications.seen.clear();
    sink->myQueryWithParingCodeResult(0, L"10.0.0.7", L"room-key");
    Settle();
    EXPECT_EQ(Store()->GetLoginInfo().roomAppAddress, "10.0.0.7");
    EXPECT_EQ(Store()->GetLoginInfo().roomKey, "room-key");
    EXPECT_TRUE(Flag(K::Key_IsJoinOnlyMode));
    EXPECT_TRUE(Flag(K::Key_IsPairedWithRoom));
    // Starts as true so that the false checked below must come from the store; the return value
    // shows that the key is present.
    bool lock = true;
    EXPECT_TRUE(Store()->GetBoolValue(K::LockSetting, lock));
    EXPECT_FALSE(lock);
    EXPECT_EQ(service.CountOf("StartConnectToRoom"), 1u);
    EXPECT_EQ(notifications.seen.back(), (RecordingNotifications::Seen{43, 0, 0}));

    // A room just created by a signed-in account: only the hand-over.
    Store()->SetStringValue(K::Key_NewCreatedRoomEmail, L"new@example.invalid");
    Store()->SetStringValue(K::VexaRefreshToken, L"tok");
    service.Clear();
    sink->myQueryWithParingCodeResult(0, L"10.0.0.8", L"other-key");
    EXPECT_EQ(service.CountOf("PassLoginToken"), 1u);
    EXPECT_EQ(service.CountOf("StartConnectToRoom"), 0u);
    EXPECT_EQ(Store()->GetLoginInfo().roomAppAddress, "10.0.0.7");
}

TEST_F(SetupTest, CalendarNavigation)
{
    Store()->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
    // No list yet: ask for it and wait.
    Controller()->NavigateToSelectCalendar(false);
    EXPECT_EQ(service.CountOf("RequestVexaPresenceCalendarList"), 1u);
    // The flag carries the pending navigation over to the answer, which opens the page and clears
    // it.
    EXPECT_TRUE(Flag(K::Key_NeedNavigateToSelectCalendar));
    EXPECT_TRUE(ui.pages.empty());

    // The list comes back: the wizard moves on by itself, nothing posted.
    CalendarServiceInfo exchange{"cal-1", "Exchange", "2", "", {{"a@x.invalid", "A", "res-a"}}};
    sink->myReceivedListCalendarResult(0, {exchange});
    Settle();
    EXPECT_EQ(ui.PageTypes(), std::vector<PageType>{PageType::AddCalendarResource});
    EXPECT_FALSE(Flag(K::Key_NeedNavigateToSelectCalendar));
    EXPECT_TRUE(notifications.seen.empty());

    // A failed list without a pending navigation reaches the page.
    sink->myReceivedListCalendarResult(5, {});
    Settle();
    EXPECT_EQ(notifications.seen.back(), (RecordingNotifications::Seen{125, 5, 0}));
    EXPECT_EQ(Store()->GetCalendarServiceList().size(), 1u) << "a failed list keeps the stored one";
}

TEST_F(SetupTest, ServicesWithoutResourcesSkipToTheLocation)
{
    // A service is known but it lists no resources, so the calendar step is passed over and the
    // location list is requested at once.
    Store()->SetCalendarServices({{"cal-2", "Other", "2", "", {}}});
    Controller()->NavigateToSelectCalendar(false);
    EXPECT_EQ(service.CountOf("RequestLocationList"), 1u);
    EXPECT_TRUE(Flag(K::Key_NeedNavigateToSelectLocation));
    // The location list without anything to choose: straight to the passcode page.
    sink->myReceivedListLocationResult(0, Branch("root", false, {Leaf("a", false)}));
    EXPECT_EQ(ui.PageTypes(), std::vector<PageType>{PageType::SetPasscode});
    EXPECT_FALSE(Flag(K::Key_NeedNavigateToSelectLocation));
}

TEST_F(SetupTest, AssignmentsNeedTheRoomAndShowBoundedWaits)
{
    // No room address is stored yet, so all three requests are dropped, and no waiting dialog
    // opens for an answer that could not come.
    Controller()->UpdateRoomNamerOrLockCode(true, L"Boardroom", L"1234");
    Controller()->AssignRoomCalendar();
    Controller()->AssignRoomLocation(Leaf("hq-3", true));
    EXPECT_EQ(service.CountOf("UpdateRoomNamerOrLockCode") + service.CountOf("AssignRoomCalendar") +
                  service.CountOf("AssignRoomLocation"),
              0u);
    EXPECT_TRUE(ui.waiting.empty());

    Store()->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
    Store()->SetCalendarServiceInfo({"cal-1", "Exchange", "2", "", {}});
    // The resource's texts are the service's to judge: empty ones go as they are.
    Controller()->AssignRoomCalendar();
    ASSERT_EQ(service.CountOf("AssignRoomCalendar"), 1u);
    const RecordedCall empty = service.CallsNamed("AssignRoomCalendar")[0];
    EXPECT_EQ(*empty.Value<std::wstring>(1), L"cal-1");
    EXPECT_EQ(*empty.Value<std::wstring>(2), L"");
    EXPECT_EQ(*empty.Value<std::wstring>(3), L"");
    Store()->SetCalendarResource({"a@x.invalid", "A", "res-a"});
    Controller()->AssignRoomCalendar();
    ASSERT_EQ(service.CountOf("AssignRoomCalendar"), 2u);
    // Argument 2 is the resource's id, the third field of the record stored above.
    EXPECT_EQ(*service.CallsNamed("AssignRoomCalendar")[1].Value<std::wstring>(2), L"res-a");
    EXPECT_TRUE(Controller()->HasAssignedCalendar());
    // Taking the calendar away uses the same service call as assigning one, hence the count of
    // three.
    Controller()->UnassignRoomCalendar();
    EXPECT_EQ(service.CountOf("AssignRoomCalendar"), 3u);

    LocationNode node = Leaf("hq-3", true);
    // A negative value must reach the service unchanged; it is not treated as missing.
    node.value = -5;
    Controller()->AssignRoomLocation(node);
    const RecordedCall location = service.CallsNamed("AssignRoomLocation")[0];
    EXPECT_EQ(*location.Value<int64_t>(2), -5);
    // The location is noted when the request is sent, without waiting for the answer. The later
    // removal relies on this note.
    EXPECT_EQ(Store()->GetAssignedLocationId(), L"hq-3");
    Controller()->UnassignRoomLocation();
    // Removal sends the fixed value 90 in place of the node's own -5.
    EXPECT_EQ(*service.CallsNamed("AssignRoomLocation")[1].Value<int64_t>(2), 90);
    service.Clear();
    Controller()->UnassignRoomLocation(); // nothing assigned any more
    EXPECT_EQ(service.CountOf("AssignRoomLocation"), 0u);

    for (const UiRecord::Waiting& w : ui.waiting)
        EXPECT_EQ(w.seconds, 20);
    // Three calendar requests and two location requests make five waits. The dropped requests at
    // the start and the last removal, which had nothing to remove, add none.
    EXPECT_EQ(ui.waiting.size(), 5u);
}

TEST_F(SetupTest, RoomCreatedNamedAndLocated)
{
    Store()->SetStringValue(K::Key_NewCreatedRoomName, L"Board");
    // Success without an address stores no room but still notifies, so 123 is seen twice below
    // while the room list holds one entry.
    sink->myCreateRoomResult(0, L"", L"");
    EXPECT_TRUE(Store()->GetStringValue(K::Key_NewCreatedRoomEmail).empty());
    sink->myCreateRoomResult(0, L"board@example.invalid", L"4321");
    Settle();
    EXPECT_EQ(Store()->GetStringValue(K::RoomEmail), L"board@example.invalid");
    EXPECT_EQ(Store()->GetStringValue(K::Key_RoomLockCode), L"4321");
    EXPECT_EQ(Store()->GetRoomList().size(), 1u);
    EXPECT_EQ(notifications.Ids(), (std::vector<unsigned int>{123, 123}));

    notifications.seen.clear();
    // While this flag is set, the page that asked for the rename gets the result, good or bad.
    // With the flag cleared, the same success starts the sign-in for the new room instead.
    SetFlag(K::Key_IsRenameRoom, true);
    sink->myUpdateRoomNameOrLockCodeResult(0);
    sink->myUpdateRoomNameOrLockCodeResult(4);
    Settle();
    EXPECT_EQ(notifications.seen, (std::vector<RecordingNotifications::Seen>{{124, 0, 0}, {124, 4, 0}}));

    // A new room's name and passcode set: the wizard signs in for it.
    notifications.seen.clear();
    SetFlag(K::Key_IsRenameRoom, false);
    ui.currentPage = PageType::SetPasscode;
    sink->myUpdateRoomNameOrLockCodeResult(0);
    Settle();
    EXPECT_TRUE(notifications.seen.empty());
    EXPECT_EQ(ui.hideCurrent, 1);
    EXPECT_EQ(ui.PageTypes(), std::vector<PageType>{PageType::BlankPage});
    EXPECT_EQ(ui.DialogTypes(), std::vector<DialogType>{DialogType::NewRoomSignIn});

    // Location assigned while the passcode page is current: only the passcode is kept.
    ui = UiRecord{};
    ui.currentPage = PageType::SetPasscode;
    sink->myAssignRoomLocationResult(0, L"5555");
    // The passcode from the answer replaces the 4321 that came with the room.
    EXPECT_EQ(Store()->GetStringValue(K::Key_RoomLockCode), L"5555");
    EXPECT_TRUE(ui.pages.empty());
    sink->myAssignRoomLocationResult(6, L"");
    Settle();
    EXPECT_EQ(notifications.seen.back(), (RecordingNotifications::Seen{49, 6, 0}));
}

TEST_F(SetupTest, CalendarAssignedMovesToTheLocation)
{
    // The list and the chosen service share the id "cal-1". That match is how the newly assigned
    // resource finds its service: the list grows from one to two, and the new one becomes the
    // chosen resource.
    Store()->SetCalendarServices({{"cal-1", "Exchange", "2", "", {{"a@x.invalid", "A", "res-a"}}}});
    Store()->SetCalendarServiceInfo({"cal-1", "Exchange", "2", "", {}});
    sink->myAssignRoomCalendarResult(0, {"b@x.invalid", "B", "res-b"});
    EXPECT_EQ(Store()->GetCalendarResourceList()[0].resources.size(), 2u);
    EXPECT_EQ(Store()->GetCalendarResource().id, "res-b");
    EXPECT_EQ(ui.hideCurrent, 0) << "the enter-calendar page was not current";
    EXPECT_EQ(service.CountOf("RequestLocationList"), 1u);

    sink->myAssignRoomCalendarResult(3, {});
    // A failure is reported with its code 3.
    Settle();
    EXPECT_EQ(notifications.seen.back(), (RecordingNotifications::Seen{50, 3, 0}));
}

TEST_F(SetupRecordsTest, CalendarChoices)
{
    QBTAppData* store = QBTAppData::GetInstance();
    // Both "g" and "o" come without resources, yet "g", of type "4", gets an entry and "o", of
    // type "2", does not. The resource list therefore holds "g" at index 0 and "e" at index 1,
    // while the service list keeps all three.
    store->SetCalendarServices(
        {{"g", "Google", "4", "", {}}, {"o", "Other", "2", "", {}}, {"e", "Exchange", "3", "", {{"a@x", "A", "1"}}}});
    EXPECT_EQ(store->GetCalendarServiceList().size(), 3u);
    ASSERT_EQ(store->GetCalendarResourceList().size(), 2u);
    EXPECT_EQ(store->GetCalendarResourceList()[0].serviceId, "g");
    store->SetCalendarServices({});
    EXPECT_EQ(store->GetCalendarServiceList().size(), 3u) << "an empty result changes nothing";

    // The chosen service is of type "3": nothing is added.
    store->SetCalendarServiceInfo({"e", "Exchange", "3", "", {}});
    store->AddAssignedCalendarResource({"b@x", "B", "2"});
    EXPECT_EQ(store->GetCalendarResourceList()[1].resources.size(), 1u);
    // A resource the chosen service already lists leaves the chosen resource as it was.
    store->SetCalendarServiceInfo({"g", "Google", "4", "", {}});
    store->AddAssignedCalendarResource({"c@x", "C", "3"});
    // A different resource is chosen in between, so that the second adding of "c@x" would show if
    // it changed the choice.
    store->SetCalendarResource({"z", "Z", "9"});
    store->AddAssignedCalendarResource({"c@x", "C", "3"});
    EXPECT_EQ(store->GetCalendarResource().id, "9");
    QBTAppData::DestroyInstance();
}

TEST_F(SetupRecordsTest, LocationTreeIsPrunedToWhatCanBeChosen)
{
    QBTAppData* store = QBTAppData::GetInstance();
    // Four children shrink to two. "annex" is not selectable itself but stays because "w-1" lies
    // two levels below it; "lobby" is a selectable leaf, and "store" is a leaf that cannot be
    // chosen.
    const LocationNode root =
        Branch("root", false,
               {Branch("hq", true, {Leaf("hq-1", false)}), // own flag, nothing below: dropped
                Branch("annex", false, {Branch("wing", false, {Leaf("w-1", true)})}), // kept whole
                Leaf("lobby", true), Leaf("store", false)});
    store->SetLocationTree(root);
    const LocationNode current = store->GetCurrentLocationTree();
    ASSERT_EQ(current.children.size(), 2u);
    EXPECT_EQ(current.children[0].id, "annex");
    EXPECT_EQ(current.children[0].children[0].children[0].id, "w-1");
    EXPECT_EQ(current.children[1].id, "lobby");
    // Pruning works on a copy: the full tree still has its four children.
    EXPECT_EQ(store->GetLocationTree().children.size(), 4u);

    // With nothing to choose, the pruned tree is an empty node without even the root's id.
    store->SetLocationTree(Branch("root", false, {Leaf("a", false), Leaf("b", false)}));
    EXPECT_TRUE(store->GetCurrentLocationTree().id.empty());
    EXPECT_TRUE(store->GetCurrentLocationTree().children.empty());
    QBTAppData::DestroyInstance();
}

TEST_F(SetupRecordsTest, CallInNumbersFollowTheMeetingType)
{
    QBTAppData* store = QBTAppData::GetInstance();
    const std::vector<CallInNumber> numbers = {{"DE", "Berlin", "+4930123", "x"}, {"US", "NY", "bad", "y"}};
    store->UpdateCallInNumbers(numbers); // type absent: the account's list
    EXPECT_EQ(store->GetCallInNumberList().size(), 2u);
    EXPECT_TRUE(store->GetMeetingInfo().meetingCallInNumbers.empty());

    // The value 0 counts as a meeting type, unlike an absent key, so from here on the numbers go
    // to the meeting's own list.
    store->SetIntValue(0, QBTKeyConstants::Key_QBTMeetingType);
    store->UpdateCallInNumbers(numbers);
    ASSERT_EQ(store->GetMeetingInfo().meetingCallInNumbers.size(), 2u);
    // The meeting keeps numbers as integers, so "+4930123" loses its plus. Reading the list back
    // puts the plus in front again.
    EXPECT_EQ(store->GetMeetingInfo().meetingCallInNumbers[0].number, 4930123);
    const std::vector<CallInNumber> back = store->GetCallInNumberList();
    EXPECT_EQ(back[0].number, "+4930123");
    EXPECT_EQ(back[1].number, "+0") << "a malformed number reads as 0";
    QBTAppData::DestroyInstance();
}

TEST_F(SetupRecordsTest, JoinHistoryRule)
{
    QBTAppData* store = QBTAppData::GetInstance();
    QBTRecentJoin* recent = QBTRecentJoin::GetInstance();
    recent->ClearRecentJoin();

    // Recording takes two steps: the first call holds the entry back, and the second decides by
    // the meeting number and the success flag whether it is written.
    store->PrepareJoinHistory(L"room.link");
    store->CompleteJoinHistory(L"456", true); // not a number: recorded whatever the meeting
    EXPECT_TRUE(recent->ContainsMeeting("room.link"));

    store->PrepareJoinHistory(L"123");
    // The typed 123 and the reported 456 are different numbers, so nothing is written. In the next
    // case the empty number cannot contradict the typed one, and the entry is kept.
    store->CompleteJoinHistory(L"456", true);
    EXPECT_FALSE(recent->ContainsMeeting("123"));
    store->PrepareJoinHistory(L"123");
    store->CompleteJoinHistory(L"", true); // an event without a number
    EXPECT_TRUE(recent->ContainsMeeting("123"));

    store->PrepareJoinHistory(L"789");
    store->CompleteJoinHistory(L"", false); // a meeting error drops it
    // A success that comes after the error finds nothing held back, so 789 stays out of the
    // history.
    store->CompleteJoinHistory(L"", true);
    EXPECT_FALSE(recent->ContainsMeeting("789"));

    store->SetBoolValue(true, QBTKeyConstants::Key_IsPairedWithRoom);
    store->PrepareJoinHistory(L"321");
    store->CompleteJoinHistory(L"", true);
    EXPECT_FALSE(recent->ContainsMeeting("321")) << "a paired room keeps no history";
    QBTRecentJoin::DestroyInstance();
    QBTAppData::DestroyInstance();
}

} // namespace
