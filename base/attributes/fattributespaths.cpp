// FAttributes: path lookups and the recursive cursor reset. Both walk nested
// trees; a chain of the trees entered so far keeps a tree that refers back
// to one of its ancestors (possible with placeholders read from a file) from
// being entered again.

#include <cstring>

#include "base/attributes/fattributes.h"
#include "base/attributes/fattrlist.h"
#include "base/attributes/fxmlobject.h"

// Searches nested trees for a path of names joined by "|" and rewinds the list cursors below a
// tree. The public calls check their arguments and start the recursion with an empty chain; each
// level then adds a link for its own tree and passes it down. Both lookups go depth first in list
// order, entering trees whose names do not match too, and the first hit wins. The chain holds only
// the trees on the current branch, so a tree shared by two branches can be visited twice.
struct FAttributes::PathVisit
{
    const FAttributes* tree;
    // Null at the outermost tree. The links sit in the stack frames of the callers, so they must
    // not be kept beyond the walk.
    const PathVisit* outer;

    bool contains(const FAttributes* candidate) const
    {
        // Starts with this link, so a tree that directly contains itself is caught as well.
        for (const PathVisit* visit = this; visit; visit = visit->outer)
            if (visit->tree == candidate)
                return true;
        return false;
    }
};

namespace
{

// The path's first member name: the characters before the first "|", or the
// whole path without one.
struct PathSplit
{
    // "a|bc" gives a first length of 1 and the rest "bc". "bc" gives a length of 2 and the whole
    // path as rest, so stepping to the rest then changes nothing.
    explicit PathSplit(const char* path)
    {
        const char* bar = std::strchr(path, '|');
        firstLength = bar ? static_cast<size_t>(bar - path) : std::strlen(path);
        first = path;
        rest = bar ? bar + 1 : path;
    }
    bool isFirst(const char* name) const
    {
        // The terminator test rejects longer names: with "a" as first member, "ab" passes strncmp
        // but has 'b' at index 1. Equal prefixes also guarantee that the name reaches that index.
        return std::strncmp(name, first, firstLength) == 0 && name[firstLength] == '\0';
    }

    // Points into the caller's path and is not terminated at the bar, so it is usable only
    // together with firstLength.
    const char* first;
    size_t firstLength;
    const char* rest;
};

// The tree to search inside an object attribute: a sub-tree, or the tree a
// placeholder was read from.
FAttributes* candidateTree(CmObject* object)
{
    if (object->isKindOf("FAttributes"))
        return static_cast<FAttributes*>(object);
    if (FXmlObject* placeholder = FXmlObject::asPlaceholder(object))
        return placeholder->getAttributes();
    return nullptr;
}

FSubList* asSubList(CmObject* object)
{
    return object->isKindOf("FSubList") ? static_cast<FSubList*>(object) : nullptr;
}

}  // namespace

FAttributes* FAttributes::findSubAttributesByPath(const char* path)
{
    return path ? findByPath(path, nullptr) : nullptr;
}

// The tree returned is borrowed; no reference is added for the caller.
FAttributes* FAttributes::findByPath(const char* path, const PathVisit* outer)
{
    const PathVisit here{this, outer};
    const PathSplit split(path);
    const char* current = path;
    const int32_t count = list.getCount();
    for (int32_t i = 0; i < count; i++)
    {
        const FStringIDAttribute* attribute = list.at(i);
        if (!attribute || attribute->getKind() != FAttributeValue::kObject || !attribute->getObjectValue())
            continue;
        CmObject* object = attribute->getObjectValue();
        FAttributes* candidate = candidateTree(object);
        // Comes before the chain test, so a reference back to an ancestor can still be found by
        // name, only not entered. A list of trees is never the result itself, just searched.
        if (candidate && std::strcmp(attribute->getName(), current) == 0)
            return candidate;
        // For "a|b", attribute "a" shortens the path to "b", and its tree is then searched for
        // "b". The shortened path stays in force for the attributes that follow at this level.
        if (split.isFirst(attribute->getName()))
            current = split.rest;
        if (candidate)
        {
            if (here.contains(candidate))
                continue;
            if (FAttributes* found = candidate->findByPath(current, &here))
                return found;
        }
        else if (FSubList* trees = asSubList(object))
        {
            FAttributes* found = nullptr;
            // The lookup leaves the list's cursor at 0 wherever it stood before, so it disturbs a
            // caller who is partway through reading that list.
            trees->setCursor(0);
            // Stops through the condition instead of returning, so that the cursor is also reset
            // after a hit.
            for (int32_t t = 0; t < trees->getCount() && !found; t++)
            {
                FAttributes* tree = trees->at(t);
                if (!tree || here.contains(tree))
                    continue;
                // Keeps the tree alive during the recursive search.
                tree->incrementRefCount();
                found = tree->findByPath(current, &here);
                tree->decrementRefCount();
            }
            trees->setCursor(0);
            if (found)
                return found;
        }
    }
    return nullptr;
}

// When nothing matches, the result is false and the record is left as it was, because it is
// cleared only at a match.
bool FAttributes::getValueByPath(const char* path, FTaggedValue* out)
{
    return path && out ? valueByPath(path, out, nullptr) : false;
}

bool FAttributes::valueByPath(const char* path, FTaggedValue* out, const PathVisit* outer)
{
    const PathVisit here{this, outer};
    const PathSplit split(path);
    const char* current = path;
    const int32_t count = list.getCount();
    for (int32_t i = 0; i < count; i++)
    {
        const FStringIDAttribute* attribute = list.at(i);
        if (!attribute)
            continue;
        if (attribute->getKind() != FAttributeValue::kObject)
        {
            // Compared with what is left of the path: for "a|n", the tree under "a" is searched
            // with "n", and an integer 5 named "n" there comes back as a kInteger record holding
            // 5.
            if (std::strcmp(attribute->getName(), current) != 0)
                continue;
            out->clear();
            switch (attribute->getKind())
            {
                case FAttributeValue::kInteger:
                    out->type = FTaggedValue::kInteger;
                    out->value.integer = attribute->getInt64();
                    break;
                case FAttributeValue::kDouble:
                    out->type = FTaggedValue::kFloat;
                    out->value.floatValue = attribute->getDouble();
                    break;
                case FAttributeValue::kText:
                    out->type = FTaggedValue::kString;
                    // Lent from the attribute, without kOwned.
                    out->value.string = const_cast<char*>(attribute->getString());
                    break;
                default:
                    break;
            }
            return true;
        }
        // An object is only a way to deeper values and is not returned itself, even if its name
        // matches.
        CmObject* object = attribute->getObjectValue();
        if (!object)
            continue;
        if (split.isFirst(attribute->getName()))
            current = split.rest;
        if (FAttributes* candidate = candidateTree(object))
        {
            if (!here.contains(candidate) && candidate->valueByPath(current, out, &here))
                return true;
        }
        else if (FSubList* trees = asSubList(object))
        {
            bool found = false;
            trees->setCursor(0);
            for (int32_t t = 0; t < trees->getCount() && !found; t++)
            {
                FAttributes* tree = trees->at(t);
                if (!tree || here.contains(tree))
                    continue;
                tree->incrementRefCount();
                found = tree->valueByPath(current, out, &here);
                tree->decrementRefCount();
            }
            trees->setCursor(0);
            if (found)
                return true;
        }
    }
    return false;
}

void FAttributes::resetAllCursors()
{
    resetCursors(nullptr);
}

// Unlike the lookups, this does not enter the trees behind placeholders; only direct sub-trees and
// lists of trees are followed.
void FAttributes::resetCursors(const PathVisit* outer)
{
    const PathVisit here{this, outer};
    const int32_t count = list.getCount();
    for (int32_t i = 0; i < count; i++)
    {
        const FStringIDAttribute* attribute = list.at(i);
        if (!attribute || attribute->getKind() != FAttributeValue::kObject || !attribute->getObjectValue())
            continue;
        CmObject* object = attribute->getObjectValue();
        if (object->isKindOf("FAttributes"))
        {
            FAttributes* tree = static_cast<FAttributes*>(object);
            if (!here.contains(tree))
                tree->resetCursors(&here);
        }
        else if (FSubList* trees = asSubList(object))
        {
            trees->setCursor(0);
            // Walks the trees without using the cursor that was just reset. The iterator belongs
            // to this function and is deleted after the loop.
            CmIterator* iterator = trees->getTrees().newIterator();
            while (CmObject* element = iterator->next())
            {
                FAttributes* tree = static_cast<FAttributes*>(element);
                if (!here.contains(tree))
                    tree->resetCursors(&here);
            }
            delete iterator;
        }
        else if (object->isKindOf("FAttrList"))
        {
            // Only the list's own cursor is rewound; its elements are not entered.
            static_cast<FAttrList*>(object)->setCursor(0);
        }
    }
}
