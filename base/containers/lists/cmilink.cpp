/*
 * Defines the class registration and out-of-line destructor of the singly linked element.
 */
#include "base/containers/lists/cmilink.h"

CM_DEFINE_CLASS(CmILink, CmObject)

CmILink::~CmILink() = default;
