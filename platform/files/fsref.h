#pragma once
// File references and file specifications of the Mac, as thin records over
// native path texts (UTF-8, at most 1023 bytes).
//
// An FSRef names an existing item by its absolute path. An FSSpec names an
// item that need not exist: the absolute path of its folder and its name (an
// empty name stands for the folder itself). Every call answers true on
// success; on failure the output is left unchanged.

#include <cstddef>

struct FSRef
{
    char path[1024];
};

struct FSSpec
{
    char parent[1024];
    char name[256];
};

// A reference to the item at path (a relative path is taken against the
// working folder); isDirectory (when given) tells whether it is a folder.
// False when the item does not exist or its absolute path does not fit.
bool FSPathMakeRef(const char* path, FSRef* ref, bool* isDirectory);
// The referenced item's path into out (capacity bytes with the terminator).
// False when the item no longer exists or the path does not fit.
bool FSRefMakePath(const FSRef* ref, char* out, size_t capacity);
// The file-spec record of the referenced item: its folder and its name (the
// root is the folder "/" with an empty name).
bool FSRefMakeFSSpec(const FSRef* ref, FSSpec* spec);
// A reference to the item the file-spec record names; false when it does not
// exist.
bool FSpMakeFSRef(const FSSpec* spec, FSRef* ref);
