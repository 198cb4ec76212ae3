#pragma once
// Searches shared by the chained lists (the node lists, the intrusive lists
// and the typed lists). Each walks from the first link along `next`;
// `elementOf` gives the object a link stands for: a node's element, or the
// intrusive link itself. The typed searches compare a node's `value` with T's
// operator==, asked the way round each one names.

#include <cstdint>

#include "base/object/cmobject.h"

struct CmLinkWalk
{
    // The first link whose element isEqual(object); null for a null object.
    template<class Link, class ElementOf>
    static Link* firstEqual(Link* head, const CmObject* object, ElementOf elementOf)
    {
        if (!object)
            return nullptr;
        for (Link* link = head; link; link = link->next)
            if (elementOf(link)->isEqual(*object))
                return link;
        return nullptr;
    }

    // How many elements are isEqual(object); 0 for a null object.
    template<class Link, class ElementOf>
    static int32_t countEqual(Link* head, const CmObject* object, ElementOf elementOf)
    {
        if (!object)
            return 0;
        int32_t count = 0;
        for (Link* link = head; link; link = link->next)
            if (elementOf(link)->isEqual(*object))
                count++;
        return count;
    }

    // Position of the first element isEqual(object); -1 for none or null.
    template<class Link, class ElementOf>
    static int32_t indexOfEqual(Link* head, const CmObject* object, ElementOf elementOf)
    {
        if (!object)
            return -1;
        int32_t index = 0;
        for (Link* link = head; link; link = link->next, index++)
            if (elementOf(link)->isEqual(*object))
                return index;
        return -1;
    }

    // Position of this very element (an iterator's current one); -1 for none or
    // null.
    template<class Link, class ElementOf>
    static int32_t indexOfElement(Link* head, const CmObject* element, ElementOf elementOf)
    {
        if (!element)
            return -1;
        int32_t index = 0;
        for (Link* link = head; link; link = link->next, index++)
            if (elementOf(link) == element)
                return index;
        return -1;
    }

    // Position of the first node with node.value == value; -1 for none.
    template<class Node, class T>
    static int32_t indexOfValue(const Node* head, const T& value)
    {
        int32_t index = 0;
        for (const Node* node = head; node; node = node->next, index++)
            if (node->value == value)
                return index;
        return -1;
    }

    // The first node with node.value == value, or null.
    template<class Node, class T>
    static const Node* firstValue(const Node* head, const T& value)
    {
        for (const Node* node = head; node; node = node->next)
            if (node->value == value)
                return node;
        return nullptr;
    }

    // How many nodes have value == node.value.
    template<class Node, class T>
    static int32_t countValue(const Node* head, const T& value)
    {
        int32_t n = 0;
        for (const Node* node = head; node; node = node->next)
            if (value == node->value)
                n++;
        return n;
    }
};
