#include <gtest/gtest.h>

#include <string>

#include "io/progress/iprogressvalue.h"
#include "io/progress/uprogresshook.h"

namespace
{

// A progress value as the GUI's value would keep it: the position is clamped
// into the range, text goes through its text conversion.
class RangeValue : public IProgressValue
{
public:
    void setProgressMinimum(int32_t value) override { minimum = value; }
    void setProgressMaximum(int32_t value) override { maximum = value; }
    void setProgressPosition(int32_t value) override
    {
        position = value < minimum ? minimum : value > maximum ? maximum : value;
    }
    int32_t getProgressPosition() override { return position; }
    void setFromText(const char* text) override { this->text = text; }

    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t position = 0;
    std::string text;
};

TEST(ProgressHook, FreshHookAndNesting)
{
    UProgressHook hook;
    EXPECT_FALSE(hook.isActive());
    EXPECT_FALSE(hook.isCanceled());
    EXPECT_FALSE(hook.isIndeterminate());
    EXPECT_EQ(hook.getProgress(), 0);
    EXPECT_EQ(hook.getScale(), 1);
    EXPECT_EQ(hook.getCancelFlag(), nullptr);

    hook.begin();
    hook.begin();
    hook.end();
    EXPECT_TRUE(hook.isActive());
    hook.end();
    EXPECT_FALSE(hook.isActive());
    hook.end();  // unbalanced: negative depth is not active
    EXPECT_FALSE(hook.isActive());
    hook.begin();
    EXPECT_FALSE(hook.isActive());

    hook.setIndeterminate(true);
    EXPECT_TRUE(hook.isIndeterminate());
    hook.setScale(1000);
    EXPECT_EQ(hook.getScale(), 1000);
}

TEST(ProgressHook, ValuesReceiveRangePositionAndText)
{
    UProgressHook hook;
    // Without values every operation is a no-op and the position reads 0.
    hook.setMaximum(100);
    hook.setProgress(10);
    hook.advance(5);
    hook.setText("ignored");
    EXPECT_EQ(hook.getProgress(), 0);

    RangeValue progress;
    RangeValue text;
    hook.setProgressValue(&progress);
    hook.setTextValue(&text);
    hook.setMinimum(0);
    hook.setMaximum(100);
    hook.setProgress(10);
    hook.advance(5);
    EXPECT_EQ(hook.getProgress(), 15);
    EXPECT_EQ(progress.maximum, 100);
    hook.setText("Copying File: a");
    EXPECT_EQ(text.text, "Copying File: a");
    EXPECT_EQ(progress.text, "");  // the text goes to the text value only

    // Advancing near the top saturates instead of wrapping.
    progress.maximum = INT32_MAX;
    hook.setProgress(INT32_MAX - 1);
    hook.advance(10);
    EXPECT_EQ(hook.getProgress(), INT32_MAX);

    hook.setProgressValue(nullptr);
    hook.setProgress(3);
    EXPECT_EQ(hook.getProgress(), 0);
    EXPECT_EQ(progress.position, INT32_MAX);
}

TEST(ProgressHook, CancelFlag)
{
    UProgressHook hook;
    hook.cancel();  // no flag: nothing happens
    EXPECT_FALSE(hook.isCanceled());

    bool flag = false;
    hook.setCancelFlag(&flag);
    EXPECT_EQ(hook.getCancelFlag(), &flag);
    EXPECT_FALSE(hook.isCanceled());
    hook.cancel();
    EXPECT_TRUE(flag);
    EXPECT_TRUE(hook.isCanceled());
    hook.setCancelFlag(nullptr);
    EXPECT_FALSE(hook.isCanceled());
    EXPECT_TRUE(flag);  // the hook never clears the caller's flag
}

}  // namespace
