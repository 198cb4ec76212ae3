#pragma once
// Window shapes of a skin: a "shape" resource (id 18) assembled from its
// "area" children (id 19), each naming a masked bitmap resource, pinned to
// the window's edges by its attachment and moved by its offset. The shape
// is made by the description on first request and cached in the node.

#include <cstdint>

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/geometry/upoint.h"
#include "gui/skin/tree/ftagnode.h"
#include "gui/windows/iwindowshape.h"

class FShapeNode : public FTagNode
{
public:
    static constexpr int32_t kElementId = 18;

    FTagNode* newInstance() const override { return new FShapeNode; }
    int32_t getElementId() const override { return kElementId; }

    IWindowShape* getShape() const { return shape.get(); }
    // Takes over the caller's reference.
    void adoptShape(IWindowShape* made) { shape = CmRef<IWindowShape>::adopt(made); }

private:
    CmRef<IWindowShape> shape;
};

class FAreaNode : public FTagNode
{
public:
    static constexpr int32_t kElementId = 19;

    // name, data, "bitmap"; "offset" "x,y" (both needed, else kept);
    // "attach" ("all" exactly 0xF00, else words; absent keeps).
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool isValid() const override { return getBitmapName()[0] != 0; }
    // name, data; int32 attach bits; bitmap name; offset x, y.
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FAreaNode; }
    int32_t getElementId() const override { return kElementId; }

    const char* getBitmapName() const { return bitmapName.text() ? bitmapName.text() : ""; }
    const UPoint& getOffset() const { return offset; }
    uint32_t getAttach() const { return attach; }

private:
    FString bitmapName;
    UPoint offset;
    uint32_t attach = 0;
};
