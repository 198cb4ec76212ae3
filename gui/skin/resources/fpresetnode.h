#pragma once
// FPresetNode: the "preset" resource (id 20), an XML preset file of the skin.
// When a description is taken over, each preset file becomes a preset of the
// pool's list named by the node's data, under the node's name.

#include <cstdint>

#include "gui/skin/resources/fresourcenodes.h"

class FPresetNode : public FResNode
{
public:
    // The "flags" word "temporary": the preset is the user's to change and
    // remove rather than a fixed preset of the skin.
    static constexpr int32_t kTemporary = 0x1;

    // As the resource node, then "flags" by its words (0 when absent).
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    // The resource fields, int32 flags.
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FPresetNode; }
    int32_t getElementId() const override { return SkinElement::kPreset; }

    int32_t getFlags() const { return flags; }

private:
    int32_t flags = 0;
};
