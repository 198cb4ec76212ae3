#pragma once
// FAnimationNode: the "animation" resource (id 15), a film-strip animation a
// view plays. The node keeps every attribute of the element as it was
// written (the animation's own settings such as "bitmap" live there) and
// reads the "mode" words into bits: the low four bits are the repeat part
// ("once" 0, "repeat" 0x1), the higher bits the direction ("forward" 0x10,
// "backward" 0x20) and "interrupt" (0x40).

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/tree/ftagnode.h"
#include "gui/skin/tree/skinelementtable.h"

class FAnimationNode : public FTagNode
{
public:
    enum Mode : int32_t
    {
        kOnce = 0,
        kRepeat = 0x1,
        kForward = 0x10,
        kBackward = 0x20,
        kInterrupt = 0x40,
    };
    // Stored lists longer than this are refused as damaged.
    static constexpr int32_t kMaxKeptAttributes = 4096;

    // name, data; the kept list becomes a copy of every attribute in order;
    // "mode" by its words (0 when absent).
    void readAttributes(const CmArray& attributes) override;
    // name, data, every kept attribute in kept order, then an empty "bitmap"
    // and an empty "mode" for those not kept. The bits are not turned back
    // into words.
    void writeAttributes(FSkinAttributeList& attributes) const override;
    // name, data; int16 mode bits; int32 count of kept attributes, then name
    // and value of each (a repeated name replaces the earlier value).
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FAnimationNode; }
    int32_t getElementId() const override { return SkinElement::kAnimation; }

    int32_t getMode() const { return mode; }
    // The kept value of that attribute; null when it was not written.
    const char* getKeptAttribute(const char* name) const;

private:
    int32_t mode = 0;
    CmRef<FSkinAttributeList> kept;
};
