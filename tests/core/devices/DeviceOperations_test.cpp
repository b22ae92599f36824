/*
 * Calls the controller's device, meeting, volume and address functions directly and compares the
 * requests the service recorded with the expected ones. A test usually fills the device lists or
 * flags in the store, makes the call, and then reads the recorded calls, the answer and the
 * changed store values. DropService takes the service away to check the answers given without one,
 * so it comes after the steps that need a service. The recorder itself can still be cleared and
 * read afterwards.
 */
#include "core/calls/CallsTestEnv.h"

#include "QbtBuildConfig.h"

namespace {

class DeviceOperationsTest : public CallsTestEnv {
protected:
    // The three texts come from the id but differ from each other: "m2" gives "m2 name" and "m2
    // third". Swapped or mixed-up arguments therefore show in the recorded request.
    static DeviceItem Device(const std::string& id, bool selected = false)
    {
        DeviceItem device;
        device.id = id;
        device.name = id + " name";
        device.text2 = id + " third";
        device.selected = selected;
        return device;
    }
    // Replaces all lists at once. Leaving out the cameras empties the camera lists too, so nothing
    // carries over from an earlier call.
    static void SetDevices(std::vector<DeviceItem> microphones, std::vector<DeviceItem> speakers,
                           std::vector<DeviceItem> cameras = {})
    {
        Store()->audioDeviceInfo.microphones = std::move(microphones);
        Store()->audioDeviceInfo.speakers = std::move(speakers);
        Store()->audioDeviceInfo.cameras = std::move(cameras);
        // Copies from the store and not from the parameter, which has already been moved from on
        // the line above.
        Store()->audioDeviceInfo.meetingCameras = Store()->audioDeviceInfo.cameras;
    }
};

// One wrapper with its expected request. The same closure is run twice, first with a service and
// then without one.
struct OperationCase {
    const char* name;
    std::function<int()> call;
    std::string request; // the recorded SDK call, empty for none
    // Only the two sharing operations answer -1. For wrappers that return nothing, the 0 comes
    // from the lambda itself, so there the check of the requests is the one that counts.
    int withoutService;
};

// Each wrapper reaches its SDK operation with the arguments in the SDK's order; without a service
// it asks nothing and answers its own value.
TEST_F(DeviceOperationsTest, WrappersPassArgumentsInTheSdkOrder)
{
    QBTController* c = Controller();
    // The selected speaker is the second one, so a speaker test that simply took the first would
    // be noticed. The selected microphone and camera feed the rows that pass no device of their
    // own.
    SetDevices({Device("mic1", true)}, {Device("spk1"), Device("spk2", true)}, {Device("cam1", true)});
    // Most rows pass their arguments straight through, but some do not. The far-end camera call
    // (7, "", 1, 5, 0) is recorded as (7, "", 0, 5, 1), with the third and fifth values changing
    // places, and the content camera request gains a trailing 1.
    const OperationCase cases[] = {
        {"select microphone",
         [c] {
             c->SelectMicrophone(L"id", L"nm", L"tx");
             return 0;
         },
         "SelectMicrophone(\"id\", \"nm\", \"tx\")", 0},
        {"select speaker",
         [c] {
             c->SelectSpeaker(L"id", L"nm", L"tx");
             return 0;
         },
         "SelectSpeaker(\"id\", \"nm\", \"tx\")", 0},
        {"select camera",
         [c] {
             c->SelectCamera(L"id", L"nm", L"tx");
             return 0;
         },
         "SelectCamera(\"id\", \"nm\", \"tx\")", 0},
        {"serial port", [c] { return c->SetCameraSerialPort(L"id", L"nm", L"tx", 3); },
         "SetCameraSerialPort(\"id\", \"nm\", \"tx\", 3)", 0},
        {"display name", [c] { return c->SetDeviceDisplayName(L"id", L"nm", 2, L"new"); },
         "SetDeviceDisplayName(\"id\", \"nm\", 2, \"new\")", 0},
        {"test speaker: the selected one",
         [c] {
             c->TestSpeaker();
             return 0;
         },
         "TestSpeaker(\"spk2\", \"spk2 name\", \"spk2 third\")", 0},
        {"test mic",
         [c] {
             c->StartTestMic();
             return 0;
         },
         "StartTestMic(\"mic1\", \"mic1 name\", \"mic1 third\")", 0},
        {"stop test mic",
         [c] {
             c->StopTestMic();
             return 0;
         },
         "StopTestMic(\"mic1\", \"mic1 name\", \"mic1 third\")", 0},
        {"mute audio",
         [c] {
             c->MuteAudio(true);
             return 0;
         },
         "MuteAudio(true)", 0},
        {"lock meeting", [c] { return c->SetMeetingLocked(true); }, "SetMeetingLocked(true)", 0},
        {"claim host", [c] { return c->ClaimHost(L"123456"); }, "ClaimHost(\"123456\")", 0},
        {"remove user", [c] { return c->RemoveUser(42); }, "RemoveUser(42)", 0},
        {"mute user audio", [c] { return c->MuteUserAudio(42, true); }, "MuteUserAudio(42, true)", 0},
        {"mute user video", [c] { return c->MuteUserVideo(42, false); }, "MuteUserVideo(42, false)", 0},
        {"raise hand", [c] { return c->RaiseUserHand(42, true); }, "RaiseUserHand(42, true)", 0},
        {"pin", [c] { return c->PinUserToScreen(42, 1); }, "PinUserToScreen(42, 1)", 0},
        {"option A: the flag first", [c] { return c->SetParticipantOptionA(true, 42); },
         "SetParticipantOptionA(true, 42)", 0},
        {"option B: the user first", [c] { return c->SetParticipantOptionB(42, true); },
         "SetParticipantOptionB(42, true)", 0},
        {"option C", [c] { return c->SetParticipantOptionC(42, false); }, "SetParticipantOptionC(42, false)", 0},
        {"show self", [c] { return c->ShowHideSelf(false); }, "ShowHideSelf(false)", 0},
        {"audio participants", [c] { return c->ShowAudioParticipants(true); }, "ShowAudioParticipants(true)", 0},
        {"gallery page",
         [c] {
             c->ChangeGalleryPage(1, true);
             return 0;
         },
         "ChangeGalleryPage(1, true)", 0},
        {"mirror", [c] { return c->SetCameraMirrorEffect(1, L""); }, "SetCameraMirrorEffect(1, \"\")", 0},
        {"save preset", [c] { return c->SaveCameraPreset(2, L"id", L"nm", L"tx"); },
         "SaveCameraPreset(2, \"id\", \"nm\", \"tx\")", 0},
        {"recall preset", [c] { return c->RecallCameraPreset(1, L"id", L"nm", L"tx"); },
         "RecallCameraPreset(1, \"id\", \"nm\", \"tx\")", 0},
        {"rename preset: name, then the selected camera", [c] { return c->RenameCameraPreset(0, L"Door"); },
         "RenameCameraPreset(0, \"Door\", \"cam1\", \"cam1 name\", \"cam1 third\")", 0},
        {"far-end camera: value, kind, flag", [c] { return c->SendRemoteCameraRequest(7, L"", 1, 5, 0); },
         "SendRemoteCameraRequest(7, \"\", 0, 5, 1)", 0},
        {"share", [c] { return c->ShareContent(1, 1, 0); }, "ShareContent(1, 1, 0)", -1},
        {"content camera", [c] { return c->ShareContentCamera(L"cam9"); }, "ShareContentCamera(\"cam9\", 1)", -1},
        {"problem report",
         [c] {
             c->SendProblemReport(L"to", L"sub", L"body", L"me");
             return 0;
         },
         "SendProblemReport(\"to\", \"sub\", \"body\", \"me\")", 0},
    };
    for (const OperationCase& item : cases) {
        SCOPED_TRACE(item.name);
        service.Clear();
        // With a service every row answers 0, including the two that answer -1 without one.
        EXPECT_EQ(item.call(), 0);
        // A list of one entry also rules out an additional request made by the same wrapper.
        const std::vector<std::string> expected = {item.request};
        EXPECT_EQ(Requests(), expected);
    }
    // From here on the same rows run again; the captured controller stays in use and just finds no
    // service.
    DropService();
    for (const OperationCase& item : cases) {
        SCOPED_TRACE(std::string(item.name) + " without a service");
        service.Clear();
        EXPECT_EQ(item.call(), item.withoutService);
        EXPECT_TRUE(Requests().empty());
    }
}

TEST_F(DeviceOperationsTest, SwitchCameraAndInvitationsPassTheRecords)
{
    DeviceItem camera = Device("cam2");
    ASSERT_EQ(Controller()->SwitchCamera(camera), 0);
    const auto switched = service.CallsNamed("SwitchCamera");
    ASSERT_EQ(switched.size(), 1u);
    // Value gives a pointer to the recorded argument, so it is checked before it is dereferenced.
    ASSERT_NE(switched[0].Value<DeviceItem>(0), nullptr);
    EXPECT_EQ(switched[0].Value<DeviceItem>(0)->id, "cam2");

    // The unusual answer 4 shows that the service's result is handed back unchanged and not turned
    // into a plain success or failure.
    service.SetReturn("AcceptSipCall", int32_t(4));
    EXPECT_EQ(Controller()->AcceptSipCall(SipCallInfo{}), 4);
    EXPECT_EQ(Controller()->DeclineSipCall(SipCallInfo{}), 0);
    EXPECT_EQ(Controller()->AcceptRoomInvitation(RoomInvitationInfo{}), 0);
    EXPECT_EQ(Controller()->DeclineRoomInvitation(RoomInvitationInfo{}), 0);
    // The recorder was not cleared since the start of the test, so the camera switch heads the
    // list.
    EXPECT_EQ(RequestNames(), (std::vector<std::string>{"SwitchCamera", "AcceptSipCall", "DeclineSipCall",
                                                        "AcceptRoomInvitation", "DeclineRoomInvitation"}));
    DropService();
    EXPECT_EQ(Controller()->AcceptSipCall(SipCallInfo{}), -1);
    EXPECT_EQ(Controller()->DeclineRoomInvitation(RoomInvitationInfo{}), -1);
    // Here the missing service gives 0, the same answer as a completed switch, unlike the -1 for
    // the calls and invitations above.
    EXPECT_EQ(Controller()->SwitchCamera(camera), 0);
}

// A refused mail answers -1 like a missing service, so the invite page shows its tip instead of
// closing as if the mail had gone.
TEST_F(DeviceOperationsTest, SendEmailAnswersOneOnlyForASentMail)
{
    const std::vector<std::wstring> none;
    EXPECT_EQ(Controller()->SendEmail(L"a@b.c", L"t", L"s", L"<p/>", none), 1);
    service.SetReturn("SendEmail", false);
    EXPECT_EQ(Controller()->SendEmail(L"a@b.c", L"t", L"s", L"<p/>", none), -1);
    // Counted before the service is dropped: the refused mail was handed to the service as well,
    // and only its answer differs.
    EXPECT_EQ(service.CountOf("SendEmail"), 2u);
    DropService();
    EXPECT_EQ(Controller()->SendEmail(L"a@b.c", L"t", L"s", L"<p/>", none), -1);
}

TEST_F(DeviceOperationsTest, ProxyPasswordReachesTheSdk)
{
    Controller()->SendProxyCredentials(L"proxy.local", 8080, L"user", L"pw", 0);
    const auto calls = service.CallsNamed("SendProxyCredentials");
    ASSERT_EQ(calls.size(), 1u);
    // Arguments are numbered from 0, so 3 is the password, the fourth one, and 4 is the closing 0.
    ASSERT_NE(calls[0].Value<std::wstring>(3), nullptr);
    EXPECT_EQ(*calls[0].Value<std::wstring>(3), L"pw");
    EXPECT_EQ(*calls[0].Value<int32_t>(4), 0);
}

TEST_F(DeviceOperationsTest, VolumesGoToTheSelectedDevice)
{
    const struct {
        const char* name;
        std::vector<DeviceItem> microphones;
        std::vector<DeviceItem> speakers;
        // The expected number of requests, 0 or 1. The two kinds of device differ when none is
        // selected: a microphone request is left out, while a speaker request falls back to the
        // first in the list.
        size_t micCalls;
        size_t speakerCalls;
        std::string speakerId;
    } cases[] = {
        {"selected ones", {Device("m1"), Device("m2", true)}, {Device("s1"), Device("s2", true)}, 1, 1, "s2"},
        {"none selected: no microphone, the first speaker", {Device("m1")}, {Device("s1"), Device("s2")}, 0, 1, "s1"},
        {"empty lists", {}, {}, 0, 0, ""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        service.Clear();
        // A marker that differs from the 130 set below. It is written anew for each row, so the
        // row with empty lists can show that the stored volume was left alone.
        Store()->audioDeviceInfo.speakerVolume = 7.0f;
        SetDevices(item.microphones, item.speakers);
        Controller()->SetMicrophoneVolume(120.0);
        // The leading 1 is recorded last, as argument 4, behind the volume and the speaker's three
        // texts.
        Controller()->SetSpeakerVolume(1, 130.0);
        Settle();
        const auto mic = service.CallsNamed("SetMicrophoneVolume");
        ASSERT_EQ(mic.size(), item.micCalls);
        if (!mic.empty()) {
            EXPECT_FLOAT_EQ(*mic[0].Value<float>(0), 120.0f);
            // Only the first row expects a microphone request, so the id can be fixed to "m2", the
            // selected one and not the first.
            EXPECT_EQ(*mic[0].Value<std::wstring>(1), L"m2");
            EXPECT_EQ(*mic[0].Value<std::wstring>(3), L"m2 third");
        }
        const auto speaker = service.CallsNamed("SetSpeakerVolume");
        ASSERT_EQ(speaker.size(), item.speakerCalls);
        if (!speaker.empty()) {
            EXPECT_FLOAT_EQ(*speaker[0].Value<float>(0), 130.0f);
            // The table holds narrow text while the service receives wide text, hence the
            // conversion before comparing.
            EXPECT_EQ(*speaker[0].Value<std::wstring>(1), Bsx::Utf8ToWide(item.speakerId));
            EXPECT_EQ(*speaker[0].Value<std::wstring>(2), Bsx::Utf8ToWide(item.speakerId + " name"));
            EXPECT_EQ(*speaker[0].Value<int32_t>(4), 1);
            // The level is kept in the store only when there was a speaker to send it to;
            // otherwise the 7 from above remains.
            EXPECT_FLOAT_EQ(Store()->audioDeviceInfo.speakerVolume, 130.0f);
        } else {
            EXPECT_FLOAT_EQ(Store()->audioDeviceInfo.speakerVolume, 7.0f);
        }
        // The lookup follows the same rule as the volume: the selected speaker, else the first,
        // else an empty item whose id is "".
        EXPECT_EQ(Controller()->GetSelectedSpeaker().id, item.speakerId);
    }
    // Without a service the level is neither sent nor kept.
    DropService();
    // Both devices are selected, so the missing service is the only reason left for sending
    // nothing.
    SetDevices({Device("m1", true)}, {Device("s1", true)});
    Store()->audioDeviceInfo.speakerVolume = 130.0f;
    service.Clear();
    Controller()->SetSpeakerVolume(0, 99.0);
    EXPECT_TRUE(Requests().empty());
    EXPECT_FLOAT_EQ(Store()->audioDeviceInfo.speakerVolume, 130.0f);
}

TEST_F(DeviceOperationsTest, MicrophoneTestKeepsItsKeyAndNeedsASelectedMicrophone)
{
    // Right after start-up the key is absent: stopping asks nothing.
    Controller()->StopMicrophoneTest();
    EXPECT_TRUE(Requests().empty());

    // There is a microphone but it is not selected, and neither way of starting a test falls back
    // to it.
    SetDevices({Device("m1")}, {});
    Controller()->StartMicrophoneTest();
    Controller()->StartTestMic();
    EXPECT_TRUE(Requests().empty());
    // A start that was not possible must not even create the key, which is why its presence is
    // checked and not its value.
    EXPECT_FALSE(HasBoolKey(K::Key_TestMicrophoneStarted));

    SetDevices({Device("m1"), Device("m2", true)}, {});
    Controller()->StartMicrophoneTest();
    EXPECT_TRUE(BoolKey(K::Key_TestMicrophoneStarted));
    Controller()->StopMicrophoneTest();
    EXPECT_FALSE(BoolKey(K::Key_TestMicrophoneStarted));
    // The start names the selected microphone, whereas the stop passes no device at all.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"StartMicrophoneTest(\"m2\", \"m2 name\", \"m2 third\")",
                                                    "StopMicrophoneTest()"}));
    DropService();
    SetDevices({Device("m2", true)}, {});
    // Set by hand, because a start without a service would not set it. If it is still true at the
    // end, the stop left it alone as well.
    Store()->SetBoolValue(true, K::Key_TestMicrophoneStarted);
    service.Clear();
    Controller()->StartMicrophoneTest();
    Controller()->StopMicrophoneTest();
    EXPECT_TRUE(BoolKey(K::Key_TestMicrophoneStarted));
    EXPECT_TRUE(Requests().empty());
}

TEST_F(DeviceOperationsTest, VolumeStepsStayOnTheScale)
{
    // Each conversion moves the value by 10 and stops at the end of the scale: 5 goes down to 0
    // instead of -5, and 250 goes up to 255 instead of 260. Near the ends they do not undo each
    // other, as 5 becomes 0 and then 10.
    const struct {
        float in;
        float down;
        float up;
    } cases[] = {{5, 0, 15}, {10, 0, 20}, {100, 90, 110}, {244, 234, 254}, {245, 235, 255}, {250, 240, 255}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.in);
        EXPECT_FLOAT_EQ(QBTController::VolumeToSliderValue(item.in), item.down);
        EXPECT_FLOAT_EQ(QBTController::SliderValueToVolume(item.in), item.up);
    }
}

// The volume locks over the settings lock (absent, on, off), web switch 1 and flag byte 4.
TEST_F(DeviceOperationsTest, VolumeLocksOverTheSettingsLock)
{
    // Three states are needed because the key may be missing, and a missing key gives the same
    // results as one that is on.
    enum Lock {
        Absent,
        On,
        Off
    };
    // All rows fit three rules. The volume is locked when the settings lock is not off and the
    // switch is on. It can be adjusted when the flag is set and it is not locked. In the settings
    // it can be adjusted only when the flag is set and the lock is off, so {Absent, false, true}
    // allows the first but not the second.
    const struct {
        Lock lock;
        bool switch1;
        bool settable;
        bool locked;
        bool adjust;
        bool adjustInSettings;
    } cases[] = {
        {Absent, false, true, false, true, false}, {Absent, true, true, true, false, false},
        {On, false, true, false, true, false},     {On, true, true, true, false, false},
        {Off, true, true, false, true, true},      {Off, false, true, false, true, true},
        {Off, false, false, false, false, false},  {Absent, false, false, false, false, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(testing::Message() << "lock " << item.lock << " switch " << item.switch1 << " flag "
                                        << item.settable);
        // Removed for every row, or else an Absent row would inherit the lock value set by the row
        // before it.
        Store()->RemoveBoolValue(K::LockSetting);
        if (item.lock != Absent)
            Store()->SetBoolValue(item.lock == On, K::LockSetting);
        Store()->loginInfo.switch1 = item.switch1;
        Store()->audioDeviceInfo.flags[4] = item.settable ? 1 : 0;
        EXPECT_EQ(Controller()->IsVolumeControlLocked(), item.locked);
        EXPECT_EQ(Controller()->CanAdjustVolume(), item.adjust);
        EXPECT_EQ(Controller()->CanAdjustVolumeInSettings(), item.adjustInSettings);
    }
}

TEST_F(DeviceOperationsTest, MicrophoneLiveBySipCallMeetingAndKey)
{
    // Outside meetings and SIP calls: the key, live when absent.
    EXPECT_TRUE(Controller()->IsMicrophoneLive());
    Store()->SetBoolValue(true, K::Key_CurSelectedMicMuted);
    EXPECT_FALSE(Controller()->IsMicrophoneLive());

    // In a meeting: the meeting's audio state and muted byte.
    Store()->SetIntValue(2, K::Key_QBTMeetingStatus);
    Store()->SetIntValue(0, K::Key_QBTMeetingType);
    // Makes sure the meeting branch is the one being tested. The key set above still says muted,
    // so each live answer below has to come from the meeting's state.
    ASSERT_TRUE(Controller()->IsInMeeting());
    Store()->meetingAudioStatus = MeetingAudioStatus{1, true};
    EXPECT_FALSE(Controller()->IsMicrophoneLive());
    // The muted byte counts with state 1 but not with state 0: {1, true} is silent, while {0,
    // true} is live.
    Store()->meetingAudioStatus = MeetingAudioStatus{0, true};
    EXPECT_TRUE(Controller()->IsMicrophoneLive());
    Store()->meetingAudioStatus = MeetingAudioStatus{1, false};
    EXPECT_TRUE(Controller()->IsMicrophoneLive());

    // A SIP call decides first.
    Store()->sipCallState = 28;
    ASSERT_TRUE(Controller()->IsSipCallActive());
    // The meeting state was left at {1, false}, which means live, so a silent answer here can only
    // come from the SIP call.
    Store()->sipMicrophoneMuted = true;
    EXPECT_FALSE(Controller()->IsMicrophoneLive());
    Store()->sipMicrophoneMuted = false;
    EXPECT_TRUE(Controller()->IsMicrophoneLive());
}

TEST_F(DeviceOperationsTest, WebHostAddresses)
{
    // Taken from the build configuration, so the rows hold for whichever domain the program is
    // built with.
    const std::wstring domain = QBT_DEFAULT_WEB_DOMAIN;
    // Capitals must not affect whether the host counts as the default one, yet the returned
    // address keeps them as they were given.
    std::wstring upper = domain;
    for (wchar_t& ch : upper)
        ch = static_cast<wchar_t>(std::towupper(ch));
    // The scheme is cut off only at the start of the text and in any letter case. A host is the
    // default when it equals the domain or ends in a dot followed by it, and then the share and
    // join addresses are empty. Other hosts get "/share" and "/join" added: meet.other.test gives
    // meet.other.test/share. An empty host is not the default, but its addresses stay empty too.
    const struct {
        const char* name;
        std::wstring host;
        bool isDefault;
        std::wstring hostUrl;
        std::wstring share;
        std::wstring join;
    } cases[] = {
        {"the domain", domain, true, domain, L"", L""},
        {"capitals after the secure scheme", L"HTTPS://" + upper, true, upper, L"", L""},
        {"plain scheme", L"http://" + domain, true, domain, L"", L""},
        {"sub-domain", L"https://eu.web." + domain, true, L"eu.web." + domain, L"", L""},
        {"look-alike ending", L"https://evil" + domain, false, L"evil" + domain, L"evil" + domain + L"/share",
         L"evil" + domain + L"/join"},
        {"domain in the middle", L"https://" + domain + L".evil.test", false, domain + L".evil.test",
         domain + L".evil.test/share", domain + L".evil.test/join"},
        {"another host", L"https://meet.other.test", false, L"meet.other.test", L"meet.other.test/share",
         L"meet.other.test/join"},
        {"a scheme later in the text stays", L"meet.test/https://x", false, L"meet.test/https://x",
         L"meet.test/https://x/share", L"meet.test/https://x/join"},
        {"empty", L"", false, L"", L"", L""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        // Every address function below works from this one answer, which replaces that of the row
        // before.
        service.SetReturn("GetWebServer", item.host);
        EXPECT_EQ(Controller()->IsDefaultWebHost(), item.isDefault);
        EXPECT_EQ(std::wstring(Controller()->GetWebHostUrl()), item.hostUrl);
        EXPECT_EQ(std::wstring(Controller()->GetShareUrl()), item.share);
        EXPECT_EQ(std::wstring(Controller()->GetJoinUrl()), item.join);
    }
    DropService();
    // A missing service gives the same results as an empty host: not the default, and no
    // addresses.
    EXPECT_FALSE(Controller()->IsDefaultWebHost());
    EXPECT_TRUE(Controller()->GetShareUrl().IsEmpty());
    EXPECT_TRUE(Controller()->GetJoinUrl().IsEmpty());
}

} // namespace
