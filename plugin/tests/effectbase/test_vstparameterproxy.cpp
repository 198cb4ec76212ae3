// The parameter proxy over a small plug-in that keeps four parameters:
// the integer face and its steppers, choice texts, the cached value, the
// re-entry guard, text input and the edit brackets.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "plugin/adaptor/cplugin.h"
#include "plugin/effectbase/vstparameterproxy.h"

namespace
{

using valuetest::deliverDeferred;
using valuetest::Dependent;
using valuetest::textOf;

// Keeps its parameters itself, the way a host hands an automated value
// straight back, and logs what the proxy asks of it.
class ParameterPlugIn : public CPlugIn
{
public:
    // The 4 matches the size of values, which the overrides below index without a check, so a
    // proxy over this plug-in needs an index from 0 to 3.
    ParameterPlugIn() : CPlugIn(nullptr, 1, 4) {}

    float getParameter(int32_t index) override { return values[size_t(index)]; }
    void setParameterAutomated(int32_t index, float value) override
    {
        // std::to_string writes six decimals, so 0.25 is logged as "0.250000"; the expected logs
        // in the tests depend on that form.
        log.push_back("automated " + std::to_string(index) + " " + std::to_string(value));
        values[size_t(index)] = value;
        // The value is already stored when the callback runs. Calling back with 1 - value keeps
        // the two values apart: 0.25 leads to 0.75, then 0.25 again, so a check for an unchanged
        // value would not end the loop and only a re-entry guard can.
        if (reenter)
            reenter->setNormalized(1.0f - value);
    }
    void getParameterDisplay(int32_t index, char* text) override
    {
        std::snprintf(text, 100, "%.2f dB", double(values[size_t(index)]));
    }
    bool textToParameter(int32_t index, const char* text) override
    {
        // strtof leaves end at the start of the text when it finds no number and at the first
        // unread character otherwise. "loud" fails the first test and "0.5x" the second, and in
        // both cases the stored value stays as it was.
        char* end = nullptr;
        const float value = std::strtof(text, &end);
        if (end == text || *end != 0)
            return false;
        values[size_t(index)] = value;
        return true;
    }
    bool beginEdit(int32_t index) override
    {
        log.push_back("begin " + std::to_string(index));
        return true;
    }
    bool endEdit(int32_t index) override
    {
        log.push_back("end " + std::to_string(index));
        return true;
    }

    std::array<float, 4> values{};
    std::vector<std::string> log;
    UValue* reenter = nullptr;  // set: every automated value calls back into it
};

// The proxy keeps the address of the plug-in, so the plug-in has to outlive it. The tests get this
// by declaring the plug-in first, since locals are destroyed in reverse order.
CmRef<VSTParameterProxy> makeProxy(CPlugIn& plugIn, int32_t index)
{
    return CmRef<VSTParameterProxy>::adopt(new VSTParameterProxy(&plugIn, index));
}

TEST(VSTParameterProxy, StartsAsARangeOverThePlugInsParameter)
{
    ParameterPlugIn plugIn;
    auto proxy = makeProxy(plugIn, 2);
    EXPECT_EQ(proxy->getTag(), 2);
    EXPECT_EQ(proxy->getSubType(), UValue::kRange);
    EXPECT_TRUE(proxy->isEnabled());
    EXPECT_EQ(proxy->getMin(), 0);
    EXPECT_EQ(proxy->getMax(), 32768);
    int32_t defaultValue = 0;
    ASSERT_TRUE(proxy->getDefault(defaultValue));
    EXPECT_EQ(defaultValue, 16384);

    // Written behind the proxy's back: the integer value is worked out from the plug-in's own
    // value at each reading, here 0.5 x 32768 = 16384.
    plugIn.values[2] = 0.5f;
    EXPECT_EQ(proxy->getValue(), 16384);
    EXPECT_FLOAT_EQ(proxy->getNormalized(), 0.5f);
    EXPECT_EQ(textOf(*proxy), "0.50 dB");

    // A new maximum moves the default along with it. The default is half the range rounded down,
    // 101 / 2 = 50, while the value 50.5 is rounded up.
    proxy->setMax(101);
    ASSERT_TRUE(proxy->getDefault(defaultValue));
    EXPECT_EQ(defaultValue, 50);
    EXPECT_EQ(proxy->getValue(), 51);  // 0.5 x 101 rounded half up
}

TEST(VSTParameterProxy, SteppersMoveAboutOnePercentAtTheDefaultSteps)
{
    // At 32768 steps one move is 32768 / 100 = 327 units with the fraction dropped: 100 goes up to
    // 427 and 500 goes down to 173. A move past either end stops there, so 100 down gives 0 and
    // not -227.
    struct Case
    {
        int32_t steps;
        int32_t start;
        bool up;
        int32_t expected;
    } cases[] = {
        {32768, 32700, true, 32768},  // past the end: limited
        {32768, 100, true, 427},     {32768, 32768, true, 32768}, {32768, 500, false, 173}, {32768, 100, false, 0},
        {32768, 0, false, 0},        {100, 40, true, 41},  // other step counts move one unit
        {100, 40, false, 39},        {100, 100, true, 100},
    };
    for (const Case& test : cases)
    {
        ParameterPlugIn plugIn;
        auto proxy = makeProxy(plugIn, 1);
        proxy->setMax(test.steps);
        // The start is placed in the plug-in and not set through the proxy, so a stepper has to
        // begin from the plug-in's value and not from its cached one.
        plugIn.values[1] = float(test.start) / float(test.steps);
        if (test.up)
            proxy->increment();
        else
            proxy->decrement();
        EXPECT_EQ(proxy->getValue(), test.expected)
            << test.steps << " steps from " << test.start << (test.up ? " up" : " down");
    }
}

TEST(VSTParameterProxy, SetNormalizedPassesOnlyNewValuesAndAnnounces)
{
    ParameterPlugIn plugIn;
    auto proxy = makeProxy(plugIn, 0);
    proxy->setSyncNotify(true);
    Dependent dependent(*proxy);

    // 0.25 x 32768 = 8192, the integer value found in the update.
    proxy->setNormalized(0.25f);
    EXPECT_EQ(plugIn.log, (std::vector<std::string>{"automated 0 0.250000"}));
    EXPECT_EQ(dependent.take(), (valuetest::Log{"update 8192 1"}));

    // The cached value calls nothing and announces nothing.
    proxy->setNormalized(0.25f);
    EXPECT_EQ(plugIn.log.size(), 1u);
    EXPECT_TRUE(dependent.take().empty());

    // Limited to the range, both as normalised and as integer values.
    proxy->setNormalized(1.5f);
    // -20 is limited to 0 before it becomes the normalised 0.0. The cached value is 1.0 by then,
    // so this still counts as a change and is passed on.
    proxy->setValue(-20);
    EXPECT_EQ(plugIn.log,
              (std::vector<std::string>{"automated 0 0.250000", "automated 0 1.000000", "automated 0 0.000000"}));

    // Muted, the value is cached without reaching the plug-in, and the
    // integer face shows the cached value.
    proxy->setNotifying(false);
    proxy->setNormalized(0.75f);
    EXPECT_EQ(plugIn.log.size(), 3u);
    // 0.75 x 32768 = 24576, while the plug-in still holds the 0.0 left by setValue(-20). Turning
    // notification on again does not send the cached value after it.
    EXPECT_EQ(proxy->getValue(), 24576);
    proxy->setNotifying(true);
    EXPECT_EQ(proxy->getValue(), 0);  // the plug-in's own value again
}

TEST(VSTParameterProxy, AChangeComingBackThroughThePlugInDoesNotRecurse)
{
    ParameterPlugIn plugIn;
    auto proxy = makeProxy(plugIn, 3);
    plugIn.reenter = proxy.get();

    // While this call is under way the plug-in calls back with 0.75. That value has to be dropped
    // whole: one log entry, and neither the plug-in nor the cache may move off 0.25.
    proxy->setNormalized(0.25f);
    EXPECT_EQ(plugIn.log, (std::vector<std::string>{"automated 3 0.250000"}));
    EXPECT_FLOAT_EQ(plugIn.values[3], 0.25f);
    EXPECT_FLOAT_EQ(proxy->getCachedValue(), 0.25f);

    // The guard is down again afterwards.
    plugIn.reenter = nullptr;
    proxy->setNormalized(0.5f);
    EXPECT_EQ(plugIn.log.size(), 2u);
}

TEST(VSTParameterProxy, ChoiceTextsNameTheStates)
{
    ParameterPlugIn plugIn;
    auto proxy = makeProxy(plugIn, 0);
    const char* const texts[] = {"A", "B", "C", nullptr};
    // The null pointer ends the list. The maximum becomes the number of choices less one, so three
    // texts give the integer values 0 to 2.
    proxy->addChoices(0, texts);
    EXPECT_EQ(proxy->getChoiceCount(), 3);
    EXPECT_EQ(proxy->getMax(), 2);

    struct Case
    {
        float normalized;
        const char* text;
    } cases[] = {{0.0f, "A"}, {0.24f, "A"}, {0.5f, "B"}, {0.76f, "C"}, {1.0f, "C"}};
    // The state is the normalised value times the maximum, rounded to the nearest: 0.24 x 2 = 0.48
    // gives state 0, and 0.76 x 2 = 1.52 gives state 2.
    for (const Case& test : cases)
    {
        plugIn.values[0] = test.normalized;
        EXPECT_EQ(textOf(*proxy), test.text) << test.normalized;
    }
    // A value past the last state leaves the text alone.
    plugIn.values[0] = 2.0f;
    FString text;
    text.assignCString("kept");
    proxy->toString(text);
    EXPECT_STREQ(text.text(), "kept");

    // One state: a range of no steps that still reads and writes.
    auto single = makeProxy(plugIn, 1);
    single->addChoice(0, "Only");
    EXPECT_EQ(single->getMax(), 0);
    // With a maximum of 0 the 5 is limited to 0, and turning 0 out of 0 into a normalised value
    // must give 0.0 and not the NaN of a plain division.
    single->setValue(5);
    EXPECT_FLOAT_EQ(plugIn.values[1], 0.0f);
    EXPECT_EQ(textOf(*single), "Only");
}

TEST(VSTParameterProxy, TextInputGoesThroughThePlugIn)
{
    ParameterPlugIn plugIn;
    auto proxy = makeProxy(plugIn, 1);
    proxy->setSyncNotify(true);
    Dependent dependent(*proxy);

    // The plug-in parses and stores the text; the proxy then takes the new value into its cache
    // and announces it.
    EXPECT_TRUE(proxy->applyText("0.25"));
    EXPECT_FLOAT_EQ(proxy->getCachedValue(), 0.25f);
    EXPECT_EQ(proxy->getValue(), 8192);
    EXPECT_EQ(dependent.take(), (valuetest::Log{"update 8192 1"}));

    EXPECT_FALSE(proxy->applyText("loud"));
    // fromString returns nothing, so a refused text shows only in what stays unchanged: the value,
    // the cache and the silent dependent.
    proxy->fromString("0.5x");
    EXPECT_EQ(proxy->getValue(), 8192);
    EXPECT_FLOAT_EQ(proxy->getCachedValue(), 0.25f);
    EXPECT_TRUE(dependent.take().empty());
}

TEST(VSTParameterProxy, EditBracketsReachThePlugInAndClonesKeepTheSetUp)
{
    ParameterPlugIn plugIn;
    auto proxy = makeProxy(plugIn, 2);
    proxy->beginEdit();
    EXPECT_TRUE(proxy->isEditing());
    proxy->endEdit();
    EXPECT_FALSE(proxy->isEditing());
    EXPECT_EQ(plugIn.log, (std::vector<std::string>{"begin 2", "end 2"}));

    proxy->addChoice(0, "Low");
    proxy->addChoice(1, "High");
    // Half of a maximum of 1, rounded down, would be 0, so a default of 1 shows that the clone
    // carries over the one set here.
    proxy->setDefault(1);
    // 1.0 x 1 selects state 1. The clone finds "High" from the shared plug-in's value and the
    // choice texts it was cloned with.
    plugIn.values[2] = 1.0f;
    auto copy = CmRef<CmObject>::adopt(proxy->clone());
    auto* clone = cmCast<VSTParameterProxy>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->getClassName(), "VSTParameterProxy");
    EXPECT_TRUE(clone->isKindOf("UValue"));
    EXPECT_EQ(clone->getPlugIn(), &plugIn);
    EXPECT_EQ(clone->getTag(), 2);
    EXPECT_EQ(clone->getMax(), 1);
    int32_t defaultValue = 0;
    ASSERT_TRUE(clone->getDefault(defaultValue));
    EXPECT_EQ(defaultValue, 1);
    EXPECT_EQ(textOf(*clone), "High");
}

}  // namespace
