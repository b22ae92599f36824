#include "phonenumber/PhoneNumberFormatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using phonenumber::FormatterModule;

class PhoneNumberFormatterTest : public ::testing::Test {
protected:
    void TearDown() override { phonenumber::FreeFormatterModule(module); }

    // Types the digits one by one and returns each text the formatter gives.
    std::vector<std::string> TypeEach(const std::string& digits)
    {
        std::vector<std::string> shown;
        for (char c : digits) {
            char* out = buffer;
            int length = sizeof(buffer);
            if (!module->FormatAsYouType(c, &out, &length))
                return shown;
            shown.emplace_back(buffer, static_cast<size_t>(length));
        }
        return shown;
    }

    std::string Whole(const char* number)
    {
        char* out = buffer;
        int length = sizeof(buffer);
        if (!module->ResetInputDigit(number, &out, &length))
            return "<failed>";
        return std::string(buffer, static_cast<size_t>(length));
    }

    const FormatterModule* module = phonenumber::LoadFormatterModule();
    char buffer[1024]{};
};

TEST_F(PhoneNumberFormatterTest, AllFourFunctionsAreBound)
{
    ASSERT_NE(module, nullptr);
    EXPECT_NE(module->ResetFormatter, nullptr);
    EXPECT_NE(module->FormatAsYouType, nullptr);
    EXPECT_NE(module->ResetInputDigit, nullptr);
    EXPECT_NE(module->FormatNationalNumber, nullptr);
}

// A London number as it is typed: every text carries the calling code, so the page can split off
// the national part, and the last one is the number in its usual groups.
TEST_F(PhoneNumberFormatterTest, LondonNumberAsYouTypeCarriesTheCallingCode)
{
    ASSERT_TRUE(module->ResetFormatter("GB", "+44"));
    std::vector<std::string> shown = TypeEach("2079460958");
    ASSERT_EQ(shown.size(), 10u);
    for (const std::string& text : shown)
        EXPECT_EQ(text.rfind("+44", 0), 0u) << text;
    EXPECT_EQ(shown.back(), "+44 20 7946 0958");
}

struct WholeCase {
    const char* region;
    const char* code;
    const char* number;
    const char* expected;
};

TEST_F(PhoneNumberFormatterTest, WholeNumbersByCountry)
{
    const WholeCase cases[] = {
        {"GB", "+44", "2079460958", "+44 20 7946 0958"},
        {"DE", "+49", "30123456", "+49 30 123456"},
        {"FR", "+33", "142685300", "+33 1 42 68 53 00"},
        {"gb", "44", "2079460958", "+44 20 7946 0958"}, // case and a missing "+" do not matter
        {"GB", "+44", "", "+44"},
    };
    for (const WholeCase& c : cases) {
        ASSERT_TRUE(module->ResetFormatter(c.region, c.code));
        EXPECT_EQ(Whole(c.number), c.expected) << c.region << " " << c.number;
    }
}

// Starting again with a whole number forgets the characters typed before.
TEST_F(PhoneNumberFormatterTest, ResetInputDigitStartsAnew)
{
    ASSERT_TRUE(module->ResetFormatter("GB", "+44"));
    TypeEach("999");
    EXPECT_EQ(Whole("20"), "+44 20");
    std::vector<std::string> shown = TypeEach("7");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "+44 20 7");
}

// Malformed input from the country list (a region id with a quote, a code with letters) formats by
// what is left of the calling code and never fails the page.
TEST_F(PhoneNumberFormatterTest, MalformedCountryFallsBackToTheCallingCode)
{
    ASSERT_TRUE(module->ResetFormatter("G'B", "+4x4"));
    EXPECT_EQ(Whole("2079460958"), "+44 20 7946 0958");
    ASSERT_TRUE(module->ResetFormatter("", ""));
    EXPECT_EQ(Whole("123"), "123");
}

TEST_F(PhoneNumberFormatterTest, TooSmallABufferFails)
{
    ASSERT_TRUE(module->ResetFormatter("GB", "+44"));
    char small[4];
    char* out = small;
    int length = sizeof(small);
    EXPECT_FALSE(module->ResetInputDigit("2079460958", &out, &length));
    char* none = nullptr;
    length = 10;
    EXPECT_FALSE(module->ResetInputDigit("1", &none, &length));
}

TEST_F(PhoneNumberFormatterTest, NationalForm)
{
    ASSERT_TRUE(module->ResetFormatter("GB", "+44"));
    char* out = buffer;
    int length = sizeof(buffer);
    ASSERT_TRUE(module->FormatNationalNumber("2079460958", &out, &length));
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "020 7946 0958");
}

} // namespace
