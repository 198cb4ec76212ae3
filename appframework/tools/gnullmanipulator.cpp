/*
 * Stores the handled answer as the phase: begin for handled, none for not handled.
 */
#include "appframework/tools/gnullmanipulator.h"

CM_DEFINE_CLASS_RECORD(GNullManipulator, GManipulator, nullptr, 0)

GNullManipulator::GNullManipulator(bool handled)
{
    flags = handled ? kBracketTracking : 0;
    phase = handled ? kPhaseBegin : kPhaseNone;
    finishHandler = this;
}
