#pragma once
// CmStringWithId: a string that carries a 32-bit id; a translated string
// list uses it for its display rows, the id naming the row's key.

#include <cstdint>

#include "base/text/cmstring.h"

class CmStringWithId : public CmString
{
    CM_DECLARE_CLASS(CmStringWithId, CmString)
public:
    CmStringWithId() = default;
    CmStringWithId(const char* text, int32_t id) : CmString(text), id(id) {}
    CmStringWithId(const CmStringWithId& other) = default;

    int32_t getId() const { return id; }
    void setId(int32_t newId) { id = newId; }

private:
    int32_t id = 0;
};
