/*
 * Holds the class definition of CmIDLink, based on CmObject, and its destructor.
 */
#include "base/containers/cmidlink.h"

CM_DEFINE_CLASS(CmIDLink, CmObject)

CmIDLink::~CmIDLink() = default;
