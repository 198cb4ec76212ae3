#pragma once
// UFrame: a passive rectangle drawn in one of the scheme's frame styles,
// with a background brush; the background of skins ("decor") and the group
// box of dialogs. Its children sit in its client area, which follows from
// the kind and the title (the view's name).
//
// Kinds: 0..17 the scheme's frame styles (2 dialog frame and 3 group frame
// with the title, 17 a separator in the brush's colour); -1 a filled rect,
// -2 an outline in the brush's colour, -3 nothing, -4 nothing but a surface
// that takes every mouse press. Kinds of 18 and more draw nothing. The
// scheme styles (0 and up) show the parent's background; the negative kinds
// their own brush.
//
// GUI thread only.

#include <cstdint>

#include "gui/drawing/ubrush.h"
#include "gui/views/uview.h"

class UFrame : public UView
{
    CM_DECLARE_CLASS_COMMON(UFrame, UView)
public:
    enum Kind : int32_t
    {
        kMouseDownTrue = -4,
        kInvisible = -3,
        kFrameRect = -2,
        kSolidRect = -1,
        kWorkArea = 0,
        kDialogFrame = 2,
        kGroupFrame = 3,
        kTopTabInactive = 14,
        kSeparator = 17,
    };
    // The scheme brush a frame takes unless told otherwise.
    static constexpr int32_t kDefaultBrush = 17;

    // An empty invisible frame with a default brush (class registry).
    UFrame();
    // The background is a copy of the current scheme's brush (17 unless
    // given); the client area follows from the kind and the title.
    UFrame(const FTypes::Rect& frame, int32_t kind, const char* name);
    UFrame(const FTypes::Rect& frame, int32_t kind, int32_t brushIndex, const char* name);
    // A frame with the same frame rect, name, kind and background.
    CmObject* clone() const override;

    // ----- UView -------------------------------------------------------------
    // The frame style, then the children.
    bool draw(const FTypes::Rect& update) override;
    // Scheme styles show the parent's background (when there is a parent);
    // negative kinds the frame's own brush.
    UBrush* getBackground() override;
    // kMouseDownTrue takes the press; other kinds pass it to the children.
    bool onMouseDown(const FTypes::Point& where) override;
    // The title changes the client area.
    void setName(const char* name) override;
    void updateSize() override;

    // ----- own operations ----------------------------------------------------
    int32_t getKind() const { return kind; }
    // Copies the brush; no redraw.
    void setBackground(const UBrush& brush) { background.assign(brush); }
    const UBrush& getOwnBackground() const { return background; }
    // Grows or shrinks the frame (left and top stay) so that its client area
    // gets the width and height of rect.
    void resizeToClient(const FTypes::Rect& rect, bool redraw);

private:
    int32_t kind = kInvisible;
    UBrush background;
};
