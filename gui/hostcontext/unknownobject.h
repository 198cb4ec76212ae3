#pragma once
// The program's object behind an interface pointer that components hand
// over: the all-zero identifier answers the object itself.

class CmObject;
class FUnknown;

// The object without a reference; null for null and for anything that is
// not one of the program's objects.
CmObject* objectOf(FUnknown* unknown);
