// Every text from outside passes through the UTF-8 conversion. Any bytes convert; the wide text
// converts back to valid UTF-8 that is stable from then on; valid UTF-8 comes back byte for byte;
// any wide text (also surrogates and values past U+10FFFF) becomes valid UTF-8. A text shown is
// capped as it enters: valid UTF-8 again, and within its limit of characters however its clusters
// are made.

#include "FuzzSupport.h"
#include "bsx/BsxString.h"
#include "core/QBTShownText.h"

namespace {

// Strict UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring wide = Bsx::Utf8ToWide(bytes);
    const std::string back = Bsx::WideToUtf8(wide);
    FUZZ_CHECK(IsValidUtf8(back));
    FUZZ_CHECK(Bsx::Utf8ToWide(back) == wide);
    if (IsValidUtf8(bytes))
        FUZZ_CHECK(back == bytes);
    FUZZ_CHECK(Bsx::Utf8ToWide(reinterpret_cast<const char*>(data), size) == wide);

    // The same bytes taken as wide characters, whatever their values.
    std::wstring raw(size / sizeof(wchar_t), L'\0');
    std::memcpy(raw.data(), data, raw.size() * sizeof(wchar_t));
    const std::string encoded = Bsx::WideToUtf8(raw);
    FUZZ_CHECK(IsValidUtf8(encoded));
    FUZZ_CHECK(Bsx::WideToUtf8(raw.data(), raw.size()) == encoded);

    // Capped at a small limit, so that the fuzzer reaches it: a cut falls between clusters (the
    // last one kept whole, up to its own cap) and ends with an ellipsis.
    const size_t limit = size == 0 ? 1 : 1 + data[0] % 32;
    std::string shown = bytes;
    const bool cut = QBTShownText::Cap(shown, limit);
    FUZZ_CHECK(IsValidUtf8(shown) || !cut);
    FUZZ_CHECK(Bsx::Utf8ToWide(shown).size() <= limit + QBTShownText::kClusterChars);
    std::wstring shownWide = wide;
    (void)QBTShownText::Cap(shownWide, limit);
    FUZZ_CHECK(shownWide.size() <= limit + QBTShownText::kClusterChars);
    return 0;
}
