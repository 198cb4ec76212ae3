#pragma once
// FStyledViewNode: the base of view elements whose only own field is a
// "style" word of flag words, written back as words and stored in the
// compiled form as one int32 after the common part.

#include "gui/skin/views/fviewnode.h"

struct SkinOptionWord;

class FStyledViewNode : public FViewNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;

    uint32_t getStyle() const { return style; }

protected:
    // styleWords ends with an entry without a word; whenNone is the style
    // when no word is found (also the default).
    FStyledViewNode(const SkinOptionWord* styleWords, uint32_t whenNone)
        : styleWords(styleWords), whenNone(whenNone), style(whenNone)
    {
    }

private:
    const SkinOptionWord* styleWords;
    uint32_t whenNone;
    uint32_t style;
};
