// Rules of the sharing and inviting pages that need no screen: address parsing and the
// invitation's HTML body, the key tones of a booking's join text, the flag pictures of the call-in
// countries, the split sentences and the passcode the meeting record carries.
#include <gtest/gtest.h>

#include <algorithm>

#include "bsx/BsxString.h"

#include "qbt_sdk/QBTRecords.h"
#include "ui/pages/sharing/CallRoomSystem.h"
#include "ui/pages/sharing/InviteByEmail.h"
#include "ui/pages/sharing/MeetingInformation.h"
#include "ui/pages/sharing/SharingSupport.h"

namespace {

struct AddressCase {
    const wchar_t* to;
    std::vector<std::wstring> addresses;
};

TEST(InviteAddresses, SplitOnCommasBlanksTabsAndSemicolons)
{
    const AddressCase cases[] = {
        {L"a@x.com, b@x.com;c@x.com", {L"a@x.com", L"b@x.com", L"c@x.com"}},
        {L";;", {}},
        {L"", {}},
        {L"  a@x.com\tb@x.com  ", {L"a@x.com", L"b@x.com"}},
        {L"first last@x.com", {L"first", L"last@x.com"}},
        {L"a@x.com;", {L"a@x.com"}},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(Bsx::WideToUtf8(c.to));
        EXPECT_EQ(InviteByEmail::SplitAddresses(c.to), c.addresses);
    }
}

TEST(InviteBody, BlanksAndReturnsBecomeHtml)
{
    EXPECT_EQ(InviteByEmail::BuildBody(L"Join us\rtoday"),
              L"<html><head></head><body>Join&nbsp;us<br>today</body></html>");
    // Every kind of line break is one break; "\r\n" is one, "\n\r" two.
    struct Case {
        const wchar_t* text;
        const wchar_t* body;
    } const cases[] = {{L"a\nb", L"a<br>b"},
                       {L"a\r\nb", L"a<br>b"},
                       {L"a\n\rb", L"a<br><br>b"},
                       {L"a\r\n\r\nb", L"a<br><br>b"},
                       {L"a\n\nb\r", L"a<br><br>b<br>"}};
    for (const Case& c : cases)
        EXPECT_EQ(InviteByEmail::BuildBody(c.text),
                  std::wstring(L"<html><head></head><body>") + c.body + L"</body></html>")
            << Bsx::WideToUtf8(c.text);
}

TEST(InviteBody, OutsideMarkupIsEscapedBeforeOurs)
{
    // A topic from the service or typed on the screen stays text in the mail.
    EXPECT_EQ(InviteByEmail::BuildBody(L"<b>R&D</b> > 3"),
              L"<html><head></head><body>&lt;b&gt;R&amp;D&lt;/b&gt;&nbsp;&gt;&nbsp;3</body></html>");
    // Our own entities are not escaped again.
    EXPECT_NE(InviteByEmail::BuildBody(L"a b").find(L"&nbsp;"), std::wstring::npos);
    EXPECT_EQ(InviteByEmail::BuildBody(L"a b").find(L"&amp;nbsp;"), std::wstring::npos);
}

TEST(BookingTones, OnlyKeyPadCharactersAreSent)
{
    const std::pair<std::string, std::wstring> cases[] = {
        {"123456#", L"123456#"},
        {"12 34*5#", L"1234*5#"},
        {"abc;<script>9", L"9"},
        {"", L""},
        {"\xE2\x82\xAC"
         "7",
         L"7"},
    };
    for (const auto& [join, tones] : cases) {
        SCOPED_TRACE(join);
        EXPECT_EQ(CallRoomSystem::KeypadTones(join), tones);
    }
}

TEST(CallInFlags, WellFormedAndTheGlobeForOddCodes)
{
    EXPECT_EQ(MeetingInformation::FlagAttribute("US"), L"res='us.png' restype='REVIRADAVAZ' scaletype='fitcenter'");
    for (const char* odd : {"", "1", "U'S", "x.png' restype='", "D E"}) {
        SCOPED_TRACE(odd);
        const std::wstring attribute = MeetingInformation::FlagAttribute(odd);
        // Every quote closes: an even count, and nothing of the code leaks into the attribute.
        EXPECT_EQ(std::count(attribute.begin(), attribute.end(), L'\'') % 2, 0);
        if (std::string(odd) != "D E") {
            EXPECT_NE(attribute.find(L"res='globe.png'"), std::wstring::npos);
        }
    }
    EXPECT_NE(MeetingInformation::FlagAttribute("D E").find(L"res='de.png'"), std::wstring::npos);
}

TEST(SplitSentences, PiecesAroundTheMarker)
{
    using sharing::SplitAt;
    EXPECT_EQ(SplitAt(L"Join %s now", L"%s"), (std::vector<std::wstring>{L"Join ", L" now"}));
    EXPECT_EQ(SplitAt(L"Join %s", L"%s"), (std::vector<std::wstring>{L"Join "}));
    EXPECT_EQ(SplitAt(L"No marker", L"%s"), (std::vector<std::wstring>{L"No marker"}));
    EXPECT_TRUE(SplitAt(L"", L"%s").empty());
    EXPECT_TRUE(SplitAt(L"text", L"").empty());
    EXPECT_EQ(SplitAt(L"%sa%sb", L"%s"), (std::vector<std::wstring>{L"", L"a", L"b"}));
}

TEST(MeetingPasscode, TheRoomsNoneIsNoPasscode)
{
    MeetingInfo meeting;
    sharing::SetMeetingPasscode(meeting, "(null)");
    EXPECT_EQ(sharing::MeetingPasscode(meeting), "");
    sharing::SetMeetingPasscode(meeting, "");
    EXPECT_EQ(sharing::MeetingPasscode(meeting), "");
    sharing::SetMeetingPasscode(meeting, "93120");
    EXPECT_EQ(sharing::MeetingPasscode(meeting), "93120");
}

TEST(ReaderSpelling, ACommaAfterEveryCharacter)
{
    EXPECT_EQ(sharing::SpelledForReader(L"4829"), L"4,8,2,9,");
    EXPECT_EQ(sharing::SpelledForReader(L"4829").size(), 8u);
    EXPECT_EQ(sharing::SpelledForReader(L""), L"");
}

} // namespace
