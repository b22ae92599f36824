/*
 * Tracks the participants of a meeting by the IdGroup key of their user id and derives counts,
 * list sections, phone participants and picture paths from them. Join, update and leave events
 * change participantMap and note the touched key; CategorizeChanged later moves those keys between
 * the sorted sections, or has CategorizeParticipants walk the whole map. m_index remembers the
 * category, id and name a key was filed with, so its old place can be found after the map holds
 * newer data. Pictures run separately: a request notes the download by path, and its completion
 * ties the file to the participant.
 */
#include "services/store/participants/QBTParticipantsUtil.h"

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/ControllerServices.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTStateMachine.h"
#include "qbt_sdk/IQBTAppService.h"
#include "services/store/participants/AvatarFiles.h"
#include "services/store/participants/QBTPinUserManager.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#define QBT_PARTICIPANTS_LOG(level) QBT_LOG(level) << "[WinQBT]Class: QBTParticipantsUtil"

namespace {

std::unique_ptr<QBTParticipantsUtil> g_participants;

// Both flags are needed. The counter and the section choice share this test, so they mean the same
// by a raised hand.
bool HandRaised(const ParticipantRecord& record)
{
    return record.isHandRaised != 0 && record.isHandRaiseVisible != 0;
}

// Lower-case wide form of a UTF-8 name. Section entries keep the result, so searching and sorting
// them does not convert names again.
std::wstring Fold(const std::string& name)
{
    Bsx::CStringT folded(Bsx::Utf8ToWide(name));
    folded.MakeLower();
    return static_cast<std::wstring&&>(folded);
}

// Name and id are what a section is ordered by, so when both are unchanged the filed place is
// still right.
bool SameContent(const ParticipantRecord& record, int category, const std::string& name, int32_t userId)
{
    return record.userName == name && record.userId == userId && category >= -1;
}

} // namespace

QBTParticipantsUtil* QBTParticipantsUtil::GetInstance()
{
    if (!g_participants)
        g_participants.reset(new QBTParticipantsUtil());
    return g_participants.get();
}

void QBTParticipantsUtil::DestroyInstance()
{
    g_participants.reset();
}

// ----- Queries ------------------------------------------------------------------------------------

bool QBTParticipantsUtil::GetParticipantByUserId(int32_t userId, ParticipantRecord& record) const
{
    const auto it = participantMap.find(IdGroup(userId));
    if (it == participantMap.end()) {
        // An unknown id resets the output, so a caller that ignores the result does not go on with
        // the data of an earlier lookup.
        record = ParticipantRecord{};
        return false;
    }
    record = it->second;
    return true;
}

ParticipantRecord QBTParticipantsUtil::GetParticipantByUserId(int32_t userId) const
{
    ParticipantRecord record;
    GetParticipantByUserId(userId, record);
    return record;
}

bool QBTParticipantsUtil::HasParticipant(int32_t userId) const
{
    return participantMap.count(IdGroup(userId)) != 0;
}

bool QBTParticipantsUtil::IsHostOrCoHost() const
{
    // OnUserLeft sets the own id to 0 but leaves the role flags, so without the id test a host who
    // left would still count as one.
    return IsRealUser(m_myRecord.userId) && m_myRecord.userId != 0 && (m_myRecord.isHost || m_myRecord.isCoHost);
}

int QBTParticipantsUtil::GetDisplayedParticipantCount() const
{
    // Hosts and co-hosts see those waiting, others do not: 12 in total with 3 waiting shows 12 to
    // a host and 9 to an attendee.
    return IsHostOrCoHost() ? m_totalCount : m_totalCount - m_waitingCount;
}

bool QBTParticipantsUtil::IsHiddenFromAttendees()
{
    // The meeting record's two waiting-room flags are the two flag bytes after its options.
    const MeetingInfo info = QBTAppData::GetInstance()->GetMeetingInfo();
    return info.flag1 || info.flag2;
}

bool QBTParticipantsUtil::HasPhoneParticipant() const
{
    return std::any_of(participantMap.begin(), participantMap.end(),
                       [](const auto& entry) { return entry.second.audioType == 2; });
}

bool QBTParticipantsUtil::FindParticipantInMap(const std::wstring& displayName) const
{
    // Searches the phone map, not all participants, so a caller that PassesPhoneRule turned away
    // is not found. The name has to match exactly, including case.
    for (const auto& [key, record] : userMap) {
        if (record.audioType == 2 && Bsx::Utf8ToWide(record.userName) == displayName)
            return true;
    }
    return false;
}

void QBTParticipantsUtil::GetParticipantList(std::vector<ParticipantRecord>& out) const
{
    out.clear();
    for (const auto& [key, record] : userMap)
        out.push_back(record);
}

void QBTParticipantsUtil::ClearUserMap()
{
    userMap.clear();
}

bool QBTParticipantsUtil::PassesPhoneRule(const ParticipantRecord& record) const
{
    if (record.audioType != 2)
        return false;
    QBTAppData* store = QBTAppData::GetInstance();
    const int meetingType = store->GetIntValue(QBTKeyConstants::Key_QBTMeetingType);
    // Only an ordinary meeting (type 0) keeps the phone map to the one number the room called.
    if (meetingType != 0)
        return true;
    return Bsx::Utf8ToWide(record.userName) ==
           std::wstring(store->GetStringValue(QBTKeyConstants::Key_CalloutUserName));
}

// ----- Events ---------------------------------------------------------------------------------------

void QBTParticipantsUtil::PostSilentModeChanged()
{
    // Callers set silentMode before coming here, so a listener that reads it sees the new value.
    // Without a living notification center nothing is posted.
    if (CNotificationCenter* center = CNotificationCenter::InstanceIfAlive())
        center->PostNotification(QBTNotificationId::UltrasoundMeetingState, 0, 0);
}

void QBTParticipantsUtil::Reset()
{
    m_myUserKey = 0;
    m_totalCount = 0;
    m_waitingCount = 0;
    m_raisedHandCount = 0;
    silentMode = false;
    PostSilentModeChanged();
    m_arriving.clear();
    ClearSections();
    m_screenPins.clear();
    participantMap.clear();
    // Downloads still running are forgotten here; when one ends later, OnAvatarDownloaded finds no
    // entry and returns false.
    m_pendingDownloads.clear();
    m_avatarFiles.clear();
    userMap.clear();
    m_myRecord = ParticipantRecord{};
    m_hostRecord = ParticipantRecord{};
}

void QBTParticipantsUtil::FileRecord(const ParticipantRecord& record)
{
    // A record of a key already filed is an update: its counts move by the difference only, so a
    // participant whose id changed in its low bits is never counted twice.
    const bool hidden = IsHiddenFromAttendees();
    const int32_t key = IdGroup(record.userId);
    // Noted for new and known keys alike, since an update can also move a participant to another
    // section.
    NoteRecordChanged(record.userId);
    auto it = participantMap.find(key);
    if (it != participantMap.end()) {
        // Refers to the record inside the map, so both counters have to be compared before the
        // assignment below overwrites it. With 2 hands up, an update from lowered to raised gives
        // 3, and the same update again leaves 3.
        const ParticipantRecord& old = it->second;
        if (hidden && old.isInWaitingRoom != record.isInWaitingRoom)
            m_waitingCount += record.isInWaitingRoom ? 1 : -1;
        if (HandRaised(old) != HandRaised(record))
            m_raisedHandCount += HandRaised(record) ? 1 : -1;
        it->second = record;
        return;
    }
    participantMap.emplace(key, record);
    ++m_totalCount;
    if (HandRaised(record))
        ++m_raisedHandCount;
    if (record.isInWaitingRoom && hidden)
        ++m_waitingCount;
}

// Can be called page after page; m_arriving collects the records of all pages until it is cleared.
// RequestArrivingPictures has to run before OnInitParticipantsDone or Reset, which empty that
// list.
void QBTParticipantsUtil::InitParticipants(const std::vector<ParticipantRecord>& participants)
{
    for (const ParticipantRecord& record : participants) {
        if (record.isMyself) {
            m_myRecord = record;
            m_myUserKey = IdGroup(record.userId);
        }
        if (record.isHost)
            m_hostRecord = record;
        FileRecord(record);
        m_arriving.push_back(record);
    }
}

// Empties the filed participants together with their index, sections and counts. The own and host
// records, the phone map and the known pictures stay. With the index empty, the next
// CategorizeChanged does a full walk.
void QBTParticipantsUtil::OnInitParticipantsDone()
{
    m_arriving.clear();
    m_sections[kWaiting].clear();
    participantMap.clear();
    m_index.clear();
    for (auto& section : m_sections)
        section.clear();
    m_waitingCount = 0;
    m_raisedHandCount = 0;
    m_totalCount = 0;
}

void QBTParticipantsUtil::RefreshParticipantList()
{
    // The distinct participants: a key that arrived twice is one participant.
    m_totalCount = static_cast<int>(participantMap.size());
}

void QBTParticipantsUtil::RequestArrivingPictures()
{
    // Forced, so a picture is fetched again even when a usable file from earlier is on disk.
    for (const ParticipantRecord& record : m_arriving)
        RequestAvatar(record, true);
}

void QBTParticipantsUtil::RebuildUserMap()
{
    // Every filed participant counts, also those who joined after the first pages.
    userMap.clear();
    for (const auto& [key, record] : participantMap) {
        // The rule reads the meeting type and the called name at this moment, so records filed
        // under earlier values are judged anew.
        if (PassesPhoneRule(record))
            userMap[key] = record;
    }
}

void QBTParticipantsUtil::OnUserJoin(const ParticipantRecord& record, bool)
{
    FileRecord(record);
    if (record.isMyself) {
        m_myRecord = record;
        m_myUserKey = IdGroup(record.userId);
    }
    if (PassesPhoneRule(record))
        userMap[IdGroup(record.userId)] = record;
}

void QBTParticipantsUtil::OnUserLeft(const ParticipantRecord& record, bool)
{
    const int32_t key = IdGroup(record.userId);
    NoteRecordChanged(record.userId);
    auto it = participantMap.find(key);
    if (it != participantMap.end()) {
        // A copy, because the erase below destroys the map's record. The counts are undone from
        // what was filed rather than from the event's record, whose flags may differ from those
        // that were counted.
        const ParticipantRecord stored = it->second;
        if (HandRaised(stored))
            --m_raisedHandCount;
        participantMap.erase(it);
        --m_totalCount;
        if (stored.isInWaitingRoom && IsHiddenFromAttendees())
            --m_waitingCount;
    }
    if (record.isMyself) {
        m_myRecord.userId = 0;
        m_myUserKey = 0;
    }
    userMap.erase(key);
}

void QBTParticipantsUtil::OnUserUpdate(const ParticipantRecord& record, bool)
{
    const int32_t key = IdGroup(record.userId);
    // An update for an unknown key is not filed, so a late one does not bring back a participant
    // who has left.
    if (participantMap.count(key) != 0)
        FileRecord(record);
    if (record.isMyself)
        m_myRecord = record;
    // Refreshes an existing phone entry but does not add one; entries are added by OnUserJoin and
    // RebuildUserMap.
    if (auto phone = userMap.find(key); phone != userMap.end())
        phone->second = record;
}

void QBTParticipantsUtil::OnUserStatusChanged(const ParticipantRecord& record, bool)
{
    if (auto it = participantMap.find(IdGroup(record.userId)); it != participantMap.end()) {
        it->second = record;
        NoteRecordChanged(record.userId);
    }
    if (record.isMyself)
        m_myRecord = record;
}

// Sends the filed record through the update path once more. Its content is the same, so no count
// moves, but the key is noted and the next CategorizeChanged looks at it again.
void QBTParticipantsUtil::ReapplyRecord(int32_t userId)
{
    if (auto it = participantMap.find(IdGroup(userId)); it != participantMap.end()) {
        const ParticipantRecord stored = it->second;
        OnUserUpdate(stored, true);
    }
}

void QBTParticipantsUtil::OnPinUserChanged(PinUserItem item)
{
    const std::vector<PinUserItem> pins = QBTPinUserManager::GetInstance()->GetPinnedUsers();
    // The index comes with the event and may lie outside the current pin list; such an event is
    // dropped before it can size m_screenPins.
    if (item.screenIndex < 0 || static_cast<std::size_t>(item.screenIndex) >= pins.size())
        return;
    const auto index = static_cast<std::size_t>(item.screenIndex);
    // New slots hold 0, meaning nobody is pinned there: screen index 2 on an empty list makes
    // three slots.
    if (m_screenPins.size() < index + 1)
        m_screenPins.resize(index + 1, 0);
    // Read before the slot is overwritten, since both the user who lost the pin and the one who
    // got it are reapplied.
    const int32_t previous = m_screenPins[index];
    m_screenPins[index] = item.userId == -1 ? 0 : item.userId;
    if (previous != 0)
        ReapplyRecord(previous);
    if (item.userId != -1)
        ReapplyRecord(item.userId);
}

void QBTParticipantsUtil::OnMeetingExited(bool silent)
{
    silentMode = silent;
    PostSilentModeChanged();
}

void QBTParticipantsUtil::DoInSilentModeNotification(bool inSilentMode)
{
    // Flag and notification come before the page logic, so they also take effect when one of the
    // returns below leaves the page as it is.
    silentMode = inSilentMode;
    PostSilentModeChanged();
    IPageController* pages = ControllerServices::Pages();
    const PageType current = pages->GetCurrentPageType();
    QBT_PARTICIPANTS_LOG(1) << ", DoInSilentModeNotification(), GetCurrentPageType() =  " << TypeNumber(current);
    if (inSilentMode) {
        // Already on the silent page: no dialog is closed and the page is not shown a second time.
        if (current == PageType::SilentMode)
            return;
        IDialogFactory* dialogs = ControllerServices::Dialogs();
        dialogs->CloseAllDialogs(true);
        dialogs->CloseCameraAdvancedSettingDialog();
        if (current == PageType::InvitePage)
            pages->HideCurrentPage();
        pages->ShowPage(PageType::SilentMode, true, L"");
        return;
    }
    // Leaving silent mode changes the page just when the silent page is showing; another page
    // stays where it is.
    if (current != PageType::SilentMode)
        return;
    if (QBTStateMachine::GetInstance()->GetState() == QBTCallState::kInMeeting)
        pages->ShowPage(PageType::InMeeting, true, L"");
    else
        pages->HideCurrentPage();
}

// ----- Sections ---------------------------------------------------------------------------------------

bool QBTParticipantsUtil::CompareParticipantByName(const ParticipantRecord& a, const ParticipantRecord& b)
{
    // The same order as RefLess, but for full records and folding both names at each call. The
    // user id decides between equal names, so "Ann" and "ann" keep a fixed order.
    const std::wstring fa = Fold(a.userName);
    const std::wstring fb = Fold(b.userName);
    if (fa != fb)
        return fa < fb;
    return a.userId < b.userId;
}

// The key is not compared, so two entries with equal name and id count as equal; RemoveFromSection
// tells them apart by key.
bool QBTParticipantsUtil::RefLess(const SortRef& a, const SortRef& b)
{
    const int order = a.folded.compare(b.folded);
    if (order != 0)
        return order < 0;
    return a.userId < b.userId;
}

// The order of the tests decides where several apply: a co-host with a raised hand is filed under
// raised hands. The result -1 means no section, as for oneself and the host, who are kept in
// m_myRecord and m_hostRecord.
int QBTParticipantsUtil::CategoryOf(const ParticipantRecord& record, bool hidden)
{
    if (record.isMyself || record.isHost)
        return -1;
    if (record.isInWaitingRoom && hidden)
        return kWaiting;
    if (HandRaised(record))
        return kRaisedHands;
    if (record.isCoHost)
        return kCoHosts;
    if (record.hasVideo)
        return record.isVideoOn ? kVideoOn : kVideoOff;
    return kOthers;
}

// Finds the entry by binary search, so the index entry must still hold the name and id it was
// filed with.
void QBTParticipantsUtil::RemoveFromSection(const IndexEntry& entry, int32_t key)
{
    if (entry.category < 0)
        return;
    std::vector<SortRef>& section = m_sections[entry.category];
    const SortRef probe{entry.folded, entry.userId, key};
    auto it = std::lower_bound(section.begin(), section.end(), probe, RefLess);
    // Walks the run of equal entries until the key fits; when none does, the section stays as it
    // was.
    for (; it != section.end() && !RefLess(probe, *it); ++it) {
        if (it->key == key) {
            section.erase(it);
            return;
        }
    }
}

void QBTParticipantsUtil::AddToSection(IndexEntry& entry, int32_t key)
{
    if (entry.category < 0)
        return;
    std::vector<SortRef>& section = m_sections[entry.category];
    SortRef ref{entry.folded, entry.userId, key};
    // Inserting behind equal entries keeps the section sorted. std::move is a mere cast here, so
    // the search still reads an intact ref whichever argument is evaluated first.
    section.insert(std::upper_bound(section.begin(), section.end(), ref, RefLess), std::move(ref));
}

void QBTParticipantsUtil::ClearSections()
{
    m_changedKeys.clear();
    m_walkAll = false;
    // Index and sections have to be emptied together: a key left in the index would count as
    // filed, and RefileEntry would not put an unchanged record back.
    m_index.clear();
    for (auto& section : m_sections)
        section.clear();
}

QBTParticipantsUtil::IndexEntry QBTParticipantsUtil::MakeEntry(const ParticipantRecord& record, int category)
{
    IndexEntry entry;
    entry.category = category;
    entry.userId = record.userId;
    // The name is kept beside its folded form so that RefileEntry can tell an unchanged name
    // without folding it again.
    entry.name = record.userName;
    entry.folded = Fold(record.userName);
    return entry;
}

void QBTParticipantsUtil::RefileEntry(IndexEntry& known, int32_t key, const ParticipantRecord& record, int category)
{
    if (known.category == category && SameContent(record, category, known.name, known.userId))
        return;
    // Has to come before the entry is changed, because the search uses its old values. When "Bob"
    // becomes "Al", the entry is taken out at "bob" and put back in at "al".
    RemoveFromSection(known, key);
    if (known.name != record.userName) {
        known.name = record.userName;
        known.folded = Fold(record.userName);
    }
    known.userId = record.userId;
    known.category = category;
    AddToSection(known, key);
}

void QBTParticipantsUtil::NoteRecordChanged(int32_t userId)
{
    // Past a page's worth of changes one walk of the map is as cheap, and the list stays small
    // while no list is shown.
    if (m_walkAll)
        return;
    // Once the limit is reached the single keys are dropped and further notes are ignored, until
    // CategorizeParticipants or ClearSections resets the flag. Repeated keys count towards the
    // limit, as they are not filtered here.
    if (m_changedKeys.size() >= kMaxNotedChanges) {
        m_changedKeys.clear();
        m_walkAll = true;
        return;
    }
    m_changedKeys.push_back(IdGroup(userId));
}

void QBTParticipantsUtil::CategorizeChanged()
{
    // The index matches the map but for the keys the events named: those alone are moved. No list
    // of changes, or an index of another size afterwards, means the map was written otherwise:
    // then the whole map is walked.
    if (m_walkAll || m_changedKeys.empty() || m_index.empty()) {
        CategorizeParticipants();
        return;
    }
    const bool hidden = IsHiddenFromAttendees();
    // unique drops neighbouring repeats alone, so the keys are sorted first: 7, 3, 7 becomes 3, 7,
    // 7 and then 3, 7.
    std::sort(m_changedKeys.begin(), m_changedKeys.end());
    m_changedKeys.erase(std::unique(m_changedKeys.begin(), m_changedKeys.end()), m_changedKeys.end());
    for (const int32_t key : m_changedKeys) {
        const auto it = participantMap.find(key);
        auto entry = m_index.find(key);
        // The participant is gone from the map. One who joined and left between two calls was not
        // indexed, so there is nothing to take out.
        if (it == participantMap.end()) {
            if (entry != m_index.end()) {
                RemoveFromSection(entry->second, key);
                m_index.erase(entry);
            }
            continue;
        }
        const ParticipantRecord& record = it->second;
        const int category = CategoryOf(record, hidden);
        if (entry != m_index.end()) {
            RefileEntry(entry->second, key, record, category);
        } else {
            AddToSection(m_index.emplace(key, MakeEntry(record, category)).first->second, key);
        }
        if (record.isMyself)
            m_myRecord = record;
        if (record.isHost)
            m_hostRecord = record;
    }
    m_changedKeys.clear();
    if (m_index.size() != participantMap.size())
        CategorizeParticipants();
}

void QBTParticipantsUtil::CategorizeParticipants()
{
    m_changedKeys.clear();
    m_walkAll = false;
    // The sections stay sorted between events: one walk of the map, side by side with the index,
    // finds what changed (whoever wrote it) and moves only those records.
    const bool hidden = IsHiddenFromAttendees();
    const ParticipantRecord* me = nullptr;
    const ParticipantRecord* host = nullptr;
    // A first sorting (a new list) fills the sections in map order and sorts each once; one
    // sorted insert at a time moved half a section for every record of a big list.
    const bool fresh = m_index.empty();
    // Map and index are walked together in ascending key order. With 1, 3, 5 in the index and 1,
    // 4, 5 in the map, 1 and 5 are refiled where needed, 3 is removed and 4 is added.
    auto entry = m_index.begin();
    for (auto it = participantMap.begin(); it != participantMap.end(); ++it) {
        const int32_t key = it->first;
        const ParticipantRecord& record = it->second;
        if (record.isMyself)
            me = &record;
        else if (record.isHost)
            host = &record;
        // The chain above stops at the own record, so a user who is also the host is taken as host
        // here.
        if (record.isMyself && record.isHost)
            host = &record;
        while (entry != m_index.end() && entry->first < key) {
            // Uses the entry's old values, so it has to come before the erase, which also yields
            // the next entry to compare.
            RemoveFromSection(entry->second, entry->first);
            entry = m_index.erase(entry);
        }
        const int category = CategoryOf(record, hidden);
        if (entry != m_index.end() && entry->first == key) {
            RefileEntry(entry->second, key, record, category);
            ++entry;
        } else {
            auto inserted = m_index.emplace_hint(entry, key, MakeEntry(record, category));
            // Appended unsorted, to be sorted once after the walk. A category of -1 must not index
            // the array and goes to AddToSection, which ignores it.
            if (fresh && category >= 0)
                m_sections[category].push_back({inserted->second.folded, record.userId, key});
            else
                AddToSection(inserted->second, key);
            // Goes back to the entry that was next before the insertion, so the comparison with
            // the following map key continues there.
            entry = std::next(inserted);
        }
    }
    // What remains has keys beyond the last one in the map, so those participants are gone. With
    // an empty map this clears the whole index.
    while (entry != m_index.end()) {
        RemoveFromSection(entry->second, entry->first);
        entry = m_index.erase(entry);
    }
    if (fresh) {
        for (auto& section : m_sections)
            std::stable_sort(section.begin(), section.end(), RefLess);
    }
    // The pointers still hold because the walk does not change participantMap. When no record
    // matches, the earlier own or host record stays.
    if (me)
        m_myRecord = *me;
    if (host)
        m_hostRecord = *host;
}

std::vector<ParticipantRecord> QBTParticipantsUtil::GetCategory(Category category) const
{
    std::vector<ParticipantRecord> records;
    // Sections hold keys, so the records come from the map in their current state. The order is
    // that of the last sorting, and a key that has left since then is skipped.
    for (const SortRef& ref : m_sections[category]) {
        if (auto it = participantMap.find(ref.key); it != participantMap.end())
            records.push_back(it->second);
    }
    return records;
}

// ----- Pictures ---------------------------------------------------------------------------------------

Bsx::CStringT QBTParticipantsUtil::SafeFolderName(const std::string& text)
{
    return Bsx::Utf8ToWide(AvatarFiles::SafeFolderName(text));
}

Bsx::CStringT QBTParticipantsUtil::GetAvatarFolder()
{
    // The sign-in record names the folder; a new account gets its own.
    const std::string account = QBTAppData::GetInstance()->GetLoginInfo().text2;
    // Built at the first use and again when the account differs; in between the stored path is
    // returned without touching the disk.
    if (!m_avatarFolderReady || account != m_avatarAccount) {
        m_avatarAccount = account;
        m_avatarFolder = QBTAppData::GetInstance()->GetLocalDataFilePath(SafeFolderName(account));
        std::error_code error;
        const std::filesystem::path folder(Bsx::WideToUtf8(m_avatarFolder));
        if (!std::filesystem::is_directory(folder, error))
            std::filesystem::create_directories(folder, error);
        if (error)
            QBT_PARTICIPANTS_LOG(3) << ", GetAvatarFolder(), cannot create the picture folder: " << error.message();
        // Added after the folder is created, because GetAvatarFilePath appends the file name
        // directly.
        m_avatarFolder += L"/";
        m_avatarFolderReady = true;
    }
    return m_avatarFolder;
}

Bsx::CStringT QBTParticipantsUtil::GetAvatarFileName(const ParticipantRecord& record)
{
    if (record.avatarUrl.empty())
        return {};
    // Named after the picture's address: a changed address gives a new file, and participants with
    // the same address share one.
    return Bsx::Utf8ToWide("conf_avatar_" + AvatarFiles::Md5Hex(record.avatarUrl));
}

Bsx::CStringT QBTParticipantsUtil::GetAvatarFilePath(const ParticipantRecord& record)
{
    if (record.avatarUrl.empty())
        return {};
    return GetAvatarFolder() + GetAvatarFileName(record);
}

bool QBTParticipantsUtil::IsUsableImageFile(const Bsx::CStringT& path)
{
    return AvatarFiles::HasPictureSize(Bsx::WideToUtf8(path));
}

Bsx::CStringT QBTParticipantsUtil::RequestAvatar(const ParticipantRecord& record, bool forced)
{
    if (record.avatarUrl.empty())
        return {};
    const int32_t key = IdGroup(record.userId);
    const Bsx::CStringT path = GetAvatarFilePath(record);
    const bool usable = !path.empty() && IsUsableImageFile(path);
    // Recorded for forced requests too, so PictureFor can show the file on disk while a fresh one
    // is loading.
    if (usable)
        m_avatarFiles[key] = path;
    // An unforced request stops when the file is usable or its download is already noted, so
    // redrawing a list does not start the same download again.
    if (!forced && (usable || m_pendingDownloads.count(path) != 0))
        return usable ? path : Bsx::CStringT();
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->DownloadFile(Bsx::Utf8ToWide(record.avatarUrl), path, 0, 0);
    // The completion event brings just the path, so this entry leads from it back to the
    // participant.
    m_pendingDownloads[path] = key;
    return usable ? path : Bsx::CStringT();
}

// A known file is returned without opening it. Otherwise RequestAvatar checks the disk and may
// start a download, and the result is empty until a usable file is there.
std::wstring QBTParticipantsUtil::PictureFor(const ParticipantRecord& record)
{
    if (const auto file = m_avatarFiles.find(IdGroup(record.userId)); file != m_avatarFiles.end())
        return file->second;
    return RequestAvatar(record, false);
}

bool QBTParticipantsUtil::OnAvatarDownloaded(const std::wstring& path)
{
    const auto it = m_pendingDownloads.find(path);
    // False for a path that was not requested, has already been handled or was forgotten by Reset.
    if (it == m_pendingDownloads.end())
        return false;
    m_avatarFiles[it->second] = path;
    m_pendingDownloads.erase(it);
    return true;
}
