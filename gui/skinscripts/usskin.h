#pragma once
// USSkin: the script object "skin" ("Skin"): the current skin's bitmaps.
// "getBitmap"(name) answers one Bitmap object per name until the next skin
// change; "addBitmap"(name, bitmap) adds a bitmap to the skin's resources,
// so later lookups of that name find it.

#include <string>
#include <utility>
#include <vector>

#include "base/object/cmref.h"
#include "gui/skin/service/iskindependent.h"
#include "io/components/scripts/fscriptobject.h"
#include "io/components/scripts/iscriptengine.h"

class USBitmap;

class USSkin : public FScriptObject, public ISkinDependent
{
    CM_DECLARE_CLASS(USSkin, FScriptObject)
public:
    static const ScriptClassInfo classInfo;
    static constexpr int8_t kGetBitmap = 0;
    static constexpr int8_t kAddBitmap = 1;

    // Registered with the shared wizard as a skin dependent; empty cache.
    USSkin();
    // A cache of its own holding the same objects.
    USSkin(const USSkin& other);
    USSkin& operator=(const USSkin&) = delete;
    ~USSkin() override;

    // Empties the cache.
    void skinChanged() override;
    int32_t getCacheCount() const { return int32_t(cache.size()); }

    const char* getScriptClassName() override { return classInfo.name; }
    int32_t setProperty(int8_t id, const FTaggedValue& value) override;
    int32_t getProperty(int8_t id, FTaggedValue& value) override;
    int32_t invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue& result) override;

private:
    std::vector<std::pair<std::string, CmRef<USBitmap>>> cache;
};
