/*
 * Supplies the class definition for wrapper entries, whose members are all inline.
 */
#include "base/hostclasses/fwrapperentry.h"

CM_DEFINE_CLASS(FWrapperEntry, CmObject)
