// The input rules of the main road's pages, as tables: pairing-code keys, the service address
// check and the sign-up address, the join page's typing rules, button states and dashes, and the
// room search.

#include <gtest/gtest.h>

#include "bsx/BsxString.h"
#include "ui/pages/home/JoinMeeting.h"
#include "ui/pages/home/LoginWithEmail.h"
#include "ui/pages/home/PairingCode.h"
#include "ui/pages/home/SelectRoom.h"

namespace {

// ApplyPairingKey changes the code in place and reports two things: whether the key was ignored
// altogether, and whether a message on the page should go away.
TEST(PairingKeyRules, EachKeyAsTheTableSays)
{
    // Key 8 is Backspace and 13 is Enter; a dot deletes like Backspace. Deleting from an empty
    // code changes nothing, yet still hides the message. Only a letter that finds seven already
    // there is ignored, whether or not an answer is awaited. The last row shows that the whole
    // code is put in upper case, not just the new letter: ab and C give ABC.
    struct Case {
        const wchar_t* before;
        bool pending;
        wchar_t key;
        const wchar_t* after;
        bool ignored;
        bool hideMessage;
    } const cases[] = {
        {L"", false, L'a', L"A", false, true},
        {L"ABCDE", false, L'f', L"ABCDEF", false, true},
        // a complete code not waiting for its answer: the letter starts a new one
        {L"ABCDEF", false, L'g', L"G", false, true},
        // while it waits, a seventh letter is kept; an eighth is ignored
        {L"ABCDEF", true, L'g', L"ABCDEFG", false, true},
        {L"ABCDEFG", true, L'h', L"ABCDEFG", true, false},
        {L"ABCDEFG", false, L'h', L"ABCDEFG", true, false},
        {L"ABC", false, 8, L"AB", false, true},
        {L"ABC", false, L'.', L"AB", false, true},
        {L"", false, 8, L"", false, true},
        {L"", false, L'.', L"", false, true},
        // digits, punctuation and Enter never enter the code but redraw (and may send again)
        {L"AB", false, L'1', L"AB", false, false},
        {L"AB", false, L',', L"AB", false, false},
        {L"ABCDEF", true, 13, L"ABCDEF", false, false},
        {L"ab", false, L'C', L"ABC", false, true},
    };
    for (const Case& c : cases) {
        // Works on a copy, because the function edits the text it is given. Comparing the copy
        // afterwards also proves that an ignored key left it alone.
        std::wstring code = c.before;
        const PairingKeyOutcome outcome = ApplyPairingKey(code, c.pending, c.key);
        SCOPED_TRACE(Bsx::WideToUtf8(std::wstring(c.before) + L" + " + std::wstring(1, c.key)));
        EXPECT_EQ(code, c.after);
        EXPECT_EQ(outcome.ignored, c.ignored);
        EXPECT_EQ(outcome.hideMessage, c.hideMessage);
    }
}

// The check takes a host name, with a port if wanted, or an https address that may have a path as
// well. Everything else is refused, the empty text included.
TEST(ServiceAddressCheck, OnlyHostNamesAndHttpsAddresses)
{
    // A host needs no dot, as localhost shows, but may not begin with a hyphen or hold two dots in
    // a row. Ports 443 and 8443 pass, while 0 and 99999 are out of range. With https, a missing
    // host, a user name before the host, and blanks or quotes after it are refused.
    struct Case {
        const wchar_t* text;
        bool accepted;
    } const cases[] = {
        {L"rooms.example.com", true},
        {L"rooms.example.com:8443", true},
        {L"localhost", true},
        {L"https://rooms.example.com", true},
        {L"https://rooms.example.com/", true},
        {L"https://rooms.example.com:443/eu/path", true},
        {L"", false},
        {L"http://rooms.example.com", false},
        {L"file:///etc/passwd", false},
        {L"javascript:alert(1)", false},
        {L"rooms.example.com; rm -rf ~", false},
        {L"rooms example.com", false},
        {L"-rooms.example.com", false},
        {L"rooms..example.com", false},
        {L"rooms.example.com:0", false},
        {L"rooms.example.com:99999", false},
        {L"https://", false},
        {L"https://rooms.example.com/a b", false},
        {L"https://rooms.example.com/?q=\"x\"", false},
        {L"https://user@rooms.example.com", false},
        {L"$(reboot)", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAcceptableServiceAddress(c.text), c.accepted) << Bsx::WideToUtf8(c.text);
}

// Only the flag decides how the from_app value is spelled: false gives vexarooms, true gives
// vexaroom.
TEST(ServiceAddressCheck, SignUpAddressIsAlwaysHttps)
{
    EXPECT_EQ(BuildSignUpUrl(L"rooms.example.com", false), L"https://rooms.example.com/signup?from_app=vexarooms");
    // The slash at the end is dropped before the path is added; otherwise the address would read
    // .com//signup.
    EXPECT_EQ(BuildSignUpUrl(L"https://rooms.example.com/", true),
              L"https://rooms.example.com/signup?from_app=vexaroom");
    // A refused address gives an empty text. It is neither repaired to https nor replaced by a
    // default.
    EXPECT_EQ(BuildSignUpUrl(L"http://rooms.example.com", false), L"");
    EXPECT_EQ(BuildSignUpUrl(L"x; xdg-open evil", false), L"");
}

TEST(SignUpOpener, OnlyHttpsAddressesGoOutAsOneArgument)
{
    std::vector<std::string> opened;
    // The opener is replaced by one that only records, so the test starts no browser.
    LoginWithEmail::SetUrlOpener([&opened](const std::string& url) { opened.push_back(url); });
    LoginWithEmail::OpenUrl("https://rooms.example.com/signup?from_app=vexarooms");
    LoginWithEmail::OpenUrl("file:///etc/passwd");
    // A bare host passes the service address check, but not here: the opener wants the https
    // written out.
    LoginWithEmail::OpenUrl("rooms.example.com");
    // The opener is shared by the whole program and the recorder refers to the local vector, so it
    // must be taken out before the test ends.
    LoginWithEmail::SetUrlOpener({});
    // Has to be fatal, since the next line reads the first entry.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://rooms.example.com/signup?from_app=vexarooms");
}

// Join needs at least 9 digits, or a link name of at least 5 characters. Delete needs any text at
// all. The dial keys stop at 11 digits or 40 characters, so 39 letters still leave them on.
TEST(JoinRules, ButtonStatesAsTheTableSays)
{
    struct Case {
        std::wstring text;
        bool join;
        bool del;
        bool dialKeys;
    } const cases[] = {
        {L"", false, false, true},
        {L"1", false, true, true},
        {L"12345678", false, true, true},
        {L"123456789", true, true, true},
        {L"1234567890", true, true, true},
        {L"12345678901", true, true, false},
        {L"abcd", false, true, true},
        {L"abcde", true, true, true},
        {L"dana.reyes", true, true, true},
        {std::wstring(40, L'a'), true, true, false},
        {std::wstring(39, L'a'), true, true, true},
        // five or more characters that are not a link name ("." is refused by typing, but a
        // stored or chosen text may hold anything)
        {L"ab-cd", false, true, true},
    };
    for (const Case& c : cases) {
        const joinrules::ButtonStates states = joinrules::ComputeButtonStates(c.text);
        SCOPED_TRACE(Bsx::WideToUtf8(c.text));
        EXPECT_EQ(states.join, c.join);
        EXPECT_EQ(states.del, c.del);
        EXPECT_EQ(states.dialKeys, c.dialKeys);
    }
}

// Up to ten digits are grouped as three, three and the rest; eleven are grouped as three, four and
// four. A dash appears only once a digit follows it, so 123 has none and 1234 becomes 123-4.
// Twelve digits and link names are shown as they are.
TEST(JoinRules, DashFormatting)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* shown;
    } const cases[] = {
        {L"", L""},
        {L"123", L"123"},
        {L"1234", L"123-4"},
        {L"123456", L"123-456"},
        {L"1234567", L"123-456-7"},
        {L"1234567890", L"123-456-7890"},
        {L"12345678901", L"123-4567-8901"},
        {L"123456789012", L"123456789012"},
        {L"dana.reyes", L"dana.reyes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joinrules::FormatMeetingNumber(c.text), c.shown) << Bsx::WideToUtf8(c.text);
}

// The first character settles the kind of text: after digits only digits are taken, after a letter
// also letters and dots. A dot cannot come first. The text already there is put in small letters
// too, so Dan and A give dana.
TEST(JoinRules, TypedCharacters)
{
    struct Case {
        std::wstring before;
        wchar_t key;
        std::wstring after;
        bool changed;
    } const cases[] = {
        {L"", L'D', L"d", true},
        {L"Dan", L'A', L"dana", true},
        {L"dana", L'.', L"dana.", true},
        {L"dana", L'7', L"dana7", true},
        {L"", L'.', L"", false},
        {L"123", L'.', L"123", false},
        {L"123", L'a', L"123", false},
        {L"1234567890", L'1', L"12345678901", true},
        {L"12345678901", L'2', L"12345678901", false},
        {std::wstring(40, L'a'), L'b', std::wstring(40, L'a'), false},
        {std::wstring(40, L'a'), L'1', std::wstring(40, L'a'), false},
        {L"ab", L'-', L"ab", false},
    };
    for (const Case& c : cases) {
        std::wstring text = c.before;
        EXPECT_EQ(joinrules::AppendTypedCharacter(text, c.key), c.changed) << Bsx::WideToUtf8(c.before);
        EXPECT_EQ(text, c.after);
    }
    // The dial keys follow the same two limits, 11 for a number and 40 for a name, but this asks
    // without changing the text.
    EXPECT_TRUE(joinrules::CanAppendDialKey(L"1234567890"));
    EXPECT_FALSE(joinrules::CanAppendDialKey(L"12345678901"));
    EXPECT_TRUE(joinrules::CanAppendDialKey(L"dana"));
    EXPECT_FALSE(joinrules::CanAppendDialKey(std::wstring(40, L'a')));
}

// A number is valid from 9 to 11 digits, so 12 are too many. The name dana fails because it has
// only four letters.
TEST(JoinRules, Validity)
{
    EXPECT_FALSE(joinrules::IsValidJoinText(L""));
    EXPECT_FALSE(joinrules::IsValidJoinText(L"12345678"));
    EXPECT_TRUE(joinrules::IsValidJoinText(L"123456789"));
    EXPECT_TRUE(joinrules::IsValidJoinText(L"12345678901"));
    EXPECT_FALSE(joinrules::IsValidJoinText(L"123456789012"));
    EXPECT_FALSE(joinrules::IsValidJoinText(L"dana"));
    EXPECT_TRUE(joinrules::IsValidJoinText(L"dana.reyes"));
}

// The word example stands in all three addresses and must find nothing. BOARD would also match the
// address of Quiet Corner, yet only Boardroom may come back.
TEST(RoomSearch, NameOrDisplayNameInAnyCaseNeverTheAddress)
{
    const std::vector<RoomListEntry> rooms = {
        {"Level 3", "boardroom@example.invalid", "Boardroom"},
        {"Level 1", "huddle@example.invalid", "Huddle Space"},
        {"Annex", "boardroom2@example.invalid", "Quiet Corner"},
    };
    // A search of blanks counts as empty and shows every room. The expected names are in list
    // order, so the comparison also proves that filtering does not reorder: Level 3 stays ahead of
    // Level 1.
    struct Case {
        const wchar_t* search;
        std::vector<std::string> shown;
    } const cases[] = {
        {L"", {"Boardroom", "Huddle Space", "Quiet Corner"}},
        {L"   ", {"Boardroom", "Huddle Space", "Quiet Corner"}},
        {L"BOARD", {"Boardroom"}},
        {L"  level ", {"Boardroom", "Huddle Space"}},
        {L"example", {}},
        {L"annex", {"Quiet Corner"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> shown;
        for (const RoomListEntry& room : FilterRooms(rooms, c.search))
            shown.push_back(room.roomName);
        EXPECT_EQ(shown, c.shown) << Bsx::WideToUtf8(c.search);
    }
}

} // namespace
