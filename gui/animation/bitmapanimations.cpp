/*
 * Makes a stopped animation for a known name; the caller still has to start it.
 */
#include "gui/animation/bitmapanimations.h"

#include <cstring>

#include "base/object/cmcast.h"
#include "gui/animation/ublendanimation.h"
#include "gui/animation/urotateanimation.h"

UAnimation* makeBitmapAnimation(const char* name, UView* view, UBitmap* bitmap)
{
    UAnimatedBitmap* animated = cmCast<UAnimatedBitmap>(bitmap);
    if (!animated || !name)
        return nullptr;
    if (std::strcmp(name, "blend") == 0)
    {
        UBlendAnimation* blend = new UBlendAnimation(view, animated);
        // Back and forth without a hold time never ends a pass, so the blend runs until stopped.
        blend->setMode(UAnimation::kBackAndForth);
        return blend;
    }
    if (std::strcmp(name, "rotate") == 0)
        return new URotateAnimation(view, animated);
    return nullptr;
}
