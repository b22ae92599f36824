// The numbering-plan library behind the phone-number formatter, built as a module of its own: the
// library brings a dozen more (protobuf, abseil, ICU), which the program maps only when the phone
// page first formats a number. It is loaded by PhoneNumberFormatter.cpp and exports two C entry
// points; it uses nothing of the program.

#include "phonenumber/PhoneNumberFormatter.h"

#include <phonenumbers/asyoutypeformatter.h>
#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

namespace phonenumber {
namespace {

using i18n::phonenumbers::AsYouTypeFormatter;
using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

// The region the formatter was last reset for, its calling code ("+44") and the as-you-type state.
struct FormatterState {
    std::string region{"ZZ"};
    std::string callingCode;
    std::unique_ptr<AsYouTypeFormatter> formatter;
    std::string output;
};

FormatterState& State()
{
    static FormatterState state;
    return state;
}

// A region id the library knows is two letters; anything else formats by the calling code alone.
std::string RegionOf(const char* regionId)
{
    std::string region;
    for (const char* p = regionId ? regionId : ""; *p; ++p)
        if (std::isalpha(static_cast<unsigned char>(*p)))
            region += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        else
            return "ZZ";
    return region.size() == 2 ? region : "ZZ";
}

// Only "+" and digits make a calling code; the rest of a malformed one is dropped.
std::string CallingCodeOf(const char* callingCode)
{
    std::string code;
    for (const char* p = callingCode ? callingCode : ""; *p; ++p)
        if (std::isdigit(static_cast<unsigned char>(*p)))
            code += *p;
    return code.empty() ? std::string() : "+" + code;
}

AsYouTypeFormatter& Formatter()
{
    FormatterState& state = State();
    if (!state.formatter)
        state.formatter.reset(PhoneNumberUtil::GetInstance()->GetAsYouTypeFormatter(state.region));
    return *state.formatter;
}

// Starts the state anew with the calling code, so every output carries it.
void Restart()
{
    FormatterState& state = State();
    Formatter().Clear();
    state.output.clear();
    for (char c : state.callingCode)
        Formatter().InputDigit(static_cast<unsigned char>(c), &state.output);
}

bool CopyOut(const std::string& text, char** buffer, int* length)
{
    if (!buffer || !*buffer || !length || *length <= 0)
        return false;
    // Longer than the buffer: the caller logs the refusal.
    if (text.size() > static_cast<size_t>(*length))
        return false;
    std::memcpy(*buffer, text.data(), text.size());
    *length = static_cast<int>(text.size());
    return true;
}

bool ResetFormatterImpl(const char* regionId, const char* callingCode)
{
    FormatterState& state = State();
    std::string region = RegionOf(regionId);
    if (region != state.region || !state.formatter) {
        state.region = region;
        state.formatter.reset(PhoneNumberUtil::GetInstance()->GetAsYouTypeFormatter(region));
    }
    state.callingCode = CallingCodeOf(callingCode);
    Restart();
    return state.formatter != nullptr;
}

bool FormatAsYouTypeImpl(char c, char** buffer, int* length)
{
    FormatterState& state = State();
    Formatter().InputDigit(static_cast<unsigned char>(c), &state.output);
    return CopyOut(state.output, buffer, length);
}

bool ResetInputDigitImpl(const char* number, char** buffer, int* length)
{
    FormatterState& state = State();
    Restart();
    for (const char* p = number ? number : ""; *p; ++p)
        Formatter().InputDigit(static_cast<unsigned char>(*p), &state.output);
    if (!number || !*number)
        state.output = state.callingCode;
    return CopyOut(state.output, buffer, length);
}

bool FormatNationalNumberImpl(const char* number, char** buffer, int* length)
{
    FormatterState& state = State();
    PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
    PhoneNumber parsed;
    std::string text = state.callingCode + (number ? number : "");
    if (util->Parse(text, state.region, &parsed) != PhoneNumberUtil::NO_PARSING_ERROR)
        return false;
    std::string national;
    util->Format(parsed, PhoneNumberUtil::NATIONAL, &national);
    return CopyOut(national, buffer, length);
}

const FormatterModule kModule{&ResetFormatterImpl, &FormatAsYouTypeImpl, &ResetInputDigitImpl,
                              &FormatNationalNumberImpl};

void Forget()
{
    FormatterState& state = State();
    state.formatter.reset();
    state.region = "ZZ";
    state.callingCode.clear();
    state.output.clear();
}

} // namespace
} // namespace phonenumber

extern "C" {

__attribute__((visibility("default"))) const phonenumber::FormatterModule* qbt_numbering_plan_module()
{
    return &phonenumber::kModule;
}

__attribute__((visibility("default"))) void qbt_numbering_plan_forget()
{
    phonenumber::Forget();
}

} // extern "C"
