// The event sink's handlers that carry camera, sharing and device state to the in-meeting
// controls, the chat, captions and speaker volume, the directory and presence, the presence
// channel's sign-in, the booking results of the scheduling panel and the automatic start of
// another service's booking.
#include "core/QBTAppEvent.h"
#include "core/QBTAppEventInternal.h"

#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTMeetingUi.h"
#include "core/QBTShownText.h"
#include "qbt_sdk/qbt_sdk.h"
#include "services/chat/ChatMessageManager.h"
#include "services/contacts/QBTContactList.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "services/meetings/MeetingListHelper.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogType.h"

namespace K = QBTKeyConstants;
using qbt_event::Store;

namespace {

// The first page the directory asks for after a reset.
constexpr int kContactPageFirst = 0;
constexpr int kContactPageCount = 60;
constexpr int kContactPageNewQuery = 1;

// A key that cannot be read counts as false, the same as a stored false. Callers can therefore
// clear a flag with RemoveBoolValue instead of writing false to it.
bool StoredTrue(const wchar_t* key)
{
    bool value = false;
    return Store()->GetBoolValue(key, value) && value;
}

} // namespace

// ----- Camera, sharing and device relays -------------------------------------------------------

void QBTAppEvent::onUpdateLayoutOptionsNotification(const LayoutOptionsInfo& options)
{
    // In panel mode the handler leaves before touching the store, so neither the stored layout nor
    // any listener changes. The same guard opens most handlers here; those without it act in every
    // mode.
    if (InPanelMode())
        return;
    // Stored before the post, because message 29 carries no data: whoever handles it has to find
    // the new options already in the store.
    Store()->SetLayoutStatus(options);
    Post(29);
}

void QBTAppEvent::onUltrasoundNotification(const UltrasonicInfo& info)
{
    if (InPanelMode())
        return;
    // Only the action code travels: the player must not rely on the rest of the record.
    Post(94, info.actionCode);
}

void QBTAppEvent::onMicrophoneMutedNotification(bool muted)
{
    if (InPanelMode())
        return;
    // The mute state goes out twice: under the key for later readers, and as 1 or 0 in message 99
    // for whoever handles the change itself.
    Store()->SetBoolValue(muted, K::Key_CurSelectedMicMuted);
    Post(99, muted ? 1 : 0);
}

void QBTAppEvent::onSipCallAutoAnswerNotification(int32_t value, const SipCallInfo& received)
{
    // The capped copy is what gets passed on, so code past this point should use call and not
    // received. Nothing is posted from here; the manager takes over with the value and the call.
    const SipCallInfo call = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    ReceiveRoomAndSIPMgr::GetInstance()->AutoAcceptSipCall(value, call);
}

void QBTAppEvent::onRoomInvitationCancelledNotification(const RoomInvitationInfo& received, bool joined)
{
    const RoomInvitationInfo invitation = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    ReceiveRoomAndSIPMgr::GetInstance()->OnRoomInvitationCancelled(invitation, joined);
}

void QBTAppEvent::onCameraControlStateNotification(bool state)
{
    if (InPanelMode())
        return;
    // The state travels in the message alone. This handler keeps no copy in the store, so a later
    // reader cannot look it up there on the strength of this event.
    Post(79, state ? 1 : 0);
}

void QBTAppEvent::onCameraPresetsNotification(const CameraPresetMap& presets, int32_t presetsSupported)
{
    if (InPanelMode())
        return;
    // The whole map is replaced: presets the event leaves out disappear.
    Store()->SetCameraPresets(presets);
    // Both the map and this number must be in place before message 78, which has no payload and
    // announces the two together.
    Store()->SetIntValue(presetsSupported, K::Key_NumberOfPresetsSupported);
    Post(78);
}

void QBTAppEvent::onCameraControlOptionNotification(bool option)
{
    if (InPanelMode())
        return;
    Post(77, option ? 1 : 0);
}

void QBTAppEvent::onContentCameraStateNotification(bool state)
{
    if (InPanelMode())
        return;
    Post(96, state ? 1 : 0);
}

void QBTAppEvent::onContentCameraInfoNotification(const ContentCameraInfo& received)
{
    const ContentCameraInfo info = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    // Replaces the whole record with the capped copy. Message 95 says just that it changed, so the
    // details have to be read from the store.
    Store()->contentCamera = info;
    Post(95);
}

void QBTAppEvent::onShareSourceListNotification(const std::vector<int32_t>& sources)
{
    if (InPanelMode())
        return;
    // The new list replaces the old one, so an empty vector clears it, and message 46 is still
    // posted in that case.
    Store()->shareSourceList = sources;
    Post(46);
}

void QBTAppEvent::onShareSourceStateNotification(const uint8_t* state)
{
    if (InPanelMode())
        return;
    // The null test comes first and short-circuits, so a null pointer is not dereferenced and
    // counts as off. Null gives false, a byte of 0 gives false, and a byte of 1 or 2 gives true.
    Store()->shareSourceState = state && *state != 0;
    Post(44);
}

void QBTAppEvent::onCameraIntelligentZoomNotification(bool first, bool second)
{
    QBT_SINK_LOG << ", onCameraIntelligentZoomNotification(), begin ";
    if (InPanelMode())
        return;
    Store()->intelligentZoomFirst = first;
    Store()->intelligentZoomSecond = second;
    Post(76);
}

// ----- Chat, captions and speaker volume -------------------------------------------------------

void QBTAppEvent::onClosedCaptionNotification(int32_t captionSwitch, int32_t fontSize)
{
    if (InPanelMode())
        return;
    // Switch and font size are replaced as a pair, so a reader never combines a new switch value
    // with the font size of an earlier event.
    Store()->closedCaption = ClosedCaptionState{captionSwitch, fontSize};
    Post(40);
}

// There is no panel mode guard: messages are recorded in every mode. Recording and announcing are
// separate decisions, since each message is stored but message 51 depends on the kinds in the
// batch.
void QBTAppEvent::onReceiveChatMessageNotification(const std::vector<ChatMessageRecord>& messages)
{
    std::vector<ChatMessageInfo> received;
    received.reserve(messages.size());
    bool anyShown = false;
    for (const ChatMessageRecord& message : messages) {
        received.emplace_back(QBTShownText::Capped(message));
        // One message of kind 0 is enough to announce the batch, and the number posted is the full
        // batch size. Kinds 1, 0, 2 post 51 with 3; kinds 1, 2 are added to the manager without
        // any post.
        anyShown = anyShown || message.messageKind == 0;
    }
    // Added before the post so that a handler of message 51 finds the messages in the manager. An
    // empty batch also reaches this call, but posts nothing.
    ChatMessageManager::GetInstance()->AddMessages(received);
    if (anyShown)
        Post(51, int(messages.size()));
}

void QBTAppEvent::onChatSettingsNotification(bool first, bool second)
{
    ChatMessageManager* chat = ChatMessageManager::GetInstance();
    // Both flags are kept in the manager and also sent as 1 or 0 in message 52, in the same order.
    chat->chatSettingFirst = first;
    chat->chatSettingSecond = second;
    Post(52, first ? 1 : 0, second ? 1 : 0);
}

void QBTAppEvent::onChatMessageCountNotification(int32_t count)
{
    ChatMessageManager::GetInstance()->messageCount = count;
    Post(53, count);
}

// The range test is written as a negated "inside" check so that NaN is dropped too: every
// comparison with NaN is false. The bounds themselves, 0 and 255, are kept.
void QBTAppEvent::onSpeakerVolumeNotification(float volume)
{
    // A volume off the SDK's 0..255 scale would put the sliders out of range: it is dropped. The
    // store's range setter posts the one notification 37 for a kept value.
    if (!(volume >= 0.0f && volume <= 255.0f)) {
        QBT_SINK_LOG << ", onSpeakerVolumeNotification(), volume out of range dropped = " << volume << " ";
        return;
    }
    Store()->SetSpeakerVolumeInRange(volume);
}

// ----- Directory and presence ------------------------------------------------------------------

void QBTAppEvent::onUpdatePresenceNotification(const std::vector<ContactItem>& received)
{
    const std::vector<ContactItem> presence = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    QBTContactList::GetInstance()->UpdatePresence(presence);
}

void QBTAppEvent::onContactRecordNotification(const ContactRecordInfo& record)
{
    (void)record;
}

void QBTAppEvent::onPresenceRecordNotification(const PresenceRecordInfo& record)
{
    (void)record;
}

void QBTAppEvent::onDynamicContactsBasicInfoNotification(int32_t numberOfGroups, int32_t numberOfVexaZerad,
                                                         int32_t numberOfContacts)
{
    QBT_SINK_LOG << ", onDynamicContactsBasicInfoNotification: numberOfGroups = " << numberOfGroups
                 << ", numberOfVexaZerad = " << numberOfVexaZerad << ", numberOfContacts = " << numberOfContacts;
    if (InPanelMode())
        return;
    // The reload is decided by the room and contact counts. With 4 rooms and 120 contacts stored,
    // an event with 4 and 120 returns here and leaves the loaded directory alone, whatever its
    // group count; 4 and 121 reloads everything.
    QBTContactList* contacts = QBTContactList::GetInstance();
    if (contacts->roomCount == numberOfVexaZerad && contacts->contactCount == numberOfContacts)
        return;
    // Clearing comes before the flag and the new counts are written, so nothing it resets can wipe
    // the values of this event.
    contacts->ClearAllContacts();
    // Stays set until onDynamicContactListNotification receives the first non-empty page without a
    // filter.
    contacts->directoryReset = true;
    contacts->groupCount = numberOfGroups;
    contacts->roomCount = numberOfVexaZerad;
    contacts->contactCount = numberOfContacts;
    contacts->LoadNextPage(0, Bsx::CStringT(), false);
    // Requested last, when the flag and counts are already in place for the answer.
    QBTController::GetInstance()->RefreshContactList(kContactPageFirst, kContactPageCount, kContactPageNewQuery,
                                                     Bsx::CStringT(), 0);
}

void QBTAppEvent::onDynamicContactListNotification(const std::vector<ContactItem>& received, std::wstring filter,
                                                   int32_t totalNumberOfContactsInSearchResult, bool listKind,
                                                   int32_t value)
{
    const std::vector<ContactItem> contacts = QBTShownText::Capped(received);
    (void)value;
    QBT_SINK_LOG << ", onDynamicContactListNotification: contacts count = " << contacts.size()
                 << ", filter = " << (filter.empty() ? std::wstring(L"NULL") : filter)
                 << ", totalNumberOfContactsInSearchResult = " << totalNumberOfContactsInSearchResult;
    if (InPanelMode())
        return;
    QBTContactList* list = QBTContactList::GetInstance();
    // An empty filter marks a page of the directory itself; anything else is the answer to a
    // search and takes the path below.
    if (filter.empty()) {
        // An empty page leaves the flag set, so the reset is completed by the first page that has
        // contacts. Clearing the flag before the call keeps it to one call per reset. The page is
        // flushed in either case.
        if (list->directoryReset && !contacts.empty()) {
            list->directoryReset = false;
            list->OnDynamicContactList();
        }
        list->FlushPendingContacts(contacts);
        return;
    }
    // Answers can arrive after the search text has changed. Dropping them here keeps old hits and
    // their total from overwriting those of the current search.
    if (!list->IsCurrentSearch(filter)) {
        QBT_SINK_LOG << ", onDynamicContactListNotification: results of an earlier search dropped";
        return;
    }
    // Each kind has its own total and its own update call. The total is set first, so the update
    // already sees the figure that belongs to its contacts.
    if (listKind) {
        list->fullListTotal = totalNumberOfContactsInSearchResult;
        list->UpdateContacts(contacts);
    } else {
        list->searchTotal = totalNumberOfContactsInSearchResult;
        list->UpdateSearchContacts(contacts);
    }
}

// ----- Presence sign-in ------------------------------------------------------------------------

void QBTAppEvent::myVexaPresenceLoginWithVexa(const PresenceLoginInfo& login)
{
    // The token, the room key and the room address are never written to the log.
    QBT_SINK_LOG << ", myVexaPresenceLoginWithVexa(), QB login success";
    if (InPanelMode())
        return;
    // A room application that signs this controller in over IPC owns the sign-in.
    if (StoredTrue(K::Key_IPC_IsSupportIPC))
        return;
    QBTAppData* store = Store();
    // With this flag gone, a later failure is no longer reported as one that was started here.
    store->RemoveBoolValue(K::Key_LoginFromQBT);
    store->SetBoolValue(false, K::Key_IsJoinOnlyMode);
    store->SetBoolValue(false, K::Key_IsPairedWithRoom);
    store->SetBoolValue(true, K::LockSetting);

    const Bsx::CStringT token(login.refreshToken);
    const Bsx::CStringT roomEmail(login.roomEmail);
    // Token, address and room key must be in the store before LoginWithRefreshToken at the end,
    // which is not handed any of them.
    store->SetStringValue(K::VexaRefreshToken, token);
    store->SetStringValue(K::RoomEmail, roomEmail);
    store->SetRoomKey(Bsx::WideToUtf8(login.roomKey));
    (void)store->SetValueToLocalDB(K::RoomEmail, roomEmail);
    // A failed save is logged and the sign-in goes on, because the token is already in the store
    // for this run.
    if (!store->SaveToken(K::kRefreshTokenDBKey, token))
        QBT_SINK_LOG << ", myVexaPresenceLoginWithVexa(), the token could not be saved ";
    (void)QBTController::GetInstance()->LoginWithRefreshToken(false);
}

void QBTAppEvent::myVexaPresenceLoginFailed(int32_t result)
{
    QBT_SINK_LOG << ",  myVexaPresenceLoginFailed(), result = " << result;
    if (InPanelMode())
        return;
    // The flag has to be read before it is removed at the end. Without it the failure is logged
    // and no dialog is closed or shown.
    if (StoredTrue(K::Key_LoginFromQBT)) {
        QBT_SINK_LOG << ", myVexaPresenceLoginFailed() login from QBT";
        qbt_meeting_ui::CloseConnectingDialog();
        // The sign-in was started here: the person who started it is told why it failed.
        QBTController* controller = QBTController::GetInstance();
        controller->ShowDialog(DialogSignInFailed, {.closeCurrent = true, .force = true},
                               qbt_event::SignInFailedMessage(result));
    }
    // Removed whether or not a dialog was shown, so one started sign-in yields at most one failure
    // dialog.
    Store()->RemoveBoolValue(K::Key_LoginFromQBT);
}

// ----- Calendar, quiet window and the automatic start ------------------------------------------

void QBTAppEvent::onScheduleWindowNotification(bool insideWindow)
{
    QBT_SINK_LOG << ", onScheduleWindowNotification(), inside = " << (insideWindow ? 1 : 0) << " ";
    QBTController::GetInstance()->SetScheduleWindowActive(insideWindow);
}

void QBTAppEvent::onScheduleCalendarResult(int32_t result)
{
    // Answered in every mode: the scheduling panel books the room.
    QBT_SINK_LOG << ", onScheduleCalendarResult(), result = " << result << " ";
    // Message 127 has no payload, so the result must be stored under its key first.
    Store()->SetIntValue(result, K::Key_ScheduleCalendarResult);
    Post(127);
}

void QBTAppEvent::onDeleteCalendarResult(int32_t result)
{
    QBT_SINK_LOG << ", onDeleteCalendarResult(), result = " << result << " ";
    // Same order as for scheduling: the result is stored, then message 126 announces it.
    Store()->SetIntValue(result, K::Key_DeleteCalendarResult);
    Post(126);
}

void QBTAppEvent::onRemoteControlRefreshCalendar(bool refresh)
{
    QBT_SINK_LOG << " , remote control refresh calendar event refresh = " << (refresh ? 1 : 0);
    if (!refresh)
        return;
    // The service pointer may be null; the refresh request is then dropped and not kept for later.
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->RefreshCalendar();
}

void QBTAppEvent::onUpdateCalendarInfo(int32_t value)
{
    (void)value;
    QBT_SINK_LOG << " , onUpdateCalendarInfo";
}

void QBTAppEvent::onScheduledMeetingStartNotification(const MeetingItem& received)
{
    const MeetingItem meeting = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    // A reference into the local capped copy, valid until this handler returns.
    const ThirdPartyMeetingInfo& other = meeting.thirdParty;
    // Goes on just for a third-party meeting that CanStartMeeting rejects.
    if (MeetingListHelper::CanStartMeeting(meeting) || !MeetingListHelper::IsThirdPartyMeeting(other))
        return;
    // Both tests must pass for the handler to stop here. A meeting that can be joined but fails
    // the room settings test still continues.
    if (MeetingListHelper::CanJoinThirdPartyMeeting(other) && MeetingListHelper::TestRoomSettingsForMeeting(other))
        return;
    QBTController* controller = QBTController::GetInstance();
    if (!controller->IsReadyForMeetingAlert())
        return;
    QBTAppData* store = Store();
    if (!store->loginInfo.autoStartScheduleMeeting)
        return;
    // When this second settings test fails, the meeting is called out to directly and no meeting
    // is started here.
    if (!MeetingListHelper::TestRoomSettingsForThirdParty(other)) {
        controller->CallOut(meeting);
        return;
    }
    // Written before the start request, so it stays 0 even when the start is refused.
    store->SetIntValue(0, K::Key_QBTMeetingType);
    // Only an accepted start waits for the meeting, and never without a time-out: a refused one
    // must not leave the room behind a dialog that nothing will close.
    if (controller->StartPmiMeeting(0, 0) != 0) {
        QBT_SINK_LOG << ", onScheduledMeetingStartNotification(), the meeting start was refused ";
        return;
    }
    // Set after the start is accepted and before the dialog opens, so the dialog can find the
    // meeting it is shown for.
    store->SetAlertMeeting(other);
    qbt_meeting_ui::ShowDialog(DialogCallRoomSystem);
    controller->ShowWaitingDialog(str::kStartingTheMeeting, false, true, 0);
}
