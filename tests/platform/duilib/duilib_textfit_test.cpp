// The walk the picture tests run over every state they save: which texts it takes as cut.

#include <gtest/gtest.h>

#include "DuiTestSupport.h"
#include "duilib/UIFontTable.h"
#include "reslib/reslib.h"
#include "support/TextFit.h"

using duitest::Page;

namespace {

class DuiTextFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReslibStartup(
            LoadResourceModuleFromFolder(Bsx::Utf8ToWide(std::string(QBT_TEST_SOURCE_DIR) + "/../resources")));
        // Reloaded once the resource module is up, so the font table is filled while this
        // fixture's resources are there.
        DuiLib::CFontTable::Reload();
    }
    void TearDown() override
    {
        ReslibShutdown();
        // Reloaded again after the shutdown, so the table made with this fixture's resources isn't
        // carried into later tests of the same program.
        DuiLib::CFontTable::Reload();
    }
};

} // namespace

TEST_F(DuiTextFitTest, FindsWhatIsCutAndSparesWhatFitsOrEndsInAnEllipsis)
{
    struct Case {
        const char* what;
        const char* control; // a label named "t" inside a 600 x 400 window
        const char* found;   // the overflow's kind, or "" for none
    };
    // Most cases come in pairs that differ in one respect. "Raumeinstellungen" at width 60 is
    // reported, but not with an ellipsis, hidden or at width 0. "Settings" fits in 300, while a
    // width of 120 less 50 of padding on each side leaves 20. The wrapped sentence fits a height
    // of 200 but not 30.
    const Case cases[] = {
        {"fits", R"(<Label name="t" width="300" height="40" font="20" text="Settings"/>)", ""},
        {"one line too wide", R"(<Label name="t" width="60" height="40" font="20" text="Raumeinstellungen"/>)",
         "too wide"},
        {"cut with an ellipsis",
         R"(<Label name="t" width="60" height="40" font="20" endellipsis="true" text="Raumeinstellungen"/>)", ""},
        {"text padding counts",
         R"(<Label name="t" width="120" height="40" font="20" textpadding="50,0,50,0" text="Settings"/>)", "too wide"},
        {"wrapped lines fit",
         R"(<Text name="t" width="200" height="200" font="20" text="A few words that wrap onto lines"/>)", ""},
        {"wrapped lines too tall",
         R"(<Text name="t" width="200" height="30" font="20" text="A few words that wrap onto lines"/>)", "too tall"},
        {"a word broken mid-way",
         R"(<Text name="t" width="80" height="200" font="20" text="Besprechungsraumeinstellungen"/>)", "word broken"},
        {"Chinese wraps between characters",
         R"(<Text name="t" width="80" height="300" font="20" text="会议室设置和麦克风设置"/>)", ""},
        {"hidden", R"(<Label name="t" width="60" height="40" font="20" visible="false" text="Raumeinstellungen"/>)",
         ""},
        {"collapsed box draws nothing", R"(<Label name="t" width="0" height="40" font="20" text="Raumeinstellungen"/>)",
         ""},
    };
    for (const Case& c : cases) {
        // Each case gets a page of its own, so no finding can come from the case before. The
        // trailing control has no text and can't add one.
        Page page(std::string(R"(<Window size="600,400"><VerticalLayout>)") + c.control +
                      R"(<Control/></VerticalLayout></Window>)",
                  600, 400);
        // The walk starts at the root and covers the whole page, so the size check below also
        // shows that nothing besides "t" is reported.
        const std::vector<qbt_test::TextOverflow> found = qbt_test::FindTextOverflows(page.root);
        if (std::string(c.found).empty()) {
            EXPECT_TRUE(found.empty()) << c.what << "\n" << qbt_test::DescribeOverflows(found);
        } else {
            // Must stop the test on a mismatch, because found[0] is read next and would not exist
            // in an empty result.
            ASSERT_EQ(found.size(), 1u) << c.what << "\n" << qbt_test::DescribeOverflows(found);
            EXPECT_EQ(found[0].what, c.found) << c.what;
            EXPECT_EQ(found[0].control, L"t") << c.what;
        }
    }
}
