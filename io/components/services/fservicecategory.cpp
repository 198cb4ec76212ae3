/*
 * Supplies the class definition that matches the declaration macro in FServiceCategory.
 */
#include "io/components/services/fservicecategory.h"

CM_DEFINE_CLASS(FServiceCategory, CmObject)
