// The effect factory and the type registration: names and groups by id, the
// creator the registry stores, and the once-per-process registration.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "effects/base/vseffectpreset.h"
#include "effects/base/vseffectregistry.h"
#include "effects/fx/fxfactory.h"
#include "effects/fx/fxwrapper.h"
#include "effects/fx/modulation/fx_rotary.h"
#include "effects/tests/fx/test_fx_helpers.h"
#include "engine/tests/presets/recordedelements.h"
#include "plugin/streams/vstmemorystream.h"

namespace
{

// Checks the path from a type id to a running effect: createEffect answers name and group queries
// or builds an algorithm, FXWrapper::create wraps one for a registry entry, and
// registerFXEffectTypes fills the process-wide registry. A table of ids, names and groups is the
// reference for the factory, preset and registration tests. Two longer tests run the wrapped types
// on an impulse or on noise, the second after loading presets with invalid numbers, and count
// samples that are not finite.
struct LiveType
{
    int32_t id;
    const char* name;
    int32_t group;
};

// Rows stay in ascending id order, because the registration test compares row i with the i-th
// newly registered type. Adding a type also means changing the counts of 28 and perhaps the number
// of group changes below.
const LiveType kLiveTypes[] = {
    {1, "Hall Reverb", 0},
    {5, "Non-Linear Reverb", 0},
    {6, "Early Reflections", 0},
    {10, "Delay", 1},
    {11, "Stereo Delay", 1},
    {12, "Long Delay", 1},
    {13, "Tape Delay", 1},
    {20, "Chorus", 3},
    {23, "Ensemble", 3},
    {30, "Flanger", 3},
    {40, "Phaser", 3},
    {50, "Pan / Tremolo", 3},
    {51, "Stereo Width", 3},
    {55, "Rotary Speaker", 1},
    {71, "Wah Pedal", 2},
    {72, "TalkBox", 2},
    {80, "Shelf EQ", 2},
    {81, "Parametric EQ", 2},
    {85, "Enhancer", 5},
    {90, "Limiter", 5},
    {91, "Compressor", 5},
    {92, "Multiband", 5},
    {95, "Gate", 5},
    {100, "Distortion", 4},
    {101, "Overdrive", 4},
    {102, "Bit Reduction", 4},
    {103, "Amp Simulator", 4},
    {110, "Modulate L/R", 4},
};

TEST(FXFactory, IdsWithoutAnEffectWriteNothing)
{
    // Covers both sides of the id range (-1, 0 and 111), gaps between ids (2, 54 and 104) and a
    // number far outside.
    for (int32_t id : {0, 111, -1, 2, 54, 104, 1000})
    {
        // The marker text and the group 77, which no type uses, show whether a failed lookup wrote
        // to its outputs.
        char name[FX::kTextSize] = "untouched";
        int32_t group = 77;
        EXPECT_EQ(createEffect(id, name, &group), nullptr) << id;
        EXPECT_EQ(createEffect(id, nullptr, nullptr), nullptr) << id;
        EXPECT_STREQ(name, "untouched") << id;
        EXPECT_EQ(group, 77) << id;
    }
}

TEST(FXFactory, NameGroupOrNewAlgorithm)
{
    char name[FX::kTextSize] = {};
    // A name buffer turns the call into a query: the text is filled in and nothing is built. A
    // null group pointer is accepted.
    EXPECT_EQ(createEffect(10, name, nullptr), nullptr);
    EXPECT_STREQ(name, "Delay");

    int32_t group = -5;
    // Without a name buffer the call builds the algorithm, and the caller owns it; the group is
    // still written.
    std::unique_ptr<FX> rotary(createEffect(55, nullptr, &group));
    EXPECT_EQ(group, 1);
    EXPECT_NE(dynamic_cast<FX_Rotary*>(rotary.get()), nullptr);

    for (const LiveType& type : kLiveTypes)
    {
        // Cleared for each row, so a result left from the row before cannot pass as the new one.
        std::memset(name, 0, sizeof(name));
        group = -1;
        EXPECT_EQ(createEffect(type.id, name, &group), nullptr);
        EXPECT_STREQ(name, type.name);
        EXPECT_EQ(group, type.group) << type.name;
        std::unique_ptr<FX> fx(createEffect(type.id, nullptr, nullptr));
        EXPECT_NE(fx, nullptr) << type.name;
    }
}

// Every live type, made by the registry's creator and run through its
// wrapper: an impulse and 10 s of silence stay finite.
TEST(FXFactory, EveryWrappedTypeRunsFinite)
{
    int32_t made = 0;
    // Goes one id past each end, so the loop also meets ids for which create returns null.
    for (int32_t id = -1; id <= kFXMaxTypeId + 1; ++id)
    {
        VsEffectRegistry::Entry entry{};
        entry.id = id;
        CmRef<VsEffect> effect = CmRef<VsEffect>::adopt(FXWrapper::create(&entry));
        if (!effect)
            continue;
        ++made;
        effect->setSampleRate(44100.0f, 256);
        std::vector<float> left(256);
        std::vector<float> right(256);
        size_t bad = 0;
        // 441000 / 256 is 1722 in whole numbers, plus one gives 1723 blocks, or 441088 frames,
        // just over ten seconds.
        for (int32_t block = 0; block < 44100 * 10 / 256 + 1; ++block)
        {
            // The effect writes its output into these buffers, so they are cleared before each
            // block; otherwise it would be fed its own output.
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            if (block == 0)
                left[10] = right[10] = 1.0f;
            float* io[2] = {left.data(), right.data()};
            effect->process(io, 256, 120.0, 0.0);
            for (int32_t i = 0; i < 256; ++i)
                bad += std::isfinite(left[i]) && std::isfinite(right[i]) ? 0 : 1;
        }
        EXPECT_EQ(bad, 0u) << "type " << id;
    }
    // Catches a type that create no longer builds, which the loop would otherwise skip in silence.
    EXPECT_EQ(made, 28);
    EXPECT_EQ(FXWrapper::create(nullptr), nullptr);
}

// Preset values of nan, infinities and numbers far out of range, read from a
// preset's elements and from its binary record (programs, banks and host
// state hold that), are held to the parameter range before any effect sees
// them: every wrapped type then runs finite.
TEST(FXFactory, EveryWrappedTypeRunsFiniteWithPresetValuesOutOfRange)
{
    // strtof reads "nan" and "inf" as well as numbers, so the same texts serve the record and the
    // element path.
    const char* const texts[] = {"nan", "inf", "-inf", "1e10", "-1e10"};
    for (const char* text : texts)
        for (const bool binary : {false, true})
            for (const LiveType& type : kLiveTypes)
            {
                // Names the combination in a failure message, since the assertions inside are
                // shared by 280 runs.
                SCOPED_TRACE(::testing::Message()
                             << type.name << " " << text << (binary ? " (record)" : " (elements)"));
                // Declared before the effect, which keeps a pointer to it, so the effect is
                // destroyed first.
                VsEffectRegistry::Entry entry{};
                std::strcpy(entry.name, type.name);
                entry.id = type.id;
                CmRef<VsEffect> effect = CmRef<VsEffect>::adopt(FXWrapper::create(&entry));
                ASSERT_TRUE(effect);
                // The effect was made directly and not by the registry, so its entry is attached
                // by hand.
                effect->registryEntry = &entry;
                const int32_t count = effect->getParameterCount();
                VsEffectPreset preset;
                if (binary)
                {
                    VsEffectPreset written(type.name, count);
                    // Writes past the preset's own range handling, so the raw value really reaches
                    // the record.
                    for (int32_t i = 0; i < count; ++i)
                        written.values[i] = std::strtof(text, nullptr);
                    VstMemoryStream stream;
                    ASSERT_TRUE(written.writeRecord(&stream));
                    // Back to the start, or reading would begin behind the record just written.
                    stream.seek(0, 0);
                    ASSERT_TRUE(preset.readRecord(&stream));
                }
                else
                {
                    std::vector<orvtest::RecordedElement> elements = {{"Effect", {{"name", type.name}}}};
                    for (int32_t i = 0; i < count; ++i)
                        elements.push_back({"Param", {{"value", text}}});
                    orvtest::restoreAll(preset, elements);
                }
                // Written as two comparisons that must hold: nan fails both, whereas a test for
                // being below 0 or above 1 would let it through.
                for (int32_t i = 0; i < count; ++i)
                    ASSERT_TRUE(preset.values[i] >= 0.0f && preset.values[i] <= 1.0f) << i;
                ASSERT_TRUE(effect->applyPreset(preset));
                effect->setSampleRate(44100.0f, 256);
                // 40 whole blocks, so the loop below needs no shorter last block.
                fxtest::Stereo signal = fxtest::noise(256 * 40, 0.5f);
                size_t bad = 0;
                for (size_t start = 0; start < signal.left.size(); start += 256)
                {
                    float* io[2] = {signal.left.data() + start, signal.right.data() + start};
                    effect->process(io, 256, 97.0, 0.0);
                }
                for (size_t i = 0; i < signal.left.size(); ++i)
                    bad += std::isfinite(signal.left[i]) && std::isfinite(signal.right[i]) ? 0 : 1;
                EXPECT_EQ(bad, 0u);
            }
}

// The process-wide registry is never emptied; this case relies on CTest
// running every case in a process of its own.
TEST(FXFactory, RegistrationRunsOnceInIdOrder)
{
    VsEffectRegistry& registry = VsEffectRegistry::instance();
    // Counts are taken relative to this value, so types registered earlier do not matter.
    const int32_t before = registry.getCount();
    registerFXEffectTypes();
    // Stops here on a mismatch, because the loop below reads up to index before + 27.
    ASSERT_EQ(registry.getCount(), before + 28);
    int32_t separators = 0;
    for (int32_t i = 0; i < 28; ++i)
    {
        const int32_t index = before + i;
        EXPECT_STREQ(registry.getName(index), kLiveTypes[i].name);
        EXPECT_EQ(registry.getGroup(index), kLiveTypes[i].group) << kLiveTypes[i].name;
        // Counts the places where neighbouring types belong to different groups.
        if (i > 0 && registry.getGroup(index) != registry.getGroup(index - 1))
            ++separators;
    }
    // The groups run 0, 1, 3, 1, 2, 5, 4, which makes six changes; group 1 appears twice because
    // Rotary Speaker lies among the later ids.
    EXPECT_EQ(separators, 6);

    // Shows that the registered creator works by building an effect by name and reading its first
    // parameter.
    CmRef<VsEffect> gate = CmRef<VsEffect>::adopt(registry.createEffectByName("Gate"));
    ASSERT_TRUE(gate);
    char text[VsEffect::kTextSize] = {};
    gate->getParameterName(0, text);
    EXPECT_STREQ(text, "Output");

    // A second call must add nothing, so callers need not track whether registration has already
    // happened.
    registerFXEffectTypes();
    EXPECT_EQ(registry.getCount(), before + 28);
}

}  // namespace
