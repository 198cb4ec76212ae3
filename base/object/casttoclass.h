#pragma once

#include "base/object/cmobject.h"

// The object behind an interface pointer when it is a kind of className:
// asks the interface for its plain-object face (the all-zero identifier,
// which hands out the object without taking a reference) and tests the
// object with isKindOf. Null for a null pointer, an interface that is not
// backed by a CmObject, or an object of another class. No reference is taken.
CmObject* castToClass(FUnknown* unknown, const char* className);
