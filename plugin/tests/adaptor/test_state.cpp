// Host state: the instrument's 64-byte record and its chunk in
// the host's state dictionary, and how a restore reads them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "plugin/tests/adaptor/testplugin.h"

namespace
{

using plugintest::TestPlugIn;
using plugintest::TestUnit;

// The property's value is a pointer to a dictionary, not the dictionary itself. The size passed is
// therefore that of the pointer, and the unit fills the caller's state through it.
OSStatus save(TestUnit& unit, AUStateDictionary& state)
{
    AUStateDictionary* pointer = &state;
    uint32_t size = sizeof(pointer);
    return AudioUnitGetProperty(unit.unit(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &pointer, &size);
}

// Hands over the dictionary's address in the same way as save; the status returned is the unit's
// own, so a test can check for a refusal.
OSStatus restore(TestUnit& unit, const AUStateDictionary& state)
{
    const AUStateDictionary* pointer = &state;
    return AudioUnitSetProperty(unit.unit(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &pointer,
                                sizeof(pointer));
}

// Reads the bytes as 32-bit words in the machine's own byte order, so a 64-byte record gives 16
// words. Copying avoids any demand on the alignment of the bytes; a tail shorter than 4 bytes is
// dropped.
std::vector<int32_t> words(const AUStateDictionary::Bytes& bytes)
{
    std::vector<int32_t> result(bytes.size() / 4);
    std::memcpy(result.data(), bytes.data(), result.size() * 4);
    return result;
}

// The record is stored in every case, but the chunk only when chunk mode is on and the engine
// answers a size above 0. In the last two cases two bytes are on offer, yet the sizes 0 and -5
// keep them out.
TEST(CPlugInState, SaveAddsTheRecordAndInChunkModeTheChunk)
{
    struct Case
    {
        const char* label;
        bool chunkMode;
        std::vector<uint8_t> chunk;
        std::optional<int32_t> sizeAnswer;
        bool chunkStored;
    } cases[] = {
        {"chunk mode off", false, {1, 2, 3}, std::nullopt, false},
        {"chunk mode on", true, {0, 0xFF, 0x10, 0x80, 7}, std::nullopt, true},
        {"chunk mode on, no chunk", true, {}, std::nullopt, false},
        {"chunk mode on, size 0", true, {9, 9}, 0, false},
        {"chunk mode on, negative size", true, {9, 9}, -5, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        TestUnit unit;
        TestPlugIn& plugin = unit.plugin();
        plugin.setChunkStateMode(c.chunkMode);
        plugin.chunk = c.chunk;
        plugin.chunkSizeAnswer = c.sizeAnswer;
        AUStateDictionary state;
        ASSERT_EQ(save(unit, state), noErr);

        EXPECT_NE(state.getInteger(kAUPresetVersionKey), nullptr) << "the platform's keys stay";
        EXPECT_NE(state.getBytes(kAUPresetDataKey), nullptr);
        const AUStateDictionary::Bytes* record = state.getBytes(kVstPatchChunkInfoKey);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->size(), 64u);
        // All 16 words are compared, so the 12 after the parameter count must be zero too.
        std::vector<int32_t> expected(16, 0);
        expected[0] = 1;
        expected[1] = TestPlugIn::kUniqueId;
        expected[2] = 0;  // version: nothing changes it
        expected[3] = TestPlugIn::kDefaultParams;
        EXPECT_EQ(words(*record), expected);

        const AUStateDictionary::Bytes* stored = state.getBytes(kVstChunkInfoKey);
        EXPECT_EQ(stored != nullptr, c.chunkStored);
        if (stored)
        {
            EXPECT_EQ(*stored, c.chunk);
        }
        // With chunk mode off the engine must not be asked for a chunk at all, not merely have its
        // answer dropped.
        EXPECT_EQ(plugin.getChunkCalls, c.chunkMode ? 1 : 0);
        if (c.chunkMode)
        {
            // The recorder's flag starts as true, so false can only come from a call that asked
            // for the whole state.
            EXPECT_FALSE(plugin.lastGetChunkWasPreset);
        }
    }
}

TEST(CPlugInState, SaveReturnsAPlatformFailureWithNothingAdded)
{
    TestUnit unit;
    // Calls SaveState directly, since the save helper always passes a dictionary.
    EXPECT_EQ(unit.plugin().SaveState(nullptr), kParamErr);
    EXPECT_EQ(unit.plugin().getChunkCalls, 0);
}

// Each case saves a full state, then removes or resizes entries before a second unit restores it.
// Restore answers noErr throughout: neither a foreign id (-1) nor a refused chunk (-7) becomes an
// error for the host. Without a record the chunk is left alone, even in chunk mode.
TEST(CPlugInState, RestoreReadsTheRecordAndHandsTheChunkOnlyInChunkMode)
{
    const std::vector<uint8_t> chunk = {0xCA, 0xFE, 0x00, 0x01, 0x02};
    struct Case
    {
        const char* label;
        bool withRecord;
        size_t recordBytes;
        bool withChunk;
        bool chunkMode;
        int32_t stateIdAnswer;
        int32_t setChunkAnswer;
        bool chunkRestored;
    } cases[] = {
        {"no record", false, 64, true, true, 0, 0, false},
        {"record, chunk, chunk mode", true, 64, true, true, 1, 0, true},
        {"record, chunk, chunk mode off", true, 64, true, false, 1, 0, false},
        {"record without chunk", true, 64, false, true, 1, 0, false},
        {"foreign id restores all the same", true, 64, true, true, -1, 0, true},
        {"engine refuses the chunk", true, 64, true, true, 1, -7, true},
        {"short record", true, 10, true, true, 0, 0, true},
        {"long record", true, 80, true, true, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        TestUnit source;
        // The source always saves in chunk mode, so both entries exist and each case only has to
        // take away what it does not want.
        source.plugin().setChunkStateMode(true);
        source.plugin().chunk = chunk;
        AUStateDictionary state;
        ASSERT_EQ(save(source, state), noErr);
        std::vector<uint8_t> record = *state.getBytes(kVstPatchChunkInfoKey);
        // A size of 10 cuts the record short; 80 appends 16 bytes of 0x5A, which must not show up
        // in what the engine sees.
        record.resize(c.recordBytes, 0x5A);
        if (c.withRecord)
            state.setBytes(kVstPatchChunkInfoKey, record.data(), record.size());
        else
            state.remove(kVstPatchChunkInfoKey);
        if (!c.withChunk)
            state.remove(kVstChunkInfoKey);

        TestUnit unit;
        TestPlugIn& plugin = unit.plugin();
        plugin.setChunkStateMode(c.chunkMode);
        plugin.stateIdAnswer = c.stateIdAnswer;
        plugin.setChunkAnswer = c.setChunkAnswer;
        EXPECT_EQ(restore(unit, state), noErr);

        // The record is handed to matchesStateId exactly once when present, whether or not chunk
        // mode is on.
        ASSERT_EQ(plugin.stateIdRecords.size(), c.withRecord ? 1u : 0u);
        if (c.withRecord)
        {
            // The record as stored, at most 64 bytes of it, the rest zero.
            std::vector<uint8_t> seen(64);
            std::memcpy(seen.data(), &plugin.stateIdRecords[0], 64);
            std::vector<uint8_t> expected(64, 0);
            // For the 10-byte record this leaves 54 zero bytes at the end; for the 80-byte one it
            // stops at 64, before the padding.
            std::memcpy(expected.data(), record.data(), std::min<size_t>(record.size(), 64));
            EXPECT_EQ(seen, expected);
        }
        ASSERT_EQ(plugin.chunkRestores.size(), c.chunkRestored ? 1u : 0u);
        if (c.chunkRestored)
        {
            EXPECT_EQ(plugin.chunkRestores[0].bytes, chunk);
            // The chunk contains a zero byte in the middle, so its length has to travel as a size
            // and cannot be found from the contents.
            EXPECT_EQ(plugin.chunkRestores[0].size, int32_t(chunk.size()));
            EXPECT_FALSE(plugin.chunkRestores[0].isPreset);
        }
    }
}

// When the platform's part of the restore fails, its status goes back to the host and the engine
// sees neither the record nor the chunk.
TEST(CPlugInState, RestoreStopsAtThePlatformsRefusal)
{
    TestUnit source;
    source.plugin().setChunkStateMode(true);
    source.plugin().chunk = {1, 2, 3};
    AUStateDictionary state;
    ASSERT_EQ(save(source, state), noErr);
    state.setText(kAUPresetSubtypeKey, "TsPi");  // a standard key of the wrong kind

    TestUnit unit;
    // Chunk mode is on and the state holds both entries, so the two empty lists below can only be
    // due to the refusal.
    unit.plugin().setChunkStateMode(true);
    EXPECT_EQ(restore(unit, state), kAudioUnitErr_InvalidPropertyValue);
    EXPECT_TRUE(unit.plugin().stateIdRecords.empty());
    EXPECT_TRUE(unit.plugin().chunkRestores.empty());
}

}  // namespace
