/*
 * Checks the units behind the calling pages: number formatting, country pictures and sorting, the
 * contact list, and the SIP phone manager. The formatting and picture checks call static functions
 * and compare whole strings, while the contact and SIP checks drive shared singletons through
 * their public calls and fields. Because that state outlives a single call, the two fixtures
 * destroy their singletons after each test, so no test sees another's contacts, service or call.
 * Within a test the order of calls matters, since later expectations build on what earlier steps
 * stored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/QBTAppData.h"
#include "services/contacts/QBTContactList.h"
#include "services/sip/SipPhoneMgr.h"
#include "ui/pages/home/Phone.h"
#include "ui/pages/home/SelectCountryDialog.h"

namespace {

TEST(PhoneFormatUsNumber, ByLength)
{
    // Up to three digits stay bare; the fourth opens the bracketed form and the seventh brings the
    // dash. From seven to ten digits the dash stays after the sixth, so 6505551 gives 555-1. With
    // eleven, the last four digits follow the dash and the middle group grows to 5551.
    const struct {
        const wchar_t* number;
        const wchar_t* shown;
    } cases[] = {
        {L"", L""},
        {L"6", L"6"},
        {L"650", L"650"},
        {L"6505", L"(650) 5"},
        {L"650555", L"(650) 555"},
        {L"6505551", L"(650) 555-1"},
        {L"6505551234", L"(650) 555-1234"},
        {L"65055512345", L"(650) 5551-2345"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(Phone::FormatUsNumber(c.number)), c.shown) << c.number;
}

// The country button's picture: always a well-formed attribute, an id that is not two letters
// (a quote, a path, nothing) shows the globe.
TEST(PhoneCountryImage, WellFormedAndGlobeForOthers)
{
    // The letters keep their case here, so GB and de both name their file as given. 12 has the
    // right length but no letters and USA has letters but the wrong length, so both conditions are
    // needed to avoid the globe.
    const struct {
        const wchar_t* id;
        const wchar_t* attribute;
    } cases[] = {
        {L"GB", L"res='GB.png' restype='REVIRADAVAZ' source='0,0,0,0' dest='12,14,52,42'"},
        {L"de", L"res='de.png' restype='REVIRADAVAZ' source='0,0,0,0' dest='12,14,52,42'"},
        {L"", L"res='globe.png' restype='REVIRADAVAZ' source='0,0,0,0' dest='12,14,52,42'"},
        {L"G'", L"res='globe.png' restype='REVIRADAVAZ' source='0,0,0,0' dest='12,14,52,42'"},
        {L"../x", L"res='globe.png' restype='REVIRADAVAZ' source='0,0,0,0' dest='12,14,52,42'"},
        {L"12", L"res='globe.png' restype='REVIRADAVAZ' source='0,0,0,0' dest='12,14,52,42'"},
        {L"USA", L"res='globe.png' restype='REVIRADAVAZ' source='0,0,0,0' dest='12,14,52,42'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(Phone::CountryImageAttribute(c.id)), c.attribute) << c.id;
}

TEST(CountryPickerRows, FlagNamesAndSorting)
{
    // Spaces are dropped and letters lowered, both inside and around the name, so it matches one
    // file name.
    EXPECT_EQ(CCountryCodeItem::FlagImageAttribute(L" United Kingdom "),
              L"res='unitedkingdom.png' restype='REVIRADAVAZ' scaletype='fitcenter'");
    EXPECT_EQ(CCountryCodeItem::FlagImageAttribute(L"GB"), L"res='gb.png' restype='REVIRADAVAZ' scaletype='fitcenter'");
    // A quote in the name would end the res value early and let the rest be read as further
    // attributes, so the whole name gives way to the globe.
    EXPECT_EQ(CCountryCodeItem::FlagImageAttribute(L"x' y='1"),
              L"res='globe.png' restype='REVIRADAVAZ' scaletype='fitcenter'");

    SelectCountryDialog dialog;
    // austria would sort after Belgium if case counted, because lower-case letters have higher
    // codes. Same and same compare equal and must stay in the order given, X1 before X2.
    dialog.SetCountryList({{L"BE", L"Belgium", L"+32", L""},
                           {L"AT", L"austria", L"+43", L""},
                           {L"X1", L"Same", L"+1", L"first"},
                           {L"X2", L"same", L"+2", L"second"}},
                          true);
    std::vector<std::wstring> order;
    for (const CountryCodeEntry& e : dialog.GetRecords())
        order.push_back(e.regionId);
    EXPECT_EQ(order, (std::vector<std::wstring>{L"AT", L"BE", L"X1", L"X2"}));
}

// Builds a contact with just the fields these tests vary; everything else keeps the defaults of
// ContactItem.
ContactItem Contact(const char* id, const char* name, int presence = 0, int kind = 0)
{
    ContactItem c;
    c.id = id;
    c.name = name;
    c.presence = presence;
    c.kind = kind;
    return c;
}

class ContactListTest : public ::testing::Test {
protected:
    void TearDown() override { QBTContactList::DestroyInstance(); }
    // GoogleTest constructs a new fixture object for each test, so this fetches a new instance
    // after the previous TearDown destroyed the old one.
    QBTContactList* list = QBTContactList::GetInstance();
};

// Room systems first, then the front list once, then people, page by page.
TEST_F(ContactListTest, FullListAssembly)
{
    // Must be set before the first page arrives, as it decides where the front list goes: with 3,
    // the entries r0 to r2 stay ahead of it and r3 and r4 follow.
    list->roomCount = 3;
    list->OnContactsBasicInfo(L"front-b", true);
    list->OnContactsBasicInfo(L"front-a", true);
    list->OnContactsBasicInfo(L"front-b", true); // a repeated id moves to the end
    std::vector<ContactItem> page;
    for (int i = 0; i < 5; ++i)
        page.push_back(Contact(("r" + std::to_string(i)).c_str(), "x"));
    list->FlushPendingContacts(page);
    // The second page is simply appended; the front list is not inserted again.
    list->FlushPendingContacts({Contact("p9", "Paul")});
    std::vector<std::string> ids;
    for (const ContactItem& c : list->GetContacts())
        ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"r0", "r1", "r2", "front-a", "front-b", "r3", "r4", "p9"}));
    EXPECT_TRUE(list->frontMerged);
}

// Searches keep their results apart: only the text being searched for is accepted.
TEST_F(ContactListTest, SearchAndPresence)
{
    list->OnContactsBasicInfo(L"Zed Front", true);
    list->SetSearchKey(L"zed");
    EXPECT_TRUE(list->IsCurrentSearch(L"zed"));
    EXPECT_FALSE(list->IsCurrentSearch(L"ze"));
    list->searchTotal = 2;
    // The second z1 repeats an id already in the page, so three items yield two results.
    list->UpdateSearchContacts({Contact("z1", "Zed One"), Contact("z1", "dup"), Contact("z2", "Zed Two")});
    std::vector<std::string> ids;
    for (const ContactItem& c : list->GetSearchContacts())
        ids.push_back(c.id);
    // The front contact whose name holds the text (case folded for a to z) comes first.
    EXPECT_EQ(ids, (std::vector<std::string>{"Zed Front", "z1", "z2"}));

    // The update finds its contact by id and also carries a new name. z2 sits at index 2 because
    // the front contact takes index 0.
    list->UpdatePresence({Contact("z2", "Zed Renamed", 3)});
    EXPECT_EQ(list->GetSearchContacts()[2].name, "Zed Renamed");
    EXPECT_EQ(list->GetPresenceBatch().size(), 1u);
    list->ClearSearchKey();
    EXPECT_FALSE(list->IsCurrentSearch(L"zed"));
}

TEST_F(ContactListTest, SelectionAndPhoneRows)
{
    ContactItem a = Contact("a", "Ann");
    a.hasPhoneNumbers = true;
    a.phoneNumbers.firstNumber = "2001";
    a.phoneNumbers.furtherNumbers = {"+44 20 7946 0001", "+44 7700 900001"};
    ContactItem b = Contact("b", "Bob"); // no phone numbers: no rows
    list->FlushPendingContacts({a, b});
    // One row per number: Ann's first number plus two further ones make three, and only the first
    // is marked as firstRow.
    std::vector<PhoneContactEntry> rows;
    list->GetVisibleContacts(rows);
    // An assertion that stops the test, since the lines below index into rows.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].firstRow);
    EXPECT_EQ(rows[0].number, L"2001");
    EXPECT_FALSE(rows[1].firstRow);
    EXPECT_EQ(rows[2].number, L"+44 7700 900001");

    // Selecting is idempotent: adding a twice and b once leaves two entries, and deselecting a
    // then leaves only b.
    list->ToggleSelectedContact(a, true);
    list->ToggleSelectedContact(a, true);
    list->ToggleSelectedContact(b, true);
    EXPECT_EQ(list->selectedContacts.size(), 2u);
    list->ToggleSelectedContact(a, false);
    ASSERT_EQ(list->selectedContacts.size(), 1u);
    EXPECT_EQ(list->selectedContacts[0].id, "b");
}

TEST_F(ContactListTest, PresenceTables)
{
    // Presence 0 and 1 share a colour, as do 2 and 4. The last row repeats presence 3 with kind 1,
    // which shows that kind overrides the presence colour. Presence -1 is the one row without an
    // icon.
    const struct {
        int presence;
        int kind;
        uint32_t color;
        bool icon;
    } cases[] = {
        {0, 0, 0xFF808080, true}, {1, 0, 0xFF808080, true},   {2, 0, 0xFFFF1E5A, true}, {3, 0, 0xFF4BC800, true},
        {4, 0, 0xFFFF1E5A, true}, {-1, 0, 0x00FFFFFF, false}, {3, 1, 0x664B96CD, true},
    };
    for (const auto& c : cases) {
        const ContactItem contact = Contact("id", "n", c.presence, c.kind);
        EXPECT_EQ(QBTContactList::GetPresenceColor(contact), c.color) << c.presence << "/" << c.kind;
        EXPECT_EQ(QBTContactList::GetPresenceIcon(contact).IsEmpty(), !c.icon) << c.presence;
    }
}

class SipPhoneTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The manager goes before the app data from which it takes its service.
        SipPhoneMgr::DestroyInstance();
        QBTAppData::DestroyInstance();
    }
};

TEST_F(SipPhoneTest, OwnNumberByServiceType)
{
    // Only type 5 with a non-empty text yields a number; 4 and 6 check the neighbouring values.
    const struct {
        int type;
        const char* text;
        const wchar_t* number;
    } cases[] = {{0, "1001", L""}, {4, "1001", L""}, {6, "1001", L""}, {5, "", L""}, {5, "1001", L"1001"}};
    for (const auto& c : cases) {
        SipServiceInfo service;
        service.serviceType = c.type;
        service.serviceText1 = "sip.example.test";
        service.text = c.text;
        // The manager instance is the same for every row, so the number has to follow the service
        // currently stored here. A value cached from the first row would leave the last one empty.
        QBTAppData::GetInstance()->sipServiceInfo = service;
        EXPECT_EQ(std::wstring(SipPhoneMgr::GetInstance()->GetSipPhoneNumber()), c.number) << c.type;
    }
}

// Without a registered service nothing is dialled and the caller is told so; a hang-up without a
// peer sends nothing but still forgets the call.
TEST_F(SipPhoneTest, NoServiceNoCallAndHangUpClears)
{
    SipPhoneMgr* sip = SipPhoneMgr::GetInstance();
    EXPECT_EQ(sip->SetCallOutNumber(L""), -1);
    EXPECT_EQ(sip->SetCallOutNumber(L"5551234"), -1);
    // The refused attempt must not leave its number behind as the current call.
    EXPECT_TRUE(sip->GetCurrentCall().peerNumber.empty());

    SipCallInfo call;
    call.callId = "c1";
    call.peerNumber = "5551234";
    call.isIncoming = true;
    sip->UpdateSipCall(call);
    EXPECT_EQ(sip->GetCurrentCall().peerNumber, "5551234");
    EXPECT_TRUE(sip->GetCurrentCall().isIncoming);

    // Set to true first, so that reading false afterwards proves the hang-up reset it.
    QBTAppData::GetInstance()->SetBoolValue(true, L"Key_IsInSipPhoneCallPage");
    sip->HangupSipPhone();
    bool flag = false;
    EXPECT_FALSE(QBTAppData::GetInstance()->GetBoolValue(L"Key_IsInSipPhoneCallPage", flag));
    EXPECT_TRUE(sip->GetCurrentCall().callId.empty());
}

} // namespace
