#pragma once
// The row and column layout elements: "frame" (id 35), "row" (36) and "col"
// (37). The builder turns each into a row/column container of the given
// size, margin and spacing; a row lays out horizontally, a frame or column
// vertically, so the orientation bits 0x1 and 0x2 are never kept in the
// node's style.

#include <cstdint>

#include "base/text/fstring.h"
#include "gui/skin/tree/ftagnode.h"

class FFrameNode : public FTagNode
{
public:
    // "style" words.
    enum : uint32_t
    {
        kHorizontal = 0x1,
        kVertical = 0x2,
        kNoAutoSize = 0x8,
        kWordWrap = 0x10,
        kClip = 0x20,
        kClipFirst = 0x40,
        kEqualSize = 0x100,
        kTable = 0x400,
    };
    // name, data; "width", "height" (absent keeps); "margin", "spacing"
    // (absent: the scheme's "margin"); "attach" (absent keeps); "style"
    // without the orientation bits (absent 0); "title", translated when
    // the skin's texts are.
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    // name, data; int32 width, height, margin, spacing, style. Tail: the
    // attach bits, the title.
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    bool readCompiledTail(FStream& stream) override;
    bool writeCompiledTail(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FFrameNode; }
    int32_t getElementId() const override { return 35; }

    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    int32_t getMargin() const { return margin; }
    int32_t getSpacing() const { return spacing; }
    uint32_t getAttach() const { return attach; }
    uint32_t getStyle() const { return style; }
    const char* getTitle() const { return title.text() ? title.text() : ""; }

private:
    int32_t width = 0;
    int32_t height = 0;
    int32_t margin = 0;
    int32_t spacing = 0;
    uint32_t attach = 0;
    uint32_t style = 0;
    FString title;
};

class FFrameRowNode : public FFrameNode
{
public:
    FTagNode* newInstance() const override { return new FFrameRowNode; }
    int32_t getElementId() const override { return 36; }
};

class FFrameColNode : public FFrameNode
{
public:
    FTagNode* newInstance() const override { return new FFrameColNode; }
    int32_t getElementId() const override { return 37; }
};
