#pragma once
// FScrollDisplayNode: the "scrolldisplay" element, a ticker bound to the
// controller's value of the element's name. "bitmapfont" names a bitmap font
// of the skin, "step" the pixels per tick (1 when absent), "distance" the gap
// after the text (0 when absent), "rate" the tick interval in milliseconds
// (150 when absent) and "modeval" the controller's value that chooses the
// mode. The compiled form adds step, distance and rate as int32s, then the
// mode value's name; the bitmap font follows in the tail.

#include "base/text/fstring.h"
#include "gui/skin/views/fviewnode.h"

class FScrollDisplayNode : public FViewNode
{
public:
    static constexpr int32_t kDefaultRate = 150;

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    bool readCompiledTail(FStream& stream) override;
    bool writeCompiledTail(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FScrollDisplayNode; }
    int32_t getElementId() const override { return SkinElement::kScrollDisplay; }

    const char* getBitmapFont() const { return textOf(bitmapFont); }
    const char* getModeValue() const { return textOf(modeValue); }
    int32_t getStep() const { return step; }
    int32_t getDistance() const { return distance; }
    int32_t getRate() const { return rate; }

private:
    FString bitmapFont;
    FString modeValue;
    int32_t step = 1;
    int32_t distance = 0;
    int32_t rate = kDefaultRate;
};
