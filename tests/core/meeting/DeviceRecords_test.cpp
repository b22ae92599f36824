// The store's records of devices, SIP and phone calls and the audio tests.

#include "core/meeting/MeetingTestEnv.h"

namespace {

class DeviceRecordsTest : public MeetingTestEnv {};

// The value goes into value0, which the microphone confirmation compares with the store's
// microphoneState and hands out as microphoneValue.
DeviceItem Device(const std::string& id, bool selected, bool warning, int32_t value)
{
    DeviceItem item;
    item.id = id;
    item.name = "Device " + id;
    item.selected = selected;
    item.warning = warning;
    item.value0 = value;
    return item;
}

TEST_F(DeviceRecordsTest, SelectedDevicesAndMicrophoneWarnings)
{
    QBTAppData* s = Store();
    // With nothing selected the result is an item with an empty id.
    EXPECT_TRUE(s->GetSelectedCamera().id.empty());
    s->audioDeviceInfo.cameras = {Device("c0", false, false, 0), Device("c1", true, false, 0),
                                  Device("c2", true, false, 0)};
    EXPECT_EQ(s->GetSelectedCamera().id, "c1") << "the first selected in list order";

    s->audioDeviceInfo.microphoneState = 2;
    // Two entries share the id m1 and differ in their value, 1 and 3, so the lookup by id has to
    // choose between them.
    s->audioDeviceInfo.microphones = {Device("m0", true, false, 1), Device("m1", false, true, 1),
                                      Device("m1", false, true, 3)};
    EXPECT_EQ(s->GetSelectedMicrophone().id, "m0");
    // One query looks at the warning mark alone, the other needs the mark and the selection on the
    // same entry. Here m0 is selected but unmarked and both m1 entries are marked but unselected,
    // so the second query says no until one m1 is selected below.
    EXPECT_TRUE(s->HasFlaggedMicrophone());
    EXPECT_FALSE(s->HasMicrophoneWarning()) << "the flagged ones are not selected";
    s->audioDeviceInfo.microphones[1].selected = true;
    EXPECT_TRUE(s->HasMicrophoneWarning());

    CombinedMicConfirmInfo info;
    // An arbitrary mark that shows whether a failed lookup writes to its output.
    info.microphoneValue = 77;
    EXPECT_FALSE(s->GetCombinedMicConfirmInfo("m0", info)) << "not flagged";
    EXPECT_EQ(info.microphoneValue, 77) << "left as it was";
    // With state 2 the first m1 already differs (1 against 2), so it is taken and the entry with 3
    // is not reached.
    ASSERT_TRUE(s->GetCombinedMicConfirmInfo("m1", info));
    EXPECT_EQ(info.microphoneValue, 1);
    EXPECT_EQ(info.microphoneState, 2);
    EXPECT_EQ(info.name, L"Device m1");
    // Now the first m1 equals the state (1 against 1) and is passed over, which leaves the second
    // one with 3.
    s->audioDeviceInfo.microphoneState = 1;
    ASSERT_TRUE(s->GetCombinedMicConfirmInfo("m1", info));
    EXPECT_EQ(info.microphoneValue, 3) << "the first whose state differs";
}

TEST_F(DeviceRecordsTest, SipServiceAndCallOut)
{
    QBTAppData* s = Store();
    SipServiceInfo service;
    service.serviceType = 6;
    service.serviceText1 = "sip:room@example.invalid";
    // The switch is not enough by itself: call-out counts as enabled once the list has an entry
    // too. The default text is available without one.
    service.callOutEnabled = true;
    service.callOutDetail.callOutText = "Call a phone";
    s->SetSipServiceInfo(service);
    EXPECT_TRUE(s->IsSipServiceTypeSix());
    EXPECT_FALSE(s->IsCallOutEnabled()) << "no call-out entries";
    std::string first;
    std::string second;
    EXPECT_FALSE(s->GetCallOutInfo(first, second));
    EXPECT_EQ(s->GetCallOutDefaultText(), L"Call a phone");

    service.callOutDetail.callOutList = {CallOutInfo{"+1", "United States"}, CallOutInfo{"+49", "Germany"}};
    s->SetSipServiceInfo(service);
    EXPECT_TRUE(s->IsCallOutEnabled());
    // Gives the number and the country of the first list entry; the German one is left out.
    ASSERT_TRUE(s->GetCallOutInfo(first, second));
    EXPECT_EQ(first, "+1");
    EXPECT_EQ(second, "United States");
    EXPECT_EQ(s->GetCallOutCountryList().size(), 2u);

    // "No service" empties the record, its own call-out switch included.
    SipServiceInfo none;
    // The service type stays at its default here, while the switch and the value are set on
    // purpose to show that they are dropped (9 reads back as 0).
    none.callOutEnabled = true;
    none.value = 9;
    s->SetSipServiceInfo(none);
    EXPECT_FALSE(s->GetSipServiceInfo().callOutEnabled);
    EXPECT_EQ(s->GetSipServiceInfo().value, 0);
    EXPECT_TRUE(s->GetCallOutDefaultText().IsEmpty());
}

// Clearing works field by field: ids, numbers and the incoming mark go, while value and
// callOutEntry stay. Replacing it with an empty record would lose the chosen call-out entry.
TEST_F(DeviceRecordsTest, SipCallClearKeepsTheCallOutEntry)
{
    SipCallInfo call;
    call.callId = "c";
    call.callerId = "d";
    call.peerNumber = "100";
    call.peerNumberCopy = "100";
    call.isIncoming = true;
    call.value = 4;
    call.callOutEntry = CallOutInfo{"+1", "US"};
    Store()->SetSipCallInfo(call);
    Store()->ClearSipCallInfo();
    const SipCallInfo cleared = Store()->GetSipCallInfo();
    EXPECT_TRUE(cleared.callId.empty() && cleared.callerId.empty() && cleared.peerNumber.empty() &&
                cleared.peerNumberCopy.empty());
    EXPECT_FALSE(cleared.isIncoming);
    EXPECT_EQ(cleared.value, 4);
    EXPECT_EQ(cleared.callOutEntry.number, "+1");
}

TEST_F(DeviceRecordsTest, PhoneCallStartTimeIsSetOnFirstRead)
{
    clock.SetWallTimeMs(1709647650000);
    // The read itself stores the current time, so a later read returns the same moment although
    // the clock has moved on.
    const Bsx::Time first = Store()->GetPhoneCallStartTime();
    clock.AdvanceMs(5000);
    EXPECT_EQ(Store()->GetPhoneCallStartTime(), first);
    // 1709647650000 ms are 1709647650 s; the 5000 ms added above make the second stamp 1709647655.
    EXPECT_EQ(first.ToTimeT(), 1709647650);
    Store()->SetPhoneCallStartTime(Bsx::Time());
    EXPECT_EQ(Store()->GetPhoneCallStartTime().ToTimeT(), 1709647655) << "0 reads back as unset";
}

TEST_F(DeviceRecordsTest, AudioTroubleShootingAndEchoTest)
{
    EXPECT_FALSE(Store()->IsAudioTroubleShootingSupported());
    // Until this key is set, the query above answers no.
    Store()->SetBoolValue(true, QBTKeyConstants::Key_AudioTroubleShootingSupported);
    EXPECT_TRUE(Store()->IsAudioTroubleShootingSupported());
    AudioEchoTestResult result;
    result.value3 = 4;
    result.text = "good";
    Store()->SetAudioEchoTestResult(result);
    EXPECT_EQ(Store()->GetAudioEchoTestResult().text, "good");
}

TEST_F(DeviceRecordsTest, DeviceEventsReachTheStore)
{
    AudioDeviceInfo devices;
    // One camera in this list and two in the next, so the counts below would reveal the lists
    // being swapped.
    devices.meetingCameras = {Device("mc", true, false, 0)};
    devices.controlCameras = {Device("cc", false, false, 0), Device("cd", false, false, 0)};
    Deliver([devices](QBTAppEvent& e) { e.onUpdateSettingsDeviceInfo(devices); });
    EXPECT_EQ(Store()->GetCameraList().size(), 1u);
    EXPECT_EQ(Store()->GetCameraControlList().size(), 2u);
    Deliver([](QBTAppEvent& e) { e.onMicrophoneTestStateNotification(3); });
    EXPECT_EQ(Store()->microphoneOption, 3);
    // The second argument is the one stored as the number of screens.
    Deliver([](QBTAppEvent& e) { e.onUpdateScreenSequenceNotification(1, 3); });
    EXPECT_EQ(Store()->GetIntValue(QBTKeyConstants::Key_QuantityOfScreens), 3);
    Deliver([](QBTAppEvent& e) { e.myUpdateVexaPresenceVersion(L""); });
    EXPECT_TRUE(Store()->GetStringValue(QBTKeyConstants::Key_VexaPresenceVersion).IsEmpty());
    // Four events were delivered but three notifications are expected, so at least one of them
    // updates the store without posting.
    EXPECT_EQ(notifications.Ids(), (std::vector<unsigned int>{20, 100, 32}));
}

} // namespace
