#include "engine/streaming/afsloop.h"

#include <algorithm>

#include "plugin/memory/countedallocators.h"

AFsLoop::~AFsLoop()
{
    // Only a buffer that exists is counted live; a loop without crossfade
    // has none.
    if (crossfadeBuffer)
        countedDeleteArray(crossfadeBuffer);
}

bool AFsLoop::build(int64_t loopStart, int64_t loopEnd, int32_t crossfadeFrames, int32_t loopMode, int32_t channels)
{
    mode = loopMode;
    start = double(loopStart);
    end = double(loopEnd);
    length = loopEnd - loopStart;
    alternating = loopMode == kAlternating;
    active = 1;
    int64_t fade = crossfadeFrames;
    if (fade >= 1)
    {
        // The start side of the fade lies before the loop start: at most
        // twice the frames before it.
        if (fade / 2 > loopStart)
            fade = loopStart * 2;
        fade = std::min<int64_t>({fade, kMaxCrossfade, length});
    }
    if (fade < 1)
    {
        crossfade = 0;
        fadeInStart = start;
        fadeStart = fadeEnd = end;
        return true;
    }
    const int64_t half = fade / 2;
    crossfade = int32_t(fade);
    fadeInStart = double(loopStart - half);
    fadeStart = double(loopEnd - half);
    fadeEnd = double(loopEnd + half);
    if (crossfadeBuffer)
        countedDeleteArray(crossfadeBuffer);
    crossfadeBuffer = countedNewArray((fade + 1) * std::max(channels, 1));
    if (!crossfadeBuffer)
        countedDeleteArray(nullptr);  // the failed request was counted
    return crossfadeBuffer != nullptr;
}
