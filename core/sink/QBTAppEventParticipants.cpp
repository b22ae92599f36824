// The sink's participant events: the first participant list, participants joining, leaving and
// changing, their flags, options and counts, pinned users, this room's own user id and webinar
// role, the host's requests to unmute or start the video, mute on entry, raising hands and
// claiming the host.

#include "core/sink/QBTAppEvent.h"
#include "core/sink/QBTAppEventInternal.h"

#include "bsx/BsxTime.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTCallsSupport.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTMeetingUi.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTShownText.h"
#include "reslib/reslib.h"
#include "services/camera/RemoteCameraControlManager.h"
#include "services/contacts/QBTContactList.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingAlertMgr.h"
#include "services/meetings/MeetingListHelper.h"
#include "services/sip/SipPhoneMgr.h"
#include "services/store/history/QBTCallOutHistory.h"
#include "services/store/history/QBTRecentJoin.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "services/store/participants/QBTPinUserManager.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"

#include <algorithm>

using qbt_event::SetCallState;
using qbt_event::Store;
namespace K = QBTKeyConstants;

namespace {

// Largest page asked for at once, both when the list is continued and when the count changes.
constexpr int kParticipantPageSize = 50;

} // namespace

// Collects the participant list page by page, each answer asking for the next until total is
// reached. With a total of 120, the page at offset 0 brings 50 and asks from 50, the next makes
// 100 and asks from 100, and the last 20 complete the list.
void QBTAppEvent::onUpdateInitMeetingParticipants(const std::vector<ParticipantRecord>& received, int32_t total,
                                                  int32_t offset)
{
    const std::vector<ParticipantRecord> participants = QBTShownText::Capped(received);
    QBT_SINK_LOG << ", onUpdateInitMeetingParticipants(), begin";
    if (InPanelMode())
        return;
    QBTParticipantsUtil* store = QBTParticipantsUtil::GetInstance();
    // Pages follow on from the records received so far, counted as they came: two records of one
    // user key are two records here, so a list with such a pair still completes. A first page
    // with records while a list is kept (the room answers every count change with one) is dropped
    // like any other page out of turn; only an empty first page starts the list again.
    if (!participants.empty()) {
        if (offset != store->GetReceivedCount()) {
            QBT_SINK_LOG << ", onUpdateInitMeetingParticipants(), page dropped, offset = " << offset
                         << ", kept = " << store->GetReceivedCount() << " ";
            return;
        }
        store->InitParticipants(participants);
    } else if (offset == 0) {
        store->OnInitParticipantsDone();
    }
    // Read again after the page was added or the list restarted, because it is both the test for
    // completion and the offset of the next request.
    const int kept = store->GetReceivedCount();
    if (kept < total) {
        if (IQBTAppService* service = QBTController::GetInstance()->GetService())
            service->RequestParticipants(kept, kParticipantPageSize);
    } else {
        // Runs once the list is complete. The list and the user map are brought up to date first,
        // so the call-out status and the navigation after them work on the full set of
        // participants.
        store->RefreshParticipantList();
        store->RebuildUserMap();
        UpdateCallOutStatus();
        QBTController::GetInstance()->NavigateToInCall();
    }
    // Posted for each accepted page, not only for the last, so a receiver can compare offset and
    // total; a dropped page returns earlier and posts nothing.
    Post(QBTNotificationId::InitialParticipants, offset, total);
}

// Applies a batch of changes in the order received. The call-out status is updated and the
// notification posted once for the whole batch, not once for each participant.
void QBTAppEvent::onParticipantEventNotification(const std::vector<ParticipantEvent>& events)
{
    if (InPanelMode())
        return;
    QBTParticipantsUtil* store = QBTParticipantsUtil::GetInstance();
    for (size_t i = 0; i < events.size(); ++i) {
        const ParticipantEvent entry = QBTShownText::Capped(events[i]);
        // Marks the final entry for the store: in a batch of three, the entries 0 and 1 pass false
        // and entry 2 passes true.
        const bool last = i + 1 == events.size();
        switch (static_cast<ParticipantEventKind>(entry.kind)) {
        case ParticipantEventKind::Joined:
            store->OnUserJoin(entry.participant, last);
            break;
        case ParticipantEventKind::Left:
            store->OnUserLeft(entry.participant, last);
            break;
        case ParticipantEventKind::Updated:
            store->OnUserUpdate(entry.participant, last);
            break;
        case ParticipantEventKind::StatusChanged:
            store->OnUserStatusChanged(entry.participant, last);
            break;
        default:
            break;
        }
    }
    UpdateCallOutStatus();
    Post(QBTNotificationId::ParticipantsChanged);
}

void QBTAppEvent::onParticipantFlagsNotification(int32_t userId, const ParticipantFlags& flags)
{
    if (InPanelMode())
        return;
    // The store posts the participant-changed notification itself.
    Store()->UpdateParticipantFlags(
        userId, ParticipantFlagBytes{flags.flag0, flags.flag1, flags.flag2, flags.flag3, flags.flag4});
}

void QBTAppEvent::onParticipantsOptionNotification(bool on)
{
    if (InPanelMode())
        return;
    QBTParticipantsUtil::GetInstance()->participantsOption = on;
    Post(QBTNotificationId::ParticipantMenuOptions);
}

void QBTAppEvent::onParticipantsStateNotification(bool on)
{
    if (InPanelMode())
        return;
    QBTParticipantsUtil::GetInstance()->showAudioParticipantsState = on ? 1 : 0;
    Post(QBTNotificationId::ParticipantStates);
}

// Asks for the first page only: a count of 12 asks for 12 records, a count of 80 for 50. The
// answer goes through onUpdateInitMeetingParticipants(), which drops it if records are already
// kept, so a running list is changed by the participant events instead.
void QBTAppEvent::onParticipantCountChangedNotification(int32_t count)
{
    if (InPanelMode())
        return;
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->RequestParticipants(0, std::min(count, kParticipantPageSize));
}

void QBTAppEvent::onParticipantsSecondStateNotification(bool on)
{
    if (InPanelMode())
        return;
    QBTParticipantsUtil::GetInstance()->showAudioParticipantsValue = on ? 1 : 0;
    Post(QBTNotificationId::ParticipantMenuStates);
}

void QBTAppEvent::onUpdateParticipantOptionsNotification(const ParticipantOptionFlags& flags)
{
    if (InPanelMode())
        return;
    Store()->participantOptionFlags = flags;
    Post(QBTNotificationId::ParticipantOptionFlags);
}

// The pinned user is held in three places, the store, the pin manager and the participant list.
// All are updated before the notification goes out, so whoever receives it finds them in
// agreement.
void QBTAppEvent::onPinUserNotification(PinUserItem item, int32_t pinLayoutState)
{
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    store->pinLayoutState = pinLayoutState;
    store->pinnedUser = item;
    QBTPinUserManager::GetInstance()->SetPinnedUser(item);
    QBTParticipantsUtil::GetInstance()->OnPinUserChanged(item);
    Post(QBTNotificationId::PinnedUsersChanged, item.screenIndex);
}

// The flag and the id are stored together as one value, so a reader does not pair a new id with an
// old flag.
void QBTAppEvent::onUpdateMyUserIdNotification(bool flag, int32_t userId)
{
    if (InPanelMode())
        return;
    Store()->ownUserId = OwnUserIdState{flag, userId};
    Post(QBTNotificationId::ParticipantListData);
}

// Nothing is posted here, so a change is seen only when the key is next read.
void QBTAppEvent::onSupportHideSelfVideoNotification(bool supported)
{
    if (InPanelMode())
        return;
    Store()->SetBoolValue(supported, QBTKeyConstants::Key_SupportHideSelfVideoInMeeting);
}

// A change of webinar role takes the room out of the meeting and back in. The call state and the
// stored meeting are cleared and a connecting dialog announces the new role; in myCallStatus() and
// myUpdateMeetingInfo() an ordinary meeting closes that dialog when the room is in it again. Other
// roles return before anything is cleared.
void QBTAppEvent::onWebinarRoleChangedNotification(int32_t roleState)
{
    QBT_SINK_LOG << ", onWebinarRoleChangedNotification(), qbtRoleState = " << roleState << " ";
    if (InPanelMode())
        return;
    const auto role = static_cast<WebinarRoleState>(roleState);
    UINT stringId = 0;
    if (role == WebinarRoleState::Panelist)
        stringId = str::kThisRoomIsNowAPanelist;
    else if (role == WebinarRoleState::Attendee)
        stringId = str::kThisRoomIsNowAnAttendee;
    else
        return;
    SetCallState(QBTCallState::kNoMeeting);
    Store()->ResetMeetingInfo();
    const Bsx::CStringT message = LoadStringFromRes(stringId);
    if (!message.IsEmpty())
        DialogFactory::GetInstance()->ShowConnectingDialog(message, {}, 0);
}

// The asker is looked up among the participants to see whether the host or a co-host is asking;
// only then is the message code stored by onMessageEventNotification() removed. The notification
// with the user id is posted in both cases.
void QBTAppEvent::myVideoRequestUnmuteByhostNotification(int32_t userId)
{
    if (InPanelMode())
        return;
    ParticipantRecord asker;
    (void)QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(userId, asker);
    if (asker.isHost || asker.isCoHost)
        Store()->RemoveIntValue(K::Key_QBTMessageEvent);
    else
        QBT_LOG(1) << "[WinQBT]"
                   << "Class: QBTAppEvent, myVideoRequestUnmuteByhostNotification() not host or Cohost";
    Post(QBTNotificationId::HostAsksStartVideo, userId);
}

// Keeps nothing in the store: the type and the show flag travel only in the notification.
void QBTAppEvent::onAudioRequestUnmuteByhostNotification(int32_t type, bool isShow)
{
    QBT_LOG(1) << "[WinQBT]"
               << "Class: QBTAppEvent, onAudioRequestUnmuteByhostNotification()"
               << " type = " << type << " is_show = " << (isShow ? 1 : 0);
    if (InPanelMode())
        return;
    Post(QBTNotificationId::HostAsksUnmute, type, isShow ? 1 : 0);
}

// Has no panel check of its own; where there is no dialog factory it does nothing. The value is
// not used.
void QBTAppEvent::onVideoUnmuteRequestEndedNotification(int32_t value)
{
    if (IDialogFactory* dialogs = qbt_calls::Dialogs())
        dialogs->CloseDialog(DialogType::HostAskStartVideo);
}

// Closes both unmute dialogs, because the type of the request that ended is not looked at here.
void QBTAppEvent::onAudioUnmuteRequestEndedNotification(int32_t value)
{
    if (IDialogFactory* dialogs = qbt_calls::Dialogs()) {
        dialogs->CloseDialog(DialogType::HostAskUnmute);
        dialogs->CloseDialog(DialogType::HostAskUnmuteSecond);
    }
}

void QBTAppEvent::onMuteOnEntryNotification(bool muted)
{
    if (InPanelMode())
        return;
    Store()->SetBoolValue(muted, K::Key_isOnEntryMuted);
    Post(QBTNotificationId::MuteOnEntry);
}

// The store is written before the notification is posted, here as in the other handlers, so that a
// receiver which reads the key gets the new value.
void QBTAppEvent::onCanRaiseHandNotification(bool canRaiseHand)
{
    if (InPanelMode())
        return;
    Store()->SetBoolValue(canRaiseHand, K::Key_CanRaiseHand);
    Post(QBTNotificationId::CanRaiseHand);
}

// Opens the same dialog for the first prompt and after a wrong key, with only the text differing.
// Every code other than NoPrompt and WrongHostKey gets the plain request for the key.
void QBTAppEvent::onClaimHostPromptNotification(int32_t promptCode)
{
    const auto prompt = static_cast<ClaimHostPrompt>(promptCode);
    if (InPanelMode() || prompt == ClaimHostPrompt::NoPrompt)
        return;
    const Bsx::CStringT text = LoadStringFromRes(
        prompt == ClaimHostPrompt::WrongHostKey ? str::kTheHostKeyIsIncorrectPlease : str::kEnterTheHostKeyToClaimHost);
    // Shown as the current dialog, without remembering the one before; the factory posts the
    // dialog-shown notification (89) that closes open menus.
    if (IDialogFactory* dialogs = qbt_calls::Dialogs())
        dialogs->ShowDialog(DialogType::ClaimHost, {.force = true}, text);
}
