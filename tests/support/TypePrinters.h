#pragma once

// How a test message or a failed expectation prints a page or a dialog type: its number (as the
// logs and the explorer's files write it) and its name.

#include <ostream>

#include "core/DialogType.h"
#include "core/PageType.h"

namespace type_printers {

template <typename Table>
std::ostream& Print(std::ostream& out, int32_t number, const Table& table)
{
    out << number;
    if (number >= 0 && static_cast<size_t>(number) < table.size())
        out << " (" << table[static_cast<size_t>(number)].name << ")";
    return out;
}

} // namespace type_printers

inline std::ostream& operator<<(std::ostream& out, PageType type)
{
    return type_printers::Print(out, TypeNumber(type), kPageTypeTable);
}

inline std::ostream& operator<<(std::ostream& out, DialogType type)
{
    return type_printers::Print(out, TypeNumber(type), kDialogTypeTable);
}
