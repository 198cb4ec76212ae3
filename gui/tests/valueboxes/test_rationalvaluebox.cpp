// The rational value box (a fraction edited through a text field between
// two up/down boxes) and the segmented value box (background and text only).

#include <gtest/gtest.h>

#include <string>

#include "base/object/cmref.h"
#include "gui/controls/buttons/uupdownbox.h"
#include "gui/keys/ukeycode.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/text/utextedit.h"
#include "gui/valueboxes/urationalvaluebox.h"
#include "gui/valueboxes/usegmentedvaluebox.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/numbers/urationalvalue.h"
#include "gui/values/proxies/uvalueproxy.h"

namespace
{

class RationalBoxTest : public controltest::ControlWindow
{
protected:
    // 60 x 20; the children are placed in the field area (inside a border).
    URationalValueBox* addBox(UValue* value, uint32_t options = 0)
    {
        URationalValueBox* box = new URationalValueBox(FTypes::Rect(10, 10, 70, 30), options, "", value);
        window->addChild(box);
        return box;
    }
    static std::string fraction(URationalValue& value)
    {
        return std::to_string(value.getNumerator()) + "/" + std::to_string(value.getDenominator());
    }

    texttest::FixedMeasurer measurer;
};

TEST_F(RationalBoxTest, BoxesStepTheirPartAndTheDenominatorStaysAtLeastOne)
{
    CmRef<URationalValue> value = CmRef<URationalValue>::adopt(new URationalValue);
    value->setFraction(3, 2);
    controltest::ValueRecorder recorder;
    value->setController(&recorder, 1, false);
    URationalValueBox* box = addBox(value.get());
    UUpDownBox* numerator = box->getNumeratorBox();
    UUpDownBox* denominator = box->getDenominatorBox();
    ASSERT_TRUE(numerator && denominator && box->getEdit());
    // The boxes show the parts; the children in their order and places.
    EXPECT_EQ(numerator->getValue()->getValue(), 3);
    EXPECT_EQ(denominator->getValue()->getValue(), 2);
    EXPECT_EQ(box->getChildCount(), 3);
    EXPECT_TRUE(box->getEdit()->getRect().equals(URect(9, 0, 51, 20)));
    EXPECT_TRUE(denominator->getRect().equals(URect(51, 0, 61, 21)));
    EXPECT_TRUE(numerator->getRect().equals(URect(0, 0, 10, 21)));

    struct Step
    {
        bool onNumerator;
        bool up;
        const char* fraction;
    };
    const Step steps[] = {
        {true, true, "4/2"},   {false, true, "4/3"},  {false, false, "4/2"},
        {false, false, "4/1"}, {false, false, "4/1"},  // the denominator box stops at 1
        {true, false, "3/1"},
    };
    for (const Step& step : steps)
    {
        UUpDownBox* part = step.onNumerator ? numerator : denominator;
        if (step.up)
            part->increment();
        else
            part->decrement();
        EXPECT_EQ(fraction(*value), step.fraction);
    }
    EXPECT_FALSE(recorder.announced.empty());  // the controller hears each change

    // A change of the fraction shows in the boxes; a disabled one leaves them.
    value->setFraction(5, 8);
    box->update(value.get(), UValue::kChanged);
    EXPECT_EQ(numerator->getValue()->getValue(), 5);
    EXPECT_EQ(denominator->getValue()->getValue(), 8);
    value->setEnabled(false);
    value->setFraction(7, 4);
    box->update(value.get(), UValue::kChanged);
    EXPECT_EQ(numerator->getValue()->getValue(), 5);
    value->setController(nullptr, 0, false);
}

TEST_F(RationalBoxTest, FindsTheFractionBehindAProxyAndMakesOneWithoutValue)
{
    CmRef<URationalValue> target = CmRef<URationalValue>::adopt(new URationalValue);
    target->setFraction(6, 8);
    CmRef<UValueProxy> proxy = CmRef<UValueProxy>::adopt(new UValueProxy(target.get()));
    URationalValueBox* proxied = addBox(proxy.get());
    EXPECT_EQ(proxied->getRational(), target.get());
    proxied->getNumeratorBox()->increment();
    EXPECT_EQ(fraction(*target), "7/8");

    URationalValueBox* own = addBox(nullptr, UTextDisplay::kBorder | UTextDisplay::kLed);
    ASSERT_NE(own->getRational(), nullptr);
    EXPECT_EQ(fraction(*own->getRational()), "1/1");
    // The LED form: narrower boxes of the flat style, in the 59 x 19 field
    // inside the one-pixel border, which the text field does not repeat.
    EXPECT_TRUE(own->getNumeratorBox()->getRect().equals(URect(0, 0, 7, 19)));
    EXPECT_TRUE(own->getDenominatorBox()->getRect().equals(URect(52, 0, 59, 19)));
    EXPECT_FALSE(own->getEdit()->getOptions() & UTextDisplay::kBorder);
    EXPECT_TRUE(own->getNumeratorBox()->getOptions() & UUpDownBox::kLed);

    // A plain integer value has no fraction: the boxes step nothing.
    CmRef<UIntValue> plain = CmRef<UIntValue>::adopt(new UIntValue(0, 10));
    URationalValueBox* loose = addBox(plain.get());
    EXPECT_EQ(loose->getRational(), nullptr);
    loose->getNumeratorBox()->increment();
    EXPECT_EQ(plain->getValue(), 0);
}

TEST_F(RationalBoxTest, SegmentedBoxKeepsTheTextAndTakesEveryKey)
{
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
    value->setValue(42);
    USegmentedValueBox* titled =
        new USegmentedValueBox(FTypes::Rect(0, 0, 80, 20), UTextDisplay::kSizeDisplay, "Gain", value.get());
    window->addChild(titled);
    EXPECT_STREQ(titled->getText().text(), "42");
    EXPECT_EQ(titled->getFieldWidth(), 80);  // 100, held to the view's width
    value->setValue(7);
    titled->update(value.get(), UValue::kChanged);
    EXPECT_STREQ(titled->getText().text(), "7");
    EXPECT_TRUE(titled->onKeyDown(UKeyCode('x', 0, 0)));
    EXPECT_TRUE(titled->wantsFocus());
}

}  // namespace
