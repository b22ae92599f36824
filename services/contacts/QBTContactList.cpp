/*
 * Holds the contact directory, its search results, the user's selection and the presence shown for
 * each contact. Page requests go out through QBTController, and the batches passed to the flush
 * and update methods are merged into m_contacts or, for a search, into m_resultsA and m_resultsB,
 * from which m_shownResults is built. Two front lists, one for meetings and one for other times,
 * are placed ahead of other entries. nextPageMode, set by the latest LoadNextPage, decides whether
 * a search batch replaces or extends the results, and views learn of changes through
 * ContactsChanged.
 */
#include "services/contacts/QBTContactList.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "bsx/Logging.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTStateMachine.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"

namespace {

std::unique_ptr<QBTContactList> g_contactList;

constexpr int kRefreshFlag = 1;
constexpr int kRefreshCount = 60;
constexpr int kMeetingDuration = 30;
constexpr int kRoomSystemKind = 1;

bool HasId(const std::vector<ContactItem>& list, const std::string& id)
{
    return std::any_of(list.begin(), list.end(), [&](const ContactItem& c) { return c.id == id; });
}

// The first entry with an id wins. The list is searched again after every insertion, so duplicates
// inside the batch are dropped as well.
void AddUnique(std::vector<ContactItem>& list, const std::vector<ContactItem>& batch)
{
    for (const ContactItem& contact : batch)
        if (!HasId(list, contact.id))
            list.push_back(contact);
}

// Only the letters a to z fold, as the C library's toupper does byte by byte.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Compares bytes, so capitals come before small letters: "Zed" sorts ahead of "adam". Equal names
// keep their order.
void SortByName(std::vector<ContactItem>& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const ContactItem& a, const ContactItem& b) { return a.name < b.name; });
}

// A legacy room system's id is its dial address, equal to its name.
void SplitSelection(const std::vector<ContactItem>& selection, std::vector<std::wstring>& people,
                    std::vector<std::wstring>& roomSystems)
{
    for (const ContactItem& contact : selection) {
        if (contact.id != contact.name)
            people.push_back(Bsx::Utf8ToWide(contact.id));
        else
            roomSystems.push_back(Bsx::Utf8ToWide(contact.name));
    }
}

// Why a contact in presence 2 is busy.
UINT BusyTextId(int detail)
{
    switch (static_cast<ContactBusyDetail>(detail)) {
    case ContactBusyDetail::DoNotDisturb:
        return str::kDoNotDisturb;
    case ContactBusyDetail::Presenting:
        return str::kPresenting;
    case ContactBusyDetail::InCall:
        return str::kInACall;
    case ContactBusyDetail::OutOfOffice:
        return str::kOutOfOffice;
    default:
        return str::kBusy;
    }
}

} // namespace

QBTContactList* QBTContactList::GetInstance()
{
    if (!g_contactList)
        g_contactList.reset(new QBTContactList());
    return g_contactList.get();
}

void QBTContactList::DestroyInstance()
{
    g_contactList.reset();
}

QBTContactList::~QBTContactList() = default;

void QBTContactList::Post(int a)
{
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::ContactsChanged, a, 0);
}

void QBTContactList::SetSearchKey(const Bsx::CStringT& text)
{
    m_searchText = text;
    searchActive = !text.IsEmpty();
}

void QBTContactList::ClearSearchKey()
{
    if (!m_searchText.IsEmpty())
        SetSearchKey(Bsx::CStringT());
}

// The comparison is exact, including case, and fails whenever no search is active, even if an old
// key is still stored.
bool QBTContactList::IsCurrentSearch(const std::wstring& filter) const
{
    return searchActive && filter == std::wstring(m_searchText);
}

// The choice follows the call state at the moment of the call, so two calls around a meeting's
// start can return different lists.
const std::vector<ContactItem>& QBTContactList::FrontList() const
{
    return QBTStateMachine::GetInstance()->GetState() == QBTCallState::kInMeeting ? m_meetingFront : m_idleFront;
}

// Requests one page of the directory, or of a search when text is given. True means a request went
// out; false means that everything is already loaded. The rows arrive later, through the methods
// that take a batch.
bool QBTContactList::LoadNextPage(int phoneFlag, const Bsx::CStringT& text, bool nextPage)
{
    nextPageMode = nextPage;
    if (!text.IsEmpty()) {
        SetSearchKey(text);
        return LoadNextSearchPage(nextPage, phoneFlag, text);
    }
    searchActive = false;
    int offset = 0;
    int count = kPageCount;
    if (nextPage) {
        offset = static_cast<int>(m_contacts.size());
        const int total = contactCount + roomCount;
        // The last page is cut to what remains: if kPageCount were 50, having 90 of 100 rows would
        // request 10. A total at or below the offset gives no positive count and ends paging.
        if (offset + kPageCount > total)
            count = total - offset;
        if (count <= 0)
            return false;
    } else {
        m_contacts.clear();
    }
    QBTController::GetInstance()->RefreshContactList(offset, count, 0, Bsx::CStringT(), phoneFlag);
    return true;
}

// Two result lists share one paging scheme: the one with the larger total sets the offset, and a
// tie goes to m_resultsB. With searchTotal 40 and fullListTotal 25, the next offset is the size of
// m_resultsA, and paging ends once that reaches 40.
bool QBTContactList::LoadNextSearchPage(bool nextPage, int phoneFlag, const Bsx::CStringT& text)
{
    int offset = 0;
    int count = kPageCount;
    if (nextPage) {
        const int a = static_cast<int>(m_resultsA.size());
        const int b = static_cast<int>(m_resultsB.size());
        int total = 0;
        if (searchTotal > fullListTotal) {
            if (a >= searchTotal)
                return false;
            offset = a;
            total = searchTotal;
        } else {
            if (b >= fullListTotal)
                return false;
            offset = b;
            total = fullListTotal;
        }
        if (offset + kPageCount > total)
            count = total - offset;
        if (count <= 0)
            return false;
    } else {
        m_resultsA.clear();
        m_resultsB.clear();
    }
    QBTController::GetInstance()->RefreshContactList(offset, count, 0, text, phoneFlag);
    return true;
}

void QBTContactList::QueryContacts(int offset, int count)
{
    // A window of no rows asks for the default window instead of nothing.
    if (offset < 0)
        offset = 0;
    if (count <= 0)
        count = kRefreshCount;
    QBTController::GetInstance()->RefreshContactList(offset, count, kRefreshFlag, Bsx::CStringT(), 0);
}

// Appends a batch and, once, inserts the front list right after the room entries, which are
// expected to come first. The insertion waits until the loaded rows and the batch together reach
// roomCount. An empty batch, as OnTimer passes, can still trigger it.
void QBTContactList::FlushPendingContacts(const std::vector<ContactItem>& batch)
{
    const int n = static_cast<int>(m_contacts.size());
    const int b = static_cast<int>(batch.size());
    if (frontMerged || n + b < roomCount) {
        m_contacts.insert(m_contacts.end(), batch.begin(), batch.end());
    } else {
        // The number of batch rows that are still rooms. With roomCount 5, 3 rows loaded and a
        // batch of 4, it is 2: two rooms, the front list, then the other two rows. The clamp gives
        // 0 when the rooms are already complete.
        const int rooms = std::clamp(roomCount - n, 0, b);
        m_contacts.insert(m_contacts.end(), batch.begin(), batch.begin() + rooms);
        const std::vector<ContactItem>& front = FrontList();
        m_contacts.insert(m_contacts.end(), front.begin(), front.end());
        m_contacts.insert(m_contacts.end(), batch.begin() + rooms, batch.end());
        // Keeps later batches from inserting the front list again; ClearAllContacts resets it.
        frontMerged = true;
    }
    Post(0);
}

void QBTContactList::OnDynamicContactList()
{
    m_contacts.clear();
    selectedContacts.clear();
}

// Rebuilds the shown list from scratch: front contacts that match the key, then m_resultsA, then
// m_resultsB if the caller wants it and m_resultsA is complete.
void QBTContactList::BuildShownResults(bool includeB)
{
    m_shownResults.clear();
    if (!m_searchText.IsEmpty()) {
        const std::string key = Upper(Bsx::WideToUtf8(m_searchText));
        std::vector<ContactItem> front;
        // The front lists are held locally, so the key is matched here: it may occur anywhere in
        // the name, and both sides are upper-cased first.
        for (const ContactItem& contact : FrontList())
            if (Upper(contact.name).find(key) != std::string::npos)
                front.push_back(contact);
        SortByName(front);
        m_shownResults = std::move(front);
    }
    m_shownResults.insert(m_shownResults.end(), m_resultsA.begin(), m_resultsA.end());
    if (includeB && static_cast<int>(m_resultsA.size()) >= searchTotal)
        AddUnique(m_shownResults, m_resultsB);
    Post(0);
}

// Takes a batch for m_resultsA. A first page replaces the old results and rebuilds the shown list;
// a further page is only appended, so rows already on display keep their places.
void QBTContactList::UpdateSearchContacts(const std::vector<ContactItem>& batch)
{
    if (!nextPageMode)
        m_resultsA.clear();
    AddUnique(m_resultsA, batch);
    if (!nextPageMode) {
        BuildShownResults(false);
        return;
    }
    if (batch.empty())
        return;
    AddUnique(m_shownResults, batch);
    // Once m_resultsA has all searchTotal rows, the rows that UpdateContacts has been holding in
    // m_resultsB can follow. AddUnique makes repeating this harmless.
    if (static_cast<int>(m_resultsA.size()) >= searchTotal)
        AddUnique(m_shownResults, m_resultsB);
    Post(0);
}

// Takes a batch for m_resultsB. Its rows are stored at once but shown only when m_resultsA is
// complete, so that they never come before rows of m_resultsA still to be loaded.
void QBTContactList::UpdateContacts(const std::vector<ContactItem>& batch)
{
    if (!nextPageMode)
        m_resultsB.clear();
    AddUnique(m_resultsB, batch);
    if (!nextPageMode) {
        BuildShownResults(true);
        return;
    }
    if (static_cast<int>(m_resultsA.size()) >= searchTotal)
        AddUnique(m_shownResults, m_resultsB);
    Post(0);
}

// Adds a contact of which only the id is known to one of the front lists, with the id as its name.
// An entry with the same id is removed first, so the contact moves to the end until
// SortContactLists orders the list.
void QBTContactList::OnContactsBasicInfo(std::wstring id, bool idle)
{
    if (id.empty())
        return;
    ContactItem contact;
    contact.id = Bsx::WideToUtf8(id);
    contact.name = contact.id;
    contact.presence = ToInt(ContactPresence::Unknown);
    std::vector<ContactItem>& list = FrontListOf(idle);
    auto found = std::find_if(list.begin(), list.end(), [&](const ContactItem& c) { return c.id == contact.id; });
    if (found != list.end())
        list.erase(found);
    list.push_back(std::move(contact));
}

void QBTContactList::ClearResultList(bool idle)
{
    FrontListOf(idle).clear();
}

void QBTContactList::SortContactLists()
{
    SortByName(m_idleFront);
    SortByName(m_meetingFront);
    // Restarting the timer joins a burst of calls into a single flush, kFlushDelayMs after the
    // last one.
    if (m_timerId != 0)
        KillTimer(m_timerId);
    m_timerId = SetTimer(1, kFlushDelayMs);
}

void QBTContactList::OnTimer(uintptr_t id)
{
    // Ignores ticks of a timer that has since been replaced, and id 0, which stands for no timer.
    if (id != m_timerId || id == 0)
        return;
    KillTimer(m_timerId);
    m_timerId = 0;
    FlushPendingContacts({});
}

// Overwrites the first entry with the same id in the loaded list and, during a search, in the
// shown list. The whole record is replaced, not just its presence, so updates must be complete.
// Unknown ids are not added, and the front lists and the selection keep their old records.
void QBTContactList::UpdatePresence(const std::vector<ContactItem>& batch)
{
    if (batch.empty())
        return;
    m_presenceBatch = batch;
    for (const ContactItem& update : batch) {
        if (update.id.empty())
            continue;
        auto replaceFirst = [&](std::vector<ContactItem>& list) {
            auto found =
                std::find_if(list.begin(), list.end(), [&](const ContactItem& c) { return c.id == update.id; });
            if (found != list.end())
                *found = update;
        };
        if (searchActive)
            replaceFirst(m_shownResults);
        replaceFirst(m_contacts);
    }
    // Posts 1, where changes to the lists themselves post 0.
    Post(1);
}

// Matches by id alone, so selecting a contact twice keeps the first copy, and deselecting works
// with an outdated record.
void QBTContactList::ToggleSelectedContact(const ContactItem& contact, bool selected)
{
    if (selected) {
        if (!HasId(selectedContacts, contact.id))
            selectedContacts.push_back(contact);
        return;
    }
    auto found = std::find_if(selectedContacts.begin(), selectedContacts.end(),
                              [&](const ContactItem& c) { return c.id == contact.id; });
    if (found != selectedContacts.end())
        selectedContacts.erase(found);
}

void QBTContactList::ClearAllContacts()
{
    m_contacts.clear();
    m_shownResults.clear();
    selectedContacts.clear();
    m_idleFront.clear();
    m_meetingFront.clear();
    m_resultsA.clear();
    m_resultsB.clear();
    m_presenceBatch.clear();
    groupCount = roomCount = contactCount = 0;
    fullListTotal = searchTotal = 0;
    // Clearing frontMerged lets the next flush insert the front list again.
    nextPageMode = searchActive = frontMerged = directoryReset = false;
    m_searchText = Bsx::CStringT();
}

// Starts a meeting with the selected people, or a PMI meeting when no people are selected. Legacy
// room systems cannot be passed to StartMeetNow here, so they are invited after either start.
// Returns false without a service or when StartPmiMeeting gives a nonzero result; the StartMeetNow
// path reports true. The selection is kept, unlike in InviteSelectedContacts.
bool QBTContactList::StartMeetingWithSelected()
{
    QBTController* controller = QBTController::GetInstance();
    if (!controller->GetService())
        return false;
    if (selectedContacts.empty())
        return controller->StartPmiMeeting(kMeetingDuration, 0) == 0;
    std::vector<std::wstring> people;
    std::vector<std::wstring> roomSystems;
    SplitSelection(selectedContacts, people, roomSystems);
    bool started = true;
    if (!people.empty())
        controller->StartMeetNow(people, kMeetingDuration);
    else
        started = controller->StartPmiMeeting(kMeetingDuration, 0) == 0;
    if (!roomSystems.empty())
        (void)controller->InviteLegacyRoomSystems(roomSystems);
    return started;
}

void QBTContactList::InviteSelectedContacts()
{
    if (selectedContacts.empty())
        return;
    std::vector<std::wstring> people;
    std::vector<std::wstring> roomSystems;
    SplitSelection(selectedContacts, people, roomSystems);
    QBTController* controller = QBTController::GetInstance();
    if (!people.empty())
        (void)controller->inviteAttendees(people);
    if (!roomSystems.empty())
        (void)controller->InviteLegacyRoomSystems(roomSystems);
    ClearSelection();
}

// Builds one row per phone number, from the list now on display. A contact with a first number and
// two further ones gives three rows, flagged true, false, false, so the flag marks where a contact
// begins. Without a first number the contact is left out, even if further numbers exist.
void QBTContactList::GetVisibleContacts(std::vector<PhoneContactEntry>& rows) const
{
    rows.clear();
    for (const ContactItem& contact : searchActive ? m_shownResults : m_contacts) {
        if (!contact.hasPhoneNumbers || contact.phoneNumbers.firstNumber.empty())
            continue;
        const std::wstring name = Bsx::Utf8ToWide(contact.name);
        rows.push_back({true, name, Bsx::Utf8ToWide(contact.phoneNumbers.firstNumber), contact.id});
        for (const std::string& number : contact.phoneNumbers.furtherNumbers)
            rows.push_back({false, name, Bsx::Utf8ToWide(number), contact.id});
    }
}

Bsx::CStringT QBTContactList::GetPresenceText(const ContactItem& contact)
{
    // The kind is tested before the presence, so a room system gets the same text whatever its
    // presence says.
    if (contact.kind == kRoomSystemKind)
        return LoadStringFromRes(str::kRoomSystem2765);
    switch (static_cast<ContactPresence>(contact.presence)) {
    case ContactPresence::NoPresence:
        return LoadStringFromRes(str::kOffline2231);
    case ContactPresence::Offline:
        return LoadStringFromRes(str::kOffline);
    case ContactPresence::Busy:
        return LoadStringFromRes(BusyTextId(contact.busyDetail));
    case ContactPresence::Available:
        // The order decides when several details are set: with availableDetail0 and
        // availableDetail1 both true, the mobile text wins over "away". With none set, plain
        // "available" is the fallback.
        if (contact.availableDetail2)
            return LoadStringFromRes(str::kAvailable2223);
        if (contact.availableDetail0)
            return LoadStringFromRes(str::kAvailableMobile);
        if (contact.availableDetail1)
            return LoadStringFromRes(str::kAway);
        return LoadStringFromRes(str::kAvailable2223);
    case ContactPresence::InMeeting:
        return LoadStringFromRes(str::kInAMeeting);
    default:
        return {};
    }
}

// Groups presences as GetPresenceIcon does, so colour and picture agree; a new presence value has
// to be added to both. Room systems have a colour of their own.
uint32_t QBTContactList::GetPresenceColor(const ContactItem& contact)
{
    if (contact.kind == kRoomSystemKind)
        return 0x664B96CD;
    switch (static_cast<ContactPresence>(contact.presence)) {
    case ContactPresence::NoPresence:
    case ContactPresence::Offline:
        return 0xFF808080;
    case ContactPresence::Busy:
    case ContactPresence::InMeeting:
        return 0xFFFF1E5A;
    case ContactPresence::Available:
        return 0xFF4BC800;
    default:
        return 0x00FFFFFF;
    }
}

// Looks at the presence only, so a room system gets the picture of its presence, though its text
// and colour are fixed. An unlisted presence gives an empty string, meaning no picture.
Bsx::CStringT QBTContactList::GetPresenceIcon(const ContactItem& contact)
{
    const wchar_t* picture = nullptr;
    switch (static_cast<ContactPresence>(contact.presence)) {
    case ContactPresence::NoPresence:
    case ContactPresence::Offline:
        picture = L"MeetNow_Status_Offline.png";
        break;
    case ContactPresence::Busy:
    case ContactPresence::InMeeting:
        picture = L"MeetNow_Status_InMeeting.png";
        break;
    case ContactPresence::Available:
        picture = L"MeetNow_Status_Available.png";
        break;
    default:
        return {};
    }
    return Bsx::CStringT(std::wstring(L"res='") + picture +
                         L"' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0' dest='4,25,12,33'");
}
