#pragma once
// UImage: a view showing one bitmap of its list at natural size from its
// client origin, clipped by the view. The image holds one reference of every
// bitmap of the list; the current bitmap is an entry of the list or null.
// Mouse presses, releases and moves are reported to a listener object as
// the messages "MouseDown", "MouseUp" and "MouseMove" with the attributes
// "Where" (the point in view coordinates, owned by the message) and "View"
// (the image), before the view's own handling.
//
// createImage picks the image class from the style word of a skin "image"
// element; its subclasses stretch, fit, tile or nine-part the bitmap.
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/views/uview.h"

class UDrawDevice;

class UImage : public UView
{
    CM_DECLARE_CLASS_COMMON(UImage, UView)
public:
    // Style bits of the skin element "image" (low byte: the kind of image).
    static constexpr uint32_t kScale = 0x01;
    static constexpr uint32_t kHorizontalRepeat = 0x02;
    static constexpr uint32_t kVerticalRepeat = 0x04;
    static constexpr uint32_t kAnimate = 0x08;
    static constexpr uint32_t kCustom = 0x10;
    static constexpr uint32_t kTiledMargin = 0x20;
    static constexpr uint32_t kTiledBorder = 0x40;
    static constexpr uint32_t kKeepAspect = 0x100;
    // The margin of the nine-part images createImage makes.
    static constexpr int32_t kDefaultMargin = 18;
    // The transfer mode bitmaps are drawn with unless told otherwise.
    static constexpr int16_t kDefaultDrawMode = 4;

    // An empty image (class registry).
    UImage();
    // With a bitmap the image takes a reference of it, makes it current, and
    // a frame width or height of 0 or less becomes the bitmap's.
    UImage(const FTypes::Rect& frame, UBitmap* bitmap);
    // count bitmap resources (ids first, first + 1, ...) of the resource
    // file; the first becomes current. The frame is kept as given.
    static UImage* UImageFromResources(const FTypes::Rect& frame, int32_t firstId, int16_t count, int16_t resourceFile);
    // The same bitmaps (a reference each), listener and draw mode.
    CmObject* clone() const override;

    // The view for a skin image of that style: see the style bits. A custom
    // image is made by the registered creator; without a bitmap (or without
    // a creator) there is none: null.
    static UView* createImage(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t style);
    using CustomImageCreator = UView* (*)(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t style);
    // Registers the creator of custom images; answers the previous one.
    static CustomImageCreator setCustomImageCreator(CustomImageCreator creator);

    // ----- UView ---------------------------------------------------------------
    // The content (drawContent), then the children.
    bool draw(const FTypes::Rect& update) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onMouseUp(const FTypes::Point& where) override;
    bool onMouseMove(const FTypes::Point& where) override;
    // Whether a listener is set.
    bool onMouseEnter(const FTypes::Point& where) override;

    // ----- own operations -------------------------------------------------------
    // Appends with a reference; the first bitmap of an image without a
    // current one becomes current and the view is redrawn.
    void addBitmap(UBitmap* bitmap);
    void addBitmapResource(int32_t id, int16_t resourceFile);
    // current = the entry at index, none outside the list; redraws only when
    // that changed. Answers 1.
    int32_t selectBitmap(int32_t index);
    // Drops the current bitmap from the list; a given one is appended and
    // made current.
    void replaceBitmap(UBitmap* bitmap);
    UBitmap* getCurrentBitmap() const { return current; }
    int32_t getBitmapCount() const { return static_cast<int32_t>(bitmaps.size()); }
    // Not owned; null stops the messages.
    void setListener(CmObject* object) { listener = object; }
    CmObject* getListener() const { return listener; }
    void setDrawMode(int16_t mode) { drawMode = mode; }
    int16_t getDrawMode() const { return drawMode; }

protected:
    // Draws the current bitmap into the client area through the port; update
    // is in client coordinates. Answers whether there was a bitmap.
    virtual bool drawContent(UDrawDevice& port, const FTypes::Rect& update);
    // The list, bitmaps and draw mode of other (for the subclasses' clones).
    void copyImage(const UImage& other);

private:
    bool tellListener(const char* name, const FTypes::Point& where);

    UBitmap* current = nullptr;
    std::vector<CmRef<UBitmap>> bitmaps;
    CmObject* listener = nullptr;
    int16_t drawMode = kDefaultDrawMode;
};
