#pragma once
// VsKeyValue: an editor setting that holds one MIDI key (0..127, a range
// callers may narrow), shown and entered as a note name: 60 is "C  3", 0 is
// "C -2". With showNumber set the text is the plain number. Text input takes
// a number or a note name ("60", "C3", "c#3", "Db3"); text that reads as no
// key leaves the value as it is. Either way the controller hears the input.
// Edit brackets reach the controller ("BeginEdit" and "EndEdit").
//
// Main thread only.

#include <cstdint>

#include "gui/values/numbers/uintvalue.h"

class VsKeyValue : public UIntDefValue
{
    CM_DECLARE_CLASS(VsKeyValue, UIntDefValue)
public:
    // Range 0..127; default and value defaultKey.
    explicit VsKeyValue(int32_t defaultKey = 0);
    VsKeyValue(const VsKeyValue& other) = default;

    void toString(FString& out) override;
    // Sets the key the text names (clamped to the range; dependents hear a
    // change only when the key changed), then the controller's update
    // (this, 1) in every case.
    void fromString(const char* text) override;

    // Not 0: the text is the number, not the note name.
    int32_t showNumber = 0;
};
