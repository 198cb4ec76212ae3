#pragma once
// UComplexWindowShape: a window shape assembled from parts (UShapeArea) that
// are pinned to the window's edges by their attachment bits. The areas are
// the children of an area view the shape owns; applying the shape resizes
// the area view to the window's size, which moves the pinned areas.
//
// Reference counted from 1; counted in the process-wide count of interface
// objects while it lives. GUI thread only.

#include <atomic>
#include <cstdint>

#include "base/geometry/ftypespoint.h"
#include "gui/views/uview.h"
#include "gui/windows/iwindowshape.h"

// One part of a complex shape, with the shape of its own outline (one
// reference, released with the area).
class UShapeArea : public UView
{
public:
    // Takes over the caller's reference of the part shape (which may be null).
    explicit UShapeArea(IWindowShape* partShape);
    ~UShapeArea() override;

    IWindowShape* getPartShape() const { return partShape; }

private:
    IWindowShape* partShape;
};

class UComplexWindowShape : public IWindowShape
{
public:
    // The area view starts at (0, 0, 100, 100).
    UComplexWindowShape();
    UComplexWindowShape(const UComplexWindowShape&) = delete;
    UComplexWindowShape& operator=(const UComplexWindowShape&) = delete;

    // FUnknown's and IWindowShape's identifiers; else null and kNoInterface.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override;
    int32_t release() override;

    // Lays the areas out for the window's size.
    void apply(UWindow* window) override;
    void onResized(UWindow* window) override { apply(window); }

    // Appends an area with an empty frame, taking over the caller's reference
    // of the part shape; attach right (UView::kAttachRight) moves it to the
    // area view's right edge, attach bottom to its bottom edge, a position
    // moves it further by that point; then the attachment bits become the
    // flags. The new area, owned by the shape.
    UShapeArea* addArea(IWindowShape* partShape, uint32_t attachment, const FTypes::Point* position);

    UView* getAreaView() const { return areaView; }

private:
    virtual ~UComplexWindowShape();

    std::atomic<int32_t> references{1};
    UView* areaView;
};
