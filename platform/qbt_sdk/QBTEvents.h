#pragma once

// The four event interfaces through which the room SDK reports everything. The SDK calls them on
// the UI thread, only from within IQBTAppService::Pump. Every slot has an empty default body so that
// sinks and test doubles implement only what they need; slots the program ignores keep a name that
// gives their slot number. Slot order is the SDK's and must not change.

#include "qbt_sdk/QBTRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qbt_sdk {

class IQBTAppWebEvent {
public:
    virtual void myWebLoginFinish(int32_t /*result*/, const LoginInfo* /*info*/) {} // slot 0
    virtual void myReceiveRoomList(const std::vector<RoomListEntry>& /*rooms*/, const std::wstring& /*refreshToken*/,
                                   const int32_t& /*accountValue*/)
    {}                                                                             // slot 1
    virtual void onWebEvent2() {}                                                  // slot 2 (ignored by the program)
    virtual void onWebEvent3() {}                                                  // slot 3 (ignored by the program)
    virtual void onWebEvent4() {}                                                  // slot 4 (ignored by the program)
    virtual void onSendEmailResult(uint32_t /*result*/) {}                         // slot 5
    virtual void onSendFeedbackResult(int32_t /*result*/) {}                       // slot 6
    virtual void onSetCloudRecordingNotificationEmailResult(int32_t /*result*/) {} // slot 7
    virtual void onWebinarRoleChangedNotification(int32_t /*roleState*/) {}        // slot 8
    virtual void myGetReleaseNote(const LoginInfo* /*info*/) {}                    // slot 9
    virtual void onDownloadFileResult(const std::wstring& /*localPath*/, int32_t /*result*/) {} // slot 10
    virtual void onWebEvent11(int32_t /*value*/) {} // slot 11 (ignored by the program)
    virtual void onWebEvent12(int32_t /*value*/) {} // slot 12 (ignored by the program)
    virtual void myQueryWithParingCodeResult(int32_t /*result*/, const std::wstring& /*roomAppAddress*/,
                                             const std::wstring& /*roomKey*/)
    {} // slot 13
    virtual void myReceivedListCalendarResult(int32_t /*result*/, const std::vector<CalendarServiceInfo>& /*services*/)
    {}                                                                                             // slot 14
    virtual void myReceivedListLocationResult(int32_t /*result*/, const LocationNode& /*root*/) {} // slot 15
    virtual void myCreateRoomResult(int32_t /*result*/, const std::wstring& /*roomAddress*/,
                                    const std::wstring& /*lockPasscode*/)
    {}                                                                                                       // slot 16
    virtual void myUpdateRoomNameOrLockCodeResult(int32_t /*result*/) {}                                     // slot 17
    virtual void myAssignRoomCalendarResult(int32_t /*result*/, const CalendarResourceInfo& /*resource*/) {} // slot 18
    virtual void myAssignRoomLocationResult(int32_t /*result*/, const std::wstring& /*lockPasscode*/) {}     // slot 19
    virtual void onWebErrorCode(int32_t /*errorCode*/) {}                                                    // slot 20
    virtual bool SetWebServerAddress(const std::wstring& /*name*/, const std::wstring& /*value*/)
    {
        return false;
    }                                                                                                         // slot 21
    virtual bool GetWebServerAddress(const std::wstring& /*name*/, std::wstring& /*value*/) { return false; } // slot 22
    virtual void GetSSLVerifyInfo(SSLVerifyInfo* /*info*/) {}                                                 // slot 23
    virtual void VTLS_NotifyCertItemVerifyFailed(const CertificateInfo* /*certificate*/) {}                   // slot 24
    virtual void onUpdateUltrasoundInfo(const UltrasoundConfig* /*config*/) {}                                // slot 25

    virtual ~IQBTAppWebEvent() = default; // slot 26
};

class IQBTAppConnectQBEvent {
public:
    virtual void myConnect(int32_t /*reason*/) {}         // slot 0
    virtual void onConnectEvent1(int32_t /*value*/) {}    // slot 1 (ignored by the program)
    virtual void onCloseWithReason(int32_t /*reason*/) {} // slot 2

    virtual ~IQBTAppConnectQBEvent() = default;
};

class IPushNotificationConnectEvent {
public:
    virtual void onPushNotificationConnected(int32_t /*reason*/) {}      // slot 0
    virtual void onPushNotificationSendWithReason(int32_t /*reason*/) {} // slot 1
    virtual void onPushNotificationClosed(int32_t /*reason*/) {}         // slot 2

    virtual ~IPushNotificationConnectEvent() = default;
};

class IQBTAppEvent {
public:
    virtual void myUpdateRoomInfo(const RoomInfo& /*info*/) {}                  // slot 0
    virtual void myUpdateVexaPresenceVersion(std::wstring /*version*/) {}       // slot 1
    virtual void onUpdateSettingsDeviceInfo(const AudioDeviceInfo& /*info*/) {} // slot 2
    virtual void onAppEvent3(int32_t /*value0*/, int32_t /*value1*/) {}         // slot 3 (ignored by the program)
    virtual void onMeetingErrorNotification(int32_t /*errorCode*/, std::wstring /*errorMessage*/) {} // slot 4
    virtual void onMeetingEndedNotification(int32_t /*errorCode*/, std::wstring /*errorMessage*/) {} // slot 5
    virtual void onOtherDeviceLoginNotification(int32_t /*reason*/) {}                               // slot 6
    virtual void onSpeakerTestStatusNotification(int32_t /*value*/, bool /*flag*/) {}                // slot 7
    virtual void onMicrophoneTestStatusNotification(int32_t /*level*/) {}                            // slot 8
    virtual void onVexaPresenceSignedOutNotification() {}                                            // slot 9
    virtual void onAppEvent10(int32_t /*value0*/, int32_t /*value1*/, int32_t /*value2*/) {
    } // slot 10 (ignored by the program)
    virtual void onUpdateScreenSequenceNotification(int32_t /*currentScreen*/, int32_t /*screenCount*/) {} // slot 11
    virtual void onAppEvent12(int32_t /*value*/) {} // slot 12 (ignored by the program)
    virtual void onUpdateParticipantOptionsNotification(const ParticipantOptionFlags& /*flags*/) {}       // slot 13
    virtual void onUpdateMeetingCapabilityNotification(const MeetingCapabilityBlock& /*capabilities*/) {} // slot 14
    virtual void onSupportHideSelfVideoNotification(bool /*supported*/) {}                                // slot 15
    virtual void myUpdateAirPlayBlackMagicStatus(const SharingStatus& /*status*/) {}                      // slot 16
    virtual void onUpdateMeetingListNotification(const std::vector<MeetingItem>& /*meetings*/) {}         // slot 17
    virtual void onSipIncomingCallNotification(const SipCallInfo& /*call*/) {}                            // slot 18
    virtual void onIncomingCallNotification(const RoomInvitationInfo& /*invitation*/) {}                  // slot 19
    virtual void onGoingToBeInMeetingNotification(int32_t /*meetingType*/, bool /*flag*/) {}              // slot 20
    virtual void onAppEvent21(int32_t /*value*/) {} // slot 21 (ignored by the program)
    virtual void onAppEvent22() {}                  // slot 22 (ignored by the program)
    virtual void onAppEvent23(int32_t /*value0*/, int32_t /*value1*/, std::wstring /*text0*/, std::wstring /*text1*/) {
    } // slot 23 (ignored by the program)
    virtual void onUpdatePresenceNotification(const std::vector<ContactItem>& /*presence*/) {} // slot 24
    virtual void onAppEvent25(int32_t /*value0*/, int32_t /*value1*/, std::wstring /*text0*/, std::wstring /*text1*/) {
    } // slot 25 (ignored by the program)
    virtual void onCameraControlRequestNotification(const FarEndCameraRequest& /*request*/) {}       // slot 26
    virtual void onRoomSystemCallingStatus(int32_t /*status*/) {}                                    // slot 27
    virtual void onRoomSystemCallingUserInfo(int32_t /*userId*/, std::wstring /*userName*/) {}       // slot 28
    virtual void onClearContactResultNotification(int32_t /*selector*/) {}                           // slot 29
    virtual void onContactsBasicInfoNotification(std::wstring /*text*/, int32_t /*value*/) {}        // slot 30
    virtual void onSortContactListsNotification(int32_t /*value*/) {}                                // slot 31
    virtual void mySIPCallTerminatedNotification(const SipCallInfo& /*call*/, int32_t /*reason*/) {} // slot 32
    virtual void onSIPCallStatusNotification(const SipCallInfo& /*call*/, int32_t /*status*/) {}     // slot 33
    virtual void onSipCallAudioStatusNotification(bool /*muted*/) {}                                 // slot 34
    virtual void onMessageEventNotification(int32_t /*messageEvent*/) {}                             // slot 35
    virtual void onPinUserNotification(PinUserItem /*item*/, int32_t /*pinLayoutState*/) {}          // slot 36
    virtual void onUpdateMyUserIdNotification(bool /*flag*/, int32_t /*userId*/) {}                  // slot 37
    virtual void onAppEvent38(int32_t /*value*/, std::wstring /*text*/) {} // slot 38 (ignored by the program)
    virtual void onAppEvent39() {}                                         // slot 39 (ignored by the program)
    virtual void onAppEvent40() {}                                         // slot 40 (ignored by the program)
    virtual void onAppEvent41(int32_t /*value*/) {}                        // slot 41 (ignored by the program)
    virtual void myCallStatus(int32_t /*status*/) {}                       // slot 42
    virtual void onMeetingPasswordRequiredNotification(bool /*passwordNeeded*/, bool /*lastPasswordWrong*/) {
    }                                                                                // slot 43
    virtual void onWaitingForHostNotification(bool /*waiting*/, int32_t /*kind*/) {} // slot 44
    virtual void onUpdateVideoLayoutNotification(bool /*p1*/, bool /*p2*/, bool /*p3*/, bool /*p4*/, bool /*p5*/,
                                                 bool /*p6*/, bool /*p7*/, bool /*p8*/, bool /*p9*/)
    {}                                                                                                     // slot 45
    virtual void onUpdateLayoutStatusNotification(bool /*a*/, bool /*b*/, int32_t /*c*/, int32_t /*d*/) {} // slot 46
    virtual void onUpdateMeetingOptionsNotification(const MeetingOptionFlags& /*flags*/) {}                // slot 47
    virtual void myUpdateMeetingInfo(const MeetingInfo& /*info*/) {}                                       // slot 48
    virtual void onMeetingLockStatusNotification(bool /*locked*/) {}                                       // slot 49
    virtual void onUpdateMeetingAudioStatus(const MeetingAudioStatus& /*status*/) {}                       // slot 50
    virtual void onUpdateMeetingVideoStatus(const MeetingVideoStatus& /*status*/) {}                       // slot 51
    virtual void onUpdateMeetingSharingStatus(const SharingCounters& /*counters*/) {}                      // slot 52
    virtual void onCallOutNumberNotification(const CallOutNumberInfo& /*numbers*/) {}                      // slot 53
    virtual void onAppEvent54(int32_t /*value*/) {} // slot 54 (ignored by the program)
    virtual void onParticipantFlagsNotification(int32_t /*userId*/, const ParticipantFlags& /*flags*/) {} // slot 55
    virtual void onAppEvent56(int32_t /*value0*/, int32_t /*value1*/) {} // slot 56 (ignored by the program)
    virtual void onAppEvent57(int32_t /*value0*/, int32_t /*value1*/) {} // slot 57 (ignored by the program)
    virtual void onShareSettingsChangedNotification(int32_t /*value0*/, int32_t /*value1*/) {} // slot 58
    virtual void OnMeetingExitedNotification(int32_t /*result*/) {}                            // slot 59
    virtual void onAppEvent60(int32_t /*value0*/, int32_t /*value1*/, int32_t /*value2*/) {
    }                                                                   // slot 60 (ignored by the program)
    virtual void PSTNCallOutNotification(int32_t /*status*/) {}         // slot 61
    virtual void onAppEvent62(int32_t /*value*/) {}                     // slot 62 (ignored by the program)
    virtual void myStartMeetingResult(bool /*result*/) {}               // slot 63
    virtual void onJoinMeetingResult(bool /*result*/) {}                // slot 64
    virtual void myStartLocalPresentation(bool /*result*/) {}           // slot 65
    virtual void onMirrorOwnVideoResult(bool /*result*/) {}             // slot 66
    virtual void onAppEvent67(int32_t /*value*/) {}                     // slot 67 (ignored by the program)
    virtual void onSendVexaZeradProblemReportResult(bool /*result*/) {} // slot 68
    virtual void onAppEvent69(int32_t /*value*/) {}                     // slot 69 (ignored by the program)
    virtual void onAppEvent70(int32_t /*value*/) {}                     // slot 70 (ignored by the program)
    virtual void onAppEvent71(int32_t /*value*/) {}                     // slot 71 (ignored by the program)
    virtual void onAppEvent72(int32_t /*value*/) {}                     // slot 72 (ignored by the program)
    virtual void onAppEvent73(int32_t /*value*/) {}                     // slot 73 (ignored by the program)
    virtual void onInviteRoomSystemManuallyResult(bool /*result*/) {}   // slot 74
    virtual void onUpdateScreenCountNotification(int32_t /*screenCount*/, int32_t /*cecScreenCount*/) {} // slot 75
    virtual void onUpdateProxyNotification(const std::wstring& /*proxyHost*/, int32_t /*proxyPort*/, int32_t /*value*/)
    {} // slot 76
    virtual void onUpdatedWebSettingsNotification(const WebSettingsSwitches* /*switches*/,
                                                  const WebSettingsInfo* /*settings*/)
    {}                                                                    // slot 77
    virtual void onUpdateSipService(const SipServiceInfo* /*service*/) {} // slot 78
    virtual void onAppEvent79(int32_t /*value*/) {}                       // slot 79 (ignored by the program)
    virtual void onAppEvent80(int32_t /*value*/) {}                       // slot 80 (ignored by the program)
    virtual void onUpdateLayoutOptionsNotification(const LayoutOptionsInfo& /*options*/) {}         // slot 81
    virtual void onUltrasoundNotification(const UltrasonicInfo& /*info*/) {}                        // slot 82
    virtual void onMicrophoneMutedNotification(bool /*muted*/) {}                                   // slot 83
    virtual void onSipCallAutoAnswerNotification(int32_t /*value*/, const SipCallInfo& /*call*/) {} // slot 84
    virtual void onRoomInvitationCancelledNotification(const RoomInvitationInfo& /*invitation*/, bool /*joined*/) {
    }                                                                                            // slot 85
    virtual void myVideoRequestUnmuteByhostNotification(int32_t /*userId*/) {}                   // slot 86
    virtual void onAudioRequestUnmuteByhostNotification(int32_t /*type*/, bool /*isShow*/) {}    // slot 87
    virtual void onClosedCaptionNotification(int32_t /*captionSwitch*/, int32_t /*fontSize*/) {} // slot 88
    virtual void onAppEvent89(int32_t /*value*/) {}                  // slot 89 (ignored by the program)
    virtual void onMuteOnEntryNotification(bool /*muted*/) {}        // slot 90
    virtual void onCameraControlStateNotification(bool /*state*/) {} // slot 91
    virtual void onCameraPresetsNotification(const CameraPresetMap& /*presets*/, int32_t /*presetsSupported*/) {
    }                                                                                  // slot 92
    virtual void onCameraControlOptionNotification(bool /*option*/) {}                 // slot 93
    virtual void onContentCameraStateNotification(bool /*state*/) {}                   // slot 94
    virtual void onContentCameraInfoNotification(const ContentCameraInfo& /*info*/) {} // slot 95
    virtual void onContactRecordNotification(const ContactRecordInfo& /*record*/) {}   // slot 96
    virtual void onDynamicContactsBasicInfoNotification(int32_t /*numberOfGroups*/, int32_t /*numberOfVexaZerad*/,
                                                        int32_t /*numberOfContacts*/)
    {} // slot 97
    virtual void onDynamicContactListNotification(const std::vector<ContactItem>& /*contacts*/, std::wstring /*filter*/,
                                                  int32_t /*totalNumberOfContactsInSearchResult*/, bool /*listKind*/,
                                                  int32_t /*value*/)
    {}                                                                                 // slot 98
    virtual void onScheduleWindowNotification(bool /*insideWindow*/) {}                // slot 99
    virtual void onCloudRecordingEmailNotification(int32_t /*result*/) {}              // slot 100
    virtual void onClaimHostPromptNotification(int32_t /*promptCode*/) {}              // slot 101
    virtual void myVexaPresenceLoginWithVexa(const PresenceLoginInfo& /*login*/) {}    // slot 102
    virtual void onPresenceRecordNotification(const PresenceRecordInfo& /*record*/) {} // slot 103
    virtual void myVexaPresenceLoginFailed(int32_t /*result*/) {}                      // slot 104
    virtual void onAppEvent105(int32_t /*value*/) {} // slot 105 (ignored by the program)
    virtual void onAudioEchoTestResultNotification(const AudioEchoTestResult& /*result*/) {}            // slot 106
    virtual void onAudioTroubleShootingSupportNotification(const AudioTroubleShootingInfo* /*info*/) {} // slot 107
    virtual void onAppEvent108(int32_t /*value*/) {} // slot 108 (ignored by the program)
    virtual void onScheduledMeetingStartNotification(const MeetingItem& /*meeting*/) {} // slot 109
    virtual void onUpdateInitMeetingParticipants(const std::vector<ParticipantRecord>& /*participants*/,
                                                 int32_t /*total*/, int32_t /*offset*/)
    {}                                                                                              // slot 110
    virtual void onParticipantEventNotification(const std::vector<ParticipantEvent>& /*events*/) {} // slot 111
    virtual void onShareSourceListNotification(const std::vector<int32_t>& /*sources*/) {}          // slot 112
    virtual void onShareSourceStateNotification(const uint8_t* /*state*/) {}                        // slot 113
    virtual void onMicrophoneTestStateNotification(int32_t /*state*/) {}                            // slot 114
    virtual void onCanRaiseHandNotification(bool /*canRaiseHand*/) {}                               // slot 115
    virtual void onInSilentModeNotification(bool /*isInSilentMode*/) {}                             // slot 116
    virtual void onScheduleCalendarResult(int32_t /*result*/) {}                                    // slot 117
    virtual void onDeleteCalendarResult(int32_t /*result*/) {}                                      // slot 118
    virtual void onParticipantsOptionNotification(bool /*on*/) {}                                   // slot 119
    virtual void onCameraIntelligentZoomNotification(bool /*first*/, bool /*second*/) {}            // slot 120
    virtual void onParticipantsStateNotification(bool /*on*/) {}                                    // slot 121
    virtual void onParticipantCountChangedNotification(int32_t /*count*/) {}                        // slot 122
    virtual void onVerifyConnectionFinished(int32_t /*result*/) {}                                  // slot 123
    virtual void onAppEvent124(int32_t /*value0*/, int32_t /*value1*/) {} // slot 124 (ignored by the program)
    virtual void onRoomPromptNotification(bool /*show*/) {}               // slot 125
    virtual void onParticipantsSecondStateNotification(bool /*on*/) {}    // slot 126
    virtual void onDisplayTopBannerNotification(bool /*on*/) {}           // slot 127
    virtual void onReceiveChatMessageNotification(const std::vector<ChatMessageRecord>& /*messages*/) {}  // slot 128
    virtual void onChatSettingsNotification(bool /*first*/, bool /*second*/) {}                           // slot 129
    virtual void onChatMessageCountNotification(int32_t /*count*/) {}                                     // slot 130
    virtual void onPasscodeVerifyResultNotification(int32_t /*result*/) {}                                // slot 131
    virtual void onSpeakerVolumeNotification(float /*volume*/) {}                                         // slot 132
    virtual void onConnectionVerifiedNotification(int32_t /*result*/) {}                                  // slot 133
    virtual void onReceivedPushNotificationEvent(std::wstring /*eventType*/, std::wstring /*eventID*/) {} // slot 134
    virtual void onRoomDeletedOnWebNotification(const RoomDeletedInfo& /*info*/) {}                       // slot 135
    virtual void onRemoteControlRefreshCalendar(bool /*refresh*/) {}                                      // slot 136
    virtual void onUpdateCalendarInfo(int32_t /*value*/) {}                                               // slot 137
    virtual void onRemoteControlRestart(bool /*restart*/, int32_t /*delaySeconds*/) {}                    // slot 138
    virtual void onRefreshXMPPTokenResult(int32_t /*result*/, std::wstring /*token*/) {}                  // slot 139
    virtual void onVideoUnmuteRequestEndedNotification(int32_t /*value*/) {}                              // slot 140
    virtual void onAudioUnmuteRequestEndedNotification(int32_t /*value*/) {}                              // slot 141

    virtual ~IQBTAppEvent() = default;
};

} // namespace qbt_sdk
