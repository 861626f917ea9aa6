/*
 * Checks that ClassName gives the object's dynamic type without namespace, even through a base
 * reference, and that ClassNameIs compares whole names without regard to case.
 */
#include "platform/rtl/SysObject.h"

#include <gtest/gtest.h>

class TPasEnvironmentDialog : public TObject {};
namespace inner {
class TEditWindow : public TObject {};
} // namespace inner

TEST(SysObject, ClassNameIsTheMostDerivedNameWithoutNamespace) {
    TPasEnvironmentDialog dialog;
    inner::TEditWindow window;
    const TObject& asBase = window;
    EXPECT_EQ(dialog.ClassName(), "TPasEnvironmentDialog");
    EXPECT_EQ(asBase.ClassName(), "TEditWindow");
    EXPECT_TRUE(dialog.ClassNameIs("tpasenvironmentdialog"));
    EXPECT_FALSE(dialog.ClassNameIs("TPasEnvironment"));
}
