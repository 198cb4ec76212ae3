/*
 * Registers DiscImportController with the object system, with CmObject as its parent.
 */
#include "browser/importbrowser/discimportcontroller.h"

CM_DEFINE_CLASS(DiscImportController, CmObject)
