#pragma once
// StandardCursors: the images of the nineteen standard cursors, drawn by the
// toolkit and built into it (16 x 16, one bit, with mask and hot spot).

#include <cstdint>

#include "platform/events/platforminput.h"

class StandardCursors
{
public:
    // The record of standard id 0 to 18, or null outside.
    static const PlatformCursorImage* getImage(int32_t id);
};
