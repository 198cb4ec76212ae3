/*
 * Defines the class data that makes FServiceCategory a CmObject class.
 */
#include "base/components/fservicecategory.h"

CM_DEFINE_CLASS(FServiceCategory, CmObject)
