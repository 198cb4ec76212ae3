#pragma once
// IDragFeedback: what a drop target shows while a drag it accepts is over
// it. The drag pack owns the feedback its target installs and calls it with
// the target view; move gets the pointer in global coordinates.

#include "base/geometry/ftypespoint.h"

class UDragPack;
class UView;

class IDragFeedback
{
public:
    virtual ~IDragFeedback() = default;
    virtual void show(UDragPack* pack, UView* view) = 0;
    virtual void hide(UDragPack* pack, UView* view) = 0;
    virtual void move(UDragPack* pack, UView* view, const FTypes::Point& where) = 0;
};
