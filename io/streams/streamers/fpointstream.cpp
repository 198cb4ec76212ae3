/*
 * Transfers a point as two integers, stopping at the first that fails.
 */
#include "io/streams/streamers/fpointstream.h"

#include "base/streams/fstreamer.h"

bool writePoint(FStreamer& streamer, const FTypes::Point& point)
{
    return streamer.writeInt32(point.x) && streamer.writeInt32(point.y);
}

bool readPoint(FStreamer& streamer, FTypes::Point& point)
{
    // Cleared beforehand, because a failed x returns before y is read.
    point.y = 0;
    if (!streamer.readInt32(point.x))
        return false;
    return streamer.readInt32(point.y);
}
