// The scope guard: its cleanup runs however the scope is left, unless
// dismissed, and a cleanup that fails while another failure passes does not
// take that failure's place.

#include "platform/rtl/ScopeGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

int LeaveEarly(int& cleanups) {
    ScopeGuard count([&cleanups] { ++cleanups; });
    if (cleanups >= 0) {
        return 1;
    }
    return 2;
}

TEST(ScopeGuardTest, RunsOnAReturnAndWhileAnExceptionPassesButNotWhenDismissed) {
    int cleanups = 0;
    EXPECT_EQ(LeaveEarly(cleanups), 1);
    EXPECT_EQ(cleanups, 1);
    EXPECT_THROW(
        {
            ScopeGuard count([&cleanups] { ++cleanups; });
            throw std::runtime_error("failed");
        },
        std::runtime_error);
    EXPECT_EQ(cleanups, 2);
    {
        ScopeGuard count([&cleanups] { ++cleanups; });
        count.Dismiss();
    }
    EXPECT_EQ(cleanups, 2);
}

TEST(ScopeGuardTest, TheFirstFailureIsTheOneThatReachesTheCaller) {
    std::string first;
    try {
        ScopeGuard failing([] { throw std::runtime_error("cleanup"); });
        throw std::runtime_error("work");
    } catch (const std::runtime_error& error) {
        first = error.what();
    }
    EXPECT_EQ(first, "work");
    // Where nothing else failed, the cleanup's failure is the scope's.
    std::string caught;
    try {
        ScopeGuard failing([] { throw std::runtime_error("cleanup"); });
    } catch (const std::runtime_error& error) {
        caught = error.what();
    }
    EXPECT_EQ(caught, "cleanup");
}

} // namespace
