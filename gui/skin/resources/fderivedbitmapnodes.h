#pragma once
// The resource elements whose bitmap is derived from an image file, or, when
// that file is absent, from another bitmap resource the path names:
//   FFilmStripNode      "filmstrip" (id 9): frames in one picture.
//   FDynamicBitmapNode  "dbitmap" (id 10): a nine-part stretchable picture.
//   FThemeBitmapNode    "themebitmap" (id 11): grey artwork tinted by the
//                       colour theme item that "group" names.
//   FSectionNode        "section" (id 13): a rectangle of a picture, copied,
//                       or shown in place when "data" holds "reference".
// Each caches its derived object in the bitmap node's field.

#include <cstdint>

#include "gui/geometry/urect.h"
#include "gui/skin/resources/fresourcenodes.h"

class FFilmStripNode : public FBitmapNode
{
public:
    // "framealign" words.
    enum : int32_t
    {
        kVertical = 0,
        kHorizontal = 1,
    };
    // The bitmap's attributes, then "framecount", "defaultframe" (0 when
    // absent or unreadable), "framealign" (the first table word found, 0
    // without) and "interval" (100 when absent, unreadable, 0 or negative).
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool isValid() const override { return FBitmapNode::isValid() && frameCount > 0; }
    // The bitmap's fields, then int32 frame count, default frame, frame
    // alignment and interval.
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FFilmStripNode; }
    int32_t getElementId() const override { return SkinElement::kFilmStrip; }

    int32_t getFrameCount() const { return frameCount; }
    int32_t getDefaultFrame() const { return defaultFrame; }
    int32_t getFrameAlign() const { return frameAlign; }
    int32_t getInterval() const { return interval; }

private:
    int32_t frameCount = 0;
    int32_t defaultFrame = 0;
    int32_t frameAlign = kVertical;
    int32_t interval = 0;
};

class FDynamicBitmapNode : public FBitmapNode
{
public:
    // The bitmap's attributes, then "style" (words "hrepeat" 0x1, "vrepeat"
    // 0x2; absent keeps the bits) and "center" (x,y,width,height; absent or
    // malformed keeps the rectangle).
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    // The bitmap's fields, int32 style bits, the centre rectangle.
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FDynamicBitmapNode; }
    int32_t getElementId() const override { return SkinElement::kDynamicBitmap; }

    uint32_t getStyle() const { return style; }
    const URect& getCenter() const { return center; }

private:
    uint32_t style = 0;
    URect center;
};

class FThemeBitmapNode : public FBitmapNode
{
public:
    // The bitmap's attributes, then "group" (the theme item's name).
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    // The bitmap's fields, then the group; only the group decides the
    // result.
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FThemeBitmapNode; }
    int32_t getElementId() const override { return SkinElement::kThemeBitmap; }

    const char* getGroup() const { return group.text() ? group.text() : ""; }

private:
    FString group;
};

class FSectionNode : public FBitmapNode
{
public:
    // The bitmap's attributes, then "rect" (left,top,right,bottom), else
    // "size" (x,y,width,height); neither usable keeps the rectangle.
    void readAttributes(const CmArray& attributes) override;
    // "rect", never "size".
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool isValid() const override { return FBitmapNode::isValid() && !rect.isEmpty(); }
    // The bitmap's fields, then the rectangle.
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FSectionNode; }
    int32_t getElementId() const override { return SkinElement::kSection; }

    const URect& getRect() const { return rect; }
    // Whether the section shows its source in place ("reference" in data).
    bool isReference() const;

private:
    URect rect;
};
