#include "phonenumber/PhoneNumberFormatter.h"

#include "support/MappedLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace {

bool NumberingPlansMapped()
{
    return LibraryMapped("libphonenumber.so.8");
}

// Run in a fresh process of the test program (a re-executed death-test child), so no earlier
// test has loaded the module yet: handing out the table loads nothing, the first formatting call
// loads the library and formats.
TEST(NumberingPlanModuleTest, LoadedAtTheFirstFormattingCallAndNotBefore)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = !NumberingPlansMapped();
            const phonenumber::FormatterModule* module = phonenumber::LoadFormatterModule();
            ok = ok && module != nullptr && !NumberingPlansMapped();
            phonenumber::FreeFormatterModule(module);
            ok = ok && !NumberingPlansMapped();
            ok = ok && module->ResetFormatter("GB", "+44") && NumberingPlansMapped();
            char buffer[64]{};
            char* out = buffer;
            int length = sizeof(buffer);
            ok = ok && module->ResetInputDigit("2079460958", &out, &length) &&
                 std::string(buffer, static_cast<size_t>(length)) == "+44 20 7946 0958";
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The children end with _Exit: the leak checker's exit-time scan of a child that loaded and let go
// of the numbering plans' libraries crashes its own tracer, and the answer is the exit code alone.

// A file named for the module that is not it is passed over for the module beside the programs.
TEST(NumberingPlanModuleTest, AFileThatIsNotTheModuleIsPassedOver)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // A real library that loads, without the module's entry points: the C library.
            Dl_info info{};
            if (::dladdr(reinterpret_cast<void*>(&::abort), &info) == 0 || info.dli_fname == nullptr)
                std::_Exit(2);
            ::setenv("QBT_NUMBERING_PLAN_MODULE", info.dli_fname, 1);
            const phonenumber::FormatterModule* module = phonenumber::LoadFormatterModule();
            std::_Exit(module->ResetFormatter("DE", "+49") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
