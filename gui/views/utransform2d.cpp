/*
 * Maps points and rectangles in place, one coordinate at a time, through the scale and offset held
 * in the object.
 */
#include "gui/views/utransform2d.h"

CM_DEFINE_CLASS(UTransform2D, CmObject)

void UTransform2D::reset()
{
    offsetX = 0;
    offsetY = 0;
    scaleX = 1;
    scaleY = 1;
}

void UTransform2D::translate(const FTypes::Point& delta)
{
    offsetX += delta.x;
    offsetY += delta.y;
}

// The offset stays as it is: it is not multiplied by the new scale.
void UTransform2D::setScale(int32_t x, int32_t y)
{
    scaleX = x;
    scaleY = y;
}

// Overwrites the caller's point and returns it for chaining: with scale 2 and offset 10, x 3
// becomes 16.
FTypes::Point& UTransform2D::forwardPoint(FTypes::Point& point) const
{
    point.x = forwardX(point.x);
    point.y = forwardY(point.y);
    return point;
}

FTypes::Rect& UTransform2D::forwardRect(FTypes::Rect& rect) const
{
    rect.left = forwardX(rect.left);
    rect.top = forwardY(rect.top);
    rect.right = forwardX(rect.right);
    rect.bottom = forwardY(rect.bottom);
    return rect;
}

FTypes::Point& UTransform2D::inversePoint(FTypes::Point& point) const
{
    point.x = inverseX(point.x);
    point.y = inverseY(point.y);
    return point;
}

FTypes::Rect& UTransform2D::inverseRect(FTypes::Rect& rect) const
{
    rect.left = inverseX(rect.left);
    rect.top = inverseY(rect.top);
    rect.right = inverseX(rect.right);
    rect.bottom = inverseY(rect.bottom);
    return rect;
}
