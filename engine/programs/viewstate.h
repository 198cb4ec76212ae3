#pragma once
// ViewState: the scroll and zoom of one zoomable editor view, each 0..1:
// position and zoom on both axes. Every program keeps a few of them so that
// its views reopen where they were left; the views that scroll with the
// key-zone map (the on-screen keyboard among them) are handed one as the
// map moves. Plain data, any thread that owns it.

struct ViewState
{
    double positionX = 0.0;
    double positionY = 0.0;
    double zoomX = 1.0;
    double zoomY = 1.0;
};

// The name the editor's views and the keyboard geometry use.
using NavigationState = ViewState;
