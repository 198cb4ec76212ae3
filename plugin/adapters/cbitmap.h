#pragma once
// CBitmap: a toolkit bitmap (a skin bitmap or a numbered picture resource)
// for drawing through a CDrawContext. Holds one reference.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/geometry/upoint.h"
#include "plugin/adapters/crect.h"

class CDrawContext;
class UBitmap;

class CBitmap : public CmObject
{
    CM_DECLARE_CLASS_COMMON(CBitmap, CmObject)
public:
    explicit CBitmap(UBitmap* bitmap);
    CmObject* clone() const override { return new CBitmap(bitmap.get()); }

    // The bitmap of that name in the current skin; null without a skin or
    // such a bitmap. The caller owns the result.
    static CBitmap* create(const char* name);
    // The skin bitmap named by the decimal id, else the numbered picture
    // resource; never null. The caller owns the result.
    static CBitmap* createFromId(int32_t id);

    // (0, 0, rect width, rect height) moved by offset into rect, plain copy.
    void draw(CDrawContext* context, const CRect& rect, const UPoint& offset);
    UBitmap* getBitmap() const { return bitmap.get(); }

private:
    CmRef<UBitmap> bitmap;
};
