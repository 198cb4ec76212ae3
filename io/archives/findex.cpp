/*
 * Supplies the class definition that FIndex's header declares, with CmObject as base.
 */
#include "io/archives/findex.h"

CM_DEFINE_CLASS(FIndex, CmObject)
