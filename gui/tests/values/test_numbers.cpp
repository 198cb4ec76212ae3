/*
 * Pins down how number values clamp, convert, step, parse and print, largely by running small
 * tables of cases against freshly built values. Integer and float kinds get the same calls where
 * they should agree, and separate expected numbers where rounding sets them apart. A Dependent
 * counts announced changes, while a Listener attached as controller counts updates. Start values
 * are usually set before these are attached, so that the counts cover just the step under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/object/cmref.h"
#include "base/values/cmtime.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "gui/values/numbers/ufloattransformvalue.h"
#include "gui/values/numbers/ufloatvalue.h"
#include "gui/values/numbers/uformatedvalue.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/numbers/urationalvalue.h"
#include "testsupport/commalocale.h"

using valuetest::Dependent;
using valuetest::Listener;
using valuetest::Log;
using valuetest::textOf;

// ----- ranges -------------------------------------------------------------------------------

TEST(NumberValues, RangeSettersMoveTheValueAlongAndAnnounceOnce)
{
    struct Case
    {
        const char* operation;
        int32_t argument;
        int32_t minimum, maximum, value;
        size_t announcements;
    };
    // Each case starts at 50 in the range 0 to 100. setMin(120) lifts the maximum and the value to
    // 120 with it, yet announces once. setMax(80) leaves the value at 50 and still announces,
    // because the range changed; setting what is already there announces nothing.
    const Case cases[] = {
        {"setValue", 150, 0, 100, 100, 1}, {"setValue", 50, 0, 100, 50, 0}, {"setMin", 120, 120, 120, 120, 1},
        {"setMin", 20, 20, 100, 50, 1},    {"setMin", 0, 0, 100, 50, 0},    {"setMax", -5, 0, -5, -5, 1},
        {"setMax", 80, 0, 80, 50, 1},      {"setMax", 100, 0, 100, 50, 0},
    };
    for (const Case& c : cases)
    {
        UIntValue number(0, 100);
        UFloatValue fraction(0.0f, 100.0f);
        // The casts give both pointers one type, which a braced list in a range-based for needs.
        for (UValue* value : {static_cast<UValue*>(&number), static_cast<UValue*>(&fraction)})
        {
            // Set before the Dependent exists, so that only the operation from the table is
            // counted.
            value->setValue(50);
            value->setSyncNotify(true);
            Dependent dependent(*value);
            const std::string operation = c.operation;
            if (operation == "setValue")
                value->setValue(c.argument);
            else if (operation == "setMin")
                value->setMin(c.argument);
            else
                value->setMax(c.argument);
            const std::string label = operation + " " + std::to_string(c.argument) + " on " + value->getClassName();
            EXPECT_EQ(value->getMin(), c.minimum) << label;
            EXPECT_EQ(value->getMax(), c.maximum) << label;
            EXPECT_EQ(value->getValue(), c.value) << label;
            EXPECT_EQ(dependent.take().size(), c.announcements) << label;
        }
    }
}

TEST(NumberValues, NormalisedFormRoundsIntegersAndNotFloats)
{
    UIntValue number(0, 3);
    UFloatValue fraction(0.0f, 3.0f);
    // Half of 0 to 3 is 1.5. The integer rounds it to 2 and so reports 2/3 afterwards, while the
    // float keeps 1.5 and reports 0.5.
    number.setNormalized(0.5f);
    fraction.setNormalized(0.5f);
    EXPECT_EQ(number.getValue(), 2);
    EXPECT_EQ(fraction.getFloat(), 1.5f);
    EXPECT_FLOAT_EQ(number.getNormalized(), 2.0f / 3.0f);
    EXPECT_EQ(fraction.getNormalized(), 0.5f);

    // The whole 32-bit range is one span, not an overflow.
    UIntValue wide(INT32_MIN, INT32_MAX);
    // The span here is 4294967295, which does not fit a signed 32-bit integer.
    wide.setNormalized(1.0f);
    EXPECT_EQ(wide.getValue(), INT32_MAX);
    EXPECT_EQ(wide.getNormalized(), 1.0f);

    UFloatValue negative(-10.0f, 10.0f);
    // The integer view of a float cuts towards zero: -2.7 gives -2, where rounding would give -3.
    negative.setFloat(-2.7f);
    EXPECT_EQ(negative.getValue(), -2);
    // With equal ends the span is zero, and the normalised form is 0 instead of the result of a
    // division by zero.
    UFloatValue flat(1.0f, 1.0f);
    EXPECT_EQ(flat.getNormalized(), 0.0f);
}

// ----- text input ---------------------------------------------------------------------------

TEST(NumberValues, TextInputAppliesATrailingOperatorToTheCurrentValue)
{
    struct Case
    {
        const char* text;
        int32_t integer;
        float number;
    };
    // Both values start at 10. "12-" means 10 - 12 = -2, while a leading sign belongs to the
    // number. For plus the integer cuts the operand first, so "-2.5+" gives 10 - 2 = 8, but "2.5*"
    // keeps the fraction and gives 25. Dividing by zero leaves 10, text without a number gives 0,
    // and results are clamped to the range.
    const Case cases[] = {
        {"12", 12, 12.0f},     {"-12", -12, -12.0f}, {"12-", -2, -2.0f}, {"2.5*", 25, 25.0f},  {"2.5+", 12, 12.5f},
        {"2,5+", 12, 12.5f},   {"3-", 7, 7.0f},      {"0/", 10, 10.0f},  {"4/", 2, 2.5f},      {"4,7", 4, 4.7f},
        {"*", 0, 0.0f},        {"", 0, 0.0f},        {"abc", 0, 0.0f},   {"1e9", 100, 100.0f}, {"nan", 0, 0.0f},
        {"inf*", 100, 100.0f}, {"-2.5+", 8, 7.5f},
    };
    for (const Case& c : cases)
    {
        Listener controller;
        UIntValue number(-100, 100);
        number.setValue(10);
        number.setController(&controller, 0, false);
        UFloatValue fraction(-100.0f, 100.0f);
        fraction.setFloat(10.0f);
        fraction.setController(&controller, 0, false);

        // A writable copy, so that the comparison below would notice fromString changing the
        // buffer. The longest case has five characters, well within 16.
        char text[16];
        std::strcpy(text, c.text);
        number.fromString(text);
        fraction.fromString(text);
        EXPECT_STREQ(text, c.text);  // the caller's text is left as it was
        EXPECT_EQ(number.getValue(), c.integer) << c.text;
        EXPECT_FLOAT_EQ(fraction.getFloat(), c.number) << c.text;
        // One update from each of the two values, even for "0/", which leaves both at 10.
        EXPECT_EQ(controller.take().size(), 2u) << c.text;
    }
}

TEST(NumberValues, TextsAreReadAndWrittenInTheCLocale)
{
    orvtest::CommaLocale comma;
    // Without such a locale the checks would pass without proving anything. With it,
    // locale-dependent parsing would stop at the point and read 2 from "2.5", and printing would
    // give "2,50".
    if (!comma.active())
        GTEST_SKIP() << "no comma-decimal locale here";
    UFloatValue fraction(0.0f, 100.0f);
    fraction.setPrecision(2);
    fraction.fromString("2.5");
    EXPECT_EQ(fraction.getFloat(), 2.5f);
    EXPECT_EQ(textOf(fraction), "2.50");
    fraction.fromString("7,25");
    EXPECT_EQ(fraction.getFloat(), 7.25f);
}

// ----- steps, precision, defaults -------------------------------------------------------------

TEST(NumberValues, FloatStepsFollowThePrecisionOrTheIncrement)
{
    struct Case
    {
        int32_t precision;
        float down;
        float up;
        const char* text;
    };
    // Precisions 1 and 2 step by 0.1 and 0.01, and -1 steps by 0.01 as well but shows no forced
    // decimals. Precisions 0 and 3 step by a whole 1, so from 1 the value goes to 0 or 2.
    const Case cases[] = {
        {2, 0.99f, 1.01f, "1.00"}, {-1, 0.99f, 1.01f, "1"}, {1, 0.9f, 1.1f, "1.0"},
        {3, 0.0f, 2.0f, "1.000"},  {0, 0.0f, 2.0f, "1"},
    };
    for (const Case& c : cases)
    {
        UFloatValue fraction(0.0f, 10.0f);
        fraction.setPrecision(c.precision);
        EXPECT_EQ(fraction.getPrecision(), c.precision);
        fraction.setFloat(1.0f);
        EXPECT_EQ(textOf(fraction), c.text);
        fraction.decrement();
        EXPECT_FLOAT_EQ(fraction.getFloat(), c.down) << c.precision;
        // Back to 1, so that the upward step starts from the same place as the downward one.
        fraction.setFloat(1.0f);
        fraction.increment();
        EXPECT_FLOAT_EQ(fraction.getFloat(), c.up) << c.precision;
    }

    UFloatIncValue stepped(0.0f, 1.0f);
    EXPECT_EQ(stepped.getIncrement(), 1.0f);
    stepped.setIncrement(0.1f);
    stepped.setFloat(0.5f);
    stepped.increment();
    EXPECT_FLOAT_EQ(stepped.getFloat(), 0.6f);
    stepped.decrement();
    // Two steps of 0.1 down from 0.6 give 0.4. The comparison allows a small tolerance because 0.1
    // has no exact binary form.
    stepped.decrement();
    EXPECT_FLOAT_EQ(stepped.getFloat(), 0.4f);

    // Integer steps stop at the ends.
    Listener controller;
    UIntValue number(0, 2);
    number.setController(&controller, 0, false);
    // The value starts at 0, so this step and the last of the three increments run into an end.
    // They send no update, which leaves two for the four calls.
    number.decrement();
    number.increment();
    number.increment();
    number.increment();
    EXPECT_EQ(number.getValue(), 2);
    EXPECT_EQ(controller.take().size(), 2u);
}

TEST(NumberValues, FloatDefaultsAndResetInFloats)
{
    Listener controller;
    UFloatDefValue fraction(0.0f, 1.0f, 0.25f);
    fraction.setController(&controller, 0, false);
    fraction.setFloat(0.75f);
    // Starts at 9 so that the 0 written by getDefault, cut from 0.25, can be seen.
    int32_t truncated = 9;
    EXPECT_TRUE(fraction.getDefault(truncated));
    EXPECT_EQ(truncated, 0);
    EXPECT_TRUE(fraction.resetToDefault());
    EXPECT_EQ(fraction.getFloat(), 0.25f);
    EXPECT_EQ(controller.take().size(), 1u);
    // Already at the default: the call still succeeds but sends no update.
    EXPECT_TRUE(fraction.resetToDefault());
    EXPECT_TRUE(controller.take().empty());

    fraction.setEditBracketing(true);
    // Moves away from the default again, as a reset with nothing to change sends nothing. With
    // bracketing on, the reset then sends three updates where it sent one before.
    fraction.setFloat(0.5f);
    EXPECT_TRUE(fraction.resetToDefault());
    EXPECT_EQ(controller.take(), (Log{"update 0 1", "update 0 1", "update 0 1"}));

    EXPECT_TRUE(fraction.setDefaultFloat(2.5f));  // kept unclamped
    float read = 0.0f;
    EXPECT_TRUE(fraction.getDefaultFloat(read));
    EXPECT_EQ(read, 2.5f);

    // A value of the plain float kind has no default, so both calls report false.
    UFloatValue plain(0.0f, 1.0f);
    EXPECT_FALSE(plain.resetToDefault());
    EXPECT_FALSE(plain.setDefaultFloat(0.5f));
}

TEST(NumberValues, FloatTakesAnotherValueByItsKind)
{
    UFloatValue source(0.0f, 10.0f);
    source.setFloat(2.25f);
    URationalValue threeQuarters;
    threeQuarters.setFraction(3, 4);
    URationalValue eightQuarters;
    eightQuarters.setFraction(8, 4);
    UIntValue number(0, 10);
    number.setValue(7);
    struct Case
    {
        UValue* other;
        float expected;
    };
    // A fraction arrives as the whole-number quotient of its parts: 3/4 gives 0 and 8/4 gives 2.
    // Its packed integer is not used, since for 8/4 that is 524292 and would clamp to 10.
    const Case cases[] = {{&source, 2.25f}, {&threeQuarters, 0.0f}, {&eightQuarters, 2.0f}, {&number, 7.0f}};
    for (const Case& c : cases)
    {
        Listener controller;
        UFloatValue value(0.0f, 10.0f);
        // None of the expected results is 5, so each copy changes the value.
        value.setFloat(5.0f);
        value.setController(&controller, 0, false);
        value.setFromValue(c.other);
        EXPECT_EQ(value.getFloat(), c.expected) << c.other->getClassName();
        EXPECT_EQ(controller.take().size(), 1u);
    }
}

// ----- transform ----------------------------------------------------------------------------

namespace
{

// 20 Hz to 20 kHz on a logarithmic scale; counts its references.
class FrequencyScale : public IValueTransform
{
public:
    int32_t queryInterface(const FUID&, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return ++count; }
    // Counts without deleting at zero, because the test keeps this object on its stack.
    int32_t release() override { return --count; }
    // The range covers three powers of ten, hence the division by 3: 20 gives 0, 200 gives 1/3 and
    // 20000 gives 1. The argument must be above zero for the logarithm to be finite.
    float toNormalized(float plain) override { return std::log10(plain / 20.0f) / 3.0f; }
    // The inverse of toNormalized: 2/3 gives 20 * 10^2 = 2000.
    float toPlain(float normalized) override { return 20.0f * std::pow(10.0f, 3.0f * normalized); }

    // Starts at 1 for the test's own reference, so a count of 2 means one value holds the
    // transform.
    int32_t count = 1;
};

}  // namespace

TEST(NumberValues, TransformValueTakesItsRangeAndNormalisedFormFromTheTransform)
{
    FrequencyScale scale;
    {
        // The range is not passed in; it comes from toPlain at 0 and 1, which gives 20 and 20000.
        CmRef<UFloatTransformValue> value = CmRef<UFloatTransformValue>::adopt(new UFloatTransformValue(&scale));
        EXPECT_EQ(scale.count, 2);
        EXPECT_FLOAT_EQ(value->getMinFloat(), 20.0f);
        EXPECT_FLOAT_EQ(value->getMaxFloat(), 20000.0f);
        EXPECT_EQ(value->getTransform(), &scale);
        value->setNormalized(2.0f / 3.0f);
        EXPECT_NEAR(value->getFloat(), 2000.0f, 0.5f);
        EXPECT_NEAR(value->getNormalized(), 2.0f / 3.0f, 1e-5f);

        // The clone takes a reference of its own, so it can go on using the transform after the
        // first value is gone.
        CmRef<CmObject> clone = CmRef<CmObject>::adopt(value->clone());
        EXPECT_EQ(scale.count, 3);
        value = nullptr;
        EXPECT_EQ(scale.count, 2);

        // Handing over the same transform again keeps it.
        UFloatTransformValue* copy = static_cast<UFloatTransformValue*>(clone.get());
        copy->setTransform(&scale);
        EXPECT_EQ(scale.count, 2);
        copy->setTransform(nullptr);
        EXPECT_EQ(scale.count, 1);
        EXPECT_FLOAT_EQ(copy->getMaxFloat(), 20000.0f);  // the range stays
        // Half of the kept range is 20 + 0.5 * 19980 = 10010. The logarithmic scale would have
        // given about 632.
        copy->setNormalized(0.5f);
        EXPECT_NEAR(copy->getFloat(), 10010.0f, 0.01f);  // linear again
    }
    // The clone is destroyed at the end of the block; as its transform was already taken away, it
    // must not release it a second time.
    EXPECT_EQ(scale.count, 1);
}

// ----- fractions ----------------------------------------------------------------------------

TEST(NumberValues, FractionTextsAreNormalisedAndShownWithOneSign)
{
    struct Case
    {
        const char* text;
        int32_t numerator, denominator;
        const char* shown;
    };
    // Signs are stored as typed and merged only for display, so 3/-4 keeps its -4 but shows
    // "-3/4". Decimals are cut from both parts, a zero or missing part becomes 1, and the result
    // is not reduced: "2,5/4" gives 2/4.
    const Case cases[] = {
        {"3/4", 3, 4, "3/4"}, {"3/-4", 3, -4, "-3/4"}, {"-3/-4", -3, -4, "3/4"},
        {"0", 1, 1, "1/1"},   {"2,5/4", 2, 4, "2/4"},  {"6/0", 6, 1, "6/1"},
        {"5", 5, 1, "5/1"},   {"x/y", 1, 1, "1/1"},    {"7,9/3,5", 7, 3, "7/3"},
    };
    for (const Case& c : cases)
    {
        Listener controller;
        URationalValue fraction;
        fraction.setController(&controller, 0, false);
        fraction.fromString(c.text);
        EXPECT_EQ(fraction.getNumerator(), c.numerator) << c.text;
        EXPECT_EQ(fraction.getDenominator(), c.denominator) << c.text;
        EXPECT_EQ(textOf(fraction), c.shown);
        EXPECT_EQ(controller.take().size(), 1u);
    }
}

TEST(NumberValues, FractionPacksIntoItsIntegerAndStepsItsNumerator)
{
    URationalValue fraction;
    fraction.setFraction(3, 4);
    // The numerator sits above the lower 16 bits and the denominator in them, so 3/4 is 196612.
    EXPECT_EQ(fraction.getValue(), 3 * 65536 + 4);
    URationalValue unpacked;
    unpacked.setValue(fraction.getValue());
    int32_t numerator = 0;
    int32_t denominator = 0;
    unpacked.getFraction(numerator, denominator);
    EXPECT_EQ(numerator, 3);
    EXPECT_EQ(denominator, 4);
    EXPECT_EQ(fraction.getMin(), 0);
    // This range does not limit the packed integer, which is 196612 at this point.
    EXPECT_EQ(fraction.getMax(), 100);

    // 1/4 down: the zero numerator becomes 1 again, and the controller hears
    // of it all the same.
    Listener controller;
    fraction.setFraction(1, 4);
    fraction.setController(&controller, 0, false);
    fraction.decrement();
    EXPECT_EQ(textOf(fraction), "1/4");
    EXPECT_EQ(controller.take().size(), 1u);
    // Steps add to the numerator and leave the denominator alone, so 1/4 becomes 2/4 and is not
    // reduced.
    fraction.increment();
    EXPECT_EQ(textOf(fraction), "2/4");

    URationalValue other;
    other.setFromValue(&fraction);
    EXPECT_EQ(textOf(other), "2/4");
    // The upper end, 1048576, has to exceed the packed 5/8, which is 327688, or setValue would
    // clamp it.
    UIntValue packed(0, 1 << 20);
    packed.setValue(5 * 65536 + 8);
    // An integer value is taken as a packed fraction, not as a whole number.
    other.setFromValue(&packed);
    EXPECT_EQ(textOf(other), "5/8");
}

TEST(NumberValues, PositiveOnlyFractionsReplaceTheNegativePart)
{
    struct Case
    {
        int32_t numerator, denominator;
        int32_t expectedNumerator, expectedDenominator;
    };
    // Where one part is negative and the other positive, the negative one becomes 1 and the other
    // is kept: -3/4 gives 1/4 and 3/-4 gives 3/1. A zero denominator becomes 1 too.
    const Case cases[] = {{-3, 4, 1, 4}, {3, -4, 3, 1}, {-3, -4, -3, 1}, {0, -4, 1, -4}, {5, 0, 5, 1}};
    for (const Case& c : cases)
    {
        URationalValue fraction;
        // Switched on first, because the setFraction call that follows has to apply the rule.
        fraction.setPositiveOnly(true);
        fraction.setFraction(c.numerator, c.denominator);
        EXPECT_EQ(fraction.getNumerator(), c.expectedNumerator) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(fraction.getDenominator(), c.expectedDenominator) << c.numerator << "/" << c.denominator;
    }
}

// ----- formatted values -----------------------------------------------------------------------

TEST(NumberValues, FormattedValuesShowTheirUnit)
{
    struct Case
    {
        int32_t type;
        int32_t value;
        const char* shown;
    };
    // The texts themselves are the unit texts' (tested with them).
    const Case cases[] = {
        {-1, -42, "-42"}, {1, 6, "6 Channels"}, {4, 1025, "1.00 KB"}, {6, 7260, "2 hours, 1 minute"}, {7, 5, ""},
    };
    for (const Case& c : cases)
    {
        // Wide enough on both sides that no value in the table is clamped, including -42.
        UFormatedValue value(c.type, -1000000, 1000000);
        value.setValue(c.value);
        EXPECT_EQ(textOf(value), c.shown) << c.type;
    }

    // Other types read the arithmetic text input.
    UFormatedValue rate(0, 0, 192000);
    rate.setValue(1000);
    // The trailing operator works on the current value: 1000 * 48 = 48000, which lies within the
    // range.
    rate.fromString("48*");
    EXPECT_EQ(rate.getValue(), 48000);
    CmTime time;
    EXPECT_FALSE(rate.getTime(time));

    // A date and time takes the whole range and reads time texts.
    UFormatedValue stamp(5, 0, 10);
    EXPECT_EQ(stamp.getMin(), INT32_MIN);
    EXPECT_EQ(stamp.getMax(), INT32_MAX);
    stamp.setValue(3600);
    EXPECT_TRUE(stamp.getTime(time));
    EXPECT_EQ(time.getSeconds(), 3600);
    stamp.setValue(int32_t(0xC0000000u));  // in 1999: the seconds are unsigned
    EXPECT_TRUE(stamp.getTime(time));
    // Compared in 64 bits: read as signed, the stored number would be -1073741824 instead of
    // 3221225472.
    EXPECT_EQ(time.getSeconds(), 0xC0000000LL);
    stamp.setValue(3600);
    Listener controller;
    stamp.setController(&controller, 0, false);
    stamp.fromString("no time");
    EXPECT_EQ(stamp.getValue(), 3600);
    // The unreadable text leaves the value alone, but the controller is still told once, unlike
    // with USecondsValue, which stays silent.
    EXPECT_EQ(controller.take().size(), 1u);
}
