// The sink's sharing events: the meeting's sharing status and the sharing page, local
// presentation, screen mirroring and capture devices, share settings, share sources and the
// content camera.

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
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"

#include <algorithm>

using qbt_event::Store;
namespace ui = qbt_meeting_ui;

namespace {

// Passes sharing events from the room on to the store, the sharing page and the listeners. The
// room event handlers do nothing in panel mode; otherwise they store what they received, where
// there is something to store, and then post a notification, so listeners read the new state. The
// mirroring status does more: it is compared with the stored one to find what has just changed,
// and together with the meeting status and type it decides whether the sharing page comes up and
// on which sub-page.
constexpr int kAppEventRoomTypeSharing = 1;
constexpr int kAppEventRoomTypeAbsent = -1;
// Sub-page numbers, written to the store before ShowSharingPage is called, which takes no argument
// to say which one is wanted.
constexpr int kSubPageLaptop = 0;
constexpr int kSubPageMobile = 1;

} // namespace

void QBTAppEvent::onUpdateMeetingSharingStatus(const SharingCounters& counters)
{
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    // Read before the counters are replaced, since the notification carries both values: going
    // from 0 to 2 posts 0 and 2.
    const int previous = store->sharingCounters.sharingStatus;
    QBT_SINK_LOG << ", onUpdateMeetingSharingStatus(), sharing status: " << counters.sharingStatus << " ";
    store->sharingCounters = counters;
    Post(QBTNotificationId::MeetingSharingStatus, previous, counters.sharingStatus);
}

// Shows the sharing page again if it is current or the phone manager marks it visible, and opens
// it otherwise. It does not test for panel mode; the caller has done so.
void QBTAppEvent::ShowSharingPage()
{
    if (ui::IsCurrentPage(PageType::SharingPage) || SipPhoneMgr::GetInstance()->sharingPageVisible)
        ui::ReshowSharingPage();
    else
        ui::ShowPage(PageType::SharingPage, true);
}

void QBTAppEvent::myStartLocalPresentation(bool result)
{
    QBT_SINK_LOG << ", myStartLocalPresentation(), result = " << (result ? 1 : 0) << " ";
    if (InPanelMode())
        return;
    Post(QBTNotificationId::StartLocalPresentationResult, result ? 1 : 0);
}

// Works on changes between the stored and the new status. Outside a meeting, a device that has
// just connected for mirroring opens the mobile sub-page; inside a sharing meeting, a laptop
// source opens the laptop one.
void QBTAppEvent::myUpdateAirPlayBlackMagicStatus(const SharingStatus& received)
{
    const SharingStatus status = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    // A copy taken before SetSharingStatus below; read afterwards, old and new would be equal and
    // no change would be seen.
    const SharingStatus old = store->GetSharingStatus();
    if (old.isBlackMagicConnected && !status.isBlackMagicConnected)
        ui::CloseConnectingDialog();
    // True only on the step from off to on. A second report with the flag still set gives false,
    // so it does not bring the page up again by itself.
    const bool fourthFlagSet = !old.isBlackMagicSharing && status.isBlackMagicSharing;
    const bool airplayConnected = !old.isAirHostClientConnected && status.isAirHostClientConnected;
    if (airplayConnected)
        ui::CloseFeedbackDialog();

    QBT_SINK_LOG << ", myUpdateAirPlayBlackMagicStatus, airplayStatus: " << status.airplayStatus << " ";
    QBT_SINK_LOG << ", myUpdateAirPlayBlackMagicStatus, isDirectPresentationConnected: "
                 << (status.isDirectPresentationConnected ? 1 : 0) << " ";
    QBT_SINK_LOG << ", myUpdateAirPlayBlackMagicStatus, isBlackMagicConnected: "
                 << (status.isBlackMagicConnected ? 1 : 0) << " ";
    QBT_SINK_LOG << ", myUpdateAirPlayBlackMagicStatus, isAirHostClientConnected: "
                 << (status.isAirHostClientConnected ? 1 : 0) << " ";
    store->SetSharingStatus(status);

    const int meetingStatus = store->GetIntValue(QBTKeyConstants::Key_QBTMeetingStatus);
    const int type = store->GetIntValue(QBTKeyConstants::Key_QBTMeetingType);
    // Any status from Joining to SignedOut takes this branch, even when the inner test fails, so
    // mirroring that starts while a meeting is being joined does not open the mobile sub-page.
    if (meetingStatus >= ToInt(RoomCallStatus::Joining) && meetingStatus <= ToInt(RoomCallStatus::SignedOut)) {
        // The laptop source counts in each report that names it, not just in the first, whereas
        // the other flag counts only when it changes.
        if (meetingStatus == ToInt(RoomCallStatus::InMeeting) && type == kAppEventRoomTypeSharing &&
            (status.airplayStatus == ToInt(LocalShareSource::Laptop) || fourthFlagSet)) {
            store->SetIntValue(kSubPageLaptop, QBTKeyConstants::Key_SharingPage_SubPage);
            ShowSharingPage();
        }
    } else if (airplayConnected || status.airplayStatus == ToInt(LocalShareSource::MobileDevice)) {
        // Only two types are acted on, -1 and 1. With any other type the page and the type stay as
        // they are.
        if (type == kAppEventRoomTypeAbsent) {
            // A mobile device started mirroring outside a meeting: it becomes a sharing meeting.
            store->SetIntValue(kAppEventRoomTypeSharing, QBTKeyConstants::Key_QBTMeetingType);
            store->SetIntValue(kSubPageMobile, QBTKeyConstants::Key_SharingPage_SubPage);
            ShowSharingPage();
        } else if (type == kAppEventRoomTypeSharing) {
            // A device may have just connected while the reported source is still another one. The
            // stored copy then names the mobile device, to agree with the sub-page shown.
            SharingStatus mirrored = status;
            mirrored.airplayStatus = ToInt(LocalShareSource::MobileDevice);
            store->SetSharingStatus(mirrored);
            store->SetIntValue(kSubPageMobile, QBTKeyConstants::Key_SharingPage_SubPage);
            ShowSharingPage();
        }
    }
    // Gets the status as reported, not the adjusted copy, and is told of every report that passes
    // the panel check, whether or not a page was opened.
    MeetingAlertMgr::GetInstance()->OnAirPlayStatusChanged(status);
    Post(QBTNotificationId::LocalSharingStatus);
}

void QBTAppEvent::onShareSettingsChangedNotification(int32_t value0, int32_t value1)
{
    if (InPanelMode())
        return;
    Post(QBTNotificationId::SharingInfo);
}

void QBTAppEvent::onShareSourceListNotification(const std::vector<int32_t>& sources)
{
    if (InPanelMode())
        return;
    // The new list replaces the old one, so an empty list clears it.
    Store()->shareSourceList = sources;
    Post(QBTNotificationId::ViewDisplayData);
}

void QBTAppEvent::onShareSourceStateNotification(const uint8_t* state)
{
    if (InPanelMode())
        return;
    // A null pointer counts as off, and any non-zero byte as on. The pointer is tested first, so
    // it is never read when null.
    Store()->shareSourceState = state && *state != 0;
    Post(QBTNotificationId::SharingData);
}

void QBTAppEvent::onContentCameraStateNotification(bool state)
{
    if (InPanelMode())
        return;
    // The state is not stored here; it travels only in the notification, as 1 or 0.
    Post(QBTNotificationId::ShareOptionFlag, state ? 1 : 0);
}

void QBTAppEvent::onContentCameraInfoNotification(const ContentCameraInfo& received)
{
    const ContentCameraInfo info = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    // Stored before posting because the notification carries no details of the camera.
    Store()->contentCamera = info;
    Post(QBTNotificationId::ShareOptions);
}
