#pragma once
// UAlignView: a container that places its content by rule instead of by the
// children's attachments. In alignment mode the first child is centred, or
// set flush right or bottom, inside the view; its size never changes and
// further children stay where they are. In split mode (hadjust or vadjust)
// the second of exactly two children gets the client area beside or below
// the first child's extent.
//
// GUI thread only.

#include <cstdint>

#include "gui/views/uview.h"

class UAlignView : public UView
{
    CM_DECLARE_CLASS_COMMON(UAlignView, UView)
public:
    static constexpr int32_t kHCenter = 0x01;
    static constexpr int32_t kVCenter = 0x02;
    static constexpr int32_t kRight = 0x04;   // ignored with kHCenter
    static constexpr int32_t kBottom = 0x08;  // ignored with kVCenter
    static constexpr int32_t kHAdjust = 0x10;
    static constexpr int32_t kVAdjust = 0x20;

    UAlignView() = default;
    UAlignView(const FTypes::Rect& rect, int32_t alignment) : UView(rect), alignment(alignment) {}
    CmObject* clone() const override;

    bool isSplit() const { return (alignment & (kHAdjust | kVAdjust)) != 0; }
    int32_t getAlignment() const { return alignment; }
    // Applies the rule to the children as they are now.
    void layout();

    bool addChild(UView* child) override;
    bool placeChild(UView* child, const FTypes::Rect& rect, bool redraw) override;
    // Split mode lets the children follow their attachments first; alignment
    // mode ignores the attachments altogether.
    bool onSizeChanged(const FTypes::Rect& oldSize) override;

private:
    int32_t alignment = 0;
};
