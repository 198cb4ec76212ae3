/*
 * Defines the class registration and out-of-line destructor of the doubly linked element.
 */
#include "base/containers/lists/cmidlink.h"

CM_DEFINE_CLASS(CmIDLink, CmObject)

CmIDLink::~CmIDLink() = default;
