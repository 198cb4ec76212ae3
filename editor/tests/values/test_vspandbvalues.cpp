// The pan and decibel values: their texts, text input, the decibel steps and
// what the controller hears.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "editor/values/vsdbvalue.h"
#include "editor/values/vspanvalue.h"

namespace
{

// Stands in as the controller of a value and counts the changes it is told of.
class PanDbController : public CmObject
{
public:
    void update(CmObject*, int32_t message) override { updates += message == UValue::kChanged ? 1 : 0; }
    int32_t updates = 0;
};

std::string panDbText(UValue& value)
{
    FString text;
    value.toString(text);
    return text.text();
}

double gainDb(VsDbValue& value)
{
    // The normalized value times the full scale is the linear gain, so 0.5 at full scale 2 is 0
    // dB. Silence has no finite logarithm and is checked through the normalized value instead.
    return 20.0 * std::log10(double(value.getNormalized() * value.getFullScale()));
}

TEST(PanValue, ShowsSideAndStepsAroundACentreBand)
{
    const struct
    {
        float n;
        // Each side has 64 steps and the number is padded to two places: 0.53 is 0.03 x 128 = 3.84
        // steps right and reads "R 4". 0.48 is 2.56 steps away and still reads as centre, while
        // 0.521 with 2.69 steps reads "R 3".
        const char* text;
    } cases[] = {{0.0f, "L64"},  {1.0f, "R64"},  {0.5f, "<C>"},  {0.53f, "R 4"},
                 {0.48f, "<C>"}, {0.47f, "L 4"}, {0.521f, "R 3"}};
    for (const auto& c : cases)
    {
        VsPanValue pan;
        pan.setNormalized(c.n);
        EXPECT_EQ(panDbText(pan), c.text) << c.n;
    }
    // Step counts 1 and 2 fall inside the centre band.
    for (int32_t i = 0; i <= 1000; ++i)
    {
        VsPanValue pan;
        pan.setNormalized(float(i) / 1000.0f);
        const std::string text = panDbText(pan);
        EXPECT_TRUE(text != "L 1" && text != "L 2" && text != "R 1" && text != "R 2") << i;
    }
}

TEST(PanValue, TextInputReadsLetterAndNumberAndTellsTheController)
{
    const struct
    {
        const char* text;
        // The result is 0.5 plus or minus number / 128: R32 gives 0.75, l8 gives 0.4375. A number
        // without a letter counts to the right, so 20 gives 0.65625, and R200 stops at 1. "Left"
        // has no number and ends at the old 0.25, yet with an update, unlike empty and null text.
        float n;
        int32_t updates;
    } cases[] = {{"L64", 0.0f, 1},   {"R32", 0.75f, 1}, {"c", 0.5f, 1},      {"20", 0.65625f, 1}, {"R200", 1.0f, 1},
                 {"Left", 0.25f, 1}, {"", 0.25f, 0},    {nullptr, 0.25f, 0}, {"r 16", 0.625f, 1}, {"l8", 0.4375f, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        PanDbController controller;
        CmRef<VsPanValue> pan = CmRef<VsPanValue>::adopt(new VsPanValue);
        // Set before the controller is attached, so this change is not in the count.
        pan->setNormalized(0.25f);
        pan->setController(&controller, 1, false);
        pan->fromString(c.text);
        EXPECT_FLOAT_EQ(pan->getNormalized(), c.n);
        EXPECT_EQ(controller.updates, c.updates);
    }
}

TEST(DbValue, ShowsDecibelsZeroAndMinusInfinity)
{
    const struct
    {
        float n;
        // At full scale 2 the gains are 1, 2, 0, 0.5 and 0.00001. Gain 0 has a text of its own, as
        // its logarithm is not finite.
        const char* text;
    } cases[] = {{0.5f, "0"}, {1.0f, "+6.0"}, {0.0f, "-\xB0"}, {0.25f, "-6.0"}, {0.000005f, "-100.0"}};
    for (const auto& c : cases)
    {
        VsDbValue db(2.0f);
        db.setNormalized(c.n);
        EXPECT_EQ(panDbText(db), c.text) << c.n;
    }
}

TEST(DbValue, TextInputSetsTheGainAndUnreadableTextChangesNothing)
{
    const struct
    {
        const char* text;
        // -6 dB is a gain of 0.50119, halved by the full scale to 0.25059. +12 dB would be 1.99
        // and is limited to 1.
        float n;
        int32_t updates;
    } cases[] = {{"0", 0.5f, 1}, {"-6", 0.25059f, 1}, {"+12", 1.0f, 1}, {"loud", 0.1f, 0}, {"", 0.1f, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        PanDbController controller;
        CmRef<VsDbValue> db = CmRef<VsDbValue>::adopt(new VsDbValue(2.0f));
        db->setNormalized(0.1f);
        db->setController(&controller, 1, false);
        db->fromString(c.text);
        EXPECT_NEAR(db->getNormalized(), c.n, 1e-4);
        EXPECT_EQ(controller.updates, c.updates);
    }
}

TEST(DbValue, IncrementClimbsInTenthenOneAndTenthDecibelSteps)
{
    PanDbController controller;
    CmRef<VsDbValue> db = CmRef<VsDbValue>::adopt(new VsDbValue(2.0f));
    db->setController(&controller, 1, false);
    // A new value is silent, and the first step lands on -90 dB. Eight steps of 10 dB reach -20.
    for (int32_t expected = -90; expected <= -20; expected += 10)
    {
        db->increment();
        EXPECT_NEAR(gainDb(*db), expected, 0.01);
    }
    db->increment();
    EXPECT_NEAR(gainDb(*db), -19.9, 0.01) << "0.1 dB steps from -20 dB up";
    // Eight coarse steps and one fine step, with one update for each.
    EXPECT_EQ(controller.updates, 9);

    db->fromString("-25");
    // Between -30 and -20 dB the step is 1 dB.
    db->increment();
    EXPECT_NEAR(gainDb(*db), -24.0, 0.01);
    db->fromString("+6");
    // +6 dB is 0.9976 of full scale; another 0.1 dB would pass 1.
    db->increment();
    EXPECT_FLOAT_EQ(db->getNormalized(), 1.0f) << "limited to full scale";
}

TEST(DbValue, DecrementStepsDownAndFallsToSilenceBelowMinus80)
{
    const struct
    {
        const char* from;
        // The level before the step picks its size: -19.9 still moves by 0.1, -20 by 1 and -30 by
        // 10.
        double to;
    } cases[] = {{"-10", -10.1}, {"-20", -21.0}, {"-19.9", -20.0}, {"-30", -40.0}, {"-70", -80.0}, {"-80", -90.0}};
    for (const auto& c : cases)
    {
        VsDbValue db(2.0f);
        db.fromString(c.from);
        db.decrement();
        EXPECT_NEAR(gainDb(db), c.to, 0.01) << c.from;
    }
    PanDbController controller;
    CmRef<VsDbValue> db = CmRef<VsDbValue>::adopt(new VsDbValue(2.0f));
    db->setController(&controller, 1, false);
    db->fromString("-81");
    db->decrement();
    // A step of 10 dB would give -91, below the lowest level of -90, so the value goes to exactly
    // 0.
    EXPECT_EQ(db->getNormalized(), 0.0f);
    // One update from the text input and one from the step.
    EXPECT_EQ(controller.updates, 2);
}

TEST(DbValue, CloneKeepsTheFullScale)
{
    // A full scale other than the 2 used elsewhere, so a clone that fell back to a common value
    // would show.
    VsDbValue db(4.0f);
    CmRef<VsDbValue> copy = CmRef<VsDbValue>::adopt(static_cast<VsDbValue*>(db.clone()));
    EXPECT_EQ(copy->getFullScale(), 4.0f);
    EXPECT_TRUE(copy->isKindOf("UFloatDefValue"));
}

}  // namespace
