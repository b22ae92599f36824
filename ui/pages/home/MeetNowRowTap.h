#pragma once

// The meet-now rows' height; their tap rule is the one the home pages' list rows share.

#include "ui/pages/home/ListRowTap.h"

namespace meetnow_rows {

inline constexpr int kRowHeight = 60;
using list_rows::IsTap;
using list_rows::kTapSlop;
using list_rows::RowTap;

} // namespace meetnow_rows
