// The scroll value: view size, line and page steps beside the integer range.

#include <gtest/gtest.h>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "gui/values/numbers/uscrollvalue.h"

namespace
{

using valuetest::Dependent;
using valuetest::Log;

TEST(ScrollValue, StartsUnknownAndAnnouncesOnlyAChangedViewSize)
{
    CmRef<UScrollValue> value = CmRef<UScrollValue>::adopt(new UScrollValue());
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_EQ(value->getMax(), 0);
    EXPECT_EQ(value->getViewSize(), -1);
    EXPECT_EQ(value->getLineStep(), 0);
    EXPECT_EQ(value->getPageStep(), 0);
    value->setSyncNotify(true);
    Dependent dependent(*value);
    value->setViewSize(40);
    value->setViewSize(40);
    EXPECT_EQ(dependent.take(), (Log{"update 0 1"}));
    // Steps are held to at least 1 and announce nothing.
    const struct
    {
        int32_t asked, stored;
    } steps[] = {{5, 5}, {0, 1}, {-3, 1}};
    for (const auto& step : steps)
    {
        value->setLineStep(step.asked);
        value->setPageStep(step.asked);
        EXPECT_EQ(value->getLineStep(), step.stored);
        EXPECT_EQ(value->getPageStep(), step.stored);
    }
    EXPECT_TRUE(dependent.take().empty());
    // The range is the integer value's: the offset stays within it.
    value->setMax(100);
    value->setValue(150);
    EXPECT_EQ(value->getValue(), 100);

    CmRef<CmObject> copy = CmRef<CmObject>::adopt(value->clone());
    UScrollValue* clone = cmCast<UScrollValue>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getViewSize(), 40);
    EXPECT_EQ(clone->getPageStep(), 1);
    EXPECT_TRUE(cmIsKindOf<UIntValue>(clone));
}

}  // namespace
