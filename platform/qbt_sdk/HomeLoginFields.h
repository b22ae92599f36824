#pragma once

// Where the home pages find their switches and texts in the sign-in record: the two tab-hiding
// flags and the two support contacts travel in fields the record otherwise only carries (the
// record's layout is the SDK's and must not change). The pages and the simulated room go through
// these few functions, so the mapping is kept in this one place.

#include "qbt_sdk/QBTRecords.h"

#include <string>
#include <utility>

namespace HomeLoginFields {

// Hides the meet-now and meeting-list tabs.
[[nodiscard]] inline bool HidesMeetingTabs(const LoginInfo& info)
{
    return info.value33 != 0;
}
// Hides the meet-now and phone tabs.
[[nodiscard]] inline bool HidesCallingTabs(const LoginInfo& info)
{
    return info.value34 != 0;
}
// The account's support contacts: an e-mail address and a phone number; either may be empty.
[[nodiscard]] inline const std::string& SupportEmail(const LoginInfo& info)
{
    return info.text23;
}
[[nodiscard]] inline const std::string& SupportPhone(const LoginInfo& info)
{
    return info.text24;
}

inline void SetTabFlags(LoginInfo& info, bool hidesMeetingTabs, bool hidesCallingTabs)
{
    info.value33 = hidesMeetingTabs ? 1 : 0;
    info.value34 = hidesCallingTabs ? 1 : 0;
}
inline void SetSupportTexts(LoginInfo& info, std::string email, std::string phone)
{
    info.text23 = std::move(email);
    info.text24 = std::move(phone);
}

} // namespace HomeLoginFields
