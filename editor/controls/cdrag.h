#pragma once
// CDrag: the marker of a drag in a classic editor area. It draws up to three
// small stacked boxes below and right of the pointer ("+" in each while
// option is held, for a copy) and its text just above the pointer.
//
// GUI thread only.

#include <cstdint>
#include <string>

#include "gui/geometry/upoint.h"

class CDrawContext;
class CFrame;

class CDrag
{
public:
    // The frame is not owned; text null: no text.
    CDrag(CFrame* frame, int32_t count, const char* text);

    // Draws at the pointer position p (the context's coordinates).
    void draw(CDrawContext* context, const UPoint& p);

    CFrame* getFrame() const { return frame; }
    int32_t getCount() const { return count; }
    const std::string& getText() const { return text; }

private:
    CFrame* frame;
    int32_t count;
    std::string text;
};
