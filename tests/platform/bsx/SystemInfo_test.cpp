/*
 * Queries the machine the test runs on, with exact checks where the answer follows from the uid or
 * the loopback interface and loose ones where it depends on the host.
 */
#include "bsx/SystemInfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

namespace {

TEST(SystemInfo, UserSidNamesTheUidStably)
{
    Bsx::CStringT sid;
    ASSERT_TRUE(Bsx::GetUserSID(sid));
    // A uid of 1000 gives "S-1-22-1-1000".
    EXPECT_EQ(sid, L"S-1-22-1-" + std::to_wstring(::getuid()));
    EXPECT_EQ(Bsx::GetUserSID(), sid);
}

TEST(SystemInfo, MachineTextsAreFilledOrEmpty)
{
    Bsx::CStringT name;
    EXPECT_TRUE(Bsx::GetComputerName(name));
    EXPECT_FALSE(name.IsEmpty());
    Bsx::CStringT version;
    // Starting at -1 shows that the call really stored a version number.
    int major = -1;
    EXPECT_TRUE(Bsx::GetOSVersion(version, major));
    EXPECT_NE(version.Find(L"Linux"), -1);
    EXPECT_GE(major, 0);
    // Firmware texts may be missing in containers; when missing they are empty, not garbage.
    Bsx::CStringT product, maker;
    if (!Bsx::GetSystemProductName(product)) {
        EXPECT_TRUE(product.IsEmpty());
    }
    if (!Bsx::GetSystemManufacturer(maker)) {
        EXPECT_TRUE(maker.IsEmpty());
    }
}

TEST(SystemInfo, AdaptersIncludeTheLoopback)
{
    const auto adapters = Bsx::GetNetworkAdapters();
    // The adapter is found by its flag, so the test does not depend on an interface name.
    const auto lo = std::find_if(adapters.begin(), adapters.end(), [](const auto& a) { return a.loopback; });
    ASSERT_NE(lo, adapters.end());
    EXPECT_EQ(lo->ipv4, "127.0.0.1");
    EXPECT_TRUE(lo->mac.empty()); // the loopback has no hardware address
}

} // namespace
