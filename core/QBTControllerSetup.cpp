// The room set-up wizard's requests: pairing code, new room, calendar and location choices.

#include "core/QBTController.h"

#include "bsx/Logging.h"
#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTUtils.h"
#include "qbt_sdk/qbt_sdk.h"
#include "strings/StringIds.h"

namespace K = QBTKeyConstants;

namespace {

// Carries the room set-up from pairing or creating a room to its calendar, location and passcode.
// A typical request takes the room's e-mail from QBTAppData, goes out through m_service and puts
// up a waiting dialog. The two navigation methods either show a page or, when the list it needs is
// not loaded, request that list and leave a Key_NeedNavigate flag in the store. The pairing is
// held in the store and in the local database, and the methods that restore or forget it must keep
// the two in agreement.
constexpr int kSetupTimeoutSeconds = 20;
// Goes out in place of a node's value, together with an empty location id, when
// UnassignRoomLocation withdraws the choice.
constexpr int64_t kUnassignLocationValue = 90;

// The arguments of one waiting dialog: the text and two switches, handed to ShowWaitingDialog
// unchanged as its first three parameters.
struct WaitingText {
    UINT id;
    bool flag1;
    bool flag2;
};
constexpr WaitingText kPairingWait{str::kCheckingThePairingCode, false, true};
constexpr WaitingText kCreateRoomWait{str::kCreatingTheRoom, false, true};
constexpr WaitingText kRenameWait{str::kRenamingTheRoom, false, true};
constexpr WaitingText kPasscodeWait{str::kRoomPasscode, true, true};
constexpr WaitingText kUnassignCalendarWait{str::kRemovingTheCalendar, false, true};
constexpr WaitingText kAssignCalendarWait{str::kAssigningTheCalendar, false, true};
constexpr WaitingText kAssignLocationWait{str::kRoomLocation, false, true};
// Uses the same text as the assigning wait; only flag1 sets the two apart.
constexpr WaitingText kUnassignLocationWait{str::kRoomLocation, true, true};

} // namespace

#define QBT_SETUP_LOG(level)                                                                                           \
    QBT_LOG(level) << "[WinQBT]"                                                                                       \
                   << "Class: " << m_className.c_str()

void QBTController::QueryWithPairingCode(Bsx::CStringT pairingCode)
{
    DeviceInfo device;
    // The device texts arrive as UTF-8 and the service takes wide strings, hence the conversions
    // that follow.
    QBTUtils::GetDeviceInfo(&device);
    const std::wstring deviceName = Bsx::Utf8ToWide(device.deviceName);
    const std::wstring osName = Bsx::Utf8ToWide(device.osName);
    const std::wstring osVersion = Bsx::Utf8ToWide(device.osVersion);
    const std::wstring version = kPairingVersionText;

    QBTAppData* store = QBTAppData::GetInstance();
    store->SetStringValue(K::Key_PairingCode, pairingCode);
    // The pairing wait ends with its answer, or with the sign-in bound when none comes.
    ShowWaitingDialog(kPairingWait.id, kPairingWait.flag1, kPairingWait.flag2, 0);
    // Set before the room has answered. From here on Reconnect takes its paired branch, until
    // ClearPairingKeys removes the flag again.
    store->SetBoolValue(true, K::Key_IsPairedWithRoom);
    if (m_service)
        (void)m_service->QueryWithPairingCode(std::wstring(pairingCode), deviceName, osName, osVersion, version);
}

// Removes the pairing from the keyed store and the local database. The room address and room key
// that RestorePairing sets are not touched, so a caller that wants them gone must blank them
// itself, as ForgetRefusedPairing does.
void QBTController::ClearPairingKeys()
{
    QBTAppData* store = QBTAppData::GetInstance();
    store->RemoveIntValue(K::Key_LoginType);
    store->RemoveBoolValue(K::LockSetting);
    store->RemoveStringValue(K::Key_PairingCode);
    store->RemoveBoolValue(K::Key_IsPairedWithRoom);
    store->RemoveBoolValue(K::Key_IsJoinOnlyMode);
    store->RemoveStringValue(K::Key_RoomLockCode);
    // Without this step RestorePairing would find the old address and key in the database and
    // bring the pairing back.
    SealPairing(std::string(), std::string());
}

// The address is written first, and the key only if that succeeded. A failure is logged but not
// returned, so the caller cannot tell that the pairing will not outlast the program.
void QBTController::SealPairing(const std::string& roomAppAddress, const std::string& roomKey)
{
    QBTAppData* store = QBTAppData::GetInstance();
    // Empty texts remove both entries.
    const bool written = store->SetValueToLocalDB(K::kPairedRoomAppAddressDBKey, Bsx::Utf8ToWide(roomAppAddress)) &&
                         store->SetValueToLocalDB(K::kPairedRoomKeyDBKey, Bsx::Utf8ToWide(roomKey));
    if (!written)
        QBT_SETUP_LOG(3) << ", SealPairing(), the pairing could not be written ";
}

// Brings back what SealPairing wrote. False means that nothing in the store was changed.
bool QBTController::RestorePairing()
{
    QBTAppData* store = QBTAppData::GetInstance();
    const std::string address = Bsx::WideToUtf8(store->GetValueFromLocalDB(K::kPairedRoomAppAddressDBKey));
    const std::string key = Bsx::WideToUtf8(store->GetValueFromLocalDB(K::kPairedRoomKeyDBKey));
    // Half a pairing counts as none: an address without its key, or the reverse, ends here before
    // the store is touched.
    if (address.empty() || key.empty())
        return false;
    QBT_SETUP_LOG(1) << ", RestorePairing(), paired with QB address = " << Bsx::Utf8ToWide(address) << " ";
    store->SetRoomAppAddress(address);
    store->SetRoomKey(key);
    // Join-only mode makes NewRoomAdded log in with the refresh token instead of asking for a
    // sign-in.
    store->SetBoolValue(true, K::Key_IsJoinOnlyMode);
    store->SetBoolValue(false, K::LockSetting);
    store->SetBoolValue(true, K::Key_IsPairedWithRoom);
    return true;
}

void QBTController::ForgetRefusedPairing()
{
    QBT_SETUP_LOG(2) << ", ForgetRefusedPairing(), the room refused the paired key ";
    QBTAppData* store = QBTAppData::GetInstance();
    // The address and key in memory go first, then the stored keys and the database entries, so
    // the pairing page opens with nothing left of the refused pairing.
    store->SetRoomAppAddress(std::string());
    store->SetRoomKey(std::string());
    ClearPairingKeys();
    CloseConnectingDialog();
    ShowPage(PageType::PairingCode, true);
}

void QBTController::NewRoomAdded()
{
    QBT_SETUP_LOG(1) << ", NewRoomAdded begin ";
    // The passcode page hides only when it is the one showing; hiding without this test would take
    // away some other page.
    if (IsCurrentPage(PageType::SetPasscode))
        HideCurrentPage();
    SwitchPage(PageType::SelectLocation, false);
    ShowPage(PageType::BlankPage, true);
    bool joinOnly = false;
    QBTAppData* store = QBTAppData::GetInstance();
    // Both the read and the value must be true, so a key that was never set counts as not
    // join-only.
    if (store->GetBoolValue(K::Key_IsJoinOnlyMode, joinOnly) && joinOnly) {
        // Starts as false because the result of the read is ignored; a missing key then means no
        // IPC support.
        bool supportsIpc = false;
        (void)store->GetBoolValue(K::Key_IPC_IsSupportIPC, supportsIpc);
        (void)LoginWithRefreshToken(supportsIpc);
        // This path does not close the connecting dialog itself, while the sign-in path below does
        // so before showing its own dialog.
        return;
    }
    CloseConnectingDialog();
    ShowDialog(DialogType::NewRoomSignIn, {.closeCurrent = true, .force = true}, Bsx::CStringT());
}

// Has three outcomes: the calendar page when services and resources are both known, the location
// step when there is nothing to choose from, or a request for the list when it has not been loaded
// and the caller does not force the matter.
void QBTController::NavigateToSelectCalendar(bool forceNavigate)
{
    QBT_SETUP_LOG(1) << ", NavigateToSelectCalendar, bForceNavigate = " << (forceNavigate ? 1 : 0) << " ";
    QBTAppData* store = QBTAppData::GetInstance();
    if (store->GetCalendarServiceList().empty()) {
        if (!forceNavigate) {
            RequestVexaPresenceCalendarList();
            // Records that the navigation is still owed. A later call with forceNavigate = true
            // does not ask again but moves on even if the list is still empty.
            store->SetBoolValue(true, K::Key_NeedNavigateToSelectCalendar);
            return;
        }
        // Forced with no calendar service: the calendar step is skipped, and the location step is
        // forced as well, so it cannot stop to wait for its own list.
        CloseConnectingDialog();
        (void)NavigateToSelectLocation(true);
        return;
    }
    // Services without resources leave nothing to pick. The location step is not forced here, so
    // it may still stop to request its list.
    if (store->GetCalendarResourceList().empty()) {
        CloseConnectingDialog();
        (void)NavigateToSelectLocation(false);
        return;
    }
    CloseConnectingDialog();
    ShowPage(PageType::AddCalendarResource, true);
}

void QBTController::RequestVexaPresenceCalendarList()
{
    QBT_SETUP_LOG(1) << ", RequestVexaPresenceCalendarList begin ";
    if (m_service)
        (void)m_service->RequestVexaPresenceCalendarList(
            std::wstring(QBTAppData::GetInstance()->GetStringValue(K::RoomEmail)));
}

// Returns true when a page was settled on, the passcode page included, and false when only the
// location list was requested.
bool QBTController::NavigateToSelectLocation(bool forceNavigate)
{
    QBT_SETUP_LOG(1) << ", NavigateToSelectLocation, bForceNavigate = " << (forceNavigate ? 1 : 0) << " ";
    QBTAppData* store = QBTAppData::GetInstance();
    const bool haveTree = !store->GetLocationTree().id.empty();
    if (!haveTree && !forceNavigate) {
        if (m_service)
            (void)m_service->RequestLocationList();
        store->SetBoolValue(true, K::Key_NeedNavigateToSelectLocation);
        return false;
    }
    // Looks at the current tree, not the whole one tested above. A forced call with no tree loaded
    // normally ends here too and goes on to the passcode.
    if (store->GetCurrentLocationTree().id.empty()) {
        // Nothing can be chosen: straight on to the passcode.
        CloseConnectingDialog();
        // The passcode page opens without hiding the current one, so the calendar entry page has
        // to be hidden by hand.
        if (IsCurrentPage(PageType::EnterCalendarResource))
            HideCurrentPage();
        // Keeps a repeated call from opening the passcode page a second time.
        if (!IsCurrentPage(PageType::SetPasscode))
            ShowPage(PageType::SetPasscode, false);
        return true;
    }
    CloseConnectingDialog();
    ShowPage(PageType::SelectLocation, true);
    return true;
}

void QBTController::CreateNewRoom(Bsx::CStringT roomName, Bsx::CStringT secondText)
{
    QBT_SETUP_LOG(1) << ", CreateNewRoom room ";
    if (m_service)
        (void)m_service->CreateNewRoom(std::wstring(roomName), std::wstring(secondText));
    // Bounded at 20 seconds, unlike the pairing wait, which passes 0.
    ShowWaitingDialog(kCreateRoomWait.id, kCreateRoomWait.flag1, kCreateRoomWait.flag2, kSetupTimeoutSeconds);
}

// One service request serves both the new name and the new passcode. The isRename flag does not
// change what is sent; it goes into the store and picks the waiting text.
void QBTController::UpdateRoomNamerOrLockCode(bool isRename, Bsx::CStringT roomName, Bsx::CStringT passcode)
{
    QBT_SETUP_LOG(1) << ", UpdateRoomNamerOrLockCode room name = " << roomName.c_str() << " ";
    QBTAppData* store = QBTAppData::GetInstance();
    const Bsx::CStringT roomEmail = store->GetStringValue(K::RoomEmail);
    // Tested before the store is written, so a refused call leaves Key_IsRenameRoom as it was and
    // shows no waiting dialog.
    if (roomEmail.IsEmpty()) {
        QBT_SETUP_LOG(3) << ", UpdateRoomNamerOrLockCode() can not found room email from memory ";
        return;
    }
    store->SetBoolValue(isRename, K::Key_IsRenameRoom);
    if (m_service)
        (void)m_service->UpdateRoomNamerOrLockCode(std::wstring(roomEmail), std::wstring(roomName),
                                                   std::wstring(passcode));
    const WaitingText& wait = isRename ? kRenameWait : kPasscodeWait;
    ShowWaitingDialog(wait.id, wait.flag1, wait.flag2, kSetupTimeoutSeconds);
}

bool QBTController::HasAssignedCalendar() const
{
    const QBTAppData* store = QBTAppData::GetInstance();
    // A calendar counts as assigned only with all three: the room's e-mail, a service id and the
    // resource's e-mail. The resource id is not looked at.
    return !store->GetStringValue(K::RoomEmail).IsEmpty() && !store->GetCalendarServiceInfo().serviceId.empty() &&
           !store->GetCalendarResource().email.empty();
}

void QBTController::AssignRoomCalendar()
{
    QBT_SETUP_LOG(1) << ", AssignRoomCalendar begin ";
    QBTAppData* store = QBTAppData::GetInstance();
    const Bsx::CStringT roomEmail = store->GetStringValue(K::RoomEmail);
    const std::string serviceId = store->GetCalendarServiceInfo().serviceId;
    const CalendarResourceInfo resource = store->GetCalendarResource();
    // The resource's texts go as they are: the service answers for them.
    if (roomEmail.IsEmpty() || serviceId.empty()) {
        QBT_SETUP_LOG(3) << ", AssignRoomCalendar(), room email or select calendar service id or resource name or "
                            "resource id is empty ";
        return;
    }
    // The order matters, as the last three are all plain wide strings: service id, resource id,
    // then resource e-mail.
    if (m_service)
        (void)m_service->AssignRoomCalendar(std::wstring(roomEmail), Bsx::Utf8ToWide(serviceId),
                                            Bsx::Utf8ToWide(resource.id), Bsx::Utf8ToWide(resource.email));
    ShowWaitingDialog(kAssignCalendarWait.id, kAssignCalendarWait.flag1, kAssignCalendarWait.flag2,
                      kSetupTimeoutSeconds);
}

void QBTController::UnassignRoomCalendar()
{
    QBT_SETUP_LOG(1) << ", UnassignRoomCalendar begin ";
    // With no calendar assigned there is nothing to withdraw, so neither the request nor the
    // waiting dialog appears.
    if (!HasAssignedCalendar()) {
        QBT_SETUP_LOG(1) << ", UnassignRoomCalendar(), not assign calendar ";
        return;
    }
    const Bsx::CStringT roomEmail = QBTAppData::GetInstance()->GetStringValue(K::RoomEmail);
    // Unassigning is the same request as assigning, with the service id and both resource texts
    // left empty.
    if (m_service)
        (void)m_service->AssignRoomCalendar(std::wstring(roomEmail), std::wstring(), std::wstring(), std::wstring());
    ShowWaitingDialog(kUnassignCalendarWait.id, kUnassignCalendarWait.flag1, kUnassignCalendarWait.flag2,
                      kSetupTimeoutSeconds);
}

void QBTController::AssignRoomLocation(LocationNode node)
{
    QBT_SETUP_LOG(1) << ", AssignRoomLocation begin ";
    QBTAppData* store = QBTAppData::GetInstance();
    const Bsx::CStringT roomEmail = store->GetStringValue(K::RoomEmail);
    if (roomEmail.IsEmpty()) {
        QBT_SETUP_LOG(3) << ", AssignRoomLocation(), room email is empty ";
        return;
    }
    // The choice is stored before the service answers, as node and as id. The two belong together:
    // UnassignRoomLocation tests the node's id and clears both.
    store->SetAssignedLocationNode(node);
    store->SetAssignedLocationId(Bsx::CStringT(Bsx::Utf8ToWide(node.id)));
    if (m_service)
        (void)m_service->AssignRoomLocation(std::wstring(roomEmail), Bsx::Utf8ToWide(node.id), int64_t{node.value});
    ShowWaitingDialog(kAssignLocationWait.id, kAssignLocationWait.flag1, kAssignLocationWait.flag2,
                      kSetupTimeoutSeconds);
}

void QBTController::UnassignRoomLocation()
{
    QBT_SETUP_LOG(1) << ", UnassignRoomLocation begin ";
    QBTAppData* store = QBTAppData::GetInstance();
    const Bsx::CStringT roomEmail = store->GetStringValue(K::RoomEmail);
    if (roomEmail.IsEmpty()) {
        QBT_SETUP_LOG(3) << ", UnassignRoomLocation(), room email is empty ";
        return;
    }
    // No location was chosen, so the method ends quietly without a request or a waiting dialog.
    if (store->GetAssignedLocationNode().id.empty())
        return;
    store->SetAssignedLocationNode(LocationNode{});
    store->SetAssignedLocationId(Bsx::CStringT());
    if (m_service)
        (void)m_service->AssignRoomLocation(std::wstring(roomEmail), std::wstring(), kUnassignLocationValue);
    ShowWaitingDialog(kUnassignLocationWait.id, kUnassignLocationWait.flag1, kUnassignLocationWait.flag2,
                      kSetupTimeoutSeconds);
}
