#pragma once

// The phone page's number formatter, as four plain functions over narrow texts. The page binds
// them once per process (it may also leave them unbound, and then shows numbers as typed).
//
// ResetFormatter(regionId, callingCode) starts the as-you-type state anew for that country; the
// output of the two formatting functions then begins with the calling code ("+44 20 7946 0958"),
// so the page can split off the national part. FormatAsYouType(c, &buffer, &length) adds one
// typed character; ResetInputDigit(number, &buffer, &length) starts again with a whole number. On
// entry *length is the buffer's size; on true the buffer holds the formatted text and *length its
// byte length (no terminating zero is counted). FormatNationalNumber formats a whole number in the
// chosen country's national form; the page does not call it.
//
// One formatter state per process, used on the UI thread only.

namespace phonenumber {

using ResetFormatterFn = bool (*)(const char* regionId, const char* callingCode);
using FormatAsYouTypeFn = bool (*)(char c, char** buffer, int* length);
using ResetInputDigitFn = bool (*)(const char* number, char** buffer, int* length);
using FormatNationalNumberFn = bool (*)(const char* number, char** buffer, int* length);

struct FormatterModule {
    ResetFormatterFn ResetFormatter = nullptr;
    FormatAsYouTypeFn FormatAsYouType = nullptr;
    ResetInputDigitFn ResetInputDigit = nullptr;
    FormatNationalNumberFn FormatNationalNumber = nullptr;
};

// The module of the four functions, linked into the program (never null).
[[nodiscard]] const FormatterModule* LoadFormatterModule();
// Forgets the formatter state (the module stays usable; the next ResetFormatter starts afresh).
void FreeFormatterModule(const FormatterModule* module);

} // namespace phonenumber
