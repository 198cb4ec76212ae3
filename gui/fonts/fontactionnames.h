#pragma once
// The seam through which the font table reads an action's identity (its
// category and name) without depending on the command framework above it.
// The command framework installs the readers at start-up; until then every
// action reads as having neither.

#include "base/object/cmobject.h"

class FontActionNames
{
public:
    // The category or the name of action, or null.
    using Reader = const char* (*)(CmObject* action);

    struct Readers
    {
        Reader category;
        Reader name;
    };

    // Installs both readers (null removes them); answers those it replaced,
    // so that a caller can put them back.
    static Readers setReaders(Reader category, Reader name);
    static const char* getCategory(CmObject* action);
    static const char* getName(CmObject* action);
};
