#pragma once
// IPlugDefaults: a settings pool of a component's own that it loads from and
// saves to an XML attribute file of its choosing. Asked for IDefaultPool or
// IDefaultPool2, the same object answers with its pool face.

#include <cstdint>

#include "base/object/funknown.h"

class IPlugDefaults : public FUnknown
{
public:
    // fileName stands for "<fileName>.xml" in the program's settings folder
    // (the bundle's "Contents" copy when there is none); rootName is the
    // document's root element. True when the file was read.
    virtual bool loadFromFile(const char* fileName, const char* rootName) = 0;
    // Saves safely into the settings folder; true when the new file is in
    // place.
    virtual bool saveToFile(const char* fileName, const char* rootName) = 0;

    // 16F53ECD-F4CC455A-B765DA9F-70E53E53
    static const FUID iid;

protected:
    ~IPlugDefaults() = default;
};
