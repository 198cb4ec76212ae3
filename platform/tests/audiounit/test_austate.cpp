// The host's saved state: the state dictionary, and the standard keys that
// AUBase saves and checks when it restores (outside data: a state of the
// wrong kind is refused and changes nothing).

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/tests/audiounit/testdevice.h"

namespace
{

using autest::DeviceUnit;
using autest::PlainDevice;

TEST(AUStateDictionary, EachKeyHoldsOneValueOfOneKind)
{
    AUStateDictionary state;
    state.setInteger("i", -5);
    state.setReal("r", 2.5);
    state.setText("t", "text");
    const uint8_t bytes[] = {1, 2, 3};
    state.setBytes("b", bytes, sizeof(bytes));
    // A null pointer with length zero stores an empty value. That differs from a missing key:
    // getBytes answers a pointer to an empty vector for "empty" and null for "missing".
    state.setBytes("empty", nullptr, 0);

    ASSERT_NE(state.getInteger("i"), nullptr);
    EXPECT_EQ(*state.getInteger("i"), -5);
    EXPECT_EQ(*state.getReal("r"), 2.5);
    EXPECT_EQ(*state.getText("t"), "text");
    EXPECT_EQ(*state.getBytes("b"), AUStateDictionary::Bytes({1, 2, 3}));
    EXPECT_TRUE(state.getBytes("empty")->empty());
    // Asked for another kind, a key answers nothing.
    EXPECT_EQ(state.getReal("i"), nullptr);
    EXPECT_EQ(state.getInteger("t"), nullptr);
    EXPECT_EQ(state.getText("b"), nullptr);
    EXPECT_EQ(state.getBytes("missing"), nullptr);

    // Setting a key replaces whatever it held, even a value of another kind, so the integer -5 is
    // gone afterwards.
    state.setText("i", "now text");
    EXPECT_EQ(state.getInteger("i"), nullptr);
    EXPECT_EQ(*state.getText("i"), "now text");
    // The keys come back sorted, not in the order they were set: "empty" was added last but is
    // listed second.
    EXPECT_EQ(state.keys(), std::vector<std::string>({"b", "empty", "i", "r", "t"}));
    state.remove("b");
    EXPECT_FALSE(state.contains("b"));
    EXPECT_EQ(state.size(), 4u);
    state.clear();
    EXPECT_EQ(state.size(), 0u);
}

TEST(AUBaseState, SavesTheStandardKeysAndRestoresThem)
{
    DeviceUnit source;
    ASSERT_EQ(AudioUnitSetParameter(source.unit(), 1, kAudioUnitScope_Global, 0, 0.375f, 0), noErr);
    ASSERT_EQ(AudioUnitSetParameter(source.unit(), 2, kAudioUnitScope_Global, 0, -4.0f, 0), noErr);
    AUStateDictionary state;
    // A key left from before the save must not survive it; the exact key list below shows that
    // SaveState starts from an empty dictionary.
    state.setText("stale", "gone after the save");
    ASSERT_EQ(source.device().SaveState(&state), noErr);
    EXPECT_EQ(state.keys(), std::vector<std::string>({"data", "manufacturer", "name", "subtype", "type", "version"}));
    EXPECT_EQ(*state.getInteger(kAUPresetVersionKey), 0);
    EXPECT_EQ(*state.getInteger(kAUPresetTypeKey), int64_t(kAudioUnitType_MusicDevice));
    EXPECT_EQ(*state.getInteger(kAUPresetSubtypeKey), int64_t(DeviceUnit::kSubType));
    EXPECT_EQ(*state.getInteger(kAUPresetManufacturerKey), int64_t(DeviceUnit::kManufacturer));
    // The name of a unit that was never given one.
    EXPECT_EQ(*state.getText(kAUPresetNameKey), "Untitled");
    // One section: global scope, element 0, three parameters, big-endian.
    const AUStateDictionary::Bytes& data = *state.getBytes(kAUPresetDataKey);
    // A section is a header of three 4-byte words (scope, element, count) followed by 8 bytes for
    // each parameter, its id and its value. Three parameters make 12 + 24 = 36 bytes.
    ASSERT_EQ(data.size(), 12u + 3 * 8);
    EXPECT_EQ(AUStateDictionary::Bytes(data.begin(), data.begin() + 12),
              AUStateDictionary::Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}));
    // The entry of parameter 1 begins after the header and one entry, at 12 + 8 = 20. The value is
    // stored as the bits of a 32-bit float: 0.375 is 1.5 times 2 to the power -2, which gives 3E
    // C0 00 00.
    EXPECT_EQ(AUStateDictionary::Bytes(data.begin() + 20, data.begin() + 28),
              AUStateDictionary::Bytes({0, 0, 0, 1, 0x3E, 0xC0, 0, 0}));  // id 1, 0.375

    // Changed after the save, so that the target's name can only have come from the dictionary.
    state.setText(kAUPresetNameKey, "Bright");
    DeviceUnit target;
    // The property's value is a pointer to the dictionary, so the size passed is that of the
    // pointer and not of the dictionary.
    const AUStateDictionary* pointer = &state;
    ASSERT_EQ(AudioUnitSetProperty(target.unit(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &pointer,
                                   sizeof(pointer)),
              noErr);
    float value = 0.0f;
    ASSERT_EQ(AudioUnitGetParameter(target.unit(), 1, kAudioUnitScope_Global, 0, &value), noErr);
    EXPECT_EQ(value, 0.375f);
    ASSERT_EQ(AudioUnitGetParameter(target.unit(), 2, kAudioUnitScope_Global, 0, &value), noErr);
    EXPECT_EQ(value, -4.0f);
    EXPECT_EQ(target.device().GetPresetName(), "Bright");
    EXPECT_EQ(source.device().SaveState(nullptr), kParamErr);
}

// Each case starts from a valid saved state and edits one aspect of it. Version, type, subtype and
// manufacturer must match the unit; data and name may be absent, but are refused when present in
// the wrong kind.
TEST(AUBaseState, RefusesStandardKeysOfTheWrongKindOrValueAndChangesNothing)
{
    using Edit = std::function<void(AUStateDictionary&)>;
    // Appends a word with its highest byte first, as the saved data has it: 0x3F800000 becomes 3F
    // 80 00 00. The shift is signed because the loop ends when it falls to -8.
    const auto word = [](AUStateDictionary::Bytes& bytes, uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(value >> shift));
    };
    struct Case
    {
        const char* label;
        // Applied to a freshly saved state just before it is restored.
        Edit edit;
        OSStatus status;
    } cases[] = {
        {"unchanged", [](AUStateDictionary&) {}, noErr},
        {"no version", [](AUStateDictionary& s) { s.remove(kAUPresetVersionKey); }, kAudioUnitErr_InvalidPropertyValue},
        {"version as text", [](AUStateDictionary& s) { s.setText(kAUPresetVersionKey, "0"); },
         kAudioUnitErr_InvalidPropertyValue},
        {"version 1", [](AUStateDictionary& s) { s.setInteger(kAUPresetVersionKey, 1); },
         kAudioUnitErr_InvalidPropertyValue},
        {"type as real", [](AUStateDictionary& s) { s.setReal(kAUPresetTypeKey, double(kAudioUnitType_MusicDevice)); },
         kAudioUnitErr_InvalidPropertyValue},
        {"another subtype", [](AUStateDictionary& s) { s.setInteger(kAUPresetSubtypeKey, fourCharCode("Othr")); },
         kAudioUnitErr_InvalidPropertyValue},
        {"no manufacturer", [](AUStateDictionary& s) { s.remove(kAUPresetManufacturerKey); },
         kAudioUnitErr_InvalidPropertyValue},
        {"data as text", [](AUStateDictionary& s) { s.setText(kAUPresetDataKey, "values"); },
         kAudioUnitErr_InvalidPropertyValue},
        {"data cut inside a header",
         [](AUStateDictionary& s)
         {
             AUStateDictionary::Bytes data = *s.getBytes(kAUPresetDataKey);
             // The 36 valid bytes are followed by 5 more, too few for the 12 of a header. The
             // whole state is refused, so not even the complete first section may be applied.
             data.resize(data.size() + 5, 0);
             s.setBytes(kAUPresetDataKey, data.data(), data.size());
         },
         kAudioUnitErr_InvalidPropertyValue},
        {"data counting more values than it holds",
         [&word](AUStateDictionary& s)
         {
             AUStateDictionary::Bytes data;
             word(data, 0);
             word(data, 0);
             // At 8 bytes a value this count needs 2 to the power 33 bytes, which leaves 0 in 32
             // bits and would seem to fit the 4 bytes that follow the header.
             word(data, 0x40000000);  // would overflow a byte count of 32 bits
             word(data, 1);
             s.setBytes(kAUPresetDataKey, data.data(), data.size());
         },
         kAudioUnitErr_InvalidPropertyValue},
        {"name as bytes", [](AUStateDictionary& s) { s.setBytes(kAUPresetNameKey, "x", 1); },
         kAudioUnitErr_InvalidPropertyValue},
        {"values for parameters the unit lacks",
         [&word](AUStateDictionary& s)
         {
             // Both sections are well formed but address something the unit does not have. Such
             // values are passed over and the restore still succeeds, unlike data whose layout is
             // broken.
             AUStateDictionary::Bytes data;
             word(data, kAudioUnitScope_Global);
             word(data, 4);  // no such element
             word(data, 1);
             word(data, 0);
             word(data, 0x3F800000);
             word(data, kAudioUnitScope_Global);
             word(data, 0);
             word(data, 1);
             word(data, 40);  // no such parameter
             word(data, 0x3F800000);
             s.setBytes(kAUPresetDataKey, data.data(), data.size());
         },
         noErr},
        {"no data and no name",
         [](AUStateDictionary& s)
         {
             // Without these two keys the restore succeeds and leaves the parameter values and the
             // name as they were.
             s.remove(kAUPresetDataKey);
             s.remove(kAUPresetNameKey);
         },
         noErr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A fresh unit for each case, so no case sees what an earlier one restored.
        DeviceUnit unit;
        // The state is saved with 0.5 and the unit then moved to 0.25, so the value read after the
        // restore tells whether the data was applied.
        ASSERT_EQ(AudioUnitSetParameter(unit.unit(), 0, kAudioUnitScope_Global, 0, 0.5f, 0), noErr);
        AUStateDictionary state;
        ASSERT_EQ(unit.device().SaveState(&state), noErr);
        ASSERT_EQ(AudioUnitSetParameter(unit.unit(), 0, kAudioUnitScope_Global, 0, 0.25f, 0), noErr);
        // Set before the edit runs, so that an edit can still remove the name or give it another
        // kind.
        state.setText(kAUPresetNameKey, "Restored");
        c.edit(state);

        EXPECT_EQ(unit.device().RestoreState(state), c.status);
        float value = 0.0f;
        ASSERT_EQ(AudioUnitGetParameter(unit.unit(), 0, kAudioUnitScope_Global, 0, &value), noErr);
        // A size of 36 marks the data as unedited among the cases that succeed: the one with
        // unknown parameters has two sections of 20 bytes, 40 in all, and the last one has no
        // data. The null test must come before the size is read.
        const bool dataRestored =
            c.status == noErr && state.getBytes(kAUPresetDataKey) && state.getBytes(kAUPresetDataKey)->size() == 36;
        EXPECT_EQ(value, dataRestored ? 0.5f : 0.25f);
        const bool nameRestored = c.status == noErr && state.getText(kAUPresetNameKey);
        // The name is judged apart from the data: with the unknown parameters the value stays at
        // 0.25, yet the name is still restored.
        EXPECT_EQ(unit.device().GetPresetName(), nameRestored ? "Restored" : "Untitled");
    }
}

}  // namespace
