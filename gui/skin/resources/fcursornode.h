#pragma once
// FCursorNode: the "cursor" resource (id 14), a cursor file of the skin. The
// description reads the file on first request and caches the cursor here.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/cursors/ucursor.h"
#include "gui/skin/resources/fresourcenodes.h"

class FCursorNode : public FResNode
{
public:
    // As the resource node; a new path drops the cursor read from the old.
    void readAttributes(const CmArray& attributes) override;
    FTagNode* newInstance() const override { return new FCursorNode; }
    int32_t getElementId() const override { return SkinElement::kCursor; }

    UCursor* getCursor() const { return cursor.get(); }
    // Takes over the caller's reference.
    void adoptCursor(UCursor* made) { cursor = CmRef<UCursor>::adopt(made); }

private:
    CmRef<UCursor> cursor;
};
