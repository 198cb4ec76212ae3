// The registry of values a skin makes from text: sharing per controller and
// program-wide, the grammar of the text, and forgetting values that go away.

#include <gtest/gtest.h>

#include "gui/skin/service/uguivalues.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/uvalue.h"

namespace
{

class Controller : public IController
{
public:
    UValue* getValue(const char*) override { return nullptr; }
};

// Every test starts and ends with an empty registry.
class GuiValuesTest : public ::testing::Test
{
protected:
    void SetUp() override { UGuiValues::releaseAll(); }
    void TearDown() override { UGuiValues::releaseAll(); }

    Controller first;
    Controller second;
};

}  // namespace

TEST_F(GuiValuesTest, ControllerValuesAreSharedPerControllerOnly)
{
    UValue* value = UGuiValues::getValue("ctrl|int|0|3|1", &first);
    ASSERT_NE(value, nullptr);
    ASSERT_TRUE(value->isKindOf("UIntValue"));
    EXPECT_EQ(value->getMin(), 0);
    EXPECT_EQ(value->getMax(), 3);
    EXPECT_EQ(value->getValue(), 1);
    EXPECT_EQ(value->getRefCount(), 1);

    UValue* again = UGuiValues::getValue("ctrl|int|0|3|1", &first);
    EXPECT_EQ(again, value);
    EXPECT_EQ(value->getRefCount(), 2);
    UValue* other = UGuiValues::getValue("ctrl|int|0|3|1", &second);
    EXPECT_NE(other, value);

    // When the views drop the value, the registry forgets it; the next
    // request makes a fresh one with the text's settings.
    value->setValue(3);
    again->release();
    value->release();
    EXPECT_EQ(UGuiValues::getControllerEntryCount(), 1);
    UValue* fresh = UGuiValues::getValue("ctrl|int|0|3|1", &first);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getValue(), 1);
    fresh->release();
    other->release();
    EXPECT_EQ(UGuiValues::getControllerEntryCount(), 0);
}

TEST_F(GuiValuesTest, GlobalValuesAreSharedAndHeldUntilShutDown)
{
    UValue* value = UGuiValues::getValue("glob|bool|true", &first);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getValue(), 1);
    UValue* again = UGuiValues::getValue("glob|bool|true", &second);
    EXPECT_EQ(again, value);
    EXPECT_EQ(value->getRefCount(), 3);
    again->release();
    value->release();
    EXPECT_EQ(UGuiValues::getGlobalEntryCount(), 1);

    // A second start begins empty.
    UGuiValues::releaseAll();
    EXPECT_EQ(UGuiValues::getGlobalEntryCount(), 0);
    UValue* restarted = UGuiValues::getValue("glob|bool|true", &first);
    ASSERT_NE(restarted, nullptr);
    EXPECT_EQ(UGuiValues::getGlobalEntryCount(), 1);
    restarted->release();
}

TEST_F(GuiValuesTest, TextGrammar)
{
    const struct
    {
        const char* text;
        bool made;
        int32_t minimum, maximum, value;
    } cases[] = {
        {"ctrl| int | 0 | 10", true, 0, 10, 0},
        {"ctrl|int|-5", true, -5, 0, 0},
        {"ctrl|bool|true", true, 0, 1, 1},
        {"ctrl|bool|TRUE", true, 0, 1, 0},
        {"ctrl|bool", true, 0, 1, 0},
        {"ctrl|float|1", false, 0, 0, 0},
        {"ctrl|", false, 0, 0, 0},
        {" ctrl|bool|true", false, 0, 0, 0},
        {"value", false, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        UValue* value = UGuiValues::getValue(c.text, &first);
        ASSERT_EQ(value != nullptr, c.made);
        if (!value)
            continue;
        EXPECT_EQ(value->getMin(), c.minimum);
        EXPECT_EQ(value->getMax(), c.maximum);
        EXPECT_EQ(value->getValue(), c.value);
        value->release();
    }
    EXPECT_EQ(UGuiValues::getControllerEntryCount(), 0) << "failed texts leave no entry";

    // Unread pieces still make the keys differ.
    UValue* a = UGuiValues::getValue("ctrl|bool|true|a", &first);
    UValue* b = UGuiValues::getValue("ctrl|bool|true|b", &first);
    EXPECT_NE(a, b);
    a->release();
    b->release();
}
