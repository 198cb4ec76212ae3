/*
 * Supplies the class definition for UFontMetrics, whose data sits in its header.
 */
#include "gui/fonts/ufontmetrics.h"

CM_DEFINE_CLASS(UFontMetrics, CmObject)
