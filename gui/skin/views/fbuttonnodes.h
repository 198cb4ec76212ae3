#pragma once
// The clickable control elements: "button" (50), "helpbutton" (51),
// "switch" (52), "checkbox" (53), "radiobutton" (54), "radiogroup" (55) and
// "bitmapradiobutton" (79). Each reads the common view attributes first,
// then its own; its compiled record is the view record followed by its own
// fields (32-bit integers and strings).

#include "gui/skin/views/fviewnode.h"

class FButtonNode : public FViewNode
{
public:
    FTagNode* newInstance() const override { return new FButtonNode; }
    int32_t getElementId() const override { return SkinElement::kButton; }
};

class FRadioButtonNode : public FViewNode
{
public:
    FTagNode* newInstance() const override { return new FRadioButtonNode; }
    int32_t getElementId() const override { return SkinElement::kRadioButton; }
};

class FBitmapRadioButtonNode : public FViewNode
{
public:
    FTagNode* newInstance() const override { return new FBitmapRadioButtonNode; }
    int32_t getElementId() const override { return SkinElement::kBitmapRadioButton; }
};

// "locator": the help topic. Compiled: the locator.
class FHelpButtonNode : public FViewNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool isValid() const override { return true; }
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FHelpButtonNode; }
    int32_t getElementId() const override { return SkinElement::kHelpButton; }

    const char* getLocator() const { return textOf(locator); }

private:
    FString locator;
};

// "style" (kind in the low byte, option flags above), "just", "bitmap",
// "icon", "blink", "offset" and the six event handler texts. Compiled:
// style, justification, bitmap, icon, blink, a handler flag and, only when
// it is 1, the six handlers; the offset follows in the tail.
class FSwitchNode : public FViewNode
{
public:
    // The event handlers in event order.
    enum Event : int32_t
    {
        kMouseOver,
        kMouseOut,
        kMouseDown,
        kMouseUp,
        kSwitchOn,
        kSwitchOff,
        kEventCount
    };
    // The style's option bits the builder acts on.
    enum : uint32_t
    {
        kKindMask = 0xFF,
        kSchemeStyle = 0x8000,
        kActionStyle = 0x10000,
    };
    static const char* const kEventAttributes[kEventCount];

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    bool readCompiledTail(FStream& stream) override;
    bool writeCompiledTail(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FSwitchNode; }
    int32_t getElementId() const override { return SkinElement::kSwitch; }

    uint32_t getStyle() const { return style; }
    uint32_t getJustification() const { return justification; }
    const char* getBitmap() const { return textOf(bitmap); }
    const char* getIcon() const { return textOf(icon); }
    const char* getBlink() const { return textOf(blink); }
    const UPoint& getOffset() const { return offset; }
    // "" outside 0 .. kEventCount - 1.
    const char* getEventHandler(int32_t event) const;
    // True when any handler text is non-empty.
    bool hasEventHandlers() const;

private:
    uint32_t style = 1;  // "onoff"
    uint32_t justification = 0;
    FString bitmap;
    FString icon;
    FString blink;
    UPoint offset;
    FString handlers[kEventCount];
};

// "style": "cross" 0x1, then the flags "radio" 0x2, "usefont" 0x4, "push"
// 0x8; "bitmap". Compiled: style, bitmap.
class FCheckBoxNode : public FViewNode
{
public:
    enum : uint32_t
    {
        kCross = 0x1,
        kRadio = 0x2,
        kUseFont = 0x4,
        kPush = 0x8,
    };

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FCheckBoxNode; }
    int32_t getElementId() const override { return SkinElement::kCheckBox; }

    uint32_t getStyle() const { return style; }
    const char* getBitmap() const { return textOf(bitmap); }

private:
    uint32_t style = 0;
    FString bitmap;
};

// "align" ("vert" 1, "horiz" 2), "style" ("respectValue" 0x1), "bitmaps"
// (a collection) and "spacing" (pixels between stacked children).
// Compiled: alignment, spacing, style, bitmaps.
class FRadioGroupNode : public FViewNode
{
public:
    enum : int32_t
    {
        kVertical = 1,
        kHorizontal = 2,
    };

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool isValid() const override { return true; }
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FRadioGroupNode; }
    int32_t getElementId() const override { return SkinElement::kRadioGroup; }

    int32_t getAlignment() const { return alignment; }
    uint32_t getStyle() const { return style; }
    int32_t getSpacing() const { return spacing; }
    const char* getBitmaps() const { return textOf(bitmaps); }

private:
    int32_t alignment = 0;
    uint32_t style = 0;
    int32_t spacing = 0;
    FString bitmaps;
};
