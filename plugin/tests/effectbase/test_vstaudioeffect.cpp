// The effect base: texts from the description record, program sets and
// program names, proxies by parameter name and the state chunk hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plugin/effectbase/vstparameterproxy.h"
#include "plugin/tests/effectbase/testeffect.h"

namespace
{

using effecttest::kPlainEffect;
using effecttest::kTabledEffect;
using effecttest::TestEffect;

std::string nameOf(VSTAudioEffect& effect, int32_t index)
{
    // The preset text shows whether the call wrote to the buffer at all: an index out of range
    // leaves it as it was. labelOf() uses the same trick for missing labels.
    char text[64] = "untouched";
    effect.getParameterName(index, text);
    return text;
}

std::string labelOf(VSTAudioEffect& effect, int32_t index)
{
    char text[64] = "untouched";
    effect.getParameterLabel(index, text);
    return text;
}

// An effect with a table gives its own names and labels. Without one the names are numbered from
// 1, so index 0 becomes Parameter 1, and no label is written. With three parameters, -1 and 3 are
// the nearest indexes outside.
TEST(VSTAudioEffect, TextsAndVersionComeFromTheDescription)
{
    TestEffect tabled(kTabledEffect);
    TestEffect plain(kPlainEffect);
    EXPECT_EQ(nameOf(tabled, 0), "Gain");
    EXPECT_EQ(nameOf(tabled, 2), "Tone");
    EXPECT_EQ(labelOf(tabled, 0), "dB");
    EXPECT_EQ(nameOf(plain, 0), "Parameter 1");
    EXPECT_EQ(nameOf(plain, 2), "Parameter 3");
    EXPECT_EQ(labelOf(plain, 0), "untouched");
    for (int32_t outside : {-1, 3})
    {
        EXPECT_EQ(nameOf(tabled, outside), "untouched");
        EXPECT_EQ(nameOf(plain, outside), "untouched");
        EXPECT_EQ(labelOf(tabled, outside), "untouched");
    }

    char text[64] = {};
    EXPECT_TRUE(tabled.getProductName(text));
    EXPECT_STREQ(text, "Test Product");
    EXPECT_TRUE(tabled.getVendorText(text));
    EXPECT_STREQ(text, "Orvelune Tests");
    EXPECT_TRUE(tabled.getProductText(text));
    EXPECT_STREQ(text, "A test effect");

    // Major from bit 16 up, minor from the low 12 bits only.
    struct Case
    {
        uint32_t version;
        // Major times 1000 plus minor times 100: 0x00020003 gives 2000 + 300, and 0x0003F005 gives
        // 3000 + 500 with the F in bits 12 to 15 ignored. A minor of 15 runs over into the
        // thousands and gives 1500.
        int32_t expected;
    } cases[] = {{0x00020003, 2300}, {0x00010000, 1000}, {0x0000000F, 1500}, {0x0003F005, 3500}};
    for (const Case& test : cases)
    {
        VSTEffectDescription description = kPlainEffect;
        description.version = test.version;
        TestEffect effect(description);
        EXPECT_EQ(effect.getVersion(), test.expected) << std::hex << test.version;
    }

    EXPECT_STREQ(tabled.getClassName(), "VSTAudioEffect");
    EXPECT_TRUE(tabled.isKindOf("CmObject"));
    EXPECT_FALSE(tabled.isKindOf("UValue"));
}

TEST(VSTAudioEffect, ProgramsHoldTheirOwnParameterSets)
{
    TestEffect effect;
    // Nothing is set up before the first initialisation.
    EXPECT_EQ(effect.getProgramSetCount(), 0);
    // Without program sets there is nowhere to keep a value: reads give 0 and writes are dropped
    // without a recorded change.
    EXPECT_EQ(effect.getParameter(0), 0.0f);
    effect.setParameter(0, 0.9f);
    EXPECT_TRUE(effect.changes.empty());

    effect.onInitialize();
    effect.onInitialize();  // sets up once
    ASSERT_EQ(effect.getProgramSetCount(), 2);
    EXPECT_EQ(effect.getProgram(), 0);
    EXPECT_FLOAT_EQ(effect.getParameter(1), TestEffect::initial(0, 1));

    effect.changes.clear();
    effect.setProgram(1);
    EXPECT_EQ(effect.getProgram(), 1);
    // Switching applies the new program's three values in index order, and the current program is
    // already 1 when the first one is applied.
    ASSERT_EQ(effect.changes.size(), 3u);
    for (int32_t index = 0; index < 3; ++index)
    {
        EXPECT_EQ(effect.changes[size_t(index)].program, 1);
        EXPECT_EQ(effect.changes[size_t(index)].index, index);
        EXPECT_FLOAT_EQ(effect.getParameter(index), TestEffect::initial(1, index));
    }

    // A value stays with its program.
    effect.setParameter(2, 0.875f);
    effect.setProgram(0);
    EXPECT_FLOAT_EQ(effect.getParameter(2), TestEffect::initial(0, 2));
    effect.setProgram(1);
    EXPECT_FLOAT_EQ(effect.getParameter(2), 0.875f);

    // Outside the sets and the parameters nothing changes.
    effect.changes.clear();
    effect.setProgram(2);
    effect.setProgram(-1);
    effect.setParameter(3, 0.5f);
    EXPECT_EQ(effect.getProgram(), 1);
    EXPECT_TRUE(effect.changes.empty());
    EXPECT_EQ(effect.getParameter(3), 0.0f);

    char text[32] = {};
    effect.getParameterDisplay(2, text);
    EXPECT_STREQ(text, "0.875000");

    effect.getProgramName(text);
    EXPECT_STREQ(text, "Second");
    effect.setProgramName("A name longer than twenty-four");
    EXPECT_TRUE(effect.getProgramNameIndexed(0, 1, text));
    // The name is cut to 24 characters, so its last word ends as "twent".
    EXPECT_STREQ(text, "A name longer than twent");
    // The first argument makes no difference here, 0 and 5 both work. The second picks the program
    // and has to be below 2.
    EXPECT_TRUE(effect.getProgramNameIndexed(5, 0, text));
    EXPECT_STREQ(text, "First");
    EXPECT_FALSE(effect.getProgramNameIndexed(0, 2, text));
}

// A proxy is made at the first request for a name and handed out again afterwards. Its tag is the
// parameter's index, so Tone has 2 and Gain 0 although Tone was made first. Unknown, empty and
// null names give null and add no proxy.
TEST(VSTAudioEffect, ProxiesAreMadeOncePerParameterName)
{
    TestEffect effect;
    effect.onInitialize();
    UValue* tone = effect.getValue("Tone");
    UValue* gain = effect.getValue("Gain");
    ASSERT_NE(tone, nullptr);
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(effect.getValue("Tone"), tone);
    EXPECT_EQ(effect.getProxies().getCount(), 2);
    EXPECT_EQ(tone->getTag(), 2);
    EXPECT_EQ(gain->getTag(), 0);
    EXPECT_STREQ(tone->getClassName(), "VSTParameterProxy");
    EXPECT_EQ(effect.getValue("Volume"), nullptr);
    EXPECT_EQ(effect.getValue(""), nullptr);
    EXPECT_EQ(effect.getValue(nullptr), nullptr);
    EXPECT_EQ(effect.getProxies().getCount(), 2);

    // This effect is not initialised, so a proxy can be made before there are any program sets.
    TestEffect plain(kPlainEffect);
    UValue* second = plain.getValue("Parameter 2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getTag(), 1);

    // A stored value reaches the proxy of its own index, whatever order the
    // proxies were made in.
    auto* toneProxy = static_cast<VSTParameterProxy*>(tone);
    auto* gainProxy = static_cast<VSTParameterProxy*>(gain);
    effect.setParameter(0, 0.625f);
    EXPECT_FLOAT_EQ(gainProxy->getCachedValue(), 0.625f);
    EXPECT_NE(toneProxy->getCachedValue(), 0.625f);

    // A program change reaches every proxy.
    effect.setProgram(1);
    EXPECT_FLOAT_EQ(gainProxy->getCachedValue(), TestEffect::initial(1, 0));
    EXPECT_FLOAT_EQ(toneProxy->getCachedValue(), TestEffect::initial(1, 2));

    // An edit on a proxy comes back through the host into the effect once.
    const int32_t before = effect.automatedCalls;
    // 16384 of 32768 is 0.5. If storing the value set off another edit, the count would rise by
    // more than one.
    gain->setValue(16384);
    EXPECT_EQ(effect.automatedCalls, before + 1);
    EXPECT_FLOAT_EQ(effect.getParameter(0), 0.5f);
    EXPECT_EQ(gain->getValue(), 16384);
}

TEST(VSTAudioEffect, StateChunksGoThroughTheBankAndProgramHooks)
{
    TestEffect effect;
    effect.onInitialize();

    void* data = nullptr;
    // The last argument selects a single program when true and the bank when false. The call
    // returns the size and points data at the bytes, which the test does not free.
    ASSERT_EQ(effect.getStateChunk(&data, false), 4);
    ASSERT_NE(data, nullptr);
    const unsigned char bigEndian[] = {1, 2, 3, 4};
    EXPECT_EQ(std::memcmp(data, bigEndian, 4), 0);
    EXPECT_EQ(effect.getStateChunk(&data, true), 0);  // the base writes no program

    effect.setProgram(1);
    // Drops the changes recorded by setProgram(1), so the three counted below come from the chunk
    // alone.
    effect.changes.clear();
    const char bytes[] = "abc";
    EXPECT_EQ(effect.setStateChunk(bytes, 3, false), 1);
    EXPECT_EQ(effect.readBankCalls, 1);
    EXPECT_EQ(effect.bankBytes, "abc");
    EXPECT_EQ(effect.changes.size(), 3u);  // the current program applied again
    EXPECT_EQ(effect.getProgram(), 1);

    // A null pointer stands for an empty bank: the size of 12 is ignored, the hook still runs and
    // the call still returns 1.
    EXPECT_EQ(effect.setStateChunk(nullptr, 12, false), 1);
    EXPECT_EQ(effect.readBankCalls, 2);
    EXPECT_EQ(effect.bankBytes, "");
    EXPECT_EQ(effect.setStateChunk(bytes, 3, true), 1);  // the base reads no program
    EXPECT_EQ(effect.readBankCalls, 2);
}

}  // namespace
