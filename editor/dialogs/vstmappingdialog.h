#pragma once
// VstMappingDialog: the modal question of how a set of samples is laid over
// the keyboard: one of seven mapping modes ("chroma", "noteName",
// "noteNumber", "whiteKeys", "blackKeys", "stack", "velocity"; exactly one
// is on, a mode cannot be switched off by choosing it again), the start key
// (and, for "stack" and "velocity", the end key) as a note and an octave
// (octave index 0 is -2, so key 60 is C3), and whether the samples' own root
// keys are used. The skin description "mappingDialog" draws it.
//
// The white-key mode moves a start on a black key down to the white key
// below; the black-key mode moves a start on a white key up to the next
// black key. An end below the start becomes the start.
//
// GUI thread only.

#include <cstdint>

#include "engine/zones/keyvelocityrangestore.h"
#include "gui/controllers/uvaluecontainer.h"
#include "gui/dialogs/udialogcontroller.h"

class VstMappingDialog : public UDialogController
{
public:
    static constexpr const char* kDescriptionName = "mappingDialog";
    // The key both ends take when the given range has no keys.
    static constexpr int32_t kUnsetStartKey = 36;
    enum Tag : int32_t
    {
        kOk = 0,
        kCancel = 1,
        kNoteStart = 2,
        kOctaveStart = 3,
        kNoteEnd = 4,
        kOctaveEnd = 5,
        kUseRootKey = 6,
        kFirstMode = 7,  // "chroma"; the modes follow in order up to 13
        kModeCount = 7,
    };
    enum Mode : int32_t
    {
        kChromatic = 0,
        kNoteName = 1,
        kNoteNumber = 2,
        kWhiteKeys = 3,
        kBlackKeys = 4,
        kStack = 5,
        kVelocity = 6,
    };

    // mode outside 0 ... 6 leaves every mode off until one is chosen.
    VstMappingDialog(const KeyVelocityRangeStore& range, int32_t mode, bool useRootKey);
    CmObject* clone() const override { return nullptr; }

    UValue* getValue(const char* name) override { return values.getValue(name); }
    // "ok" and "cancel" close the dialog; a mode or a note or octave change
    // applies the range of the values again.
    void update(CmObject* subject, int32_t message) override;

    // The mode that is on (0 when none is).
    int32_t getMappingMode() const;
    // The range with the keys of the note and octave values (kept inside
    // 0 ... 127), stored into the dialog's range.
    KeyVelocityRangeStore& rangeFromValues();
    // Takes the range, moves it onto the mode's keys, keeps the end at or
    // above the start and shows it; the end values are enabled only for
    // "stack" and "velocity".
    void applyRange(const KeyVelocityRangeStore& newRange);
    const KeyVelocityRangeStore& getRange() const { return range; }
    bool useRootKey() const { return values.getValueByTag(kUseRootKey) > 0; }
    bool isCancelled() const { return values.getValueByTag(kCancel) > 0; }
    UValueContainer& getValues() { return values; }

private:
    UValueContainer values;
    KeyVelocityRangeStore range;
};
