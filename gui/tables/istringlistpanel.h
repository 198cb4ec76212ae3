#pragma once
// IStringListPanel: a window holding a list of texts that any component can
// create through the host classes and fill. The host class and the interface
// have one identifier: the factory makes a panel with no window yet and
// answers its IStringListPanel face.
// Results: 0 done; open answers 1 when the window is open already; the
// others answer 5 before open.

#include <cstdint>

#include "base/object/funknown.h"

class IStringListPanel : public FUnknown
{
public:
    static const FUID iid;
    virtual int32_t open(const char* title) = 0;
    virtual int32_t show(bool state) = 0;
    virtual int32_t addString(const char* text) = 0;
    virtual int32_t removeAll() = 0;
    // The number of rows; 0 before open.
    virtual int32_t getCount() = 0;
};
