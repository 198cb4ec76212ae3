#pragma once
// The plain stream form of a point: x, then y, each a 32-bit integer in the
// streamer's byte order (its swap flag applies to both coordinates). UPoint
// derives from FTypes::Point, so the GUI's point objects use it as well.

#include "base/geometry/ftypespoint.h"

class FStreamer;

// True when both coordinates were written whole.
bool writePoint(FStreamer& streamer, const FTypes::Point& point);
// Reads x, then y. A short read leaves that coordinate (and any not read
// after it) 0 and gives false, so callers can tell a cut stream from a
// stored origin.
bool readPoint(FStreamer& streamer, FTypes::Point& point);
