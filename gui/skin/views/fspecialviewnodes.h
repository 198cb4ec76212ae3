#pragma once
// Elements that each make one particular kind of view: "graphics" (80), a
// view drawn by a skin script, "a" (81), a link to a target, "hoverpad" (90)
// and "sizehandle" (91). Each reads the common view attributes first, then
// its own; its compiled record is the view record followed by the fields
// named at each class.

#include <cstdint>

#include "base/text/fstring.h"
#include "gui/skin/views/fviewnode.h"

// "script": the name of a "script" element that draws the view. Valid only
// with a script name. Compiled: the script name.
class FGraphicsViewNode : public FViewNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool isValid() const override { return !script.isEmpty(); }
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FGraphicsViewNode; }
    int32_t getElementId() const override { return SkinElement::kGraphics; }

    const char* getScriptName() const { return textOf(script); }

private:
    FString script;
};

// "href": the link target, translated like "title". Valid with a target or
// a name (whose value gives the target when built). Compiled: the target.
class FLinkViewNode : public FViewNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool isValid() const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FLinkViewNode; }
    int32_t getElementId() const override { return SkinElement::kLink; }

    const char* getTarget() const { return textOf(target); }

private:
    FString target;
};

// "style": "hesitate" 0x1, "modified" 0x2. Compiled: the style as int32.
class FHoverPadNode : public FViewNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FHoverPadNode; }
    int32_t getElementId() const override { return SkinElement::kHoverPad; }

    uint32_t getStyle() const { return style; }

private:
    uint32_t style = 0;
};

// Only the common view attributes.
class FSizeHandleNode : public FViewNode
{
public:
    FTagNode* newInstance() const override { return new FSizeHandleNode; }
    int32_t getElementId() const override { return SkinElement::kSizeHandle; }
};
