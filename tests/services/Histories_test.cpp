/*
 * Checks the two stored histories, called numbers kept per type and recently joined meetings,
 * first as text read and written by static functions and then through their singletons and the
 * local store. A restart is played by destroying a singleton and reading the store again, which
 * shows that changes were written at once. Both lists hold at most ten entries and are returned
 * newest first. Their stored order differs: call-outs are written oldest first, joins newest
 * first.
 */
#include "ServicesTestEnv.h"

#include "core/QBTKeyConstants.h"
#include "services/store/history/QBTCallOutHistory.h"
#include "services/store/history/QBTRecentJoin.h"

#include <string>
#include <vector>

namespace {

// Both singletons are destroyed before and after each test, so no list in memory passes from one
// test to the next. On the way down they go before the base fixture is taken apart.
class HistoriesTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        QBTCallOutHistory::DestroyInstance();
        QBTRecentJoin::DestroyInstance();
    }
    void TearDown() override
    {
        QBTCallOutHistory::DestroyInstance();
        QBTRecentJoin::DestroyInstance();
        ServicesTest::TearDown();
    }
    // A fresh history object reading what the store holds, as after a restart.
    QBTCallOutHistory* Reloaded()
    {
        // This invalidates any history pointer taken earlier, so tests fetch the instance again
        // after a reload.
        QBTCallOutHistory::DestroyInstance();
        return QBTCallOutHistory::GetInstance();
    }
    // Reads the raw stored text, past the history objects, to show what was really written.
    static Bsx::CStringT Stored(const wchar_t* key) { return QBTAppData::GetInstance()->GetValueFromLocalDB(key); }
};

// Values as the plain list form writes them (oldest first), and what reading them gives.
TEST(CallOutHistoryFormatTest, ReadsEveryPlainValue)
{
    // A value needs at least one ";" to hold entries, and empty entries are skipped. Within an
    // entry the first field is the number and the second the time; later fields are ignored. A
    // time that is absent, empty or not a number becomes -1, so "5551234,,1700000000" gives -1
    // because its second field is empty.
    struct Case {
        const wchar_t* stored;
        std::vector<std::pair<std::wstring, int64_t>> entries; // oldest first
    } cases[] = {
        {L"", {}},
        {L"5551234,1700000000", {}}, // no ";" at all
        {L";5551234,1700000000", {{L"5551234", 1700000000}}},
        {L";111,1;222,2;;333,-3", {{L"111", 1}, {L"222", 2}, {L"333", -3}}},
        {L";5551234", {{L"5551234", -1}}},             // no time
        {L";,1700000000", {}},                         // empty number: dropped
        {L";5551234,,1700000000", {{L"5551234", -1}}}, // empty field between number and time
        {L";5551234,abc", {{L"5551234", -1}}},
        {L";5551234,17,extra,fields", {{L"5551234", 17}}},
        {L";a%3Bb,5", {{L"a%3Bb", 5}}}, // "%" in a plain value is an ordinary character
    };
    for (const Case& c : cases) {
        // Starts with a stale entry, so decoding is seen to replace the list rather than add to
        // it, even for an empty value.
        std::vector<CallOutHistoryEntry> list{{L"stale", 1}};
        QBTCallOutHistory::DecodeHistory(c.stored, list);
        ASSERT_EQ(list.size(), c.entries.size()) << Bsx::WideToUtf8(c.stored);
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].number, c.entries[i].first);
            EXPECT_EQ(list[i].callTime, c.entries[i].second);
        }
    }
}

TEST(CallOutHistoryFormatTest, WritesThePlainFormAndEscapesOnlyWhenNeeded)
{
    // Each entry is written with a ";" in front, the first one too, which is the separator the
    // reader insists on.
    EXPECT_EQ(QBTCallOutHistory::EncodeHistory({}), L"");
    EXPECT_EQ(QBTCallOutHistory::EncodeHistory({{L"111", 1}, {L"222", -1}}), L";111,1;222,-1");
    // Numbers with separators or the escape marker survive a round trip.
    const std::vector<CallOutHistoryEntry> awkward{
        {L"sip:ann;transport=tls", 10}, {L"1,2", 11}, {L"100%", 12}, {L"~tilde", 13}, {L"plain", 14}};
    const Bsx::CStringT stored = QBTCallOutHistory::EncodeHistory(awkward);
    // The leading "~" marks the escaped form. A plain value starts with ";", so the reader can
    // tell them apart and leaves "a%3Bb" in a plain value as it is.
    EXPECT_EQ(stored.substr(0, 1), L"~");
    std::vector<CallOutHistoryEntry> back;
    QBTCallOutHistory::DecodeHistory(stored, back);
    ASSERT_EQ(back.size(), awkward.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].number, awkward[i].number);
        EXPECT_EQ(back[i].callTime, awkward[i].callTime);
    }
}

TEST_F(HistoriesTest, CallOutListKeepsTenNewestAndWritesThrough)
{
    QBTCallOutHistory* history = QBTCallOutHistory::GetInstance();
    // Makes 5550000 to 5550009 and then 55500010, eleven numbers for ten places, so 5550000 drops
    // out.
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(history->AddHistory(Bsx::CStringT(L"555000" + std::to_wstring(i)), 1, 100 + i));
    auto list = history->GetHistory(1);
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front().number, L"55500010"); // newest first
    EXPECT_EQ(list.back().number, L"5550001");   // the first one added is gone
    // Called again: moves to the newest place with its new time; the length stays.
    EXPECT_TRUE(history->AddHistory(std::string("5550005"), 1, 999));
    list = Reloaded()->GetHistory(1);
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front().number, L"5550005");
    EXPECT_EQ(list.front().callTime, 999);

    // Deleting the newest and reloading keeps the order of the rest.
    history = QBTCallOutHistory::GetInstance();
    // The number was called twice but held one place, so deleting it leaves nine entries and no
    // older copy.
    history->DeleteHistory(1, L"5550005");
    list = Reloaded()->GetHistory(1);
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list.front().number, L"55500010");
    EXPECT_EQ(list[1].number, L"5550009");

    // Refusals.
    history = QBTCallOutHistory::GetInstance();
    // An empty number is refused, and so are types outside 1 to 4. Reading an unknown type gives
    // an empty list.
    EXPECT_FALSE(history->AddHistory(L"", 1, 1));
    EXPECT_FALSE(history->AddHistory(L"1", 5, 1));
    EXPECT_FALSE(history->AddHistory(L"1", 0, 1));
    EXPECT_TRUE(history->GetHistory(7).empty());
}

TEST_F(HistoriesTest, SeparatorsInNumbersSurviveARestart)
{
    QBTCallOutHistory::GetInstance()->AddHistory(L"sip:desk;user=phone", 2, 5);
    // The second number holds commas, which also separate the fields. As the newer entry it is
    // read back at index 0.
    QBTCallOutHistory::GetInstance()->AddHistory(L"+1 555,,123#", 2, 6);
    const auto list = Reloaded()->GetHistory(2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].number, L"+1 555,,123#");
    EXPECT_EQ(list[1].number, L"sip:desk;user=phone");
    EXPECT_EQ(list[1].callTime, 5);
}

TEST_F(HistoriesTest, OldStoredValuesLoadAndTypesAreKeptApart)
{
    // Written straight to the store, then loaded by a new object. The first key feeds type 1 and
    // the second type 3, while type 2 stays empty. As the oldest entry is stored first, 222 is the
    // newest.
    QBTAppData::GetInstance()->SetValueToLocalDB(QBTKeyConstants::PSTN_PHONE_CALLOUT_HISTORY, L";111,1;222,2");
    QBTAppData::GetInstance()->SetValueToLocalDB(QBTKeyConstants::CLOUD_PBX_CALLOUT_HISTORY, L";3001,3");
    QBTCallOutHistory* history = Reloaded();
    EXPECT_EQ(history->GetHistory(1).size(), 2u);
    EXPECT_EQ(history->GetHistory(1).front().number, L"222");
    EXPECT_EQ(history->GetHistory(3).front().number, L"3001");
    EXPECT_TRUE(history->GetHistory(2).empty());

    // Type 4 lives in memory only.
    EXPECT_TRUE(history->AddHistory(L"444", 4, 4));
    ASSERT_EQ(history->GetHistory(4).size(), 1u) << "kept in memory before the reload";
    EXPECT_EQ(history->GetHistory(4).front().number, L"444");
    EXPECT_EQ(Reloaded()->GetHistory(4).size(), 0u) << "and gone after it";
    // Reloaded() destroyed the object behind the old pointer, so it is fetched again before
    // clearing.
    history = QBTCallOutHistory::GetInstance();
    history->ClearHistory(1);
    EXPECT_TRUE(Stored(QBTKeyConstants::PSTN_PHONE_CALLOUT_HISTORY).empty());
    EXPECT_TRUE(Reloaded()->GetHistory(1).empty());

    // Histories switched off: nothing is recorded.
    LoginInfo info;
    // The switch comes with the login data. AddHistory then reports false and the store stays
    // empty.
    info.disableCallHistory = true;
    QBTAppData::GetInstance()->SetLoginInfo(info);
    EXPECT_FALSE(QBTCallOutHistory::GetInstance()->AddHistory(L"999", 1, 9));
    EXPECT_TRUE(Stored(QBTKeyConstants::PSTN_PHONE_CALLOUT_HISTORY).empty());
}

// ---------------------------------------------------------------------------------------------
// Recent joins

TEST(RecentJoinFormatTest, ReadsEveryPlainValue)
{
    // Fields are topic, id and time, with ";" between entries and none in front. An entry without
    // an id is dropped, an empty topic is kept, and a missing time becomes -1. Topics are base64,
    // whose alphabet has neither separator.
    struct Case {
        const wchar_t* stored;
        std::vector<std::tuple<std::wstring, std::wstring, int64_t>> entries; // newest first
    } cases[] = {
        {L"", {}},
        {L"no comma", {}},
        {L"VG9waWM=,81234567890,1700000000", {{L"VG9waWM=", L"81234567890", 1700000000}}},
        {L",81234567890,5", {{L"", L"81234567890", 5}}}, // no topic yet
        {L"VA==,111,1;;VQ==,222,2", {{L"VA==", L"111", 1}, {L"VQ==", L"222", 2}}},
        {L"VA==,111", {{L"VA==", L"111", -1}}},
        {L"VA==,,7", {}}, // no id: dropped
    };
    for (const Case& c : cases) {
        std::vector<RecentJoinEntry> list{{L"x", L"stale", 1}};
        QBTRecentJoin::DecodeList(c.stored, list);
        ASSERT_EQ(list.size(), c.entries.size()) << Bsx::WideToUtf8(c.stored);
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].topic, std::get<0>(c.entries[i]));
            EXPECT_EQ(list[i].meetingId, std::get<1>(c.entries[i]));
            EXPECT_EQ(list[i].joinTime, std::get<2>(c.entries[i]));
        }
    }
    // Eleven stored entries read in full.
    Bsx::CStringT eleven;
    // Builds ",100,1;,101,1" and so on up to 110, with empty topics. Decoding does not trim to
    // ten; that happens when a join is recorded. Encoding must give back the same text.
    for (int i = 0; i < 11; ++i)
        eleven += std::wstring(i ? L";" : L"") + L"," + std::to_wstring(100 + i) + L",1";
    std::vector<RecentJoinEntry> list;
    QBTRecentJoin::DecodeList(eleven, list);
    EXPECT_EQ(list.size(), 11u);
    EXPECT_EQ(QBTRecentJoin::EncodeList(list), eleven);
}

TEST_F(HistoriesTest, RecentJoinsRecordRefreshTopicAndTrim)
{
    QBTRecentJoin* joins = QBTRecentJoin::GetInstance();
    // The clock counts milliseconds and join times are seconds, so the later 2'000'000'000 is
    // stored as 2'000'000.
    clock.SetWallTimeMs(1'000'000'000);
    // Records ids ending in 800 to 810. The last one comes first and the one ending in 800 is
    // trimmed.
    for (int i = 0; i < 11; ++i)
        joins->UpdateRecentJoin(Bsx::CStringT(std::to_wstring(81234567800 + i)));
    auto list = joins->GetRecentJoinList();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front().meetingId, L"81234567810");

    MeetingInfo info;
    // The meeting number must match a listed id for the topic to be stored. This topic holds both
    // separators on purpose.
    info.meetingNumber = "81234567803";
    info.text0 = "Budget; Q3, final";
    joins->UpdateMeetingTopic(info);
    clock.SetWallTimeMs(2'000'000'000);
    joins->RefreshRecentJoin(L"81234567803"); // keeps its topic, new time, to the front
    joins->RefreshRecentJoin(L"unknown");     // nothing
    QBTRecentJoin::DestroyInstance();
    joins = QBTRecentJoin::GetInstance();
    // The joins are loaded by this explicit call, whereas the call-out history needs no such step
    // after Reloaded().
    joins->LoadFromLocalDB();
    list = joins->GetRecentJoinList();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front().meetingId, L"81234567803");
    EXPECT_EQ(list.front().joinTime, 2'000'000);
    EXPECT_EQ(list.front().topic, L"QnVkZ2V0OyBRMywgZmluYWw="); // base64: separators cannot appear
    EXPECT_TRUE(joins->ContainsMeeting(std::string("81234567803")));

    // Recording a listed meeting again moves it to the front with an empty topic.
    joins->UpdateRecentJoin(L"81234567803");
    // This is the difference between the two calls: RefreshRecentJoin keeps the topic,
    // UpdateRecentJoin clears it.
    EXPECT_TRUE(joins->GetRecentJoinList().front().topic.empty());

    // A meeting id holding separators survives, and an empty stored value leaves the list alone.
    joins->UpdateRecentJoin(L"room;a,b");
    QBTRecentJoin::DestroyInstance();
    joins = QBTRecentJoin::GetInstance();
    joins->LoadFromLocalDB();
    EXPECT_EQ(joins->GetRecentJoinList().front().meetingId, L"room;a,b");
    joins->RemoveRecentJoin(L"room;a,b");
    EXPECT_FALSE(joins->ContainsMeeting(L"room;a,b"));
    joins->ClearRecentJoin();
    EXPECT_TRUE(Stored(QBTKeyConstants::RecentJoinMeetingList).empty());
    // An empty id is not recorded, so the list just cleared stays empty.
    joins->UpdateRecentJoin(L"");
    EXPECT_TRUE(joins->GetRecentJoinList().empty());
}

TEST_F(HistoriesTest, JoiningAListedMeetingAgainKeepsItsTopic)
{
    QBTRecentJoin* joins = QBTRecentJoin::GetInstance();
    clock.SetWallTimeMs(1'000'000'000);
    // Joined first, so this meeting ends up at the back, and its later move to the front can be
    // seen.
    joins->UpdateRecentJoin(L"81234567801");
    joins->UpdateRecentJoin(L"81234567802");
    MeetingInfo info;
    info.meetingNumber = "81234567801";
    info.text0 = "Budget review";
    joins->UpdateMeetingTopic(info);
    const Bsx::CStringT topic = joins->GetRecentJoinList().back().topic;
    // Without a topic here, the comparison after the join would hold for two empty strings and
    // prove nothing.
    ASSERT_FALSE(topic.empty());

    // The join page starts the join; it fails, so the entry is only renewed.
    clock.SetWallTimeMs(2'000'000'000);
    QBTAppData* store = QBTAppData::GetInstance();
    store->PrepareJoinHistory(L"81234567801");
    // Called with no id and no success, this adds nothing. The listed meeting still ends up first
    // with the new time and its old topic.
    store->CompleteJoinHistory(Bsx::CStringT(), false);
    const auto list = joins->GetRecentJoinList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().meetingId, L"81234567801");
    EXPECT_EQ(list.front().joinTime, 2'000'000);
    EXPECT_EQ(list.front().topic, topic);

    // An unlisted meeting is not recorded before its join succeeds.
    store->PrepareJoinHistory(L"81234567899");
    EXPECT_FALSE(joins->ContainsMeeting(L"81234567899"));
    // Success is what records an unlisted meeting; preparing the join alone left it out.
    store->CompleteJoinHistory(L"81234567899", true);
    EXPECT_EQ(joins->GetRecentJoinList().front().meetingId, L"81234567899");
}

} // namespace
