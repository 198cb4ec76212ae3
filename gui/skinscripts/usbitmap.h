#pragma once
// USBitmap: the script class "Bitmap": a toolkit bitmap. Bitmap(width,
// height, depth) makes a device-independent bitmap (1 x 1 x 0 for missing
// arguments); a width or height below 1, or a pixel count whose byte size
// does not fit a 32-bit size, makes none. Properties "width" and "height"
// (read only); "getSection"(rect) answers a new Bitmap of a copy of that
// part.

#include <cstdint>

#include "base/object/cmref.h"
#include "io/components/scripts/fscriptobject.h"
#include "io/components/scripts/iscriptengine.h"

class UBitmap;

class USBitmap : public FScriptObject
{
    CM_DECLARE_CLASS(USBitmap, FScriptObject)
public:
    static const ScriptClassInfo classInfo;
    static constexpr int8_t kWidth = 0;
    static constexpr int8_t kHeight = 1;
    static constexpr int8_t kGetSection = 0;

    // The bitmap (may be null) gets a reference.
    explicit USBitmap(UBitmap* bitmap = nullptr);
    USBitmap(const USBitmap& other);
    ~USBitmap() override;
    USBitmap& operator=(const USBitmap&) = delete;

    // The construction from script arguments: the new object (the engine's
    // reference), or null for refused sizes.
    static IScriptObject* create(int32_t count, const FTaggedValue* arguments, FUnknown* context);

    UBitmap* getBitmap() const { return bitmap.get(); }

    const char* getScriptClassName() override { return classInfo.name; }
    int32_t setProperty(int8_t id, const FTaggedValue& value) override;
    int32_t getProperty(int8_t id, FTaggedValue& value) override;
    int32_t invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue& result) override;

private:
    CmRef<UBitmap> bitmap;
};
