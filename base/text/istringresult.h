#pragma once

#include "base/object/funknown.h"

// Through this interface a callee hands a text back to its caller: the caller
// passes an object implementing it, the callee calls setText.
class IStringResult : public FUnknown
{
public:
    // Takes a copy of text (null: the empty text).
    virtual void setText(const char* text) = 0;

    // 550798BC-872049DB-84920A15-3B50B7A8
    static const FUID iid;

protected:
    ~IStringResult() = default;
};
