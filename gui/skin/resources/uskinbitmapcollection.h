#pragma once
// USkinBitmapCollection: stands for the collection of that name in the
// current skin. It is resolved by the first skin notice (not at
// construction); every list operation is passed to the resolved collection,
// and answers false, 0 or none while there is none. Its own list stays
// empty.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmapcollection.h"
#include "gui/skin/service/iskindependent.h"

class USkinBitmapCollection : public UBitmapCollection, public ISkinDependent
{
    CM_DECLARE_CLASS(USkinBitmapCollection, UBitmapCollection)
public:
    // name is kept by address: the caller keeps the text alive (a string
    // constant in practice).
    explicit USkinBitmapCollection(const char* name = nullptr);
    USkinBitmapCollection(const USkinBitmapCollection& other) = default;

    const char* getName() const { return name ? name : ""; }
    // The resolved collection, no new reference; null while unresolved.
    UBitmapCollection* getSkinCollection() const { return skinCollection.get(); }
    // Without a skin description nothing changes; else the collection is
    // looked up again (none when the skin has no collection of that name).
    virtual void reloadFromSkin();
    void skinChanged() override { reloadFromSkin(); }

    bool isValid() override { return skinCollection != nullptr; }
    bool add(UBitmap* bitmap) override;
    bool addResource(int32_t resourceNumber, int16_t resourceFile) override;
    bool select(int32_t index) override;
    int32_t getCount() override;
    UBitmap* getCurrent() override;
    UBitmap* getAt(int32_t index) override;

private:
    CmRef<UBitmapCollection> skinCollection;
    const char* name;
};
