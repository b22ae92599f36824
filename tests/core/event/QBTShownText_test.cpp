// Texts from outside are bounded where they enter: by characters, with a cut between clusters and
// an ellipsis, and by the length of one grapheme cluster, whatever its kind.

#include "core/QBTShownText.h"

#include "bsx/BsxString.h"
#include "support/RepeatText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qbt_test::RepeatText;

// U+2026 in UTF-8. Cap adds it on top of the limit, so 257 letters with a limit of 256 come back
// as 256 letters plus this one.
const std::string kEllipsis = "\xE2\x80\xA6";

// Each row goes through Cap twice, as UTF-8 and as wide text, and both must give the same result.
// Two bounds are at work: the limit counts clusters, and a single cluster keeps at most 16 code
// points.
TEST(QBTShownTextTest, TextsAreBoundedByCharactersAndByClusters)
{
    const std::string hangulLeading = "\xE1\x84\x80"; // U+1100
    const std::string hangulVowel = "\xE1\x85\xA1";   // U+1161
    const std::string tag = "\xF3\xA0\x81\xA1";       // U+E0061
    const std::string acute = "\xCC\x81";
    // Three emoji held together by two zero-width joiners: five code points that count as one
    // cluster.
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
    // A flag of tag characters: a black flag, five tags and the cancel tag (7 code points).
    const std::string scotland = "\xF0\x9F\x8F\xB4\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2\xF3\xA0\x81\xB3\xF3\xA0\x81\xA3"
                                 "\xF3\xA0\x81\xB4\xF3\xA0\x81\xBF";
    const std::string flags = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"; // two regional indicators
    struct Case {
        const char* what;
        std::string text;
        size_t limit;
        // An ellipsis stands here only where whole clusters were dropped. Shortening a cluster
        // from within adds none: 50,000 leading jamo form one cluster, so 16 remain with nothing
        // after them.
        std::string kept;
    };
    const Case cases[] = {
        {"short", "Dana Reyes", 256, "Dana Reyes"},
        {"at the limit", std::string(256, 'x'), 256, std::string(256, 'x')},
        {"one over", std::string(257, 'x'), 256, std::string(256, 'x') + kEllipsis},
        {"Hebrew and Latin alternating", RepeatText("a\xD7\x90", 100000), 256,
         RepeatText("a\xD7\x90", 128) + kEllipsis},
        {"a leading jamo with 50,000 vowel jamo", hangulLeading + RepeatText(hangulVowel, 50000), 256,
         hangulLeading + RepeatText(hangulVowel, 15)},
        {"50,000 leading jamo", RepeatText(hangulLeading, 50000), 256, RepeatText(hangulLeading, 16)},
        {"a letter with 50,000 tag characters", "e" + RepeatText(tag, 50000), 256, "e" + RepeatText(tag, 15)},
        {"a letter with 50,000 marks", "e" + RepeatText(acute, 50000), 256, "e" + RepeatText(acute, 15)},
        {"letters with 20 marks each", RepeatText("a" + RepeatText(acute, 20), 3), 256,
         RepeatText("a" + RepeatText(acute, 15), 3)},
        {"emoji sequences are kept whole", RepeatText(family + scotland + flags, 3), 256,
         RepeatText(family + scotland + flags, 3)},
        {"an emoji sequence at the limit is not split", "ab" + family, 3, "ab" + family},
        {"after the limit the next cluster is cut", "ab" + family + "c", 3, "ab" + family + kEllipsis},
        {"a run of joined emoji", RepeatText("\xF0\x9F\x91\xA8\xE2\x80\x8D", 5000), 256,
         RepeatText("\xF0\x9F\x91\xA8\xE2\x80\x8D", 8)},
        {"precomposed syllables are letters", RepeatText("\xEA\xB0\x80", 300), 256,
         RepeatText("\xEA\xB0\x80", 256) + kEllipsis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cap edits its argument in place, so it gets a copy and the row stays intact for the
        // comparisons and the wide pass.
        std::string text = c.text;
        // Cap reports whether it changed the text, so a shortened cluster counts as a change even
        // without an ellipsis.
        EXPECT_EQ(QBTShownText::Cap(text, c.limit), c.kept != c.text);
        EXPECT_EQ(text, c.kept);
        // The same for wide texts.
        std::wstring wide = Bsx::Utf8ToWide(c.text);
        // Where wchar_t has 16 bits, an emoji takes two units. Equal results show that the bounds
        // don't count storage units.
        EXPECT_EQ(QBTShownText::Cap(wide, c.limit), c.kept != c.text);
        EXPECT_EQ(Bsx::WideToUtf8(wide), c.kept);
    }
}

} // namespace
