#pragma once
// Helpers of the node tests: a node read from literal attribute pairs and
// the values it writes back.

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "base/object/cmref.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/tree/ftagnode.h"
#include "gui/tests/skin/skintesthelpers.h"

// A new node of the class that has read the attributes.
template<class Node>
std::unique_ptr<Node> readSkinNode(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    CmRef<FSkinAttributeList> list = CmRef<FSkinAttributeList>::adopt(makeAttributes(pairs));
    auto node = std::make_unique<Node>();
    node->readAttributes(*list);
    return node;
}

// The value the node writes back for name, or "(absent)".
inline std::string writtenAttribute(const FTagNode& node, const char* name)
{
    FSkinAttributeList list;
    node.writeAttributes(list);
    const char* value = getAttribute(list, name);
    return value ? value : "(absent)";
}
