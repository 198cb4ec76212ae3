#pragma once
// FViewNode: the "view" element (id 45) and the base of every view element.
// It holds what all view elements share: the rectangle (or a position
// expression resolved after loading), the attachment to the parent's edges,
// title, tool tip, cursor name and the no-focus flag.
//
// The compiled form stores name, data, x, y, width, height, attachment,
// title, tip and cursor; its tail the position expression (empty once
// resolved) and the no-focus flag (one byte).

#include "gui/geometry/upoint.h"
#include "gui/skin/tree/ftagnode.h"
#include "gui/skin/tree/skinelementtable.h"

class FViewNode : public FTagNode
{
public:
    FViewNode() = default;

    // "name", "data", "size" (x,y,w,h) or else "rect" (l,t,r,b) or else the
    // "size" text as position expression, "attach", "title" and "tip"
    // (translated while skin option 0x10 is set), "cursor", "focus".
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    // Resolves the position expression, then the children.
    void resolve() override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    bool readCompiledTail(FStream& stream) override;
    bool writeCompiledTail(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FViewNode; }
    int32_t getElementId() const override { return SkinElement::kView; }

    // The enclosing "template" node (the node itself for a template).
    virtual FTagNode* getTemplate() const;
    // Turns the position expression into the rectangle. True when there is
    // none or depth is at most 10 (a failed evaluation leaves the node as it
    // is); false above depth 10.
    virtual bool resolvePosition(int32_t depth);

    // (x, y, x + width, y + height), each sum saturated to the 32-bit range.
    URect getRect() const;
    int32_t getX() const { return position.x; }
    int32_t getY() const { return position.y; }
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    void setPosition(int32_t x, int32_t y, int32_t width, int32_t height);
    const char* getPositionExpression() const { return textOf(positionExpression); }
    void setPositionExpression(const char* text) { positionExpression = text; }
    uint32_t getAttachment() const { return attachment; }
    void setAttachment(uint32_t bits) { attachment = bits; }
    const char* getTitle() const { return textOf(title); }
    const char* getTip() const { return textOf(tip); }
    const char* getCursor() const { return textOf(cursor); }
    bool hasNoFocus() const { return noFocus; }

protected:
    static const char* textOf(const FString& text) { return text.text() ? text.text() : ""; }

private:
    UPoint position;
    int32_t width = 0;
    int32_t height = 0;
    FString positionExpression;
    uint32_t attachment = 0;
    FString title;
    FString tip;
    FString cursor;
    bool noFocus = false;
};
