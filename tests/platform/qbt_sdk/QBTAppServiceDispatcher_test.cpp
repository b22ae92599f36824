/*
 * Checks the text that service calls and records turn into, and the conversion between UTF-8 and
 * wide strings. Calls made on the dispatcher's public methods arrive as a ServiceCall in an
 * overridden Dispatch, which keeps their log text for the test to search. The record and
 * conversion tests call the free functions directly and share no state with it.
 */
#include "qbt_sdk/QBTAppServiceDispatcher.h"
#include "qbt_sdk/QBTRecordText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps what a log line of each call would say.
class LoggingDispatcher : public qbt_sdk::QBTAppServiceDispatcher {
public:
    std::vector<std::string> lines;

protected:
    qbt_sdk::ServiceResult Dispatch(const qbt_sdk::ServiceCall& call) override
    {
        lines.push_back(call.ToString(true));
        // An empty result is enough for the calls to return, so no real service is needed.
        return {};
    }
};

TEST(QBTAppServiceDispatcherTest, SecretsAreMaskedInLogText)
{
    LoggingDispatcher service;
    service.LoginWithEmail(L"a@example.invalid", L"hunter2", L"");
    service.LoginWithRefreshToken(L"tok-123", L"room@example.invalid");
    service.ConnectToQB(1, L"127.0.0.1", L"Room", L"room-key", 1, nullptr, {});
    service.SendMeetingPassword(L"meeting-pw");
    service.ChangeLockPasscode(L"1111", L"2222");

    ASSERT_EQ(service.lines.size(), 5u);
    EXPECT_EQ(service.lines[0], "LoginWithEmail(\"a@example.invalid\", ***, \"\")");
    EXPECT_EQ(service.lines[1], "LoginWithRefreshToken(***, \"room@example.invalid\")");
    // Covers the calls whose exact text isn't compared above, and looks for every secret in every
    // line.
    for (const std::string& line : service.lines) {
        for (const char* secret : {"hunter2", "tok-123", "room-key", "meeting-pw", "1111", "2222"}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

TEST(QBTAppServiceDispatcherTest, RecordsRenderNoToken)
{
    LoginInfo info;
    info.roomAddress = "room@example.invalid";
    info.refreshToken = "secret-token";
    info.roomKey = "secret-key";
    const std::string text = qbt_sdk::ToText(info);
    EXPECT_NE(text.find("room@example.invalid"), std::string::npos);
    // Both secret values begin with "secret", so this one search covers the token and the key.
    EXPECT_EQ(text.find("secret"), std::string::npos);
}

TEST(QBTRecordTextTest, Utf8RoundTripAndBadBytes)
{
    // The characters take one, two, three and four bytes in UTF-8, so each sequence length is
    // converted both ways.
    const std::wstring wide = L"Besprechungsraum \u00fc \u4f1a\u8bae \U0001F4C5";
    EXPECT_EQ(qbt_sdk::Utf8ToWide(qbt_sdk::WideToUtf8(wide)), wide);

    struct Case {
        std::string bytes;
        std::wstring expected;
    };
    // Each bad byte becomes its own U+FFFD: the two bytes of the cut character give two. The
    // literals are split because a hex escape would otherwise swallow the following "b" or "A" as
    // further digits.
    const Case cases[] = {
        {"a\xff"
         "b",
         L"a\uFFFD"
         L"b"},                        // stray byte
        {"\xe4\xbc", L"\uFFFD\uFFFD"}, // cut in the middle of a character
        {"\xc3"
         "A",
         L"\uFFFD"
         L"A"}, // lead byte without its continuation
        {"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qbt_sdk::Utf8ToWide(c.bytes), c.expected);
    }
    // A wide text holding a surrogate still turns into valid UTF-8.
    EXPECT_EQ(qbt_sdk::WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xef\xbf\xbd");
}

} // namespace
