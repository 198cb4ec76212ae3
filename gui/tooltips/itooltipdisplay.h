#pragma once
// IToolTipDisplay: a place other than the platform help tag that shows the
// tool-tip text of the view under the pointer (a status line of a skin).
// The tool-tip collection tells every display it knows about each pointer
// move over a view with a text.

#include "base/geometry/ftypespoint.h"

class UView;

class IToolTipDisplay
{
public:
    // The pointer is at point (in root's coordinates) over view.
    virtual void showFor(UView* root, const FTypes::Point& point, UView* view) = 0;
    // Forgets the view and shows nothing.
    virtual void detach() = 0;

protected:
    ~IToolTipDisplay() = default;
};
