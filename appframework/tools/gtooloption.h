#pragma once
// GToolOption: one variant of an editing tool, told apart by its tag, with
// an optional icon and cursor of its own. Icon and cursor are counted; a
// clone shares them.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/cursors/ucursor.h"
#include "gui/bitmaps/ubitmap.h"

class GToolOption : public CmObject
{
    CM_DECLARE_CLASS(GToolOption, CmObject)
public:
    // The name is copied; icon and cursor get a reference each (both may be
    // null).
    GToolOption(const char* name = nullptr, int32_t tag = 0, UBitmap* icon = nullptr, UCursor* cursor = nullptr);
    GToolOption(const GToolOption& other) = default;

    const FString& getName() const { return name; }
    int32_t getTag() const { return tag; }
    UBitmap* getIcon() const { return icon.get(); }
    UCursor* getCursor() const { return cursor.get(); }

private:
    FString name;
    int32_t tag;
    CmRef<UBitmap> icon;
    CmRef<UCursor> cursor;
};
