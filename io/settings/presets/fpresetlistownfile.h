#pragma once
// FPresetListOwnFile: a preset list that the preset pool stores in a file of
// its own ("<name>.pxml" in the preset folder) instead of the shared
// "RAMPresets.xml". It behaves as the in-memory list in every other way.

#include "io/settings/presets/fpresetlist.h"

class FPresetListOwnFile : public FPresetList
{
    CM_DECLARE_CLASS(FPresetListOwnFile, FPresetList)
public:
    FPresetListOwnFile() = default;
    explicit FPresetListOwnFile(const char* name) : FPresetList(name) {}
    // Same name; presets and sub-lists cloned.
    FPresetListOwnFile(const FPresetListOwnFile& other) = default;

    // kOwnFile.
    int32_t getKind() const override;
};
