/*
 * Feeds participant records and meeting events into the singleton store and checks its counts and
 * lookups, the order and texts of the rows, the pins and the pictures. In the direct tests records
 * go in through InitParticipants and RefreshParticipantList, and the row list is then told through
 * ListDone, Changed or PictureArrived. The sink tests instead send events to the event sink and
 * call Drain, so that the posted notifications reach the list. A participant's key is the user id
 * divided by 1024: 5120 and 5121 are one participant, and ids below 1024 share key 0. The store is
 * a singleton, so a test that destroys it must fetch the pointer again.
 */
#include "ServicesFixture.h"

#include "core/QBTKeyConstants.h"
#include "core/sink/QBTAppEvent.h"
#include "services/store/participants/AvatarFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using Store = QBTParticipantsUtil;

// Takes the record by value and returns the changed copy, so a shared constant such as Ann's
// record stays as it was and the helpers can be nested around Person.
ParticipantRecord Waiting(ParticipantRecord r)
{
    r.isInWaitingRoom = true;
    return r;
}
ParticipantRecord Hand(ParticipantRecord r)
{
    // Both hand flags go up together; the tests here do not cover a hand that is raised but not
    // visible.
    r.isHandRaised = 1;
    r.isHandRaiseVisible = 1;
    return r;
}
// Marks the record as the room's own. The host argument decides which view the tests get: a host
// sees waiting people and section headers, an attendee does not.
ParticipantRecord Me(ParticipantRecord r, bool host)
{
    r.isMyself = true;
    r.isHost = host;
    return r;
}

// The header of a 4x4 PNG: enough for the store to take the file for a picture.
void WritePictureHeader(const std::wstring& path)
{
    // A stream does not create missing folders, so the folder of the path must exist already. The
    // destructor closes the file, so its bytes are written out before the caller goes on to check
    // it.
    std::ofstream out(Bsx::WideToUtf8(path), std::ios::binary);
    const unsigned char png[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                   'I',  'H', 'D', 'R', 0,    0,    0,    4,    0, 0, 0, 4};
    // The length comes from sizeof because the bytes contain zeros, which would end a C string
    // early. Binary mode above keeps the newline bytes from being changed on platforms that
    // translate them.
    out.write(reinterpret_cast<const char*>(png), sizeof png);
}

} // namespace

// Fixture of the store tests. It adds a generator for long lists, in which the position of a
// record, its number and its key can be worked out from each other.
class ParticipantsTest : public ServicesFixture {
protected:
    // The room (key 100) and "p01", "p02" ... in keys 101 onwards: count records in all.
    static std::vector<ParticipantRecord> NumberedPeople(int count)
    {
        // The room's own record is always there, so even a count of 0 or 1 gives one record. Being
        // marked as the room itself, it leads the rows whatever its name is.
        std::vector<ParticipantRecord> page{Me(Person(1024 * 100, "A room"), false)};
        // Starts at 1 because the room already holds place 0. Record i has key 100 + i: a count of
        // 40 gives p01 to p39, and p30 has the id 1024 * 130.
        for (int i = 1; i < count; ++i) {
            char name[16];
            // Two digits keep the name order equal to the number order, so row i shows the person
            // numbered i. Without the padding p10 would sort ahead of p2.
            std::snprintf(name, sizeof name, "p%02d", i);
            page.push_back(Person(1024 * (100 + i), name));
        }
        return page;
    }
};

// Runs each case as a short script of events on a store of its own, then compares four counts. The
// counts must follow keys and not events, or repeated joins and leaves would make them drift.
TEST_F(ParticipantsTest, CountsFollowJoinsLeavesAndUpdates)
{
    struct Step {
        char kind; // j join, l leave, u update
        ParticipantRecord record;
    };
    // The four numbers are the expected counts after the last step, not after each one, so a case
    // passes through its intermediate states unchecked.
    struct Case {
        const char* name;
        bool waitingRoom;
        std::vector<Step> steps;
        int total, waiting, hands, displayed;
    };
    // 5120 and 5121 both divide to key 5, so these two records stand for one participant. The ids
    // 9216 and 20480 used below have keys 9 and 20 and are other people.
    const ParticipantRecord a = Person(5120, "Ann");
    ParticipantRecord a2 = Person(5121, "Ann again");
    // As an example, "leave lowers once" files Ann as waiting, takes her out with 5121, which has
    // the same key, and then sends a second leave for 5120. That one finds nobody, so the counts
    // must stop at 0 and not go to -1.
    const Case cases[] = {
        {"same key twice is one participant", true, {{'j', a}, {'j', a2}}, 1, 0, 0, 1},
        {"re-join with a raised hand counts the hand once", true, {{'j', Hand(a)}, {'j', Hand(a2)}}, 1, 0, 1, 1},
        {"waiting room off counts nobody waiting",
         false,
         {{'j', Waiting(a)}, {'j', Waiting(Person(9216, "B"))}},
         2,
         0,
         0,
         2},
        {"leave lowers once", true, {{'j', Waiting(a)}, {'l', a2}, {'l', a}}, 0, 0, 0, 0},
        // A repeated join counted twice would leave one participant and one hand counted after
        // the only leave.
        {"a re-join then its leave leaves nobody", true, {{'j', Hand(a)}, {'j', Hand(a2)}, {'l', a}}, 0, 0, 0, 0},
        {"update out of the waiting room", true, {{'j', Waiting(a)}, {'u', a2}}, 1, 0, 0, 1},
        {"update of a key not filed counts nothing", true, {{'j', a}, {'u', Waiting(Person(20480, "X"))}}, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a new store the records and counts of the previous case would carry over. The
        // waiting room switch is set before the first step, so the whole case is counted under it.
        Store::DestroyInstance();
        SetWaitingRoom(c.waitingRoom);
        Store* store = Store::GetInstance();
        for (const Step& step : c.steps) {
            // The letters j and l are tested for; whatever else stands in the table is sent as an
            // update.
            if (step.kind == 'j')
                store->OnUserJoin(step.record, true);
            else if (step.kind == 'l')
                store->OnUserLeft(step.record, true);
            else
                store->OnUserUpdate(step.record, true);
        }
        EXPECT_EQ(store->GetTotalCount(), c.total);
        EXPECT_EQ(store->GetWaitingCount(), c.waiting);
        EXPECT_EQ(store->GetRaisedHandCount(), c.hands);
        EXPECT_EQ(store->GetDisplayedParticipantCount(), c.displayed);
    }
    // The later record of a shared key wins.
    Store::DestroyInstance();
    Store::GetInstance()->OnUserJoin(a, true);
    Store::GetInstance()->OnUserJoin(a2, true);
    // The lookup uses the id of the first record and still gets the one filed under 5121, because
    // records are found by key.
    EXPECT_EQ(Store::GetInstance()->GetParticipantByUserId(5120).userName, "Ann again");
}

// Eight records, two of them waiting: the total stays 8 for both roles, while the displayed count
// drops the waiting two for an attendee, 8 - 2 = 6.
TEST_F(ParticipantsTest, AttendeeSeesSixOfEightHostSeesEight)
{
    SetWaitingRoom(true);
    for (bool host : {false, true}) {
        SCOPED_TRACE(host ? "host" : "attendee");
        Store::DestroyInstance();
        // The ids are multiples of 2048, so the eight records get the keys 2, 4, 6 up to 16 and
        // none of them replaces another.
        std::vector<ParticipantRecord> page{Me(Person(2048, "Room"), host)};
        for (int i = 1; i < 8; ++i)
            page.push_back(i <= 2 ? Waiting(Person(2048 * (i + 1), "W")) : Person(2048 * (i + 1), "P"));
        Store* store = Store::GetInstance();
        // Called here on a new store, before the records are filed. The eight records that follow
        // must still be counted in full.
        store->OnInitParticipantsDone();
        store->InitParticipants(page);
        store->RefreshParticipantList();
        EXPECT_EQ(store->GetTotalCount(), 8);
        EXPECT_EQ(store->GetDisplayedParticipantCount(), host ? 8 : 6);
    }
}

// With meeting type 0 the phone map takes just the party whose name is the stored callout name;
// with type 1 it takes both phone parties. Carol, whose record has no audioType of 2, is in
// neither.
TEST_F(ParticipantsTest, PhoneMapByMeetingType)
{
    ParticipantRecord phoneA = Person(4096, "Alice");
    phoneA.audioType = 2;
    ParticipantRecord phoneB = Person(8192, "Bob");
    phoneB.audioType = 2;
    const ParticipantRecord computer = Person(12288, "Carol");
    struct Case {
        int meetingType;
        // The first number is the meeting type, the second the expected size of the map: Bob alone
        // for type 0, Alice and Bob for type 1.
        size_t expected;
    } cases[] = {{0, 1u}, {1, 2u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meetingType);
        Store::DestroyInstance();
        // The meeting type and the callout name must be in the app data before RebuildUserMap runs
        // below, since the expected map depends on them.
        QBTAppData::GetInstance()->SetIntValue(c.meetingType, QBTKeyConstants::Key_QBTMeetingType);
        QBTAppData::GetInstance()->SetStringValue(QBTKeyConstants::Key_CalloutUserName, L"Bob");
        Store* store = Store::GetInstance();
        store->InitParticipants({phoneA, phoneB, computer});
        store->RebuildUserMap();
        EXPECT_EQ(store->userMap.size(), c.expected);
        EXPECT_TRUE(store->FindParticipantInMap(L"Bob"));
        // A leave has to take the party out of the map by itself; the map is not rebuilt before
        // the next check.
        store->OnUserLeft(phoneB, true);
        EXPECT_FALSE(store->FindParticipantInMap(L"Bob"));
    }
}

// A called party who joins or hangs up while the first pages still arrive is counted as the
// meeting has them when the list is complete, so the call neither ends early nor waits for a
// party already gone.
TEST_F(ParticipantsTest, PhoneMapAfterTheFirstPagesHoldsWhoIsThere)
{
    ParticipantRecord phoneA = Person(4096, "Alice");
    phoneA.audioType = 2;
    ParticipantRecord phoneB = Person(8192, "Bob");
    phoneB.audioType = 2;
    QBTAppData::GetInstance()->SetIntValue(1, QBTKeyConstants::Key_QBTMeetingType);
    Store* store = Store::GetInstance();
    store->InitParticipants({phoneA});
    // Both events fall after the page is filed and before the refresh. Alice is filed, Bob joins
    // and Alice leaves, 1 + 1 - 1 = 1, and the refresh must neither bring Alice back nor lose Bob.
    store->OnUserJoin(phoneB, true);
    store->OnUserLeft(phoneA, true);
    store->RefreshParticipantList();
    store->RebuildUserMap();
    EXPECT_EQ(store->userMap.size(), 1u);
    EXPECT_TRUE(store->FindParticipantInMap(L"Bob"));
    EXPECT_FALSE(store->FindParticipantInMap(L"Alice"));
    EXPECT_EQ(store->GetTotalCount(), 1);
}

// The sections come in a fixed order and names are compared only within a section, without regard
// to case. The records are filed out of order so that the result cannot come from the order of
// arrival.
TEST_F(ParticipantsTest, RowsInSectionOrderSortedByName)
{
    ParticipantList list(6);
    Store* store = Store::GetInstance();
    ParticipantRecord host = Person(3072, "Hosting");
    host.isHost = true;
    ParticipantRecord cohost = Person(4096, "zed co");
    cohost.isCoHost = true;
    ParticipantRecord videoOn = Person(5120, "Vid");
    // Having a camera and having it switched on are separate flags. Vid has both and comes before
    // Novid, who has the first one alone.
    videoOn.hasVideo = videoOn.isVideoOn = true;
    ParticipantRecord videoOff = Person(6144, "Novid");
    videoOff.hasVideo = true;
    store->InitParticipants({Person(7168, "bob"), Person(8192, "Bob"), Person(9216, "alice"), videoOff, videoOn, cohost,
                             Hand(Person(10240, "Hand")), host, Me(Person(2048, "Room"), false),
                             Person(512, "not a user")});
    store->RefreshParticipantList();
    list.ListDone();
    // Room, host, raised hand, co-host, camera on, camera off, then the rest by name. "zed co"
    // stands ahead of "alice" because its section comes first, and the last, empty text is the
    // place of id 512.
    const std::vector<std::wstring> expected = {L"Room",  L"Hosting", L"Hand", L"zed co", L"Vid",
                                                L"Novid", L"alice",   L"bob",  L"Bob",    L""};
    EXPECT_EQ(list.Texts(), expected);
    // "bob" (7168) and "Bob" (8192) compare equal: the smaller id first; the row map points at the
    // row that shows the key.
    ASSERT_NE(list.rows.Find(8192), nullptr);
    EXPECT_EQ(list.rows.Find(8192)->GetNameText(), L"Bob");
    EXPECT_EQ(list.rows.Find(512), nullptr) << "ids below 1024 get no row";
    EXPECT_EQ(list.rows.GetRowCount(), 10) << "the count includes the id below 1024: its place stays empty";
}

// The same three people seen by a host and then by an attendee. The host's headers are rows of
// their own, and the texts mark them with a leading #.
TEST_F(ParticipantsTest, HostSeesWaitingHeaderRowsAndInMeetingHeader)
{
    SetWaitingRoom(true);
    ParticipantList list(6);
    Store* store = Store::GetInstance();
    store->InitParticipants({Me(Person(2048, "Room"), true), Waiting(Person(4096, "Wendy")), Person(6144, "Pat")});
    store->RefreshParticipantList();
    list.ListDone();
    const std::vector<std::wstring> texts = list.Texts();
    // An ASSERT and not an EXPECT, because the lines below index up to texts[4] and must not run
    // on a shorter list.
    ASSERT_GE(texts.size(), 5u);
    EXPECT_EQ(texts[0], L"#Waiting room (1)");
    EXPECT_EQ(texts[1], L"Wendy");
    // The number counts the section's people, Room and Pat, and leaves out Wendy, who is under the
    // header above.
    EXPECT_EQ(texts[2], L"#In the meeting (2)");
    EXPECT_EQ(texts[3], L"Room");
    EXPECT_EQ(texts[4], L"Pat");
    EXPECT_FALSE(list.rows.GetWaitingHeader()->IsButtonVisible()) << "admit all only for two or more";

    // The attendee never sees the waiting section or the headers.
    Store::DestroyInstance();
    // The first list exists until the test ends, so the checks from here on must ask this one.
    ParticipantList attendee(6);
    // The old pointer went stale when the instance was destroyed, so it is fetched again before
    // use.
    store = Store::GetInstance();
    store->InitParticipants({Me(Person(2048, "Room"), false), Waiting(Person(4096, "Wendy")), Person(6144, "Pat")});
    store->RefreshParticipantList();
    attendee.ListDone();
    // Wendy is left out altogether and does not leave a gap: two rows and four padding rows fill
    // the view of six.
    EXPECT_EQ(attendee.Texts(), (std::vector<std::wstring>{L"Room", L"Pat", L"", L"", L"", L""}));
    EXPECT_EQ(attendee.rows.GetWaitingHeader(), nullptr);
}

// A list shorter than its view is padded up to the size of the view, and a row that loses its
// participant must also lose the name and the entry in the row map.
TEST_F(ParticipantsTest, SmallListIsPaddedAndRowsPastTheCountAreEmptied)
{
    ParticipantList list(6);
    Store* store = Store::GetInstance();
    store->InitParticipants({Me(Person(2048, "Room"), false), Person(4096, "Ann"), Person(6144, "Ben")});
    store->RefreshParticipantList();
    list.ListDone();
    EXPECT_EQ(list.rows.GetRowCount(), 6);
    EXPECT_EQ(list.Texts(), (std::vector<std::wstring>{L"Room", L"Ann", L"Ben", L"", L"", L""}));
    // Only the store hears of the leave here. The rows follow with list.Changed, so the order of
    // the two calls matters.
    store->OnUserLeft(Person(6144, "Ben"), true);
    list.Changed();
    EXPECT_EQ(list.Texts(), (std::vector<std::wstring>{L"Room", L"Ann", L"", L"", L"", L""}))
        << "the row of a participant who left shows nobody";
    EXPECT_EQ(list.rows.Find(6144), nullptr);
}

// Checks that an update leaves rows far from the view alone, which keeps a long list cheap to
// refresh. The names are changed behind the store's back so that a refreshed row can be told from
// an old one.
TEST_F(ParticipantsTest, UpdateRefreshesOnlyRowsNearTheView)
{
    ParticipantList list(6);
    Store* store = Store::GetInstance();
    std::vector<ParticipantRecord> page = NumberedPeople(30);
    store->InitParticipants(page);
    store->RefreshParticipantList();
    list.ListDone();
    list.ScrollTo(600);
    // If the list stopped at another position, the range of rows expected below would be wrong, so
    // the test ends here in that case.
    ASSERT_EQ(list.list->GetScrollPos().cy, 600);
    // Every name changes; only rows 8..18 may show the new ones.
    for (ParticipantRecord& record : page) {
        // "p07" becomes "n07" and "A room" becomes "n room", so the first letter alone tells
        // whether a row was refreshed.
        record.userName = "n" + record.userName.substr(1);
        // Writes into the map directly instead of sending an update, so no event of the store can
        // refresh the rows before the call to Update below.
        store->participantMap[Store::IdGroup(record.userId)] = record;
    }
    list.rows.Update(false, true);
    // The position 600 makes row 10 the first visible one, that is 60 per row. The refreshed range
    // runs from two rows above it to eight below, 8 to 18.
    EXPECT_EQ(list.rows.GetFirstVisibleRow(), 10);
    const auto& rows = list.rows.GetRows();
    for (int i = 0; i < 30; ++i) {
        const bool refreshed = i >= 8 && i <= 18;
        EXPECT_EQ(rows[i]->GetNameText()[0] == L'n', refreshed) << "row " << i;
    }
}

// A new initial list must replace the old rows and not add to them, also when it is shorter than
// the one before.
TEST_F(ParticipantsTest, InitialListReplacesEarlierRowsInOrder)
{
    ParticipantList list(4);
    Store* store = Store::GetInstance();
    store->InitParticipants(
        {Person(4096, "zz"), Person(5120, "yy"), Person(6144, "xx"), Person(7168, "ww"), Person(8192, "vv")});
    store->RefreshParticipantList();
    list.ListDone();
    // A second initial list (the meeting restarted its list) with fewer, other participants.
    store->OnInitParticipantsDone();
    store->InitParticipants({Person(9216, "Mia"), Person(700, "low id"), Person(10240, "Leo")});
    store->RefreshParticipantList();
    list.ListDone();
    // Three records are filed and the view holds four. Leo and Mia are sorted by name, the third
    // place belongs to id 700, which gets no row text, and the fourth is padding.
    EXPECT_EQ(list.Texts(), (std::vector<std::wstring>{L"Leo", L"Mia", L"", L""}));
    // The rows may serve new people, but the row map must forget the old keys, or a later lookup
    // would lead to a row that shows somebody else.
    EXPECT_EQ(list.rows.Find(8192), nullptr);
    ASSERT_NE(list.rows.Find(9216), nullptr);
    EXPECT_EQ(list.rows.Find(9216)->GetNameText(), L"Mia");
}

// The cases share one store and one pin manager and run in order, so each expected list includes
// what the cases before it left behind.
TEST_F(ParticipantsTest, PinsRefreshThePinnedRows)
{
    Store* store = Store::GetInstance();
    store->InitParticipants({Person(4096, "Ann"), Person(8192, "Ben")});
    // The list has one entry per screen, with 0 where nobody is pinned. A pin on screen 2
    // therefore needs three entries, and taking it away again leaves three zeros, not an empty
    // list.
    struct Case {
        int screen;
        int32_t user;
        std::vector<int32_t> pins;
    } cases[] = {
        {3, 4096, {}},           // screen 3 is not stored
        {2, 4096, {0, 0, 4096}}, // fillers below
        {2, 8192, {0, 0, 8192}}, // replaced
        {2, -1, {0, 0, 0}},      // unpinned
        {0, -1, {0, 0, 0}},      // unpinning an empty screen changes nothing
    };
    for (const Case& c : cases) {
        PinUserItem item;
        item.screenIndex = c.screen;
        item.userId = c.user;
        item.isPinned = c.user != -1;
        // The manager gets the pin before the store is told of it, and the pins are compared after
        // both calls.
        QBTPinUserManager::GetInstance()->SetPinnedUser(item);
        store->OnPinUserChanged(item);
        EXPECT_EQ(store->GetScreenPins(), c.pins) << "screen " << c.screen << " user " << c.user;
    }
}

// The slots are indexed by screen. A pin on screen 2 fills slots 0 and 1 with empty items, and the
// checks show where those fillers count and where they do not.
TEST_F(ParticipantsTest, PinManagerSlots)
{
    QBTPinUserManager* pins = QBTPinUserManager::GetInstance();
    PinUserItem item;
    item.screenIndex = 2;
    item.userId = 5121;
    item.isPinned = true;
    item.canControlCamera = true;
    pins->SetPinnedUser(item);
    EXPECT_EQ(pins->GetPinnedUsers().size(), 3u);
    // Three slots but one pin: the fillers are not counted.
    EXPECT_EQ(pins->GetPinnedCount(), 1);
    EXPECT_TRUE(pins->IsUserPinned(5120)) << "same user key";
    EXPECT_TRUE(pins->IsUserPinned(100)) << "an all-zero filler names the ids below 1024";
    // 5122 divides to key 5 like the pinned 5121, whose item allows camera control. 9000 has key 8
    // and matches nothing.
    EXPECT_TRUE(pins->IsFlaggedPinUser(5122));
    EXPECT_FALSE(pins->IsFlaggedPinUser(9000));
    EXPECT_TRUE(pins->HasFlaggedUser());
    // An index past the three slots gives an item with -1 for user and screen, so a caller can
    // tell it from a filler, whose ids are 0.
    EXPECT_EQ(pins->GetPinnedUserAt(5).userId, -1);
    EXPECT_EQ(pins->GetPinnedUserAt(5).screenIndex, -1);
    // Screen 3 is out of range: the item is dropped and the slots do not grow to four.
    item.screenIndex = 3;
    pins->SetPinnedUser(item);
    EXPECT_EQ(pins->GetPinnedUsers().size(), 3u);
}

// Turning silent mode on is repeated on purpose. The page is not changed the second time, but
// listeners still get their notification, so the count reaches 2.
TEST_F(ParticipantsTest, SilentModeShowsItsPageAndPosts74)
{
    NotificationRecorder recorder({QBTNotificationId::UltrasoundMeetingState});
    Store* store = Store::GetInstance();
    store->DoInSilentModeNotification(true);
    Drain();
    EXPECT_TRUE(store->silentMode);
    EXPECT_EQ(PageController::GetInstance()->GetCurrentPageType(), PageType{27});
    store->DoInSilentModeNotification(true);
    Drain();
    EXPECT_EQ(recorder.Count(74), 2) << "already on the page: only the flag and 74";
    store->DoInSilentModeNotification(false);
    // There is no Drain before this check: the page must have been left by the time the call
    // returns.
    EXPECT_NE(PageController::GetInstance()->GetCurrentPageType(), PageType{27});
}

// Follows one picture from the name of its file through the download to the row that shows it. The
// test itself plays the service that writes the file.
TEST_F(ParticipantsTest, PictureCacheNamesAndDownloads)
{
    ParticipantList list(4);
    LoginInfo login;
    // Used unchanged in a path, this account text would climb out of the data folder, which the
    // check of the parent folder below would notice.
    login.text2 = "../../etc";
    QBTAppData::GetInstance()->SetLoginInfo(login);
    Store* store = Store::GetInstance();
    ParticipantRecord ann = Person(4096, "Ann");
    ann.avatarUrl = "https://pictures.example/ann.png";
    const Bsx::CStringT path = store->GetAvatarFilePath(ann);
    // The name depends on the address of the picture alone, so the same address leads to the same
    // file again and a new address to a new one.
    EXPECT_EQ(store->GetAvatarFileName(ann), L"conf_avatar_" + Bsx::Utf8ToWide(AvatarFiles::Md5Hex(ann.avatarUrl)));
    EXPECT_EQ(AvatarFiles::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    // The file's folder must be a direct child of the data folder, neither deeper nor elsewhere.
    const std::filesystem::path folder = std::filesystem::path(Bsx::WideToUtf8(path)).parent_path();
    EXPECT_EQ(folder.parent_path(), std::filesystem::path(m_home->DataFolder())) << "stays in the data folder";

    store->InitParticipants({ann});
    store->RefreshParticipantList();
    list.ListDone();
    // The list has been laid out by now and has led to one request, for Ann's picture.
    EXPECT_EQ(service.CountOf("DownloadFile"), 1u);
    // A file that is no picture is not usable; a PNG header with a size is.
    WritePictureHeader(path);
    EXPECT_TRUE(Store::IsUsableImageFile(path));
    // A path nobody waits for is refused, and the refusal must not leave an entry among the
    // picture files.
    EXPECT_FALSE(store->OnAvatarDownloaded(L"/not/pending.png"));
    EXPECT_TRUE(store->GetAvatarFiles().empty());
    EXPECT_TRUE(store->OnAvatarDownloaded(path)) << "a participant's picture: the sink tells the list";
    list.PictureArrived();
    EXPECT_EQ(list.rows.Find(4096)->GetAvatarPath(), path);

    // Another account gets a folder of its own.
    login.text2 = "other";
    QBTAppData::GetInstance()->SetLoginInfo(login);
    // parent_path drops the closing slash, so it is put back here; otherwise the two texts could
    // differ by the slash alone and the check would prove nothing.
    EXPECT_NE(store->GetAvatarFolder(), Bsx::CStringT(Bsx::Utf8ToWide(folder.string() + "/")));
}

// Whatever the text, the result must be one usable folder name: not empty, without separators and
// without a step to a parent folder. This needs no store, hence the plain TEST.
TEST(AvatarFilesTest, SafeFolderNames)
{
    for (const char* text : {"", ".", "..", "../x", "/abs/path", "a/b", "a\\b", "name with space", "Zoë"}) {
        const std::string name = AvatarFiles::SafeFolderName(text);
        SCOPED_TRACE(text);
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(name.find('/'), std::string::npos);
        EXPECT_EQ(name.find('\\'), std::string::npos);
        EXPECT_EQ(name.find(".."), std::string::npos);
        EXPECT_NE(name, ".");
    }
    // A name made of permitted characters comes back unchanged.
    EXPECT_EQ(AvatarFiles::SafeFolderName("room_1@corp"), "room_1@corp");
    // Replacing the slash by a fixed character could give two accounts the same folder; different
    // texts must stay different here.
    EXPECT_NE(AvatarFiles::SafeFolderName("a/b"), AvatarFiles::SafeFolderName("a.b"));
}

// The panel's list makes its rows itself: a view of four for two participants is two rows and two
// padding rows. The store alone keeps records and counts and touches no list.
TEST_F(ParticipantsTest, TheListMakesItsRowsAndTheStoreAloneNone)
{
    ParticipantList list(4);
    Store* store = Store::GetInstance();
    store->InitParticipants({Person(2048, "Ann"), Person(3072, "Bob")});
    store->RefreshParticipantList();
    list.ListDone();
    EXPECT_EQ(list.list->GetCount(), 4) << "two participants and two padding rows";
    EXPECT_EQ(list.rows.GetRowCount(), 4);
    ASSERT_NE(list.rows.Find(3072), nullptr);
    EXPECT_EQ(list.rows.Find(3072)->GetNameText(), L"Bob");
    // The list control holds the very objects that the row list keeps, in the same order, and not
    // copies of them.
    EXPECT_EQ(list.list->GetItemAt(0), list.rows.GetRows()[0]);

    // Without the panel's notifications the store keeps its records and counts and no list
    // changes.
    store->Reset();
    // This list is never told ListDone or Changed, which is why it must stay empty while the store
    // counts 2 + 1 = 3 people.
    ParticipantList bare(4);
    store->InitParticipants({Person(2048, "Ann"), Person(3072, "Bob")});
    store->RefreshParticipantList();
    store->OnUserJoin(Person(4096, "Cy"), true);
    EXPECT_EQ(store->GetTotalCount(), 3);
    EXPECT_EQ(bare.rows.GetRowCount(), 0);
    EXPECT_EQ(bare.list->GetCount(), 0);
    EXPECT_EQ(bare.rows.Find(2048), nullptr);
}

// A count change while the list is whole must not empty the store for a moment: a participant
// event meanwhile (notification 60) would end a camera offer whose participant is missing.
TEST_F(ParticipantsTest, ACountChangeLeavesACameraOfferRunning)
{
    QBTAppEvent* sink = QBTController::GetInstance()->GetEventSink();
    std::vector<ParticipantRecord> everyone;
    // The keys run from 10 to 129, one for each person, so the map size checked below equals the
    // number of people.
    for (int i = 0; i < 120; ++i) {
        ParticipantRecord record = Person((10 + i) << 10, "p" + std::to_string(i));
        record.canBeCameraControlled = true;
        everyone.push_back(record);
    }
    auto page = [&everyone](int offset) {
        // The end is capped at the size of the list: offset 100 gives the last 20 records and not
        // 50. The offset itself must not be past the end.
        const auto end = std::min<std::size_t>(everyone.size(), static_cast<std::size_t>(offset) + 50);
        return std::vector<ParticipantRecord>(everyone.begin() + offset, everyone.begin() + end);
    };
    // Offsets 0, 50 and 100: the third page brings the number of records up to the announced 120
    // and makes the list whole.
    for (int offset = 0; offset < 120; offset += 50)
        sink->onUpdateInitMeetingParticipants(page(offset), 120, offset);
    ASSERT_EQ(Store::GetInstance()->participantMap.size(), 120u);

    RemoteCameraControlManager* camera = RemoteCameraControlManager::GetInstance();
    FarEndCameraRequest offer;
    offer.requestType = RemoteCameraControlManager::kOffer;
    // Person 110 is on the third page. The first page, sent again below, does not contain this
    // person, so a store that was emptied and refilled from that page would lose the one who
    // offers the camera.
    offer.userId = everyone[110].userId;
    offer.isOfferOpen = offer.isOfferAllowed = true;
    camera->OnCameraControlRequest(offer);
    ASSERT_EQ(camera->GetOfferingUser(), offer.userId);

    // Someone joins: the room reports the new count, answers with its first page, then the join.
    sink->onParticipantCountChangedNotification(121);
    sink->onUpdateInitMeetingParticipants(page(0), 121, 0);
    // The first field of the event is 0 for a join; the leaves in later tests use 1. Key 500 is
    // outside 10 to 129, so the map grows to 121.
    sink->onParticipantEventNotification({ParticipantEvent{0, 0, "", Person(500 << 10, "new")}});
    Drain();
    EXPECT_EQ(camera->GetOfferingUser(), offer.userId);
    EXPECT_EQ(Store::GetInstance()->participantMap.size(), 121u);
}

// Between events the sections are moved record by record; a record the store did not write
// itself (the camera flags of a request) still moves with the next event.
TEST_F(ParticipantsTest, EventsMoveTheirRecordsAndFlagsWrittenElsewhereFollow)
{
    ParticipantList list(8);
    Store* store = Store::GetInstance();
    store->InitParticipants({Me(Person(2048, "Room"), false), Person(4096, "Ann"), Person(5120, "Ben")});
    store->RefreshParticipantList();
    list.ListDone();
    ASSERT_EQ(list.Texts(), (std::vector<std::wstring>{L"Room", L"Ann", L"Ben", L"", L"", L"", L"", L""}));

    // Abe has to be put ahead of Ann and Ben by name, although he arrived last.
    store->OnUserJoin(Person(6144, "Abe"), true);
    list.Changed();
    EXPECT_EQ(list.Texts(), (std::vector<std::wstring>{L"Room", L"Abe", L"Ann", L"Ben", L"", L"", L"", L""}));
    // Ben's camera goes on through the flags of a request: he leads the others at the next event.
    QBTAppData::GetInstance()->UpdateParticipantFlags(5120, ParticipantFlagBytes{1, 0, 1, 0, 0});
    // The event is about Ann, whose raised hand moves her up. It must also pick up Ben's changed
    // flags, which puts him ahead of Abe.
    store->OnUserUpdate(Hand(Person(4096, "Ann")), true);
    list.Changed();
    EXPECT_EQ(list.Texts(), (std::vector<std::wstring>{L"Room", L"Ann", L"Ben", L"Abe", L"", L"", L"", L""}));
    store->OnUserLeft(Person(4096, "Ann"), true);
    list.Changed();
    // The record passed here has no camera flags, so Ben goes back among the others and sorts
    // after Abe.
    store->OnUserStatusChanged(Person(5120, "Ben"), true);
    list.Changed();
    EXPECT_EQ(list.Texts(), (std::vector<std::wstring>{L"Room", L"Abe", L"Ben", L"", L"", L"", L"", L""}));
    // Ben must have been moved and not copied: an entry left in this section would show him twice.
    EXPECT_EQ(store->GetCategory(Store::kVideoOn).size(), 0u);
}

// A big list builds the controls of the rows in view only; a row further down keeps its
// participant and shows it when it is first painted.
TEST_F(ParticipantsTest, RowsOutOfViewAreBuiltWhenFirstPainted)
{
    ParticipantList list(4);
    Store* store = Store::GetInstance();
    std::vector<ParticipantRecord> page = NumberedPeople(40);
    store->InitParticipants(page);
    store->RefreshParticipantList();
    list.ListDone();
    ASSERT_EQ(list.rows.GetRowCount(), 40);
    // The row's container exists from the start; its inner controls do not. The pointer is kept to
    // check that the same container is filled later.
    auto* far = static_cast<DuiLib::CContainerUI*>(list.rows.GetRows()[30]->GetControl());
    EXPECT_EQ(far->FindSubControl(L"InMeeting_ParticipantItem_UserName"), nullptr) << "not built out of view";
    // The name comes from the row itself, so it can be read before there is a label to show it.
    EXPECT_EQ(list.rows.GetRows()[30]->GetNameText(), L"p30");
    ASSERT_NE(list.rows.Find(1024 * 130), nullptr);

    // With 40 rows and a view of four the list can scroll this far, which puts row 30 at the top
    // of the view.
    list.ScrollTo(30 * ParticipantsRows::kRowHeight);
    // Painting is asked for by hand, and the area is marked as changed first so that there is
    // something to paint.
    list.manager.Invalidate();
    list.manager.Paint();
    auto* name = dynamic_cast<DuiLib::CLabelUI*>(far->FindSubControl(L"InMeeting_ParticipantItem_UserName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetText(), L"p30");
    EXPECT_GT(name->GetPos().right, name->GetPos().left) << "laid out in the paint that built it";
    // Building the controls late must not change whose row it is: the id is still that of p30.
    EXPECT_EQ(list.rows.GetRows()[30]->GetUserId(), 1024 * 130);
}

// The road runs one way: the sink files a batch of events with the store, which draws nothing;
// the one notification of the batch then lays the list out, and a picture that arrives reaches
// the list the same way.
TEST_F(ParticipantsTest, TheSinkRoadReachesTheListByItsNotificationsOnly)
{
    ParticipantList list(6);
    NotificationRecorder recorder({QBTNotificationId::ParticipantsChanged, QBTNotificationId::ParticipantListData});
    LoginInfo login;
    login.text2 = "room";
    // The account is set before any picture path is asked for, because the folder of the pictures
    // depends on it.
    QBTAppData::GetInstance()->SetLoginInfo(login);
    QBTAppEvent* sink = QBTController::GetInstance()->GetEventSink();
    ParticipantRecord ann = Person(4096, "Ann");
    ann.avatarUrl = "https://pictures.example/ann.png";
    // Two records with an announced total of 2 at offset 0, so this one page completes the list.
    sink->onUpdateInitMeetingParticipants({Me(Person(2048, "Room"), false), ann}, 2, 0);
    EXPECT_TRUE(list.Texts().empty()) << "nothing drawn before the notification";
    Drain();
    ASSERT_EQ(list.Texts(), (std::vector<std::wstring>{L"Room", L"Ann", L"", L"", L"", L""}));

    sink->onParticipantEventNotification({ParticipantEvent{0, 0, "", Person(5120, "Cy")},
                                          ParticipantEvent{0, 0, "", Person(6144, "Bo")},
                                          ParticipantEvent{1, 0, "", ann}});
    // The store has filed all three events by now, yet the rows still show the old state until the
    // notification is delivered.
    EXPECT_EQ(list.Texts(), (std::vector<std::wstring>{L"Room", L"Ann", L"", L"", L"", L""}));
    Drain();
    // The recorder has been listening since the start, so the initial list did not post a 60
    // either.
    EXPECT_EQ(recorder.Count(60), 1) << "one notification for the batch";
    EXPECT_EQ(list.Texts(), (std::vector<std::wstring>{L"Room", L"Bo", L"Cy", L"", L"", L""}));

    sink->onParticipantEventNotification({ParticipantEvent{0, 0, "", ann}});
    Drain();
    const Bsx::CStringT path = Store::GetInstance()->GetAvatarFilePath(ann);
    // The file is written before its result is reported, as a real download would leave it.
    WritePictureHeader(path);
    ASSERT_NE(list.rows.Find(4096), nullptr);
    EXPECT_TRUE(list.rows.Find(4096)->GetAvatarPath().empty());
    sink->onDownloadFileResult(path, 0);
    EXPECT_TRUE(list.rows.Find(4096)->GetAvatarPath().empty()) << "nothing drawn before the notification";
    Drain();
    // One picture, one notification; the row gets its path when that is delivered and not when the
    // result comes in.
    EXPECT_EQ(recorder.Count(39), 1);
    EXPECT_EQ(list.rows.Find(4096)->GetAvatarPath(), path);
}

// Someone who leaves while the initial list is still coming in page by page stays gone when the
// list is whole: the pages' records are not filed a second time over the leave.
TEST_F(ParticipantsTest, ALeaveBetweenTheInitialPagesLeavesNoGhostRow)
{
    ParticipantList list(6);
    QBTAppEvent* sink = QBTController::GetInstance()->GetEventSink();
    const ParticipantRecord ann = Person(4096, "Ann");
    // Three people are announced and two delivered, so the list stays incomplete until the page at
    // offset 2.
    sink->onUpdateInitMeetingParticipants({Me(Person(2048, "Room"), false), ann}, 3, 0);
    sink->onParticipantEventNotification({ParticipantEvent{1, 0, "", ann}});
    // The offset still counts Ann, who has left: 2 + 1 reaches the announced 3 and ends the list,
    // while the store holds 3 - 1 = 2 people.
    sink->onUpdateInitMeetingParticipants({Person(5120, "Ben")}, 3, 2);
    Drain();
    Store* store = Store::GetInstance();
    EXPECT_FALSE(store->HasParticipant(4096));
    EXPECT_EQ(store->GetTotalCount(), 2);
    EXPECT_EQ(list.rows.Find(4096), nullptr);
    EXPECT_EQ(list.Texts(), (std::vector<std::wstring>{L"Room", L"Ben", L"", L"", L"", L""}));
}
