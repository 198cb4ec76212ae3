#pragma once
// newArchiveInstance: the instance an archive reader makes for a class named
// in its data. The data is outside input: it may name any registered class,
// so the reader checks what the class is before anything is made, and hands
// out only objects it and its caller can free.

#include <cstdint>

class CmObject;
class FClassRecord;

// A new instance of record (count 1), or null with *refusal set to the
// archive status that explains it:
//  - FArchive::kUnknownClass when wanted is given and the class is not of
//    that kind (nothing is made; an old class name, whose record cannot
//    tell, is told by its instance, which is freed), or when the class's
//    instances do not count their references (its release frees nothing,
//    so neither the reader nor its caller could ever free it: it is made,
//    freed through its own count and refused);
//  - FArchive::kReadFailed when the class has no create function or the
//    create function makes nothing.
CmObject* newArchiveInstance(const FClassRecord* record, const char* wanted, int32_t* refusal);
