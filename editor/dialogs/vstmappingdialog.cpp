/*
 * Lets the user set a key range and a mapping mode through note, octave and mode values. A change
 * takes one path: rangeFromValues reads the lists into a range, then applyRange fits it to the
 * mode and writes it back, so that range and lists agree again. Velocities have no value here and
 * are carried along.
 */
#include "editor/dialogs/vstmappingdialog.h"

#include <algorithm>

#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/uvalue.h"
#include "product/keyboard/keyboardgeometry.h"

namespace
{

constexpr const char* kMappingNoteNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B", nullptr};
// The list index, not the shown number, enters the key: key = index * 12 + note, so key 60 is
// index 5, shown as octave 3.
constexpr const char* kMappingOctaves[] = {"-2", "-1", "0", "1", "2", "3", "4", "5", "6", "7", "8", nullptr};
// The index is both the mode number and the offset from kFirstMode, so the order must match them.
constexpr const char* kMappingModeNames[] = {"chroma",    "noteName", "noteNumber", "whiteKeys",
                                             "blackKeys", "stack",    "velocity"};

}  // namespace

VstMappingDialog::VstMappingDialog(const KeyVelocityRangeStore& given, int32_t mode, bool rootKey)
    : UDialogController(kDescriptionName), range(given)
{
    values.addBoolValue(this, kOk, "ok");
    values.addBoolValue(this, kCancel, "cancel");
    values.addBoolValue(this, kUseRootKey, "useRootKey")->setValue(rootKey ? 1 : 0);
    values.addValue(new UStringListValue(kMappingNoteNames), this, kNoteStart, "noteStart");
    values.addValue(new UStringListValue(kMappingNoteNames), this, kNoteEnd, "noteEnd");
    values.addValue(new UStringListValue(kMappingOctaves), this, kOctaveStart, "octaveStart");
    values.addValue(new UStringListValue(kMappingOctaves), this, kOctaveEnd, "octaveEnd");
    for (int32_t i = 0; i < kModeCount; ++i)
        values.addBoolValue(this, kFirstMode + i, kMappingModeNames[i])->setValue(i == mode ? 1 : 0);

    // A range without keys (any key below 0) starts at the low C of the
    // usual sample sets.
    KeyVelocityRangeStore start = given;
    if (start.lowKey() < 0)
        start = KeyVelocityRangeStore(kUnsetStartKey, kUnsetStartKey, given.lowVelocity(), given.highVelocity());
    // Comes last because it reads the mode values and writes the four lists, which must exist by
    // then.
    applyRange(start);
}

void VstMappingDialog::update(CmObject* subject, int32_t message)
{
    if (!subject || !subject->isKindOf("UValue"))
    {
        UDialogController::update(subject, message);
        return;
    }
    auto* value = static_cast<UValue*>(subject);
    const int32_t tag = value->getTag();
    if (tag == kOk || tag == kCancel)
    {
        closeDialog();
        return;
    }
    if (tag >= kFirstMode)
    {
        if (value->getValue() == 0)
        {
            // There is always one mode: choosing the one that is on keeps it.
            value->setValue(1);
            return;
        }
        // The old mode must be off before applyRange runs: getMappingMode takes the first mode
        // that is on and could still find the old one. At most one other is on, hence the break.
        for (int32_t i = 0; i < kModeCount; ++i)
            if (kFirstMode + i != tag && values.getValueByTag(kFirstMode + i) > 0)
            {
                values.setValueByTag(kFirstMode + i, 0);
                break;
            }
    }
    else if (tag < kNoteStart || tag > kOctaveEnd)
    {
        return;
    }
    applyRange(rangeFromValues());
}

int32_t VstMappingDialog::getMappingMode() const
{
    for (int32_t i = 0; i < kModeCount; ++i)
        if (values.getValueByTag(kFirstMode + i) > 0)
            return i;
    return 0;
}

KeyVelocityRangeStore& VstMappingDialog::rangeFromValues()
{
    // The lists reach octave 8 B (131): the keys stay MIDI keys.
    const int32_t start =
        std::clamp(values.getValueByTag(kOctaveStart) * 12 + values.getValueByTag(kNoteStart), 0, 127);
    const int32_t end = std::clamp(values.getValueByTag(kOctaveEnd) * 12 + values.getValueByTag(kNoteEnd), 0, 127);
    // Also replaces the member, which the returned reference names. An end of octave index 10 and
    // B gives 131 and is held at 127, which is G8.
    range = KeyVelocityRangeStore(start, end, range.lowVelocity(), range.highVelocity());
    return range;
}

void VstMappingDialog::applyRange(const KeyVelocityRangeStore& newRange)
{
    range = newRange;
    const int32_t mode = getMappingMode();
    const int32_t start = range.lowKey();
    // A black start goes down one key, 61 to 60. Key 0 is white, so this never leads below it.
    if (mode == kWhiteKeys && isBlackKey(start))
        range.shiftKeys(-1, KeyVelocityRange::kSemitones);
    if (mode == kBlackKeys && !isBlackKey(start))
    {
        // 60 goes to 61, while 64 takes two steps to 66. The test below uses start, the key before
        // the shift.
        range.shiftKeys(1, KeyVelocityRange::kSemitones);
        // From E and B the next key up is white again.
        if (start % 12 == 4 || start % 12 == 11)
            range.shiftKeys(1, KeyVelocityRange::kSemitones);
    }
    // An end below the start is pulled up to it: 72 to 60 becomes 72 to 72.
    if (range.highKey() < range.lowKey())
        range = KeyVelocityRangeStore(range.lowKey(), range.lowKey(), range.lowVelocity(), range.highVelocity());

    // The reverse of rangeFromValues: 61 gives octave index 5 and note 1. Writing back shows the
    // user the adjusted keys.
    values.setValueByTag(kOctaveStart, range.lowKey() / 12);
    values.setValueByTag(kNoteStart, range.lowKey() % 12);
    values.setValueByTag(kOctaveEnd, range.highKey() / 12);
    values.setValueByTag(kNoteEnd, range.highKey() % 12);
    // The end can be edited only in modes numbered above kBlackKeys, so the order of the modes
    // matters here.
    const bool withEnd = mode > kBlackKeys;
    values.enableValueByTag(kOctaveEnd, withEnd);
    values.enableValueByTag(kNoteEnd, withEnd);
}
