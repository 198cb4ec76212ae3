#pragma once
// The elements that mostly show something: "image" (67), "label" (68),
// "textview" (69), "bitmapdisplay" (74), "listbox" (77) and "progressbar"
// (78). Each reads the common view attributes first, then its own; its
// compiled record is the view record followed by the fields named at each
// class.

#include "base/text/fstring.h"
#include "gui/skin/views/fviewnode.h"

// "bitmap" and "style" (the bitmap drawing words). Valid with a bitmap name.
// Compiled: style, bitmap.
class FImageNode : public FViewNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool isValid() const override { return !bitmap.isEmpty(); }
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FImageNode; }
    int32_t getElementId() const override { return SkinElement::kImage; }

    const char* getBitmap() const { return textOf(bitmap); }
    int32_t getStyle() const { return style; }

private:
    FString bitmap;
    int32_t style = 0;
};

// "just" (1, left, when absent or naming no word; exactly "center" is 0)
// and "style" ("autowidth" 0x1). Compiled: style, justification.
class FLabelNode : public FViewNode
{
public:
    enum : uint32_t
    {
        kAutoWidth = 0x1,
    };

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool isValid() const override { return true; }
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FLabelNode; }
    int32_t getElementId() const override { return SkinElement::kLabel; }

    int32_t getJustification() const { return justification; }
    int32_t getStyle() const { return style; }

private:
    int32_t justification = 1;
    int32_t style = 0;
};

// "just" as the label's. Compiled: justification.
class FTextViewNode : public FViewNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool isValid() const override { return true; }
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FTextViewNode; }
    int32_t getElementId() const override { return SkinElement::kTextView; }

    int32_t getJustification() const { return justification; }

private:
    int32_t justification = 1;
};

// "bitmap": the film strip whose frame the value chooses. Valid with a
// bitmap name. Compiled: bitmap.
class FBitmapDisplayNode : public FViewNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool isValid() const override { return !bitmap.isEmpty(); }
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FBitmapDisplayNode; }
    int32_t getElementId() const override { return SkinElement::kBitmapDisplay; }

    const char* getBitmap() const { return textOf(bitmap); }

private:
    FString bitmap;
};

// "style": the frame and scroll words, then the row and selection words,
// ORed onto the bits the node has. Compiled: style.
class FListBoxNode : public FViewNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FListBoxNode; }
    int32_t getElementId() const override { return SkinElement::kListBox; }

    uint32_t getStyle() const { return style; }

private:
    uint32_t style = 0;
};

// "style" ("border" 0x1, "nodigits" 0x2). The compiled record holds nothing
// of its own; its tail holds the style.
class FProgressBarNode : public FViewNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool isValid() const override { return true; }
    bool readCompiledTail(FStream& stream) override;
    bool writeCompiledTail(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FProgressBarNode; }
    int32_t getElementId() const override { return SkinElement::kProgressBar; }

    int32_t getStyle() const { return style; }

private:
    int32_t style = 0;
};
