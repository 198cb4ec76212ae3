// The pattern value: template expansion against a controller's values, the
// two time functions, dependencies that follow and outlive their values,
// and the enabled state.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/object/cmref.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "gui/text/upatternvalue.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringvalue.h"

using valuetest::deliverDeferred;

namespace
{

// Answers the values it holds by name.
class NamedValues : public IController
{
public:
    UValue* getValue(const char* name) override
    {
        auto found = values.find(name);
        return found == values.end() ? nullptr : found->second.get();
    }
    UIntValue* addInt(const char* name, int32_t value)
    {
        CmRef<UIntValue> entry = CmRef<UIntValue>::adopt(new UIntValue(-100000, 100000));
        entry->setValue(value);
        values[name] = CmRef<UValue>::retain(entry.get());
        return entry.get();
    }
    UStringValue* addText(const char* name, const char* text)
    {
        CmRef<UStringValue> entry = CmRef<UStringValue>::adopt(new UStringValue(text));
        values[name] = CmRef<UValue>::retain(entry.get());
        return entry.get();
    }

    std::map<std::string, CmRef<UValue>> values;
};

std::string textOf(UValue& value)
{
    FString text;
    value.toString(text);
    return text.text() ? text.text() : "";
}

TEST(PatternValue, ExpandsTemplates)
{
    struct Case
    {
        const char* pattern;
        int32_t seconds;  // the value "time"
        const char* expected;
    };
    const Case cases[] = {
        {"plain text", 0, "plain text"},
        {"%level dB", 0, "-6 dB"},
        {"%missing!", 0, "!"},
        {"%%x and 100%%", 0, "%x and 100%"},
        {"%level%_s", 0, "-6s"},
        {"%timeSegments(time)", 59, "59"},
        {"%timeSegments[time]", 125, "2:05"},
        {"%TIMESEGMENTS{time}", 3600, "1:00:00"},
        {"%timeSegments(time)", 3725, "1:02:05"},
        {"%timeVerbose(time)", 1, "1 second"},
        {"%timeverbose(time)", 60, "60 seconds"},
        {"%timeVerbose(time)", 61, "1 minute, 1 second"},
        {"%timeVerbose(time)", 3725, "1 hour, 2 minutes"},
        {"%timeVerbose(time)", 7200, "2 hours"},
        {"%timeVerbose(%which)", 7200, "2 hours"},
        {"%timeVerbose(nothing)", 5, "nothing"},
        {"%timeVerbose left", 5, " left"},
        {"a%timeSegments(time b", 5, "a"},
        {"%9 %.x", 0, "9 .x"},
    };
    for (const Case& test : cases)
    {
        NamedValues controller;
        controller.addInt("level", -6);
        controller.addInt("time", test.seconds);
        controller.addText("which", "time");
        CmRef<UPatternValue> pattern = CmRef<UPatternValue>::adopt(new UPatternValue(test.pattern, &controller));
        EXPECT_EQ(textOf(*pattern), test.expected) << test.pattern;
        EXPECT_TRUE(pattern->isEnabled()) << test.pattern;
    }
}

TEST(PatternValue, FollowsItsValuesAndTheirEnabledState)
{
    NamedValues controller;
    UIntValue* gain = controller.addInt("gain", 3);
    UIntValue* time = controller.addInt("time", 59);
    CmRef<UPatternValue> pattern =
        CmRef<UPatternValue>::adopt(new UPatternValue("%gain dB, %timeSegments(time), %gain", &controller));
    EXPECT_EQ(pattern->getDependencyCount(), 2);
    EXPECT_EQ(textOf(*pattern), "3 dB, 59, 3");

    gain->setValue(12);
    time->setValue(3600);
    deliverDeferred();
    EXPECT_EQ(textOf(*pattern), "12 dB, 1:00:00, 12");

    // Enabled exactly while every named value is.
    time->setEnabled(false);
    deliverDeferred();
    EXPECT_FALSE(pattern->isEnabled());
    gain->setEnabled(false);
    time->setEnabled(true);
    deliverDeferred();
    EXPECT_FALSE(pattern->isEnabled());
    gain->setEnabled(true);
    deliverDeferred();
    EXPECT_TRUE(pattern->isEnabled());

    // A clone follows the same values on its own.
    CmRef<UPatternValue> copy = CmRef<UPatternValue>::adopt(static_cast<UPatternValue*>(pattern->clone()));
    EXPECT_STREQ(copy->getClassName(), "UPatternValue");
    EXPECT_TRUE(copy->isKindOf("UStringValue"));
    pattern = nullptr;
    gain->setValue(-1);
    deliverDeferred();
    EXPECT_EQ(textOf(*copy), "-1 dB, 1:00:00, -1");
}

TEST(PatternValue, KeepsAValueItNamesAliveOrDropsItWhenTold)
{
    NamedValues controller;
    UIntValue* gain = controller.addInt("gain", 7);
    CmRef<UPatternValue> pattern = CmRef<UPatternValue>::adopt(new UPatternValue("[%gain]", &controller));
    CmRef<UPatternValue> second = CmRef<UPatternValue>::adopt(new UPatternValue("%gain", &controller));

    // The controller releases the value while both patterns live: they keep
    // it and still hear its changes (names are looked up through the
    // controller, which knows it no more), and the first to go leaves its
    // dependents.
    controller.values.clear();
    gain->setValue(8);
    deliverDeferred();
    EXPECT_EQ(textOf(*second), "");
    EXPECT_EQ(second->getDependencyCount(), 1);
    second = nullptr;
    gain->setValue(9);
    deliverDeferred();

    // Told that the value goes, the pattern drops it and reads nothing more.
    pattern->update(gain, UValue::kDestroyed);
    EXPECT_EQ(pattern->getDependencyCount(), 0);
    EXPECT_EQ(textOf(*pattern), "[]");
    EXPECT_TRUE(pattern->isEnabled());
}

}  // namespace
