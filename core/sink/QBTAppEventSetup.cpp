// The sink's room set-up results: the calendar and location lists, creating and renaming the room,
// its passcode, and assigning its calendar and location.

#include "core/sink/QBTAppEvent.h"
#include "core/sink/QBTAppEventInternal.h"

#include "bsx/Logging.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTMeetingUi.h"
#include "core/QBTNotificationIds.h"

namespace K = QBTKeyConstants;
using qbt_event::Controller;
using qbt_event::ReadFlag;
using qbt_event::Store;

// Handles the answers to the room set-up requests, where a result of 0 means success. Usable data
// goes into the store first; then the method either moves the user to the next page or posts a
// notification with the result. For the two lists, a flag in the store tells whether a page is
// waiting to be opened, and it is removed once used. Assigning a calendar leads on to choosing a
// location, and assigning a location leads on to setting the passcode.
void QBTAppEvent::myReceivedListCalendarResult(int32_t result, const std::vector<CalendarServiceInfo>& services)
{
    QBT_LOG(1) << "[WinQBT]"
               << "Class: QBTAppEvent, myReceivedListCalendarResult(), result = " << result << " ";
    QBTAppData* store = Store();
    // A successful but empty answer does not replace the list stored earlier.
    if (result == 0 && !services.empty())
        store->SetCalendarServices(services);
    if (result != 0)
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: QBTAppEvent, myReceivedListCalendarResult(), get calendar list failed ";
    // The flag is honoured on failure too, so the page then opens with whatever list the store
    // already holds. On this path no notification is posted.
    if (ReadFlag(K::Key_NeedNavigateToSelectCalendar)) {
        Controller()->NavigateToSelectCalendar(true);
        // Removed after use; left in place, it would make the next list answer navigate again.
        store->RemoveBoolValue(K::Key_NeedNavigateToSelectCalendar);
        return;
    }
    Post(QBTNotificationId::CalendarListReceived, result);
}

// Works like the calendar list but posts no notification: without the flag, only the stored tree
// changes. The tree is judged by its root's children, so a root with none leaves the stored one
// alone.
void QBTAppEvent::myReceivedListLocationResult(int32_t result, const LocationNode& root)
{
    QBT_LOG(1) << "[WinQBT]"
               << "Class: QBTAppEvent, onReceivedListLocationResult(), begin ";
    QBTAppData* store = Store();
    if (result == 0 && !root.children.empty())
        store->SetLocationTree(root);
    if (result != 0)
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: QBTAppEvent, myReceivedListLocationResult(), get location list falied ";
    if (ReadFlag(K::Key_NeedNavigateToSelectLocation)) {
        (void)Controller()->NavigateToSelectLocation(true);
        store->RemoveBoolValue(K::Key_NeedNavigateToSelectLocation);
    }
}

void QBTAppEvent::myCreateRoomResult(int32_t result, const std::wstring& roomAddress, const std::wstring& lockPasscode)
{
    QBT_LOG(1) << "[WinQBT]"
               << "Class: QBTAppEvent, myCreateRoomResult(), result = " << result << " ";
    QBTAppData* store = Store();
    // Without an address nothing is stored, even on success; the notification below still carries
    // the result as received. The two address keys keep the wide text, while the list of created
    // rooms takes UTF-8.
    if (result == 0 && !roomAddress.empty()) {
        store->SetStringValue(K::Key_NewCreatedRoomEmail, roomAddress);
        store->SetStringValue(K::RoomEmail, roomAddress);
        store->SetStringValue(K::Key_RoomLockCode, lockPasscode);
        store->AddCreatedRoomToList(Bsx::WideToUtf8(roomAddress));
    }
    Post(QBTNotificationId::CreateRoomResult, result);
}

// Ends in one of three ways: a failure is posted with its code, a successful rename is posted as
// 0, and any other success goes to the controller as a newly added room with no notification from
// here.
void QBTAppEvent::myUpdateRoomNameOrLockCodeResult(int32_t result)
{
    if (result != 0) {
        Post(QBTNotificationId::RoomNameOrPasscodeUpdated, result);
        return;
    }
    if (ReadFlag(K::Key_IsRenameRoom)) {
        Post(QBTNotificationId::RoomNameOrPasscodeUpdated, 0);
        return;
    }
    Controller()->NewRoomAdded();
}

void QBTAppEvent::myAssignRoomCalendarResult(int32_t result, const CalendarResourceInfo& resource)
{
    QBT_LOG(1) << "[WinQBT]"
               << "Class: QBTAppEvent, myAssignRoomCalendarResult(), result = " << result << " ";
    QBTController* controller = Controller();
    if (result == 0) {
        Store()->AddAssignedCalendarResource(resource);
        // The name reaches the created room only if the resource has an address; the resource
        // itself is recorded either way.
        if (!resource.email.empty())
            Store()->UpdateCreatedRoomInfo(resource.name);
        // The entry page is hidden before the location step begins, so it is no longer the current
        // page when the selection opens.
        if (controller->IsCurrentPage(PageType::EnterCalendarResource))
            controller->HideCurrentPage();
        (void)controller->NavigateToSelectLocation(false);
        return;
    }
    // Reached on failure only; a success leaves the connecting dialog as it is here.
    controller->CloseConnectingDialog();
    Post(QBTNotificationId::AssignRoomCalendarFailed, result);
    QBT_LOG(3) << "[WinQBT]"
               << "Class: QBTAppEvent, myAssignRoomCalendarResult(), assign room calendar failed ";
}

void QBTAppEvent::myAssignRoomLocationResult(int32_t result, const std::wstring& lockPasscode)
{
    QBT_LOG(1) << "[WinQBT]"
               << "Class: QBTAppEvent, myAssignRoomLocationResult(), result = " << result << " ";
    QBTController* controller = Controller();
    // Closed before the result is looked at, so neither outcome leaves the dialog standing over
    // the next page.
    controller->CloseConnectingDialog();
    if (result == 0) {
        // Stored before the page is shown, so the passcode is there when the page opens. If that
        // page is already current it is not opened a second time.
        Store()->SetStringValue(K::Key_RoomLockCode, lockPasscode);
        if (!controller->IsCurrentPage(PageType::SetPasscode))
            controller->ShowPage(PageType::SetPasscode, false);
        return;
    }
    QBT_LOG(3) << "[WinQBT]"
               << "Class: QBTAppEvent, myAssignRoomLocationResult(), assign room location failed ";
    Post(QBTNotificationId::AssignRoomLocationResult, result);
}
