#pragma once

#include "base/object/funknown.h"

// Marker interface by which components ask for a memory stream; its other
// faces (IBStream) are reached through queryInterface.
class IMemoryStream : public FUnknown
{
public:
    // 0E7533ED-80DA4E2B-9DC36529-C304A5DF
    static const FUID iid;

protected:
    ~IMemoryStream() = default;
};
