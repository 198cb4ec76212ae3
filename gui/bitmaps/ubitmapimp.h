#pragma once
// UBitmapImp: the IBitmap2 object the host hands to components, created
// through the host-class registry under IBitmap2's identifier and under
// kBitmapImpClassId. It loads an image file into a UDIBitmap and exposes its
// size and pixel rows; it holds at most one bitmap at a time.

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/object/fuid.h"
#include "gui/bitmaps/ibitmap.h"
#include "gui/bitmaps/udibitmap.h"

extern const FUID kBitmapImpClassId;

class UBitmapImp : public CmObject, public IBitmap2
{
    CM_DECLARE_CLASS_COMMON(UBitmapImp, CmObject)
public:
    UBitmapImp() = default;
    UBitmapImp(const UBitmapImp&) = delete;
    UBitmapImp& operator=(const UBitmapImp&) = delete;
    CmObject* clone() const override { return nullptr; }

    // IBitmap2's identifier gives the interface with a reference; others as
    // CmObject answers them.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    int32_t load(IPath* pathSource, int16_t flags) override;
    int32_t getFormat() override { return 3; }
    int32_t getInfo(BitmapInfo* info) override;
    uint8_t* getRow(int32_t y) override;
    int32_t getBitmap(UDIBitmap** out) override;

    IBitmap2* asBitmapInterface() { return this; }

private:
    CmRef<UDIBitmap> bitmap;
};
