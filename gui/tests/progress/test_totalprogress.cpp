// The total-progress calculator: (i + p) / n on the output, the step count
// and step from a step source, the guards on counts and steps, and the
// references and dependencies it holds.

#include <gtest/gtest.h>

#include "base/object/cmref.h"
#include "gui/progress/utotalprogresscalculator.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "gui/values/numbers/uintvalue.h"

namespace
{

// Feeds the calculator real integer values and reads the overall position back from its output
// value. Calls on the calculator itself take effect at once, but changes of the step progress or
// the step source reach it as deferred notifications, so the cases set a value, call
// deliverDeferred and only then check. Later cases let a third value supply count and step, and
// use reference counts to show what the calculator holds.
CmRef<UIntValue> intValue(int32_t minimum, int32_t maximum)
{
    return CmRef<UIntValue>::adopt(new UIntValue(minimum, maximum));
}

TEST(TotalProgress, OverallPositionFromStepAndStepProgress)
{
    CmRef<UIntValue> step = intValue(0, 100);
    CmRef<UIntValue> total = intValue(0, 1);
    UTotalProgressCalculator calculator(step.get(), total.get());
    calculator.setStepCount(4);
    // The output gets 10000 units for each step: 4 x 10000.
    EXPECT_EQ(total->getMax(), 40000);
    struct Case
    {
        int32_t step;
        int32_t stepProgress;
        float overall;
    };
    // The first row gives (2 + 0.5) / 4 = 0.625. In the fourth, step 7 is reduced to 3, so the
    // result is 3 / 4 = 0.75.
    const Case cases[] = {{2, 50, 0.625f}, {0, 0, 0.0f}, {3, 100, 1.0f}, {7, 0, 0.75f}, {1, 25, 0.3125f}};
    for (const Case& c : cases)
    {
        // The step is set first because the output is computed when the progress change is
        // delivered. Each row's progress differs from the one before, so there is a real change to
        // deliver.
        calculator.setStep(c.step);
        step->setValue(c.stepProgress);
        valuetest::deliverDeferred();
        EXPECT_NEAR(total->getNormalized(), c.overall, 1e-4) << c.step << " " << c.stepProgress;
    }
    EXPECT_EQ(calculator.setStep(9), 3) << "reduced to the last step";
    EXPECT_EQ(calculator.nextStep(), 3);
    calculator.resetStep();
    EXPECT_EQ(calculator.nextStep(), 1);
    // Writes the output without any change of the step value, which still holds 25 from the last
    // row.
    calculator.updateOutput();
    EXPECT_NEAR(total->getNormalized(), (1 + 0.25f) / 4, 1e-4);

    for (int32_t count : {0, -3})
    {
        // In the first round this puts the step at 2 of 4, so the fall to 0 can be seen when the
        // count becomes 1.
        calculator.setStep(2);
        calculator.setStepCount(count);
        EXPECT_EQ(calculator.getStepCount(), 1) << count;
        EXPECT_EQ(calculator.getCurrentStep(), 0);
        EXPECT_EQ(total->getMax(), 10000);
    }
    // 1000000 x 10000 is 10^10, more than an int32_t can hold.
    calculator.setStepCount(1000000);
    EXPECT_EQ(total->getMax(), INT32_MAX) << "a count the output cannot resolve keeps the largest maximum";
}

TEST(TotalProgress, StepSourceGivesCountAndStep)
{
    CmRef<UIntValue> step = intValue(0, 100);
    CmRef<UIntValue> total = intValue(0, 1);
    // The count is the width of the range, 13 - 10 = 3, and the step is the value's distance from
    // the minimum.
    CmRef<UIntValue> source = intValue(10, 13);
    // 13 - 10 gives step 3, one past the last of three steps, so the calculator reduces it to 2.
    source->setValue(15);  // held at the top of its range
    // Delivered before the calculator exists, so that what it shows next comes from setStepSource
    // alone.
    valuetest::deliverDeferred();
    UTotalProgressCalculator calculator(step.get(), total.get());
    calculator.setStepSource(source.get());
    EXPECT_EQ(calculator.getStepCount(), 3);
    EXPECT_EQ(calculator.getCurrentStep(), 2);
    EXPECT_EQ(total->getMax(), 30000);

    source->setValue(11);

    valuetest::deliverDeferred();
    EXPECT_EQ(calculator.getCurrentStep(), 1);
    EXPECT_EQ(total->getValue(), 0) << "the output waits for the step progress";
    step->setValue(50);
    valuetest::deliverDeferred();
    EXPECT_NEAR(total->getNormalized(), 1.5f / 3, 1e-4);

    // The range is now 15 - 10 = 5 wide and the value still 11, which gives step 1 again.
    source->setMax(15);
    // five steps: the step starts again
    valuetest::deliverDeferred();
    EXPECT_EQ(calculator.getStepCount(), 5);
    EXPECT_EQ(calculator.getCurrentStep(), 1) << "the position was taken again after the count";
    CmRef<UIntValue> empty = intValue(4, 4);
    calculator.setStepSource(empty.get());
    EXPECT_EQ(calculator.getStepCount(), 1) << "an empty range counts as one step";
    EXPECT_EQ(calculator.getCurrentStep(), 0);
    // Were this source still watched, its range would set the count back to 5.
    source->setValue(14);
    valuetest::deliverDeferred();
    EXPECT_EQ(calculator.getStepCount(), 1) << "the old source is no longer watched";
}

TEST(TotalProgress, HoldsAndReleasesItsValues)
{
    CmRef<UIntValue> step = intValue(0, 100);
    CmRef<UIntValue> total = intValue(0, 1);
    CmRef<UIntValue> source = intValue(0, 2);
    {
        // Kept in an inner block so that the calculator is destroyed at its end, while the three
        // values live on.
        CmRef<UTotalProgressCalculator> calculator =
            CmRef<UTotalProgressCalculator>::adopt(new UTotalProgressCalculator(step.get(), total.get()));
        calculator->setStepSource(source.get());
        // One reference is the test's own, the other the calculator's.
        EXPECT_EQ(step->getRefCount(), 2);
        EXPECT_EQ(total->getRefCount(), 2);
        EXPECT_EQ(source->getRefCount(), 2);
        // Taking the output away must release it at once, not only when the calculator goes.
        calculator->setValues(step.get(), nullptr);
        EXPECT_EQ(total->getRefCount(), 1);
        step->setValue(10);  // no output: nothing to write
        valuetest::deliverDeferred();
    }
    EXPECT_EQ(step->getRefCount(), 1);
    EXPECT_EQ(source->getRefCount(), 1);
    // A link left behind would now call into a destroyed calculator.
    step->setValue(20);
    valuetest::deliverDeferred();
    source->setValue(1);  // no dependent left behind
    valuetest::deliverDeferred();
}

}  // namespace
