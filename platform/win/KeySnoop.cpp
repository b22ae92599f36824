#include "win/KeySnoop.h"

#include <utility>

namespace win {

namespace {

KeySnooper& Snooper()
{
    static KeySnooper snooper;
    return snooper;
}

} // namespace

void SetKeySnooper(KeySnooper snooper)
{
    Snooper() = std::move(snooper);
}

bool SnoopKey(const SnoopedKey& key)
{
    // A copy: the listener may replace itself while it runs.
    const KeySnooper snooper = Snooper();
    return snooper && snooper(key);
}

} // namespace win
