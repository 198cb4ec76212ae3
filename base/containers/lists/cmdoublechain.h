#pragma once
// The linking steps shared by every doubly linked chain: the lists
// CmDLinkedList, CmIDLinkedList and CmTDLinkedList. As CmChain, with a
// `previous` in each Link; the head's `previous` and the tail's `next` are
// null. The steps only relink: they allocate, free, count and release nothing.

#include <cstdint>

#include "base/containers/lists/cmchain.h"

// A doubly linked chain: the head's `previous` and the tail's `next` are null.
template<class Link>
struct CmDoubleChain
{
    static void linkBefore(Link*& head, Link* existing, Link* link)
    {
        link->next = existing;
        link->previous = existing->previous;
        if (existing->previous)
            existing->previous->next = link;
        else
            head = link;
        existing->previous = link;
    }

    static void linkAfter(Link*& tail, Link* existing, Link* link)
    {
        link->previous = existing;
        link->next = existing->next;
        if (existing->next)
            existing->next->previous = link;
        else
            tail = link;
        existing->next = link;
    }

    static void append(Link*& head, Link*& tail, Link* link)
    {
        if (tail)
        {
            linkAfter(tail, tail, link);
            return;
        }
        link->next = link->previous = nullptr;
        head = tail = link;
    }

    static void prepend(Link*& head, Link*& tail, Link* link)
    {
        if (head)
            linkBefore(head, head, link);
        else
            append(head, tail, link);
    }

    // Unlinks a link of the chain; its own fields are left as they were.
    static void unlink(Link*& head, Link*& tail, Link* link)
    {
        if (link->previous)
            link->previous->next = link->next;
        else
            head = link->next;
        if (link->next)
            link->next->previous = link->previous;
        else
            tail = link->previous;
    }

    // An iterator's steps, along the links both ways.
    static Link* stepForward(Link* link) { return link->next; }
    static Link* stepBack(Link*, Link* link) { return link->previous; }

    static Link* at(Link* head, int32_t index) { return CmChain<Link>::at(head, index); }
    static Link* detach(Link*& head, Link*& tail) { return CmChain<Link>::detach(head, tail); }
    template<class Drop>
    static void dropAll(Link* first, Drop drop)
    {
        CmChain<Link>::dropAll(first, drop);
    }
};
