#pragma once
// CPresetObject: the state object of one preset (an envelope, a modulation
// setting, ...). Stored presets hold it as a data element named by
// getTypeName whose children the object writes itself, in its own fixed
// order, through store; reading hands the children back one at a time to
// restore, which answers whether it understood the element.

class IPresetRestoreCallback;
class IPresetStoreCallback;

class CPresetObject
{
public:
    CPresetObject() = default;
    CPresetObject(const CPresetObject&) = default;
    CPresetObject& operator=(const CPresetObject&) = default;
    virtual ~CPresetObject() = default;

    virtual const char* getTypeName() const = 0;
    virtual bool restore(IPresetRestoreCallback* reader) = 0;
    virtual bool store(IPresetStoreCallback* writer) = 0;
};
