#pragma once
// IViewStorage: where a controller keeps the state of the views it stands
// behind (which unit shows what, scroll positions, the chosen tool), so that
// a window can save it with its own state and give it back when it is built
// again. A controller hands it out through IController::getViewStorage.

class FAttributes;

class IViewStorage
{
public:
    virtual ~IViewStorage() = default;
    // Writes the view state into attributes; false when nothing was written.
    virtual bool saveViewState(FAttributes& attributes) = 0;
    // Reads it back; false when the attributes could not be used.
    virtual bool restoreViewState(FAttributes& attributes) = 0;
};
