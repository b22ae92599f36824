#pragma once

// One meeting of the room's recent joins (QBTRecentJoin), as the store hands the list out.

#include "bsx/BsxString.h"

#include <cstdint>

struct RecentJoinEntry {
    Bsx::CStringT topic;     // base64 of the UTF-8 topic; empty until the meeting information came
    Bsx::CStringT meetingId; // as the join used it
    int64_t joinTime{-1};    // seconds since 1970; -1 when the stored text had none
};
