#pragma once
// UDeferDrawingScope: defers a window's drawing for the scope's lifetime, so
// that the changes made inside it become invalidations. At the end the
// window's deferred state comes back; a window that drew before is redrawn.
// A view without a window makes a scope that does nothing.
//
// GUI thread only; the window must outlive the scope.

class UView;
class UWindow;

class UDeferDrawingScope
{
public:
    explicit UDeferDrawingScope(UWindow* window);
    // The view's window, if it has one.
    explicit UDeferDrawingScope(UView* view);
    ~UDeferDrawingScope();
    UDeferDrawingScope(const UDeferDrawingScope&) = delete;
    UDeferDrawingScope& operator=(const UDeferDrawingScope&) = delete;

private:
    UWindow* window = nullptr;
    bool wasDeferred = false;
};
