/*
 * Tests how an argument list is split into switches with values and positional arguments, and how
 * the process-wide instance is set up. Parsing accepts the Unix and Windows spellings of a switch,
 * with the value attached or in the next argument. The shared instance is global state, so its
 * test resets it before and after.
 */
#include "bsx/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Bsx::CommandLine;

TEST(CommandLine, SwitchFormsTable)
{
    // The value itself contains "=", so a switch has to be split at the first one.
    const std::string url = "vexarooms://join?email=a@b.c&x=1";
    struct Case {
        std::vector<std::string> argv;
        bool hasUrl;
        std::string value;
    };
    // A switch without a value is still present, with an empty value, so HasSwitch is what tells
    // it from an absent one. When a switch is repeated, the last one wins.
    const Case cases[] = {
        {{"prog", "--url=" + url}, true, url},
        {{"prog", "--url", url}, true, url},
        {{"prog", "-url", url}, true, url},
        {{"prog", "/url:" + url}, true, url},
        {{"prog", "/url", url}, true, url},
        {{"prog", "-url=" + url}, true, url},
        {{"prog", "--URL=" + url}, true, url},                      // names ignore case
        {{"prog", "--url= spaced value "}, true, " spaced value "}, // verbatim
        {{"prog", "--url"}, true, ""},
        {{"prog", "--url="}, true, ""},
        {{"prog", "--url", "--other"}, true, ""}, // next switch is not a value
        {{"prog", "--", "--url=x"}, false, ""},   // after "--" nothing is a switch
        {{"prog", "/home/user/file"}, false, ""}, // a path is no switch
        {{"prog", "url=" + url}, false, ""},
        {{"prog"}, false, ""},
        {{"prog", "--url=first", "--url=second"}, true, "second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.argv));
        const CommandLine cl(c.argv);
        EXPECT_EQ(cl.HasSwitch("url"), c.hasUrl);
        EXPECT_EQ(cl.GetSwitchValueNative("url"), c.value);
        EXPECT_EQ(cl.GetSwitchValue(L"url"), Bsx::Utf8ToWide(c.value));
    }
}

TEST(CommandLine, PositionalArgumentsAndOtherSwitches)
{
    // "-5" counts as a positional argument despite its dash. "de" is taken as the value of lang,
    // so it is missing from GetArgs, while "rest" remains.
    const CommandLine cl({"prog", "-5", "/tmp/x", "--standalone", "--lang", "de", "rest"});
    EXPECT_TRUE(cl.HasSwitch("standalone"));
    EXPECT_EQ(cl.GetSwitchValueNative("standalone"), ""); // the next argument is a switch
    EXPECT_EQ(cl.GetSwitchValueNative("lang"), "de");
    EXPECT_EQ(cl.GetArgs(), (std::vector<std::string>{"-5", "/tmp/x", "rest"}));
}

TEST(CommandLine, ProcessCommandLineFromInitOrFromTheSystem)
{
    // Clears what an earlier test may have left; until Init runs, the accessor returns null.
    CommandLine::Reset();
    EXPECT_EQ(CommandLine::ForCurrentProcess(), nullptr);
    const char* argv[] = {"prog", "--url=vexarooms://x"};
    ASSERT_TRUE(CommandLine::Init(2, argv));
    ASSERT_NE(CommandLine::ForCurrentProcess(), nullptr);
    EXPECT_EQ(CommandLine::ForCurrentProcess()->GetSwitchValue("url"), L"vexarooms://x");

    // Without an argument list the process's own command line is read.
    ASSERT_TRUE(CommandLine::Init(0, nullptr));
    ASSERT_NE(CommandLine::ForCurrentProcess(), nullptr);
    EXPECT_FALSE(CommandLine::ForCurrentProcess()->GetProgram().empty());
    CommandLine::Reset();
}

} // namespace
