/*
 * Holds the string copying and freeing of FStringList, whose ownsStrings flag decides both, and
 * the typed access of FSubList to its trees.
 */
#include "base/attributes/fattrlist.h"

#include <cstring>

#include "base/attributes/fattributes.h"

namespace
{

char* duplicate(const char* text)
{
    const size_t length = std::strlen(text);
    // One extra char for the terminator: "abc" takes 4.
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

}  // namespace

FStringList::FStringList(const FStringList& other) : FAttrList(other), ownsStrings(other.ownsStrings)
{
    const int32_t count = other.getCount();
    for (int32_t i = 0; i < count; i++)
    {
        const char* text = other.at(i);
        // An owning copy needs its own characters, or both destructors would delete the same
        // array.
        values.add(ownsStrings && text ? duplicate(text) : text);
    }
}

FStringList::~FStringList()
{
    if (!ownsStrings)
        return;
    const int32_t count = values.getCount();
    for (int32_t i = 0; i < count; i++)
        delete[] * values.at(i);
}

bool FStringList::add(const char* text)
{
    if (!text)
        return false;
    if (!ownsStrings)
        return values.add(text);
    char* copy = duplicate(text);
    if (values.add(copy))
        return true;
    // The list did not take the copy, so nothing else would free it.
    delete[] copy;
    return false;
}

bool FSubList::add(FAttributes* tree)
{
    return trees.add(tree);
}

FAttributes* FSubList::at(int32_t index) const
{
    return static_cast<FAttributes*>(trees.at(index));
}
