/*
 * Supplies the class-system definitions for CmStringWithId, whose members are inline.
 */
#include "gui/tables/cmstringwithid.h"

CM_DEFINE_CLASS(CmStringWithId, CmString)
