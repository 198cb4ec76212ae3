// The native-backed progress bar in a shown window: the native bar's
// thickness, control size and centring, its fixed range of 0..10000 that
// follows the value, the indeterminate option, enabling, and the native bar
// living only while the bar is in a shown window.

#include <gtest/gtest.h>

#include "base/object/cmref.h"
#include "gui/progress/unativeprogressbar.h"
#include "gui/progress/uprogressintvalue.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "platform/controls/platformprogressbar.h"

namespace
{

// Counts the messages the bar announces to its dependents.
class MessageCounter : public CmObject
{
public:
    // Messages other than kNativeCreated pass uncounted, so announcements about values or options
    // cannot blur the count.
    void update(CmObject*, int32_t message) override
    {
        if (message == UNativeProgressBar::kNativeCreated)
            ++created;
    }
    int32_t created = 0;
};

using ProgressBarTest = controltest::ControlWindow;

TEST_F(ProgressBarTest, NativeBarThicknessAndCentring)
{
    struct Case
    {
        int32_t height;
        int32_t inset;
        // Equals the height less twice the inset, so the native bar sits evenly in the view: 25 -
        // 2 * 2 = 21, and 10 + 2 * 3 = 16. An odd leftover pixel goes to the native bar, which is
        // why 17 gives 17 and not 16.
        int32_t nativeHeight;
        PlatformProgressBar::ControlSize size;
    };
    // inset = (height - thickness) / 2 - 1, toward zero; normal 14, large 18.
    const Case cases[] = {
        {10, -3, 16, PlatformProgressBar::kSizeNormal}, {14, -1, 16, PlatformProgressBar::kSizeNormal},
        {17, 0, 17, PlatformProgressBar::kSizeNormal},  {18, -1, 20, PlatformProgressBar::kSizeLarge},
        {25, 2, 21, PlatformProgressBar::kSizeLarge},
    };
    for (const Case& c : cases)
    {
        UProgressBar* bar = new UProgressBar(FTypes::Rect(20, 40, 220, 40 + c.height));
        window->addChild(bar);
        PlatformProgressBar* native = bar->getNativeBar();
        ASSERT_NE(native, nullptr) << c.height;
        // The frame is in window coordinates as left, top, width and height. For a height of 25
        // the top is 40 + 2 = 42, and the width is 220 - 20 = 200.
        EXPECT_EQ(native->getFrame(), (PlatformFloatRect{20, float(40 + c.inset), 200, float(c.nativeHeight)}))
            << c.height;
        EXPECT_EQ(native->getControlSize(), c.size) << c.height;
        EXPECT_EQ(native->getMinimum(), 0);
        EXPECT_EQ(native->getMaximum(), UNativeProgressBar::kNativeRange);
        // Removing the bar leaves the test holding it, so it can still be asked for its native bar
        // and has to be released by hand.
        window->removeChild(bar);
        EXPECT_EQ(bar->getNativeBar(), nullptr) << "the native bar goes with the window";
        bar->release();
    }
}

TEST_F(ProgressBarTest, NativePositionFollowsTheValue)
{
    UProgressBar* bar = new UProgressBar(FTypes::Rect(20, 40, 220, 60));
    EXPECT_STREQ(bar->getValue()->getClassName(), "UProgressIntValue");
    EXPECT_EQ(bar->getValue()->getRefCount(), 1) << "the bar owns its value alone";
    bar->setMax(200);
    MessageCounter counter;
    // The counter is added before the bar enters the shown window, because the native bar is made
    // and announced inside addChild.
    bar->addDependent(&counter);
    window->addChild(bar);
    EXPECT_EQ(counter.created, 1);
    PlatformProgressBar* native = bar->getNativeBar();
    ASSERT_NE(native, nullptr);

    struct Case
    {
        int32_t value;
        int32_t native;
    };
    // The native position is value * 10000 / maximum, here with a maximum of 200: 199 * 10000 /
    // 200 = 9950. The closing 0 shows that the bar also goes back from full.
    const Case cases[] = {{50, 2500}, {1, 50}, {199, 9950}, {200, 10000}, {0, 0}};
    for (const Case& c : cases)
    {
        bar->setIntValue(c.value);
        // The change reaches the native bar by deferred delivery, so it has to be flushed before
        // the position is read.
        valuetest::deliverDeferred();
        EXPECT_EQ(native->getValue(), c.native) << c.value;
    }
    // 1 * 10000 / 3 is 3333.3, and the fraction is dropped.
    bar->setMax(3);
    bar->setIntValue(1);
    valuetest::deliverDeferred();
    EXPECT_EQ(native->getValue(), 3333) << "truncated";

    bar->setOptions(UNativeProgressBar::kIndeterminate);
    EXPECT_TRUE(native->isIndeterminate());
    bar->removeOptions(UNativeProgressBar::kIndeterminate);
    EXPECT_FALSE(native->isIndeterminate());

    // Disabling shrinks the native range to 0..0, which has no room for a position, so enabling
    // has to restore the range and the position together.
    bar->enable(false);
    EXPECT_FALSE(native->isActive());
    EXPECT_EQ(native->getMaximum(), 0);
    bar->enable(true);
    EXPECT_TRUE(native->isActive());
    EXPECT_EQ(native->getMaximum(), UNativeProgressBar::kNativeRange);
    EXPECT_EQ(native->getValue(), 3333) << "the position comes back with the range";
    // The counter lives on the stack and the bar outlives this function in the window, so the link
    // has to be cut here.
    bar->removeDependent(&counter);
}

TEST_F(ProgressBarTest, NoNativeBarOutsideAShownWindowAndTitleAndCloneKeepTheirState)
{
    UProgressBar* bar = new UProgressBar(FTypes::Rect(20, 40, 220, 60), UNativeProgressBar::kIndeterminate);
    bar->setMax(10);
    bar->setIntValue(4);
    bar->setIntValue(4);
    EXPECT_EQ(bar->getNativeBar(), nullptr);
    bar->setTitle(nullptr);
    EXPECT_STREQ(bar->getTitle(), "");
    bar->setTitle("Copying");
    // adopt takes over the reference that clone returns, so the copy goes with this variable.
    CmRef<UProgressBar> copy = CmRef<UProgressBar>::adopt(cmCast<UProgressBar>(bar->clone()));
    ASSERT_TRUE(copy);
    EXPECT_STREQ(copy->getTitle(), "Copying");
    EXPECT_EQ(copy->getOptions(), UNativeProgressBar::kIndeterminate);
    EXPECT_EQ(copy->getIntValue(), 4);
    EXPECT_EQ(copy->getMax(), 10);
    EXPECT_NE(copy->getValue(), bar->getValue()) << "the copy owns a value of its own";

    window->hide();
    window->addChild(bar);
    EXPECT_EQ(bar->getNativeBar(), nullptr) << "a hidden window";
    window->show();
    ASSERT_NE(bar->getNativeBar(), nullptr);
    EXPECT_TRUE(bar->getNativeBar()->isIndeterminate());
    // The value was set while there was no native bar. The new one starts from it: 4 * 10000 / 10
    // = 4000.
    EXPECT_EQ(bar->getNativeBar()->getValue(), 4000);
}

}  // namespace
