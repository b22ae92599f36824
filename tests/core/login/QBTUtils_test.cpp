/*
 * Runs the QBTUtils and device_info helpers directly: text rules, device details and child
 * processes. The text tests are mostly tables of input and expected result. The BIOS tests share a
 * cache and a replaceable source kept inside QBTUtils, so they go in a fixed order: reset the
 * cache, install the source, start a read, wait for it, check, then reset both again. The process
 * tests start real programs such as echo, false and sleep, so they need a POSIX system. The
 * QBTAppData singleton is destroyed by the tests that use it, so that its values don't reach the
 * next one.
 */
#include "core/DeviceInfo.h"
#include "core/QBTAppData.h"
#include "core/QBTUtils.h"

#include <gtest/gtest.h>
#include <jsoncpp/json/json.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace {

TEST(QBTUtilsText, EmailAddresses)
{
    const struct {
        const wchar_t* text;
        bool valid;
    } cases[] = {
        {L"ab@cd.ef", true},   {L"_@a.b", true},        {L"first.last+tag@example.com", true},
        {L"ab@cdef", false},   {L"ab@.cd", false},      {L"ab.@cd.ef", false},
        {L"ab@cd.", false},    {L"a@b@c.de", false},    {L"a@b.", false},
        {L"-ab@cd.ef", false}, {L"ab cd@ef.gh", false}, {L"", false},
        {L"abcdefgh", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QBTUtils::IsValidEmail(c.text), c.valid) << Bsx::WideToUtf8(c.text);
}

TEST(QBTUtilsText, LinkNames)
{
    // "abcde" passes and "abcd" does not, so five characters are the least. The first character
    // must be a lower-case letter, and a dot is accepted inside where a hyphen is not.
    const struct {
        const wchar_t* text;
        bool valid;
    } cases[] = {
        {L"room.one", true}, {L"abcde", true},  {L"Abcde", false},
        {L"abcd", false},    {L"ab-cd", false}, {L"1abcd", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QBTUtils::IsValidLinkName(c.text), c.valid) << Bsx::WideToUtf8(c.text);
}

TEST(QBTUtilsText, NumbersAndNames)
{
    // Seven digits stay whole and eight are split 3-3-2, giving 123-456-78. A number that starts
    // with + comes back as typed.
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } phone[] = {{L"1234567", L"1234567"}, {L"12345678", L"123-456-78"}, {L"+1234567890", L"+1234567890"}, {L"", L""}};
    for (const auto& c : phone)
        EXPECT_EQ(QBTUtils::FormatPhoneNumber(c.in, L"-"), c.out);

    // Spaces typed by the user are dropped before grouping. Ten digits split 3-3-4 and eleven
    // 3-4-4; a short number gets no trailing separator, and text with letters is left alone.
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } meeting[] = {{L"", L""},
                   {L"abc123", L"abc123"},
                   {L"123 456 789", L"123-456-789"},
                   {L"1234567890", L"123-456-7890"},
                   {L"12345678901", L"123-4567-8901"},
                   {L"12345", L"123-45"},
                   {L"123", L"123"}};
    for (const auto& c : meeting)
        EXPECT_EQ(QBTUtils::FormatMeetingNumber(c.in), c.out) << Bsx::WideToUtf8(c.in);

    EXPECT_EQ(QBTUtils::GetEmailPart(L"dana@example.invalid"), L"dana");
    EXPECT_EQ(QBTUtils::GetEmailPart(L"no-at-sign"), L"");
    EXPECT_EQ(QBTUtils::JoinWithComma("1234"), "1,2,3,4");
    EXPECT_EQ(QBTUtils::JoinWithComma(""), "");

    // A name ending in a lower-case s loses the s after the apostrophe, but "JAMES" keeps it. A
    // pattern without 's just takes the name in.
    const struct {
        const wchar_t* name;
        const wchar_t* pattern;
        const wchar_t* out;
    } possessive[] = {
        {L"James", L"%s's camera", L"James' camera"},
        {L"JAMES", L"%s's camera", L"JAMES's camera"},
        {L"Dana", L"%s's camera", L"Dana's camera"},
        {L"James", L"Camera of %s", L"Camera of James"},
        {L"", L"%s's camera", L"'s camera"},
        {L"50%d", L"%s's camera", L"50%d's camera"}, // a name is never read as a format
    };
    for (const auto& c : possessive)
        EXPECT_EQ(QBTUtils::MakePossessiveName(c.name, c.pattern), c.out) << Bsx::WideToUtf8(c.name);
}

TEST(QBTUtilsText, VersionsCompareNumerically)
{
    // Parts compare as numbers, so 10 beats 9 and "05" equals "5". When one text runs out first it
    // ranks lower. The twenty-digit part is larger than a 64-bit integer can hold and must still
    // rank above 9; a letter suffix decides between otherwise equal parts.
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        int sign;
    } cases[] = {
        {L"5.10", L"5.9", 1},      {L"5.9", L"5.10", -1},
        {L"5.1.2", L"5.1", 1},     {L"5.1", L"5.1.2", -1},
        {L"5.17.2", L"5.17.2", 0}, {L"", L"", 0},
        {L"", L"1", -1},           {L"05.1", L"5.1", 0},
        {L"5.1b", L"5.1a", 1},     {L"99999999999999999999.1", L"9.1", 1},
    };
    for (const auto& c : cases) {
        const int r = QBTUtils::CompareVersionText(c.a, c.b);
        // The expression folds the result to -1, 0 or 1, because just the sign is promised and not
        // the size.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << Bsx::WideToUtf8(c.a) << " vs " << Bsx::WideToUtf8(c.b);
    }
}

TEST(QBTUtilsText, KeypadSoundsAndOwnUserId)
{
    EXPECT_FALSE(QBTUtils::PlaySoundResource(L'A'));
    QBTAppData* store = QBTAppData::GetInstance();
    store->ownUserId.userId = 0;
    EXPECT_FALSE(QBTUtils::IsMyUserId(5)) << "the own id is not known yet";
    store->ownUserId.userId = 16778240; // 16384 * 1024 + 0
    // The low ten bits don't count: adding 7 stays within the same block of 1024, while adding
    // 1024 reaches the next block and so another user.
    EXPECT_TRUE(QBTUtils::IsMyUserId(16778240 + 7));
    EXPECT_FALSE(QBTUtils::IsMyUserId(16778240 + 1024));
    // Both sides are -1 here and still must not match, so plain equality is not enough.
    store->ownUserId.userId = -1;
    EXPECT_FALSE(QBTUtils::IsMyUserId(-1));
    QBTAppData::DestroyInstance();
}

TEST(QBTUtilsDevice, ExtJsonEscapesEveryValue)
{
    // Quotes, the backslash and the newline would break JSON put together without escaping. The
    // text has to come back from the parser byte for byte, UTF-8 included.
    const std::string model = "Bad \"Model\" \\ ünïcødé \xE2\x80\x94 maker|Vendor\n";
    const std::string json = device_info::BuildExtJson(model, "10.0.0.7");
    Json::Value root;
    std::string error;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    ASSERT_TRUE(reader->parse(json.data(), json.data() + json.size(), &root, &error)) << error;
    EXPECT_EQ(root["model"].asString(), model);
    EXPECT_EQ(root["ip"].asString(), "10.0.0.7");
    // Exactly two members, so no part of a value has turned into a key of its own.
    EXPECT_EQ(root.size(), 2u);

    const std::string empty = device_info::BuildExtJson("", "");
    ASSERT_TRUE(reader->parse(empty.data(), empty.data() + empty.size(), &root, &error));
    EXPECT_EQ(root["ip"].asString(), "");

    EXPECT_EQ(device_info::JoinMacAddresses({L"0011-2233-4455", L"aabb-ccdd-eeff"}), "0011-2233-4455,aabb-ccdd-eeff");
    EXPECT_EQ(device_info::JoinMacAddresses({}), "");
}

TEST(QBTUtilsDevice, BiosSerialIsReadOnceOffTheCallersThread)
{
    // Atomic because the source runs on another thread while this one reads the count.
    std::atomic<int> reads{0};
    QBTUtils::ResetBiosSerialCacheForTesting();
    QBTUtils::SetBiosSerialSourceForTesting([&reads](Bsx::CStringT& serial) {
        ++reads;
        // The padding and the newline are there to be trimmed: the expected serial below is
        // "SN-1234".
        serial = L"  SN-1234\n";
        return true;
    });
    EXPECT_TRUE(QBTUtils::GetBiosSerialNumber().empty()) << "the first call never waits";
    ASSERT_TRUE(QBTUtils::WaitForBiosSerialForTesting(5000));
    EXPECT_EQ(QBTUtils::GetBiosSerialNumber(), L"SN-1234");
    EXPECT_EQ(QBTUtils::GetBiosSerialNumber(), L"SN-1234");
    EXPECT_EQ(reads.load(), 1);

    // A successful read with no serial is an answer too: empty, and not asked again.
    QBTUtils::ResetBiosSerialCacheForTesting();
    reads = 0;
    QBTUtils::SetBiosSerialSourceForTesting([&reads](Bsx::CStringT& serial) {
        ++reads;
        serial.clear();
        return true;
    });
    QBTUtils::PrefetchBiosSerialNumber();
    ASSERT_TRUE(QBTUtils::WaitForBiosSerialForTesting(5000));
    EXPECT_TRUE(QBTUtils::GetBiosSerialNumber().empty());
    // If the call above had wrongly started another read, this wait lets it finish, so the count
    // below would show it.
    ASSERT_TRUE(QBTUtils::WaitForBiosSerialForTesting(5000));
    EXPECT_EQ(reads.load(), 1);
    QBTUtils::ResetBiosSerialCacheForTesting();
    // The installed source holds a reference to the local counter, so it has to be replaced before
    // this test returns.
    QBTUtils::SetBiosSerialSourceForTesting({});
}

TEST(QBTUtilsDevice, AFailedBiosSerialReadIsTriedAgainAtTheNextCall)
{
    std::atomic<int> reads{0};
    std::atomic<bool> readable{false};
    QBTUtils::ResetBiosSerialCacheForTesting();
    QBTUtils::SetBiosSerialSourceForTesting([&](Bsx::CStringT& serial) {
        ++reads;
        // Returning false marks the read as failed. That differs from returning true with an empty
        // serial, which counts as a final answer.
        if (!readable)
            return false;
        serial = L"SN-77";
        return true;
    });
    QBTUtils::PrefetchBiosSerialNumber();
    ASSERT_TRUE(QBTUtils::WaitForBiosSerialForTesting(5000));
    EXPECT_EQ(reads.load(), 1);

    // Each call after a failure starts one more read off this thread, and still answers at once.
    EXPECT_TRUE(QBTUtils::GetBiosSerialNumber().empty());
    ASSERT_TRUE(QBTUtils::WaitForBiosSerialForTesting(5000));
    EXPECT_EQ(reads.load(), 2);

    readable = true;
    // The call that starts the third read still answers with empty text; the serial shows up in
    // the call after the wait.
    EXPECT_TRUE(QBTUtils::GetBiosSerialNumber().empty());
    ASSERT_TRUE(QBTUtils::WaitForBiosSerialForTesting(5000));
    EXPECT_EQ(reads.load(), 3);
    EXPECT_EQ(QBTUtils::GetBiosSerialNumber(), L"SN-77");
    EXPECT_EQ(QBTUtils::GetBiosSerialNumber(), L"SN-77");
    EXPECT_EQ(reads.load(), 3) << "a success is never repeated";
    QBTUtils::ResetBiosSerialCacheForTesting();
    QBTUtils::SetBiosSerialSourceForTesting({});
}

TEST(QBTUtilsDevice, DeviceInfoIsFilled)
{
    QBTUtils::ResetBiosSerialCacheForTesting();
    QBTUtils::SetBiosSerialSourceForTesting([](Bsx::CStringT& serial) {
        serial = L"SN-9";
        return true;
    });
    // The serial is read and awaited first, since a first request for it answers with empty text.
    QBTUtils::PrefetchBiosSerialNumber();
    ASSERT_TRUE(QBTUtils::WaitForBiosSerialForTesting(5000));
    DeviceInfo info;
    QBTUtils::GetDeviceInfo(&info);
    EXPECT_EQ(info.osName, "Windows 10+");
    EXPECT_FALSE(info.deviceId.empty());
    EXPECT_EQ(info.biosSerialNumber, "SN-9");
    Json::Value root;
    std::string error;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    ASSERT_TRUE(reader->parse(info.extJson.data(), info.extJson.data() + info.extJson.size(), &root, &error));
    // The model depends on the machine, so the check looks for the separator and not for a value.
    EXPECT_NE(root["model"].asString().find('|'), std::string::npos);
    QBTUtils::ResetBiosSerialCacheForTesting();
    QBTUtils::SetBiosSerialSourceForTesting({});
    QBTAppData::DestroyInstance();
}

TEST(QBTUtilsProcess, ArgumentsReachTheChildUnchangedWithoutAShell)
{
    std::string output;
    int exitCode = -1;
    // A shell would split, expand or run these arguments; echo must print them as given, joined by
    // single spaces.
    ASSERT_TRUE(QBTUtils::ExecuteCommandAndGetOutput({"/bin/echo", "a b", "$HOME", "`id`;", "*"}, output, exitCode));
    // echo ends its line with a newline, which is absent here: the helper strips it from the
    // output.
    EXPECT_EQ(output, "a b $HOME `id`; *");
    EXPECT_EQ(exitCode, 0);

    // A non-zero exit is still a successful run: the call returns true and the code is in
    // exitCode. False means that the program could not be run, as with the two calls below.
    ASSERT_TRUE(QBTUtils::ExecuteCommandAndGetOutput({"false"}, output, exitCode)) << "found in PATH";
    EXPECT_EQ(exitCode, 1);
    EXPECT_FALSE(QBTUtils::ExecuteCommandAndGetOutput({"/nonexistent/program"}, output, exitCode));
    EXPECT_FALSE(QBTUtils::ExecuteCommandAndGetOutput({}, output, exitCode));
}

TEST(QBTUtilsProcess, AChildThatOutstaysItsTimeIsEnded)
{
    std::string output;
    // Starts at 0 so that the -1 expected below must have been written by the call.
    int exitCode = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(QBTUtils::ExecuteCommandAndGetOutput({"sleep", "30"}, output, exitCode, 200));
    // Ten seconds leaves room for a slow machine yet is well short of the 30 the child would
    // sleep.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(exitCode, -1);
}

TEST(QBTUtilsProcess, KillByNameTouchesOnlyOwnChildren)
{
    // A child of ours named "sleep" is ended; nothing else could be reached by this call.
    std::atomic<bool> done{false};
    std::atomic<bool> ended{false};
    QBTUtils::RunCommandInBackground({"sleep", "30"}, 20000, [&](bool ok, int, const std::string&) {
        ended = ok;
        done = true;
    });
    const auto start = std::chrono::steady_clock::now();
    // The kill is repeated because the child may not have started at the first attempt. The loop
    // gives up after ten seconds.
    while (!done && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        QBTUtils::KillProcessByName(L"sleep");
        std::this_thread::yield();
    }
    // The callback writes to locals of this test, so the background work must end before they go
    // out of scope.
    QBTUtils::JoinBackgroundCommands();
    EXPECT_TRUE(done.load());
    EXPECT_TRUE(ended.load()) << "ended by the kill, not by the time-out";
}

TEST(QBTUtilsProcess, ConfiguredCommandLinesSplitWithoutAShell)
{
    // Quotes group words and are removed, a backslash keeps a space, and "" yields an empty
    // argument. The semicolon is an ordinary character.
    const struct {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {"loginctl terminate-session self", {"loginctl", "terminate-session", "self"}},
        {"  \"/opt/my tools/logoff\"  --now ", {"/opt/my tools/logoff", "--now"}},
        {"a\\ b \"\" c;rm", {"a b", "", "c;rm"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QBTUtils::SplitCommandLine(c.line), c.args) << c.line;
}

TEST(QBTUtilsText, CountryCodeFromTheLocale)
{
    const char* saved = std::getenv("LC_ALL");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string old = saved ? saved : "";
    // The country is the part between the underscore and the dot, here CH and not the language de.
    // The locale "C" has none, so the result is empty.
    setenv("LC_ALL", "de_CH.UTF-8", 1);
    EXPECT_EQ(QBTUtils::GetSystemCountryCode(), L"CH");
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(QBTUtils::GetSystemCountryCode(), L"");
    // An unset variable is not the same as an empty one, so it is removed again instead of being
    // set to "".
    if (saved)
        setenv("LC_ALL", old.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

} // namespace
