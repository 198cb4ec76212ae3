// The key value: note names both ways, the number display, narrowed ranges,
// unreadable input and what the controller hears.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "editor/values/vskeyvalue.h"

namespace
{

// Counts the value's updates and edit brackets.
class Listener : public CmObject
{
public:
    // Other messages than kChanged are ignored, so the count shows value changes alone.
    void update(CmObject*, int32_t message) override { updates += message == UValue::kChanged ? 1 : 0; }
    int32_t handleMessage(FMessage* message) override
    {
        // The names are kept in the order they arrive, so a test can compare the whole sequence.
        brackets.emplace_back(message->getName());
        return 1;
    }
    int32_t updates = 0;
    std::vector<std::string> brackets;
};

std::string textOf(UValue& value)
{
    FString text;
    value.toString(text);
    return text.text();
}

TEST(KeyValue, TextInputTakesNumbersAndNoteNames)
{
    const struct
    {
        const char* text;
        int32_t minimum, maximum;
        // A note's key is (octave + 2) x 12 plus its step in the octave: C3 is 60, G8 is 120 + 7 =
        // 127. C-2 is key 0 and is raised to the minimum of 21. The number 200 is not cut to 127;
        // like empty and null text it leaves 64.
        int32_t expected;
    } cases[] = {
        {"60", 0, 127, 60},  {"C3", 0, 127, 60},  {"c#3", 0, 127, 61}, {"Db3", 0, 127, 61},   {"C-2", 21, 72, 21},
        {"G8", 0, 127, 127}, {"200", 0, 127, 64}, {"", 0, 127, 64},    {nullptr, 0, 127, 64},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        Listener listener;
        CmRef<VsKeyValue> key = CmRef<VsKeyValue>::adopt(new VsKeyValue(64));
        key->setController(&listener, 3, false);
        key->setMin(c.minimum);
        key->setMax(c.maximum);
        key->fromString(c.text);
        EXPECT_EQ(key->getValue(), c.expected);
        // One update comes in each case, unreadable text included, and the narrowing of the range
        // above adds none.
        EXPECT_EQ(listener.updates, 1);
    }
}

TEST(KeyValue, TextShowsTheNoteOrTheNumber)
{
    const struct
    {
        int32_t key;
        int32_t showNumber;
        // The text has a fixed width of four: letter, sharp or blank, then the octave
        // right-aligned in two places, so C-2 reads "C -2" and G8 "G  8".
        const char* expected;
    } cases[] = {{127, 0, "G  8"}, {0, 0, "C -2"}, {60, 0, "C  3"}, {61, 0, "C# 3"}, {60, 1, "60"}};
    for (const auto& c : cases)
    {
        CmRef<VsKeyValue> key = CmRef<VsKeyValue>::adopt(new VsKeyValue(c.key));
        key->showNumber = c.showNumber;
        EXPECT_EQ(textOf(*key), c.expected) << c.key;
    }
}

TEST(KeyValue, ConstructionCloneAndEditBrackets)
{
    Listener listener;
    CmRef<VsKeyValue> key = CmRef<VsKeyValue>::adopt(new VsKeyValue(36));
    EXPECT_EQ(key->getValue(), 36);
    EXPECT_EQ(key->getMin(), 0);
    EXPECT_EQ(key->getMax(), 127);
    int32_t fallback = -1;
    ASSERT_TRUE(key->getDefault(fallback));
    EXPECT_EQ(fallback, 36);
    EXPECT_TRUE(key->isKindOf("UIntDefValue"));

    key->setController(&listener, 9, false);
    key->setMin(21);
    key->setValue(50);
    key->showNumber = 1;
    // The clone is a new object whose first reference is adopted here. It takes over value, range,
    // tag and controller.
    CmRef<VsKeyValue> copy = CmRef<VsKeyValue>::adopt(static_cast<VsKeyValue*>(key->clone()));
    EXPECT_STREQ(copy->getClassName(), "VsKeyValue");
    EXPECT_EQ(copy->getValue(), 50);
    EXPECT_EQ(copy->getMin(), 21);
    EXPECT_EQ(copy->getTag(), 9);
    EXPECT_EQ(copy->getController(), &listener);
    // "50" and not a note name: showNumber is copied too.
    EXPECT_EQ(textOf(*copy), "50");

    key->beginEdit();
    key->endEdit();
    // setValue above left no bracket; these two come from the explicit calls.
    EXPECT_EQ(listener.brackets, (std::vector<std::string>{"BeginEdit", "EndEdit"}));
}

}  // namespace
