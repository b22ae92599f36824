// The sink's directory events: contacts and their search, presence, and the presence channel's
// version and sign-in.

#include "core/sink/QBTAppEvent.h"
#include "core/sink/QBTAppEventInternal.h"

#include "bsx/BsxTime.h"
#include "core/DialogType.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTMeetingUi.h"
#include "core/QBTShownText.h"
#include "services/contacts/QBTContactList.h"

using qbt_event::Store;
namespace K = QBTKeyConstants;

namespace {

// The first page the directory asks for after a reset.
constexpr int kContactPageFirst = 0;

// Goes out with page 0 in the RefreshContactList request that follows a directory reset.
constexpr int kContactPageCount = 60;
constexpr int kContactPageNewQuery = 1;

// True needs both a successful read and a stored true. An absent key makes GetBoolValue return
// false, so the && ends there and the flag counts as off.
bool StoredTrue(const wchar_t* key)
{
    bool value = false;
    return Store()->GetBoolValue(key, value) && value;
}

} // namespace

// Unlike its neighbours this handler has no panel-mode check, so the result list is cleared in
// that mode too.
void QBTAppEvent::onClearContactResultNotification(int32_t selector)
{
    QBTContactList::GetInstance()->ClearResultList(selector);
}

void QBTAppEvent::onContactsBasicInfoNotification(std::wstring text, int32_t value)
{
    if (InPanelMode())
        return;
    QBTContactList::GetInstance()->OnContactsBasicInfo(std::move(text), value);
}

// The event's value is not used: whatever it holds, the contact lists are sorted the same way.
void QBTAppEvent::onSortContactListsNotification(int32_t value)
{
    if (InPanelMode())
        return;
    QBTContactList::GetInstance()->SortContactLists();
}

// Only the capped copy is handed on. Passing the received list instead would let texts past the
// limit that QBTShownText applies.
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

// Decides whether the directory has to be loaded anew. The room and contact counts are compared
// with those kept from the last reset; when both match, the lists stay as they are. With 5 rooms
// and 200 contacts stored, an event with 5 and 200 returns early, while 5 and 201 clears the lists
// and asks for the first page again.
void QBTAppEvent::onDynamicContactsBasicInfoNotification(int32_t numberOfGroups, int32_t numberOfVexaZerad,
                                                         int32_t numberOfContacts)
{
    QBT_SINK_LOG << ", onDynamicContactsBasicInfoNotification: numberOfGroups = " << numberOfGroups
                 << ", numberOfVexaZerad = " << numberOfVexaZerad << ", numberOfContacts = " << numberOfContacts;
    if (InPanelMode())
        return;
    QBTContactList* contacts = QBTContactList::GetInstance();
    if (contacts->roomCount == numberOfVexaZerad && contacts->contactCount == numberOfContacts)
        return;
    // The old contacts go before the new counts are written, so the counts set below describe the
    // directory about to be loaded and are not touched by the clearing.
    contacts->ClearAllContacts();
    // Stays set until the first unfiltered page that is not empty arrives;
    // onDynamicContactListNotification then clears it and calls OnDynamicContactList once for this
    // reset.
    contacts->directoryReset = true;
    contacts->groupCount = numberOfGroups;
    contacts->roomCount = numberOfVexaZerad;
    contacts->contactCount = numberOfContacts;
    contacts->LoadNextPage(0, Bsx::CStringT(), false);
    QBTController::GetInstance()->RefreshContactList(kContactPageFirst, kContactPageCount, kContactPageNewQuery,
                                                     Bsx::CStringT(), 0);
}

// Sorts an incoming page by its filter. An empty filter means the plain directory, and the page
// goes to FlushPendingContacts. Any other filter means search results, which are kept only while
// that search is still the current one. The total is used for searches alone; on the plain path it
// is just logged.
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
    if (filter.empty()) {
        // An empty page leaves directoryReset set, so the reset is completed by the first page
        // that really brings contacts.
        if (list->directoryReset && !contacts.empty()) {
            list->directoryReset = false;
            list->OnDynamicContactList();
        }
        list->FlushPendingContacts(contacts);
        return;
    }
    // Answers can arrive after the user has typed something else. Without this check the results
    // of the older text would replace those of the current one.
    if (!list->IsCurrentSearch(filter)) {
        QBT_SINK_LOG << ", onDynamicContactListNotification: results of an earlier search dropped";
        return;
    }
    // The flag chooses between two separate pairs of total and list. Each total is written before
    // its list is updated, so keep both lines of a branch on the same pair.
    if (listKind) {
        list->fullListTotal = totalNumberOfContactsInSearchResult;
        list->UpdateContacts(contacts);
    } else {
        list->searchTotal = totalNumberOfContactsInSearchResult;
        list->UpdateSearchContacts(contacts);
    }
}

void QBTAppEvent::myUpdateVexaPresenceVersion(std::wstring version)
{
    QBT_SINK_LOG << ", myUpdateVexaPresenceVersion(), Vexa Room Version = " << (version.empty() ? L"NULL" : version)
                 << " ";
    Store()->SetStringValue(QBTKeyConstants::Key_VexaPresenceVersion, version);
}

// Takes over the sign-in record that came through the presence channel: mode flags are reset, then
// token, room address and room key are stored, and the sign-in with the token starts last because
// it depends on them. Panel mode and IPC support both return before any of this is changed.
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
    // Drops the mark of a sign-in started here, so a later myVexaPresenceLoginFailed does not open
    // its dialog for an attempt that has already ended.
    store->RemoveBoolValue(K::Key_LoginFromQBT);
    store->SetBoolValue(false, K::Key_IsJoinOnlyMode);
    store->SetBoolValue(false, K::Key_IsPairedWithRoom);
    store->SetBoolValue(true, K::LockSetting);

    const Bsx::CStringT token(login.refreshToken);
    const Bsx::CStringT roomEmail(login.roomEmail);
    store->SetStringValue(K::VexaRefreshToken, token);
    store->SetStringValue(K::RoomEmail, roomEmail);
    store->SetRoomKey(Bsx::WideToUtf8(login.roomKey));
    (void)store->SetValueToLocalDB(K::RoomEmail, roomEmail);
    // A failed save is only logged. The token is already in the store under VexaRefreshToken, so
    // the sign-in below goes ahead regardless.
    if (!store->SaveToken(K::kRefreshTokenDBKey, token))
        QBT_SINK_LOG << ", myVexaPresenceLoginWithVexa(), the token could not be saved ";
    (void)QBTController::GetInstance()->LoginWithRefreshToken(false);
}

// A failure is shown only when Key_LoginFromQBT is set, meaning the attempt was started on this
// device. The connecting dialog is closed before the failure dialog opens. The flag is removed at
// the end in either case, so a second failure event for the same attempt shows nothing.
void QBTAppEvent::myVexaPresenceLoginFailed(int32_t result)
{
    QBT_SINK_LOG << ",  myVexaPresenceLoginFailed(), result = " << result;
    if (InPanelMode())
        return;
    if (StoredTrue(K::Key_LoginFromQBT)) {
        QBT_SINK_LOG << ", myVexaPresenceLoginFailed() login from QBT";
        qbt_meeting_ui::CloseConnectingDialog();
        // The sign-in was started here: the person who started it is told why it failed.
        QBTController* controller = QBTController::GetInstance();
        controller->ShowDialog(DialogType::SignInFailed, {.closeCurrent = true, .force = true},
                               qbt_event::SignInFailedMessage(result));
    }
    Store()->RemoveBoolValue(K::Key_LoginFromQBT);
}
