/*
 * Checks that Abort raises EAbort with its fixed text, and that Assert raises EAssertionFailed
 * with the given message only for a false condition.
 */
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

TEST(Exceptions, AbortIsSilentKindOfException) {
    try {
        Abort();
    } catch (const EAbort& abort) {
        EXPECT_EQ(abort.Message(), "Operation aborted");
        return;
    }
    FAIL() << "Abort did not raise EAbort";
}

TEST(Exceptions, AssertRaisesItsMessageOnlyWhenFalse) {
    EXPECT_NO_THROW(Assert(true, "never"));
    try {
        Assert(false, "Could not find OK button!");
        // Reached only if Assert returned normally.
        FAIL();
    } catch (const EAssertionFailed& failed) {
        EXPECT_EQ(failed.Message(), "Could not find OK button!");
    }
}
