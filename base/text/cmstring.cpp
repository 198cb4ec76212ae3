/*
 * Lets string objects take part in the generic object operations: attribute storage, equality,
 * ordering, hashing and splitting into a container. Comparisons first ask asString whether the
 * other object is a string too, and fall back to the CmObject behaviour when it is not.
 */
#include "base/text/cmstring.h"

#include "base/attributes/fattributes.h"
#include "base/containers/cmcontainer.h"

CM_DEFINE_CLASS(CmString, CmObject)

bool CmString::writeToAttributes(FAttributes& attributes)
{
    return attributes.setString("s", *this, true);
}

bool CmString::readFromAttributes(FAttributes& attributes)
{
    return attributes.getString("s", *this);
}

const CmString* CmString::asString(const CmObject& object)
{
    if (!object.isKindOf("CmString"))
        return nullptr;
    return dynamic_cast<const CmString*>(&object);
}

bool CmString::isEqual(const CmObject& other) const
{
    if (const CmString* string = asString(other))
        return compareString(*string, 0) == 0;
    return CmObject::isEqual(other);
}

int32_t CmString::compare(const CmObject& other) const
{
    if (const CmString* string = asString(other))
        return compareString(*string, 0);
    return CmObject::compare(other);
}

uint32_t CmString::hash(uint32_t size) const
{
    if (size == 0)
        return 0;
    uint32_t h = 0;
    // Reducing at each step keeps h below size. For "ab" and size 100: 97, then (98 + 97 * 64) %
    // 100 = 6.
    if (const char* p = text())
        for (; *p; p++)
            h = (static_cast<unsigned char>(*p) + h * 64u) % size;
    return h;
}

namespace
{

// Takes over the caller's reference to piece: it either goes into the container or is released
// here.
void addPiece(CmContainer& container, CmString* piece, bool trim)
{
    if (trim)
        piece->trimWhitespace();
    // An empty piece, or one the container refuses, is dropped.
    if (piece->isEmpty() || !container.add(piece))
        piece->release();
}

}  // namespace

int32_t splitString(const char* text, CmContainer& container, char separator, bool trim)
{
    FString rest(text);
    container.setOwnership(CmContainer::kOwned);
    for (int32_t index; (index = rest.findChar(separator, 0)) >= 0;)
    {
        addPiece(container, new CmString(rest, index), trim);
        // Drops the separator along with the piece. With trim, " a,,b" cut at ',' adds "a" and
        // "b".
        rest.removeRange(0, index + 1);
    }
    addPiece(container, new CmString(rest), trim);
    return container.getCount();
}
