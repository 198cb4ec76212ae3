#pragma once
// IPresetTarget: the editor page behind a preset list controller. The page
// does the applying and capturing; the controller only manages the list, the
// typed name and the current index.

#include <cstdint>

class PresetEntry;

class IPresetTarget
{
public:
    enum Action : int32_t
    {
        // Apply the entry's object to the page.
        kApply = 0,
        // Store the page's state into the entry: the page makes a new preset
        // object and hands it over with setPresetTargetObject.
        kStore = 1,
        // The entry is about to be removed (the answer is ignored).
        kAboutToRemove = 2,
    };

    virtual ~IPresetTarget() = default;

    // True on success. categoryId is the controller's own category id.
    virtual bool handlePreset(int32_t action, PresetEntry* entry, int32_t categoryId) = 0;
};
