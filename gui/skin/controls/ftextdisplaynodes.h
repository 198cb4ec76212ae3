#pragma once
// The elements that show a value as text: "text" (59) and its family "edit"
// (60), "valuebox" (61), "rationalbox" (62), "optmenu" (64), "opttoggle"
// (65) and "bitmaptext" (66), and the stepper "updownbox" (63).
//
// The family shares "style" (the text display words; edit fields, value
// boxes and option menus OR their own words onto them), "just", "bgcolor",
// "displaywidth" and "units". Compiled: style, justification, a brush flag
// (1 when a background brush follows), the brush colour, display width and
// units; the bitmap text adds its bitmap font. The option menu's pop-up
// rectangle follows in the record's tail.

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/drawing/ubrush.h"
#include "gui/geometry/urect.h"
#include "gui/skin/views/fviewnode.h"

struct SkinOptionWord;

class FTextDisplayNode : public FViewNode
{
public:
    enum : uint32_t
    {
        kBorder = 0x1,
    };

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FTextDisplayNode; }
    int32_t getElementId() const override { return SkinElement::kTextDisplay; }

    // The justification of a node whose "just" is absent or names no word:
    // 0 (centred) for every class of the family but the option menu.
    virtual int32_t getDefaultJustification() const { return 0; }

    int32_t getStyle() const { return style; }
    int32_t getJustification() const { return justification; }
    // Null without a background brush.
    UBrush* getBackground() const { return background.get(); }
    int32_t getDisplayWidth() const { return displayWidth; }
    const char* getUnits() const { return textOf(units); }

protected:
    // The node's own "style" words, ORed onto the text display bits.
    void readStyleWords(const CmArray& attributes, const SkinOptionWord* table);
    void writeStyleWords(FSkinAttributeList& attributes, const SkinOptionWord* table) const;
    int32_t style = 0;
    int32_t justification = 0;

private:
    CmRef<UBrush> background;
    int32_t displayWidth = -1;
    FString units;
};

// More "style" words: "immediate", "always-notify".
class FEditNode : public FTextDisplayNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    FTagNode* newInstance() const override { return new FEditNode; }
    int32_t getElementId() const override { return SkinElement::kEdit; }
};

// More "style" words: the stepper, pop-up slider and value bar options.
class FValueBoxNode : public FTextDisplayNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    FTagNode* newInstance() const override { return new FValueBoxNode; }
    int32_t getElementId() const override { return SkinElement::kValueBox; }
};

class FRationalBoxNode : public FTextDisplayNode
{
public:
    FTagNode* newInstance() const override { return new FRationalBoxNode; }
    int32_t getElementId() const override { return SkinElement::kRationalBox; }
};

// More "style" words; the menu pops down (0x10000) unless the style text
// holds "popdown" only inside another word such as "nopopdown".
// "popup-size" (x, y, width, height; '*' for the largest number) places the
// pop-up.
class FOptionMenuNode : public FTextDisplayNode
{
public:
    enum : uint32_t
    {
        kPopDown = 0x10000,
    };

    FOptionMenuNode() { justification = 1; }
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readCompiledTail(FStream& stream) override;
    bool writeCompiledTail(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FOptionMenuNode; }
    int32_t getElementId() const override { return SkinElement::kOptionMenu; }
    int32_t getDefaultJustification() const override { return 1; }

    // Empty when "popup-size" is absent or does not hold four numbers.
    const URect& getPopupRect() const { return popupRect; }

private:
    URect popupRect;
};

// Its own "style" table holds no words.
class FOptionToggleNode : public FTextDisplayNode
{
public:
    FTagNode* newInstance() const override { return new FOptionToggleNode; }
    int32_t getElementId() const override { return SkinElement::kOptionToggle; }
};

// "bitmapfont": a bitmap font of the skin. Compiled: the family's record,
// then the bitmap font.
class FBitmapTextDisplayNode : public FTextDisplayNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FBitmapTextDisplayNode; }
    int32_t getElementId() const override { return SkinElement::kBitmapText; }

    const char* getBitmapFont() const { return textOf(bitmapFont); }

private:
    FString bitmapFont;
};

// "style": the arrows and their options. Compiled: style.
class FUpDownBoxNode : public FViewNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FUpDownBoxNode; }
    int32_t getElementId() const override { return SkinElement::kUpDownBox; }

    int32_t getStyle() const { return style; }

private:
    int32_t style = 0;
};
