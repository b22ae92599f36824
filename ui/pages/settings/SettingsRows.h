#pragma once

// What the settings homes' tables of rows share: a home keeps its rows in one table, a line a row,
// and finds a row by its id as the row's index.

#include <cstddef>

namespace settings {

// True when every row stands at the index its id names.
template <typename Row, std::size_t Count, typename Id>
constexpr bool RowsInIdOrder(const Row (&rows)[Count], Id Row::*id)
{
    for (std::size_t i = 0; i < Count; ++i)
        if (static_cast<std::size_t>(rows[i].*id) != i)
            return false;
    return true;
}

} // namespace settings
