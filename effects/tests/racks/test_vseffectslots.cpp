// The effect rack: its state stream, bounded reading of damaged states, slot
// operations, processing into the outputs and slot changes during
// processing.

#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "effects/base/vseffectpreset.h"
#include "effects/base/vseffectregistry.h"
#include "effects/racks/vseffectslots.h"
#include "effects/tests/base/test_effect_helpers.h"
#include "plugin/streams/vstmemorystream.h"

namespace
{

using effecttest::TestEffect;

// Adds 1 to every sample of both channels.
class AddOneEffect : public TestEffect
{
public:
    AddOneEffect() : TestEffect(12) {}
    void process(float** channels, int32_t frames, double, double) override
    {
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t k = 0; k < frames; ++k)
                channels[c][k] += 1.0f;
    }
};

// Three frames of a channel pair at 1 and of a separate output pair at 10,
// processed by a whole rack or by one slot.
struct PairBlock
{
    // Copying is deleted because channels and separate point into this object's own arrays: a copy
    // would go on working on the original's samples.
    PairBlock() = default;
    PairBlock(const PairBlock&) = delete;
    PairBlock& operator=(const PairBlock&) = delete;
    void run(VsEffectSlots& rack, bool singleSlot, int32_t slot, float** outputs)
    {
        if (singleSlot)
            rack.processSlot(slot, channels, outputs, 3, 120.0, 0.0);
        else
            rack.process(channels, outputs, 3, 120.0, 0.0);
    }
    float left[3] = {1, 1, 1};
    float right[3] = {1, 1, 1};
    float outLeft[3] = {10, 10, 10};
    float outRight[3] = {10, 10, 10};
    float* channels[2] = {left, right};
    float* separate[2] = {outLeft, outRight};
};

// Runs a block of the rack it goes into while the slot change is under way
// (the rack hands a new effect its rate in the middle of the change).
class BlockDuringChangeEffect : public AddOneEffect
{
public:
    // The base class takes the rate first, so that part is done before the block runs. The check
    // is needed because block is empty until a test fills it, and calling an empty std::function
    // throws.
    void setSampleRate(float rate, int32_t maximumBlockSize) override
    {
        AddOneEffect::setSampleRate(rate, maximumBlockSize);
        if (block)
            block();
    }
    std::function<void()> block;
};

VsEffect* createAddOne(const VsEffectRegistry::Entry*)
{
    return new AddOneEffect;
}

struct RackTest : ::testing::Test
{
    // A state stores its effects by name and readState makes them through this registry, so AddOne
    // is the one name that the states below can bring to life.
    RackTest() { registry.registerEffect("AddOne", createAddOne, 12, 0); }

    std::string hexOf(VstMemoryStream& stream)
    {
        std::string hex;
        char digits[3];
        for (int64_t i = 0; i < stream.getDataSize(); ++i)
        {
            std::snprintf(digits, sizeof(digits), "%02x", stream.getBuffer()[i]);
            hex += digits;
        }
        return hex;
    }

    // Writes rack's state and reads it into copy; true when both went.
    static bool roundTrip(VsEffectSlots& rack, VsEffectSlots& copy)
    {
        VstMemoryStream stream;
        stream.setSwapBytes(1);
        if (!rack.writeState(&stream))
            return false;
        // Writing leaves the position at the end, so without this step readState would find no
        // data.
        stream.seek(0, 0);
        return copy.readState(&stream);
    }

    VsEffectRegistry registry;
};

// Big-endian state bytes built item by item.
struct StateBytes
{
    std::vector<uint8_t> bytes;
    // Most significant byte first: -9999 is 0xFFFFD8F1 and goes out as ff ff d8 f1. Shifting the
    // unsigned value keeps the sign out of it.
    StateBytes& i32(int32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
        return *this;
    }
    // The float's bit pattern goes out as an integer, so 0.5 becomes 3f 00 00 00.
    StateBytes& f32(float v)
    {
        int32_t bits = 0;
        std::memcpy(&bits, &v, sizeof(bits));
        return i32(bits);
    }
    StateBytes& text(const std::string& t)
    {
        bytes.insert(bytes.end(), t.begin(), t.end());
        bytes.push_back(0);
        return *this;
    }
    StateBytes& tag(const char* t)
    {
        bytes.insert(bytes.end(), t, t + 4);
        return *this;
    }
    // 'VsFx', the size of body, body, then a trailing marker of the
    // enclosing chunk.
    std::vector<uint8_t> rack(const StateBytes& body) const
    {
        StateBytes all;
        // The size counts the body alone, without tag, size word or marker: the five integers of
        // the negative send count case give 20.
        all.tag("VsFx").i32(static_cast<int32_t>(body.bytes.size()));
        all.bytes.insert(all.bytes.end(), body.bytes.begin(), body.bytes.end());
        all.tag("NEXT");
        return all.bytes;
    }
};

// Pins the byte layout. After tag and size come 1, the slot count 4, a 0 and the output assignment
// -9999 for each empty slot, two zero words and the send count. Four sends add 32 zero bytes: the
// size is 0x54, or 84, against 0x34, or 52, without sends.
TEST_F(RackTest, NewRacksWriteFixedStates)
{
    struct Case
    {
        int32_t sends;
        const char* hex;
    };
    const Case cases[] = {
        {4, "5673467800000054000000010000000400000000ffffd8f100000000ffffd8f100000000ffffd8f10000"
            "0000ffffd8f10000000000000000000000040000000000000000000000000000000000000000000000000"
            "000000000000000"},
        {0, "5673467800000034000000010000000400000000ffffd8f100000000ffffd8f100000000ffffd8f10000"
            "0000ffffd8f1000000000000000000000000"},
    };
    for (const Case& c : cases)
    {
        VsEffectSlots rack(4, c.sends, registry);
        VstMemoryStream stream;
        stream.setSwapBytes(1);
        ASSERT_TRUE(rack.writeState(&stream));
        EXPECT_EQ(hexOf(stream), c.hex) << c.sends;
    }
}

TEST_F(RackTest, WrittenStateReadsBackFieldByField)
{
    VsEffectSlots rack(4, 4, registry);
    VsEffect* effect = registry.createEffectByName("AddOne");
    for (int32_t i = 0; i < 12; ++i)
        effect->setParameter(i, 0.05f * static_cast<float>(i));
    rack.setSlot(1, effect);
    // The effect is switched on directly and not through the rack, so updateAnyActive has to bring
    // the rack's own summary up to date.
    effect->setActive(true);
    rack.updateAnyActive();
    const int32_t assignments[] = {0, 3, -9999, 1};
    const float sends[] = {0.0f, 0.25f, 1.0f, 0.5f};
    for (int32_t i = 0; i < VsEffectSlots::kMaxSlots; ++i)
        rack.setOutputAssignment(i, assignments[i]);
    for (int32_t i = 0; i < VsEffectSlots::kMaxSends; ++i)
        rack.setSendLevel(i, sends[i]);
    rack.reservedValue = 7;

    // The copy starts without sends, so the count of 4 checked below can come from the state
    // alone.
    VsEffectSlots copy(4, 0, registry);
    ASSERT_TRUE(roundTrip(rack, copy));

    EXPECT_EQ(copy.getOccupiedCount(), 1);
    ASSERT_NE(copy.getSlot(1), nullptr);
    EXPECT_STREQ(copy.getSlot(1)->getName(), "AddOne");
    EXPECT_TRUE(copy.getSlot(1)->isActive());
    EXPECT_TRUE(copy.isAnyActive());
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(copy.getSlot(1)->getParameter(i), effect->getParameter(i)) << i;
    EXPECT_EQ(copy.getSendCount(), 4);
    EXPECT_TRUE(copy.areSendsInUse());
    EXPECT_EQ(copy.reservedValue, 7);
    for (int32_t i = 0; i < VsEffectSlots::kMaxSlots; ++i)
        EXPECT_EQ(copy.getOutputAssignment(i), assignments[i]) << i;
    for (int32_t i = 0; i < VsEffectSlots::kMaxSends; ++i)
        EXPECT_EQ(copy.getSendLevel(i), sends[i]) << i;
}

// A program's or the host's state may hold any float: what the rack reads
// back is finite and within 0 ... 1, NaN and infinities as 0.
TEST_F(RackTest, StateNumbersOutsideTheirRangesAreHeldToThem)
{
    // 1e10 is held to 1 but INFINITY becomes 0. A plain clamp would turn INFINITY into 1, so
    // values that are not finite need a test of their own.
    const float bad[] = {std::nanf(""), 1e10f, -1e10f, INFINITY, -INFINITY, 0.25f};
    const float held[] = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.25f};
    VsEffectSlots rack(4, 4, registry);
    VsEffect* effect = registry.createEffectByName("AddOne");
    for (int32_t i = 0; i < 12; ++i)
        effect->setParameter(i, bad[i % 6]);
    rack.setSlot(0, effect);
    for (int32_t i = 0; i < VsEffectSlots::kMaxSends; ++i)
        rack.setSendLevel(i, bad[i]);
    VsEffectSlots copy(4, 0, registry);
    ASSERT_TRUE(roundTrip(rack, copy));
    ASSERT_NE(copy.getSlot(0), nullptr);
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(copy.getSlot(0)->getParameter(i), held[i % 6]) << i;
    for (int32_t i = 0; i < VsEffectSlots::kMaxSends; ++i)
        EXPECT_EQ(copy.getSendLevel(i), held[i]) << i;
}

TEST_F(RackTest, ReadsDamagedStatesWithinTheBlock)
{
    const auto emptySlot = [](StateBytes& s) { s.i32(0).i32(-9999); };
    const auto tail = [](StateBytes& s) { s.i32(0).i32(0).i32(0); };
    // p is the count the preset claims, but at most 12 values are written: with p = 1000 the data
    // holds 48 of the 4000 bytes promised. The name comes twice, for the slot and inside the
    // preset, and the closing 2 is the output assignment.
    const auto presetSlot = [](StateBytes& s, const std::string& name, const char* tag, int32_t p)
    {
        s.i32(1).text(name).i32(1).tag(tag).text(name).i32(p);
        for (int32_t i = 0; i < p && i < 12; ++i)
            s.f32(0.5f);
        s.i32(2);
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool result;
        int32_t occupied;
        bool sizePastEnd = false;
    };
    std::vector<Case> cases;
    {
        StateBytes s;
        s.i32(1).i32(6);
        presetSlot(s, "AddOne", "Prst", 12);
        for (int i = 0; i < 5; ++i)
            emptySlot(s);
        tail(s);
        cases.push_back({"six slots", s.rack(s), true, 1});
    }
    {
        StateBytes s;
        s.i32(1).i32(4);
        // A slot whose effect can't be made stays empty, yet its preset still has to be passed
        // over, or the AddOne behind it would be read from the wrong place.
        presetSlot(s, "Missing", "Prst", 12);
        presetSlot(s, "", "Prst", 12);
        presetSlot(s, "AddOne", "Prst", 12);
        emptySlot(s);
        tail(s);
        cases.push_back({"unknown and empty names", s.rack(s), true, 1});
    }
    {
        StateBytes s;
        s.i32(1).i32(4);
        // The first slot's effect stays in the rack although the read fails at the second: a false
        // result does not mean an empty rack.
        presetSlot(s, "AddOne", "Prst", 12);
        presetSlot(s, "AddOne", "Prsx", 12);
        emptySlot(s);
        emptySlot(s);
        tail(s);
        cases.push_back({"damaged preset tag", s.rack(s), false, 1});
    }
    {
        StateBytes s;
        // The count claims 2147483647 slots and the data holds one, so the read has to end with
        // the block.
        s.i32(1).i32(0x7FFFFFFF);
        emptySlot(s);
        cases.push_back({"huge slot count", s.rack(s), false, 0});
    }
    {
        StateBytes s;
        s.i32(1).i32(0).i32(0).i32(0).i32(-5);
        cases.push_back({"negative send count", s.rack(s), true, 0});
    }
    {
        StateBytes s;
        s.i32(1).i32(1);
        presetSlot(s, std::string(300, 'n'), "Prst", 12);
        tail(s);
        cases.push_back({"300-byte name", s.rack(s), false, 0});
    }
    {
        StateBytes s;
        s.i32(1).i32(1);
        // The name is known, but an effect whose preset can't be read is not kept, so the rack
        // stays empty.
        presetSlot(s, "AddOne", "Prst", 1000);
        tail(s);
        cases.push_back({"1000 values", s.rack(s), false, 0});
    }
    {
        // A size far past the data: reading stops at the stream's end.
        StateBytes s;
        s.i32(1).i32(1);
        std::vector<uint8_t> bytes = s.rack(s);
        // Offset 4, behind the four tag bytes, is the top byte of the size: 00000008 becomes
        // ff000008.
        bytes[4] = 0xFF;
        cases.push_back({"size past the end", bytes, false, 0, true});
    }
    for (Case& c : cases)
    {
        // The stream holds exactly the bytes, so ASan sees any read past them.
        VstMemoryStream stream(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
        stream.setSwapBytes(1);
        VsEffectSlots rack(4, 4, registry);
        EXPECT_EQ(rack.readState(&stream), c.result) << c.what;
        EXPECT_EQ(rack.getOccupiedCount(), c.occupied) << c.what;
        EXPECT_LE(rack.getSlotCount(), 4) << c.what;
        if (c.sizePastEnd)
        {
            EXPECT_EQ(stream.tell(), static_cast<int64_t>(c.bytes.size())) << c.what;
            continue;
        }
        // After success and failure alike the reader has to stand right behind its block, or the
        // enclosing chunk would go on from the wrong byte.
        EXPECT_EQ(stream.tell(), static_cast<int64_t>(c.bytes.size()) - 4) << c.what;
        uint32_t next = 0;
        EXPECT_TRUE(stream.readFourCC(&next)) << c.what;
        EXPECT_EQ(next, 0x4E455854u) << c.what;
    }
}

TEST_F(RackTest, WriteOntoAFailingStreamIsFalse)
{
    // A new rack with four sends writes 92 bytes, 8 for tag and size and 84 for the body. These 20
    // run out after five words, and that failure has to reach the result.
    uint8_t buffer[20] = {};
    VstMemoryStream stream(buffer, sizeof(buffer));
    stream.setSwapBytes(1);
    VsEffectSlots rack(4, 4, registry);
    EXPECT_FALSE(rack.writeState(&stream));
}

TEST_F(RackTest, SlotOperations)
{
    VsEffectSlots rack(4, 4, registry);
    // Set before there is an effect, so setSlot itself has to hand over rate and block size.
    rack.setSampleRate(48000.0f, 512);
    auto* effect = new AddOneEffect;
    // Slots run from 0 to 3. A refused effect stays with the caller, which is why the same pointer
    // can go into slot 0 next.
    EXPECT_FALSE(rack.setSlot(4, effect));
    EXPECT_EQ(rack.getOccupiedCount(), 0);
    // The result is no success flag: it is false although the effect goes in, and true further
    // down for a null effect after the rack was switched on.
    EXPECT_FALSE(rack.setSlot(0, effect));
    EXPECT_EQ(effect->recordedRate(), 48000.0f);
    EXPECT_EQ(effect->recordedBlockSize(), 512);
    EXPECT_FALSE(effect->isActive());
    // Repeating the same settings reaches no effect, so the count stays at the 1 from setSlot. A
    // new block size alone is enough for another call.
    rack.setSampleRate(48000.0f, 512);
    EXPECT_EQ(effect->sampleRateCalls, 1);
    rack.setSampleRate(48000.0f, 256);
    EXPECT_EQ(effect->sampleRateCalls, 2);
    rack.setActive(true);
    EXPECT_TRUE(rack.setSlot(1, nullptr));
    rack.clear();
    EXPECT_EQ(rack.getOccupiedCount(), 0);
    EXPECT_FALSE(rack.isAnyActive());
}

TEST_F(RackTest, ProcessAddsThePairIntoTheOutputs)
{
    enum Outputs
    {
        kNull,
        kSame,
        kSeparate
    };
    // With the effect on, the channels become 1 + 1 = 2 and separate outputs 10 + 2 = 12. When the
    // channels are also the outputs the result stays 2, where adding the pair to itself would give
    // 4. A single empty slot adds the pair as it is, giving 11, but a single slot whose effect is
    // off adds nothing and leaves 10.
    struct Case
    {
        bool withEffect;
        bool effectOn;
        bool singleSlot;
        Outputs outputs;
        float channel;
        float output;
    };
    // Channels start at 1, separate outputs at 10; output is what the
    // separate outputs hold afterwards (untouched when not passed).
    const Case cases[] = {
        {true, true, false, kNull, 2.0f, 10.0f},       {true, true, false, kSame, 2.0f, 10.0f},
        {false, false, false, kSeparate, 1.0f, 11.0f}, {true, true, false, kSeparate, 2.0f, 12.0f},
        {true, false, true, kSeparate, 1.0f, 10.0f},   {false, false, true, kSeparate, 1.0f, 11.0f},
        {true, true, true, kSeparate, 2.0f, 12.0f},
    };
    for (const Case& c : cases)
    {
        VsEffectSlots rack(4, 0, registry);
        if (c.withEffect)
        {
            auto* effect = new AddOneEffect;
            rack.setSlot(2, effect);
            effect->setActive(c.effectOn);
        }
        PairBlock pair;
        float** outputs = c.outputs == kNull ? nullptr : c.outputs == kSame ? pair.channels : pair.separate;
        pair.run(rack, c.singleSlot, 2, outputs);
        const size_t at = &c - cases;
        for (int32_t k = 0; k < 3; ++k)
        {
            EXPECT_EQ(pair.left[k], c.channel) << at;
            EXPECT_EQ(pair.right[k], c.channel) << at;
            EXPECT_EQ(outputs == pair.separate ? pair.outLeft[k] : 10.0f, c.output) << at;
        }
    }
}

TEST_F(RackTest, ABlockDuringASlotChangeAddsThePairUntouched)
{
    for (const bool singleSlot : {false, true})
    {
        SCOPED_TRACE(singleSlot ? "processSlot" : "process");
        VsEffectSlots rack(4, 0, registry);
        auto* playing = new AddOneEffect;
        playing->setActive(true);
        rack.setSlot(1, playing);
        PairBlock pair;
        auto* next = new BlockDuringChangeEffect;
        // This runs on the same thread in the middle of setSlot, so a rack that made the block
        // wait for the end of the change would hang here. Neither effect may run, but the pair
        // still arrives: 10 + 1 = 11.
        next->block = [&] { pair.run(rack, singleSlot, 1, pair.separate); };
        rack.setSlot(1, next);
        // The block refers to pair, which is declared after the rack and so destroyed before it; a
        // later call would touch dead memory.
        next->block = nullptr;
        for (int32_t k = 0; k < 3; ++k)
        {
            EXPECT_EQ(pair.left[k], 1.0f) << "no effect runs during the change";
            EXPECT_EQ(pair.outLeft[k], 11.0f);
            EXPECT_EQ(pair.outRight[k], 11.0f);
        }
    }
}

TEST_F(RackTest, SlotChangesWhileProcessingStayClean)
{
    VsEffectSlots rack(4, 0, registry);
    std::atomic<bool> stop{false};
    std::thread audio(
        [&]
        {
            float left[64] = {};
            float right[64] = {};
            float* channels[2] = {left, right};
            while (!stop.load())
                rack.process(channels, nullptr, 64, 120.0, 0.0);
        });
    // Each turn replaces the effect of the turn before while the other thread may be inside
    // process. No samples are checked: what can show up is a crash, a hang or a sanitizer report.
    for (int i = 0; i < 1000; ++i)
    {
        auto* effect = new AddOneEffect;
        effect->setActive(true);
        rack.setSlot(1, effect);
    }
    // The test must not return before the join: destroying a thread that is still joinable ends
    // the program, and the loop uses rack and stop by reference.
    stop.store(true);
    audio.join();
    EXPECT_EQ(rack.getOccupiedCount(), 1);
}

}  // namespace
