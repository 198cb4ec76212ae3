// The program effect parameters 355..411 of the insert rack: ids, names
// (bounded to the caller's 100 bytes), setting, and the effect-send queries
// and setter of the subtree.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "effects/racks/vseffectslots.h"
#include "effects/tests/base/test_effect_helpers.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/tests/programs/patchfixtures.h"

namespace
{

using effecttest::TestEffect;
using patchtest::TestSampler;

// An effect whose parameter names fill 99 bytes.
class LongNamedEffect : public TestEffect
{
public:
    LongNamedEffect() : TestEffect(12) {}
    void getParameterName(int32_t, char* text) override
    {
        // Ninety-nine characters and the terminator fill exactly 100 bytes, so any prefix put
        // before this text forces a cut.
        std::memset(text, 'p', 99);
        text[99] = 0;
    }
};

// Ids 355 to 402 run through four slots of 12 parameters. Id 402 lies 47 past 355, which gives
// slot 47 / 12 = 3 and parameter 47 % 12 = 11.
TEST(PatchEffectParameters, IdsDecodeToSlotAndParameter)
{
    const struct
    {
        int32_t id, slot, parameter;
        bool result;
    } cases[] = {
        {355, 0, 0, true},    {366, 0, 11, true},   {367, 1, 0, true},    {402, 3, 11, true},
        {403, -1, -1, false}, {411, -1, -1, false}, {354, -1, -1, false},
    };
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Fx");
    for (const auto& c : cases)
    {
        // No row expects 9, so the rows expecting -1 show that a refused id still writes both
        // outputs.
        int32_t slot = 9;
        int32_t parameter = 9;
        EXPECT_EQ(program->decodeEffectParameterId(c.id, slot, parameter), c.result) << c.id;
        EXPECT_EQ(slot, c.slot) << c.id;
        EXPECT_EQ(parameter, c.parameter) << c.id;
    }
}

TEST(PatchEffectParameters, NamesAreGenericOrTheEffectsAndStayInTheBuffer)
{
    // Declared ahead of the sampler and so destroyed after it, because the effect is given a
    // pointer to this local. The zeroed entry also supplies the terminator behind the filled name.
    VsEffectRegistry::Entry entry{};
    std::memset(entry.name, 'E', sizeof entry.name - 1);
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Fx");
    VsEffectSlots* rack = program->getInsertEffectSlots(true, false);
    auto* effect = new LongNamedEffect();
    effect->registryEntry = &entry;
    // Only slot 1 is filled. Ids of the other slots keep their generic names even when effect
    // names are asked for, as with 355 and 402.
    rack->setSlot(1, effect);

    // In the long results "2:" uses two of the 99 characters that fit before the terminator. The
    // remaining 97 go to the effect's name, so for id 368 nothing of the parameter name is left.
    const struct
    {
        int32_t id;
        bool withNames;
        std::string name;
    } cases[] = {
        {355, true, "1:FX Param1"},
        {366, false, "1:FX Param12"},
        {368, false, "2:FX Param2"},
        {402, true, "4:FX Param12"},
        {403, true, "unused"},
        {404, true, "FX SendLevel1"},
        {407, false, "FX SendLevel4"},
        {408, true, "1:FX Active"},
        {409, false, "2:FX Active"},
        {409, true, "2:" + std::string(97, 'E')},
        {368, true, "2:" + std::string(97, 'E')},
        {354, true, "untouched"},
        {412, true, "untouched"},
    };
    for (const auto& c : cases)
    {
        char out[120];
        // The Z bytes past the name limit reveal any write beyond it, and the preset text shows
        // that ids 354 and 412 write nothing at all.
        std::memset(out, 'Z', sizeof out);
        std::strcpy(out, "untouched");
        program->getEffectParameterName(c.id, out, c.withNames);
        EXPECT_EQ(std::string(out), c.name) << c.id;
        for (size_t k = VstSamplerPatch::kEffectNameSize; k < sizeof out; ++k)
            ASSERT_EQ(out[k], 'Z') << c.id;
    }
}

TEST(PatchEffectParameters, SettingReachesTheInsertRackOnly)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Fx");
    // No rack has been requested at this point. Both values are dropped, and setting them must not
    // bring a rack into being.
    program->setEffectParameter(404, 0.5f);
    program->setEffectParameter(409, 1.0f);
    EXPECT_EQ(program->getInsertEffectSlots(false, true), nullptr);

    VsEffectSlots* rack = program->getInsertEffectSlots(true, false);
    TestEffect* effects[4];
    for (int32_t s = 0; s < 4; ++s)
    {
        effects[s] = new TestEffect(12);
        rack->setSlot(s, effects[s]);
    }
    const struct
    {
        int32_t id;
        int32_t slot;
        int32_t parameter;
    } parameters[] = {{366, 0, 11}, {367, 1, 0}, {402, 3, 11}};
    for (const auto& p : parameters)
    {
        program->setEffectParameter(p.id, 0.25f);
        EXPECT_EQ(effects[p.slot]->values[size_t(p.parameter)], 0.25f) << p.id;
    }
    // Send ids count up from 404, so 407 is level 407 - 404 = 3.
    program->setEffectParameter(404, 0.5f);
    program->setEffectParameter(407, 0.75f);
    EXPECT_EQ(rack->getSendLevel(0), 0.5f);
    EXPECT_EQ(rack->getSendLevel(3), 0.75f);

    // The switch turns at one half: 0.5 activates slot 1 and 0.49 turns it off again. No other
    // slot is active, so the rack's own answer follows.
    program->setEffectParameter(409, 0.5f);
    EXPECT_TRUE(effects[1]->isActive());
    EXPECT_TRUE(rack->isAnyActive());
    program->setEffectParameter(409, 0.49f);
    EXPECT_FALSE(effects[1]->isActive());
    EXPECT_FALSE(rack->isAnyActive());

    // Summing over all four effects catches a stray write to any slot, not just to the one an id
    // might be mistaken for.
    int32_t sets = 0;
    for (TestEffect* effect : effects)
        sets += effect->parameterSets;
    program->setEffectParameter(403, 1.0f);
    program->setEffectParameter(412, 1.0f);
    int32_t after = 0;
    for (TestEffect* effect : effects)
        after += effect->parameterSets;
    EXPECT_EQ(after, sets);
    EXPECT_EQ(rack->getSendLevel(1), 0.0f);
}

TEST(PatchEffectParameters, SendsOfTheSubtree)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Fx");
    VstSamplerPatch* folder = program->addChildFolder();
    VstSample* own = sampler.addZone(program, "own");
    VstSample* inner = sampler.addZone(folder, "inner");
    EXPECT_FALSE(program->hasEffectSends());
    EXPECT_FALSE(program->hasRackRoutedSamples());

    inner->zoneFlags |= VstSampleParameters::kSelected;
    // With true only selected zones take the level, so the one in the folder changes and the
    // program's own zone stays at 0. With false, as below, unselected zones take it too.
    program->setEffectSendRecursive(2, 0.5f, true);
    EXPECT_EQ(inner->sendLevel[2], 0.5f);
    EXPECT_EQ(own->sendLevel[2], 0.0f);
    EXPECT_TRUE(program->hasEffectSends());
    program->setEffectSendRecursive(1, 0.25f, false);
    EXPECT_EQ(own->sendLevel[1], 0.25f);

    // An output index of -1 routes the zone to the rack. The zone sits in the child folder, so the
    // query on the program has to look below its own zones.
    inner->outputIndex = -1;
    EXPECT_TRUE(program->hasRackRoutedSamples());
}

}  // namespace
