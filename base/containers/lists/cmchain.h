#pragma once
// The linking steps shared by every singly linked chain: the lists
// CmLinkedList, CmILinkedList, CmTLinkedList and CmTStack and the hash
// buckets (CmDoubleChain does the same for the doubly linked lists). A chain
// is a head and a tail pointer, null together when it is empty; a Link has
// `next`. The steps only relink: they allocate, free, count and release
// nothing, so each list keeps its own count, its node allocation and its
// ownership rules.

#include <cstdint>

template<class Link>
struct CmChain
{
    // Links `link` after `previous`, or in front of the head when `previous`
    // is null; it becomes the tail when nothing follows it.
    static void linkAfter(Link*& head, Link*& tail, Link* previous, Link* link)
    {
        if (previous)
        {
            link->next = previous->next;
            previous->next = link;
        }
        else
        {
            link->next = head;
            head = link;
        }
        if (!link->next)
            tail = link;
    }

    // Links `link` behind the tail.
    static void append(Link*& head, Link*& tail, Link* link) { linkAfter(head, tail, tail, link); }

    // Unlinks a link of the chain, finding its predecessor from the head.
    static void unlink(Link*& head, Link*& tail, Link* link) { unlinkAfter(head, tail, before(head, link), link); }

    // Unlinks `link`, whose predecessor is `previous` (null for the head). The
    // link's own field is left as it was.
    static void unlinkAfter(Link*& head, Link*& tail, Link* previous, Link* link)
    {
        if (previous)
            previous->next = link->next;
        else
            head = link->next;
        if (link == tail)
            tail = previous;
    }

    // An iterator's steps: the link after `link`, and the one before it
    // (found by walking from the head).
    static Link* stepForward(Link* link) { return link->next; }
    static Link* stepBack(Link* head, Link* link) { return before(head, link); }

    // The link `index` steps from the head; the caller checks the index.
    static Link* at(Link* head, int32_t index)
    {
        Link* link = head;
        for (int32_t i = 0; link && i < index; i++)
            link = link->next;
        return link;
    }

    // The predecessor of `link` (null for the head), found by walking from the
    // head; false when the link is not in the chain.
    static bool findPrevious(Link* head, const Link* link, Link*& previous)
    {
        previous = nullptr;
        for (Link* walk = head; walk; previous = walk, walk = walk->next)
            if (walk == link)
                return true;
        return false;
    }

    // The link before `link` for an iterator stepping back: the last link met
    // before it from the head.
    static Link* before(Link* head, const Link* link)
    {
        Link* previous = nullptr;
        for (Link* walk = head; walk && walk != link; walk = walk->next)
            previous = walk;
        return previous;
    }

    // Empties the chain and returns its old head, so that the links can be
    // let go after the chain no longer holds them.
    static Link* detach(Link*& head, Link*& tail)
    {
        Link* first = head;
        head = tail = nullptr;
        return first;
    }

    // Calls drop(link) on each link of a detached chain from `first` on, in
    // order; each link's `next` is read before it is dropped.
    template<class Drop>
    static void dropAll(Link* first, Drop drop)
    {
        while (first)
        {
            Link* following = first->next;
            drop(first);
            first = following;
        }
    }
};
