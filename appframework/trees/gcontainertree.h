#pragma once
// GContainerTree: a GTree under a class name of its own, with no behaviour of
// its own. Its class version is 0, so its binary form does not read the flags
// back.

#include "appframework/trees/gtree.h"

class GContainerTree : public GTree
{
    CM_DECLARE_CLASS(GContainerTree, GTree)
public:
    explicit GContainerTree(const char* rootName = nullptr, CmObject* rootData = nullptr, uint32_t flags = 0)
        : GTree(rootName, rootData, flags)
    {
    }
    GContainerTree(const GContainerTree& other) = default;
};
