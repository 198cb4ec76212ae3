#pragma once
// UTextLayout: one entry of the process-wide text-layout cache: a copy of
// the font it was made for (its id already resolved) and the platform layout
// with that font's size, style and colour. Layouts are expensive to make, so
// there is one per distinct (size, style, name, colour), kept until the
// cache is emptied at shut-down.

#include <cstdint>
#include <memory>

#include "base/object/cmobject.h"
#include "gui/fonts/ufont.h"
#include "platform/fonts/platformtextlayout.h"

class UTextLayout : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UTextLayout, CmObject)
public:
    UTextLayout(const UFont& font, std::unique_ptr<PlatformTextLayout> layout);
    ~UTextLayout() override;
    UTextLayout(const UTextLayout&) = delete;
    UTextLayout& operator=(const UTextLayout&) = delete;
    // Not cloned: null.
    CmObject* clone() const override { return nullptr; }

    const UFont& getFont() const { return font; }
    PlatformTextLayout* getLayout() const { return layout.get(); }

    // The first cached entry whose font has the same size, the same visible
    // style bits, an equal name (case-sensitive) and an equal colour; font
    // id, mode and scale are not compared. Null when there is none.
    static UTextLayout* findCached(const UFont& font);
    // Appends an entry; the cache owns it.
    static UTextLayout* addToCache(CmRef<UTextLayout> entry);
    // The first entry, or null.
    static UTextLayout* firstCached();
    static int32_t getCacheCount();
    // Releases every entry (at shut-down).
    static void clearCache();

private:
    UFont font;
    std::unique_ptr<PlatformTextLayout> layout;
};
