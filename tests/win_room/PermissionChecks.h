#pragma once

#include <gtest/gtest.h>

#include <vector>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Root passes every permission check through two capabilities of its threads. Tests of
// unwritable and unreadable files drop them from the calling thread while they run, so that the
// checks apply to root as to anyone (CI runs as root); without the capabilities this does nothing.
class PermissionChecksApply {
public:
    PermissionChecksApply()
    {
        m_saved = Get();
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
        Set(lowered);
    }
    ~PermissionChecksApply() { Set(m_saved.data()); }
    PermissionChecksApply(const PermissionChecksApply&) = delete;
    PermissionChecksApply& operator=(const PermissionChecksApply&) = delete;

private:
    static std::vector<__user_cap_data_struct> Get()
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        std::vector<__user_cap_data_struct> data(2);
        EXPECT_EQ(::syscall(SYS_capget, &header, data.data()), 0);
        return data;
    }
    static void Set(__user_cap_data_struct* data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        EXPECT_EQ(::syscall(SYS_capset, &header, data), 0);
    }
    std::vector<__user_cap_data_struct> m_saved;
};
