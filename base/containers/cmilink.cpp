/*
 * Holds the class definition of CmILink, based on CmObject, and its destructor.
 */
#include "base/containers/cmilink.h"

CM_DEFINE_CLASS(CmILink, CmObject)

CmILink::~CmILink() = default;
