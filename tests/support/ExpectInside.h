#pragma once

// What a picture test asserts of a control's place: it has a size and lies wholly inside an
// outer rectangle (the window, a card).

#include <gtest/gtest.h>

#include "win/WinTypes.h"

namespace qbt_test {

inline void ExpectInside(const RECT& inner, const RECT& outer)
{
    EXPECT_GT(inner.right, inner.left);
    EXPECT_GT(inner.bottom, inner.top);
    EXPECT_GE(inner.left, outer.left);
    EXPECT_GE(inner.top, outer.top);
    EXPECT_LE(inner.right, outer.right);
    EXPECT_LE(inner.bottom, outer.bottom);
}

} // namespace qbt_test
