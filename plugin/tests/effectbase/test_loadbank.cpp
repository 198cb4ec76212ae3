// Loading VST 2 bank files into the effect base. The fixtures are written
// by plugin/tests/data/effectbase/make_banks.py for the test effect (two
// programs of three parameters).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/values/uvalue.h"
#include "io/paths/fnpath.h"
#include "plugin/tests/effectbase/testeffect.h"
#include "testsupport/allocationcounter.h"

namespace
{

using effecttest::TestEffect;

FNPath bankFile(const char* name)
{
    const std::string path = std::string(ORV_SOURCE_DIR) + "/plugin/tests/data/effectbase/" + name;
    return FNPath::FNPathFromNative(path.c_str(), FPath::kFile);
}

bool load(TestEffect& effect, const char* name)
{
    FNPath path = bankFile(name);
    return effect.loadBank(path);
}

// Program 0's three values, program 1's three values, the current program.
std::vector<float> expected(std::vector<float> first, std::vector<float> second, int32_t current)
{
    first.insert(first.end(), second.begin(), second.end());
    first.push_back(float(current));
    return first;
}

TEST(VSTAudioEffectBanks, ABankSetsEveryProgramAndKeepsTheCurrentOne)
{
    TestEffect effect;
    effect.onInitialize();
    effect.setProgram(1);
    UValue* mix = effect.getValue("Mix");
    ASSERT_NE(mix, nullptr);

    ASSERT_TRUE(load(effect, "good.fxb"));
    EXPECT_EQ(effect.getProgram(), 1);
    EXPECT_FLOAT_EQ(mix->getNormalized(), 0.625f);  // the proxy sees the current program
    EXPECT_EQ(effect.snapshot(), expected({0.125f, 0.25f, 0.375f}, {0.5f, 0.625f, 0.75f}, 1));
}

TEST(VSTAudioEffectBanks, ProgramsAreFoundThroughTheirOwnByteSizes)
{
    const float a0 = TestEffect::initial(0, 2);
    const float b1 = TestEffect::initial(1, 1);
    const float b2 = TestEffect::initial(1, 2);
    struct Case
    {
        const char* file;
        std::vector<float> values;
    } cases[] = {
        // Two values beyond the effect's three are skipped in each program.
        {"extravalues.fxb", expected({0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, 0)},
        // Fewer values set only those present.
        {"fewervalues.fxb", expected({0.1f, 0.2f, a0}, {0.4f, b1, b2}, 0)},
    };
    for (const Case& test : cases)
    {
        TestEffect effect;
        effect.onInitialize();
        ASSERT_TRUE(load(effect, test.file)) << test.file;
        EXPECT_EQ(effect.snapshot(), test.values) << test.file;
    }
}

TEST(VSTAudioEffectBanks, AFileThatFailsChangesNothing)
{
    struct Case
    {
        const char* file;
        bool chunkMode;
    } cases[] = {
        {"wrongid.fxb", false},
        {"wrongversion.fxb", false},
        {"wrongcount.fxb", false},
        {"truncated.fxb", false},
        // The second program fails after the first was read.
        {"valuecount.fxb", false},
        {"programid.fxb", false},
        {"missing.fxb", false},
        {"chunk.fxb", false},  // a chunk bank for an effect without chunks
        {"good.fxb", true},    // and the other way round
        {"chunktoolarge.fxb", true},
    };
    for (const Case& test : cases)
    {
        TestEffect effect;
        effect.setChunkStateMode(test.chunkMode);
        effect.onInitialize();
        effect.setProgram(1);
        effect.setParameter(0, 0.9375f);
        const std::vector<float> before = effect.snapshot();

        EXPECT_FALSE(load(effect, test.file)) << test.file;
        EXPECT_EQ(effect.snapshot(), before) << test.file;
        EXPECT_EQ(effect.readBankCalls, 0) << test.file;
        EXPECT_EQ(effect.getProgram(), 1) << test.file;
    }
}

TEST(VSTAudioEffectBanks, AChunkBankHandsItsChunkToTheEffect)
{
    TestEffect effect;
    effect.setChunkStateMode(true);
    effect.onInitialize();
    effect.setProgram(1);
    ASSERT_TRUE(load(effect, "chunk.fxb"));
    EXPECT_EQ(effect.readBankCalls, 1);
    EXPECT_EQ(effect.bankBytes, std::string("opaque\0state\x01\x02\x03", 15));
    EXPECT_EQ(effect.getProgram(), 1);
}

TEST(VSTAudioEffectBanks, AChunkSizePastTheEndIsNeverAllocated)
{
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    TestEffect effect;
    effect.setChunkStateMode(true);
    effect.onInitialize();
    auto allocationsOf = [&effect](const char* file)
    {
        FNPath path = bankFile(file);
        orvtest::AllocationCounter counter;
        EXPECT_FALSE(effect.loadBank(path)) << file;
        return counter.stop();
    };
    allocationsOf("chunktoolarge.fxb");  // first-use work of the file system
    // The same reads up to the chunk size, which fails: no more allocations
    // than a file refused at the plug-in id just before it.
    const size_t tooLarge = allocationsOf("chunktoolarge.fxb");
    effect.setUniqueId(0);
    EXPECT_EQ(tooLarge, allocationsOf("chunk.fxb"));
}

}  // namespace
