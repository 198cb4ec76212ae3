/*
 * Lays out the parts of a window shape by letting an ordinary view do the work. Each part is a
 * child of a private area view, and apply resizes that view to the window's frame bounds, which
 * moves the children by their attachment bits.
 */
#include "gui/windows/ucomplexwindowshape.h"

#include "base/object/objectcount.h"
#include "gui/windows/uwindow.h"

UShapeArea::UShapeArea(IWindowShape* partShape) : partShape(partShape) {}

UShapeArea::~UShapeArea()
{
    if (partShape)
        partShape->release();
}

UComplexWindowShape::UComplexWindowShape() : areaView(new UView(FTypes::Rect(0, 0, 100, 100)))
{
    incrementObjectCount();
}

UComplexWindowShape::~UComplexWindowShape()
{
    areaView->release();
    decrementObjectCount();
}

int32_t UComplexWindowShape::queryInterface(const FUID& iid, void** object)
{
    if (iid == FUnknown::iid || iid == IWindowShape::iid)
    {
        addRef();
        *object = static_cast<IWindowShape*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

int32_t UComplexWindowShape::addRef()
{
    return ++references;
}

int32_t UComplexWindowShape::release()
{
    // Kept in a local, because the members are gone after the delete and the count must still be
    // returned.
    const int32_t left = --references;
    if (left == 0)
        delete this;
    return left;
}

UShapeArea* UComplexWindowShape::addArea(IWindowShape* partShape, uint32_t attachment, const FTypes::Point* position)
{
    UShapeArea* area = new UShapeArea(partShape);
    areaView->addChild(area);
    FTypes::Rect frame = area->getRect();
    const FTypes::Rect& bounds = areaView->getRect();
    // With the area view still 100 wide, an empty frame at 0 attached right moves to 100, and a
    // position of (-20, 0) then brings it to 80.
    if (attachment & UView::kAttachRight)
        frame.offset(bounds.right - frame.right, 0);
    if (attachment & UView::kAttachBottom)
        frame.offset(0, bounds.bottom - frame.bottom);
    if (position)
        frame.offset(position->x, position->y);
    area->setRect(frame, true);
    area->setAttachment(attachment);
    return area;
}

void UComplexWindowShape::apply(UWindow* window)
{
    if (!window)
        return;
    // The attachment layout moves the pinned areas; the native outline
    // stays rectangular, so nothing more is handed to the window.
    areaView->setRect(window->getFrameBounds(), true);
}
