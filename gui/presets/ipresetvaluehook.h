#pragma once
// IPresetValueHook: extra entries (commands) that an object adds behind the
// presets of a preset list value. The value lists, for each hook in its hook
// list, a separator entry followed by the hook's entries; choosing one of
// them calls selectEntry with its index in the hook (-1 for the separator).
//
// 5D7CEF77-3A1048BE-B6E0C914-9579F055.

#include <cstdint>

#include "base/object/funknown.h"

class CmObject;
class IPresetStorage;

class IPresetValueHook : public FUnknown
{
public:
    // The number of entries the hook adds.
    virtual int32_t getEntryCount() = 0;
    // The entry's text; null outside 0 .. count - 1.
    virtual const char* getEntryName(int32_t index) = 0;
    // The entry was chosen (index -1: its separator). subject and storage are
    // those of the value that lists the entry.
    virtual bool selectEntry(int32_t index, CmObject* subject, IPresetStorage* storage) = 0;

    static const FUID iid;

protected:
    virtual ~IPresetValueHook() = default;
};
